#!/usr/bin/env bash
# The run command: installs what is missing, builds the Windows programs and starts the lesson player on the
# bundled sample lessons, on this display when there is one, else on a virtual one. Arguments: the lesson to
# open, relative to the data folder (default lessons\greetings.ovl).
set -euo pipefail
cd "$(dirname "$0")"
top=$PWD

bash tools/setup-machine.sh
bash tools/build-all.sh host win64

player=$top/build/win64/bin/winorvan.exe
# The player finds winorvan.ini, the languages and the lessons in its data folder: the current folder.
cd "$top/build/win64/data"
lesson=${1:-lessons\\greetings.ovl}
if [ -n "${DISPLAY:-}" ]; then
  # On the user's own display; the prefix is the build's, set up on first use.
  export WINEPREFIX="$top/build/win64/wineprefix" WINEDEBUG=${WINEDEBUG:--all}
  [ -f "$WINEPREFIX/system.reg" ] || /usr/lib/wine/wine64 wineboot -i
  # the caption buttons' symbol font, which a fresh prefix does not find
  cp -n /usr/share/wine/fonts/marlett.ttf "$WINEPREFIX/drive_c/windows/Fonts/" 2>/dev/null || true
  exec /usr/lib/wine/wine64 "$player" "$lesson"
fi
exec "$top/testing/winrun" --prefix "$top/build/win64/wineprefix" "$player" "$lesson"
