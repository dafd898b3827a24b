#!/usr/bin/env bash
# The test command: installs what is missing, builds all three configurations and runs every test: the
# Windows tests under Wine (in testing/winrun's slots, each an Xvfb display and a wineserver of its own, beside
# one PulseAudio null sink of the run's own), the host tests natively under the sanitizers, and each fuzz target briefly. Ends
# with ctest's summary.
set -euo pipefail
cd "$(dirname "$0")"
top=$PWD

bash tools/setup-machine.sh
bash tools/build-all.sh host win64 win32

# Every wait inside a test is bounded by what it needs on an idle machine times this multiplier, so that a busy
# or two-core machine makes the tests slow, not failed; a hung test still ends (testing/time/TimeBounds.h).
# Set OV_TIME_SCALE to raise it further.
export OV_TIME_SCALE=${OV_TIME_SCALE:-4}

# The 64-bit Windows build and the host build in one ctest run; the 32-bit build after it in a run of its own,
# since its tests have the 64-bit ones' names, by which ctest orders the servers and lessons a test waits for.
cat > build/CTestTestfile.cmake <<CTEST
subdirs("$top/build/win64")
subdirs("$top/build/host")
CTEST
# ctest hands each Wine test one of winrun's slots, named in the resource file that the win64 build writes; each
# Windows build has a prefix of its own, whose slot N is taken only by the test ctest gave slot N.
trap 'for b in win64 win32; do testing/winrun --prefix "$top/build/$b/wineprefix" --stop; done' EXIT
slots=$top/build/win64/wine-slots.json
failed=()
echo "== the 64-bit Windows build's tests and the host build's"
ctest --test-dir build --output-on-failure -j "$(nproc)" --resource-spec-file "$slots" ||
  failed+=("the 64-bit Windows build or the host build (the first summary above)")
echo "== the 32-bit Windows build's tests"
# They need Wine's 32-bit loader, which runs only where the kernel runs 32-bit programs. Where it does not, ctest
# still goes through them, and each is reported skipped (testing/winrun ends it with 77 without starting it).
runs32=1
if ! testing/winrun --runs-32-bit; then
  runs32=0
  count=$(ctest --test-dir build/win32 -N -L win32 -FA '.*' | sed -n 's/^Total Tests: *//p')
  echo "== this machine's kernel runs no 32-bit programs: the 32-bit build was built but its ${count:-32-bit} tests are skipped"
fi
ctest --test-dir build/win32 --output-on-failure -j "$(nproc)" --resource-spec-file "$slots" ||
  failed+=("the 32-bit Windows build (the last summary above)")
if [ ${#failed[@]} -eq 0 ]; then
  if [ "$runs32" = 1 ]; then
    echo "== every test passed, in both Windows builds and the host build"
  else
    echo "== every test passed in the 64-bit Windows build and the host build; the 32-bit build's were skipped (no 32-bit programs run here)"
  fi
  exit 0
fi
for f in "${failed[@]}"; do echo "== tests FAILED in $f"; done
exit 1
