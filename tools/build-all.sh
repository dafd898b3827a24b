#!/usr/bin/env bash
# Configures and builds the three configurations in build/: host (platform-neutral code under AddressSanitizer
# and UBSan, fuzz targets, and the host programs that generate run-time data), win64 (x86_64, tested under Wine)
# and win32 (i686, compiled only). The host build comes first: the Windows builds run its data generators.
# hostfast, built only when named, is the host code optimised without the sanitizers, for the benchmarks' figures.
#   tools/build-all.sh [--configure-only] [win64|win32|host|hostfast ...]   (default: the first three)
# OV_BUILD_ROOT names another folder than build/ (for separate work trees of one checkout).
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
root=${OV_BUILD_ROOT:-build}
configure_only=0
if [ "${1:-}" = --configure-only ]; then configure_only=1; shift; fi
configs=("$@")
[ ${#configs[@]} -gt 0 ] || configs=(host win64 win32)
# The compiler cache serves a clone in any folder: paths relative to the checkout, the build folder left out.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$top} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}

configure() {
  local dir=$1; shift
  [ -f "$root/$dir/build.ninja" ] && return 0
  cmake -S . -B "$root/$dir" -G Ninja "$@" >/dev/null
}

for c in "${configs[@]}"; do
  case "$c" in
    win64) configure win64 -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-mingw-x86_64.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
             -DOV_HOST_BIN="$(realpath -m "$root/host/bin")" ;;
    win32) configure win32 -DCMAKE_TOOLCHAIN_FILE="$top/cmake/toolchain-mingw-i686.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
             -DOV_HOST_BIN="$(realpath -m "$root/host/bin")" ;;
    host)  configure host -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
             -DOV_WIN64_BIN="$(realpath -m "$root/win64/bin")" -DOV_WIN32_BIN="$(realpath -m "$root/win32/bin")" ;;
    hostfast) configure hostfast -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Release \
             -DOV_SANITIZE=OFF -DOV_WIN64_BIN="$(realpath -m "$root/win64/bin")" -DOV_WIN32_BIN="$(realpath -m "$root/win32/bin")" ;;
    *) echo "unknown configuration: $c" >&2; exit 2 ;;
  esac
  [ "$configure_only" = 1 ] && continue
  echo "== building $c"
  cmake --build "$root/$c"
done
