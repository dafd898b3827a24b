#!/usr/bin/env bash
# The run command: installs what is missing, builds the Windows programs and starts the lesson player on the
# bundled sample lessons, on this display when there is one, else on a virtual one.
set -euo pipefail
cd "$(dirname "$0")"
top=$PWD

bash tools/setup-machine.sh
bash tools/build-all.sh host win64

player=build/win64/bin/winorvan.exe
if [ ! -f "$player" ]; then
  echo "The lesson player is not built yet. Built so far (build/win64/bin):"
  ls -1 build/win64/bin | grep -E '\.(exe|dll)$' | grep -v -E '_tests\.exe$' | sed 's/^/  /'
  exit 0
fi
exec testing/winrun --prefix "$top/build/win64/wineprefix" "$player" "$@"
