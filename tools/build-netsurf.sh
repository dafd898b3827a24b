#!/usr/bin/env bash
# Builds the HTML engine of the HTML view's helper program from Debian's netsurf source package (unpacked by
# tools/setup-machine.sh) for one mingw toolchain, and installs it into a folder outside the checkout:
#   build-netsurf.sh <triplet> <folder>
# The folder receives lib/ (the engine's libraries and libnscore.a, the engine's core without a front end),
# include/ and src/ (the engine's source tree, whose headers the front end includes and whose
# frontends/windows/res holds the style sheets and messages).
# The engine runs a page's scripts with its own interpreter: nsgenbind, built here for the build machine,
# generates the interpreter's bindings to the document from the engine's binding files.
# The build takes a few minutes (the interpreter and its bindings most of them); the CMake build runs it once
# per toolchain, source version and recipe.
set -euo pipefail

triplet=$1
out=$2
here=$(cd "$(dirname "$0")" && pwd)
cache=${OV_SOURCE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/orvan/sources}
src=$(ls -d "$cache"/netsurf_* 2>/dev/null | sort -V | tail -1)
[ -n "$src" ] || { echo "The source package netsurf is not in $cache: run tools/setup-machine.sh" >&2; exit 1; }
jobs=${OV_NETSURF_JOBS:-4}

work="$out.work"
rm -rf "$work" "$out"
mkdir -p "$work"
cp -a "$src"/. "$work/src"
# Warnings of a newer compiler than the package was written for stay warnings.
grep -rl -e '-Werror' --include=Makefile* "$work/src" | xargs sed -i 's/-Werror\b[^ ]*//g'
prefix="$work/prefix"
crossbin="$work/crossbin"
mkdir -p "$prefix/lib/pkgconfig" "$prefix/include" "$crossbin"
for t in gcc cc ar ranlib windres strip ld nm objcopy; do
  real=$(command -v "$triplet-$t-posix" || command -v "$triplet-$t" || true)
  [ "$t" = cc ] && real=$(command -v "$triplet-gcc-posix")
  [ -n "$real" ] && ln -sf "$real" "$crossbin/$triplet-$t"
done
export PATH="$crossbin:$PATH"
cc="$crossbin/$triplet-gcc"

# The support the engine expects of a Unix-like system: iconv over the system's code pages, an empty curl
# header, and the stand-ins the Windows front end's makefile asks pkg-config and the linker for.
"$cc" -O2 -c -I"$here/netsurf/include" "$here/netsurf/iconv.c" -o "$work/iconv.o"
"$triplet-ar" rcs "$prefix/lib/libiconv.a" "$work/iconv.o"
"$triplet-ar" rcs "$prefix/lib/libgnurx.a"
cp -r "$here/netsurf/include/." "$prefix/include/"
printf 'Name: libcares\nDescription: none\nVersion: 1.0\nLibs:\nCflags:\n' >"$prefix/lib/pkgconfig/libcares.pc"
printf 'Name: zlib\nDescription: mingw zlib\nVersion: 1.2\nLibs: -lz\nCflags:\n' >"$prefix/lib/pkgconfig/zlib.pc"
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
export PKG_CONFIG_LIBDIR="$prefix/lib/pkgconfig"

make_lib() {
  local lib=$1
  shift
  make -C "$work/src/$lib" -j"$jobs" install HOST="$triplet" CC="$cc" AR="$triplet-ar" PREFIX="$prefix" \
    NSSHARED="$work/src/buildsystem" Q=@ "$@" >"$work/$lib.log" 2>&1 || { tail -30 "$work/$lib.log" >&2; exit 1; }
}
make -C "$work/src/buildsystem" install PREFIX="$prefix" >/dev/null
# The generator of the script interpreter's bindings to the document runs on the build machine.
make -C "$work/src/nsgenbind" -j"$jobs" install PREFIX="$work/host" NSSHARED="$work/src/buildsystem" Q=@ \
  >"$work/nsgenbind.log" 2>&1 || { tail -30 "$work/nsgenbind.log" >&2; exit 1; }
export PATH="$work/host/bin:$PATH"
make_lib libwapcaplet
CFLAGS="-DWITHOUT_ICONV_FILTER" make_lib libparserutils
make_lib libcss
make_lib libhubbub
make_lib libdom WITH_EXPAT_BINDING=no
sed -i 's/ -lexpat//' "$prefix/lib/pkgconfig/libdom.pc"
make_lib libnsbmp
make_lib libnsgif
make_lib libnsutils
make_lib libutf8proc

# The engine with the Windows front end: the whole program is linked once to show that the core is complete;
# the core's objects then become libnscore.a, which the suite's own front end links.
ns="$work/src/netsurf"
# mingw has no regex.h: the engine's own stand-in serves, as it does for other systems without one.
perl -0pi -e 's/(#define HAVE_REGEX\n#if \()/$1defined(_WIN32) || /' "$ns/utils/config.h"
# A page's location.search and location.hash begin with their "?" and "#" when they are not empty, as pages
# written for other browsers read them ("location.search.substring(1)"); the engine's bindings leave them out.
mark_location_part() {
  local loc="$ns/content/handlers/javascript/duktape/Location.bnd"
  perl -0pi -e 's/(nsurl_get\(priv->url, NSURL_'"$1"', &url_s, &url_l\);\n(?:.*\n)*?\tduk_push_lstring\(ctx, url_s, url_l\);\n)/$1\tif (url_s != NULL && url_l > 0) {\n\t\tduk_push_string(ctx, "'"$2"'");\n\t\tduk_insert(ctx, -2);\n\t\tduk_concat(ctx, 2);\n\t}\n/' "$loc"
  grep -qF "duk_push_string(ctx, \"$2\")" "$loc" || { echo "Location.bnd: the $1 getter was not found" >&2; exit 1; }
}
mark_location_part QUERY '?'
mark_location_part FRAGMENT '#'
cp "$here/netsurf/Makefile.config" "$ns/Makefile.config"
# The engine's makefiles split their flags at blanks: the support headers go in by a copy in the work folder, so
# that a checkout in a folder whose name has a blank builds too.
cp -r "$here/netsurf" "$work/support"
make -C "$ns" -j"$jobs" TARGET=windows HOST="$triplet" CC="$cc" GCCSDK_INSTALL_ENV="$prefix" \
  GCCSDK_INSTALL_CROSSBIN="$crossbin" OV_NETSURF_SUPPORT="$work/support" Q=@ >"$work/netsurf.log" 2>&1 \
  || { tail -40 "$work/netsurf.log" >&2; exit 1; }

objects="$ns/build/$triplet-windows"
ls "$objects"/*.o | grep -v -e '/frontends_windows_' -e '/windows_resource\.o$' >"$work/core.list"
mkdir -p "$work/out/lib"
cp -a "$prefix/lib/." "$work/out/lib/"
cp -a "$prefix/include" "$work/out/include"
"$triplet-ar" rcs "$work/out/lib/libnscore.a" $(cat "$work/core.list")
# The engine's own tree without its build products: the front end includes its headers and compiles the
# parts of the engine's Windows front end it takes over (drawing, fonts, bitmaps, the scheduler).
rm -rf "$ns/build" "$ns"/*.exe
mv "$ns" "$work/out/src"
mv "$work/out" "$out"
rm -rf "$work"
echo "NetSurf $(basename "$src") for $triplet in $out"
