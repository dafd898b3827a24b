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

# One ctest run over both tested configurations, so that one summary closes the run.
cat > build/CTestTestfile.cmake <<CTEST
subdirs("$top/build/win64")
subdirs("$top/build/win32")
subdirs("$top/build/host")
CTEST
# ctest hands each Wine test one of winrun's slots, named in the resource file that the win64 build writes; the
# two Windows builds have prefixes of their own, whose slot N is taken only by the test ctest gave slot N.
trap 'for b in win64 win32; do testing/winrun --prefix "$top/build/$b/wineprefix" --stop; done' EXIT
ctest --test-dir build --output-on-failure -j "$(nproc)" --resource-spec-file "$top/build/win64/wine-slots.json"
