#!/usr/bin/env bash
# The run command: installs what is missing, builds what the lesson player needs (not the tests) and starts it
# on a sample lesson, on this display when there is one, else on a virtual one whose name it prints with the
# ways to look at it. Ctrl+C (or the stop command it prints) ends the player and whatever this run started.
# Arguments: the lesson to open, relative to the data folder; without one the player opens its lesson selection
# window on the data folder, whose lessons folder holds the sample lessons.
set -euo pipefail
cd "$(dirname "$0")"
top=$PWD

bash tools/setup-machine.sh

# Wine says, whenever one of its programs starts or ends, that it cannot read the volume label of the drive
# that maps / (Z:): a harmless notice that reads like an error. That one line is left out of what this run
# prints; everything else the programs say comes through (the Wine runner passes on a program's output, both
# streams, when the program ends).
exec > >(grep -v --line-buffered 'Read access denied for device') 2> >(grep -v --line-buffered 'Read access denied for device' >&2)

# The host programs that generate the data folder, then the player with its libraries and the data folder.
host_tools=(kbdcompile makecharinfo orvanc mkrendertables mkscriptstrings mkdict mkjpndic mkpinyin mkselectpictures
            mkcangjiekeys mkmediabuttons mkspeechdict)
bash tools/build-all.sh --configure-only host win64
echo "== building the player"
cmake --build build/host --target "${host_tools[@]}"
cmake --build build/win64 --target winorvan ov_data

player=$top/build/win64/bin/winorvan.exe
lesson=${1:-}
# A prefix of its own, so that stopping the player never stops a test run's Wine server.
prefix=$top/build/win64/playerprefix
stop_command="testing/winrun --prefix build/win64/playerprefix --stop"

stop() {
  trap - INT TERM EXIT
  [ -n "${pid:-}" ] && kill "$pid" 2>/dev/null || true
  "$top/testing/winrun" --prefix "$prefix" --stop
  echo "Stopped the player and what it started."
}

if [ -n "${DISPLAY:-}" ]; then
  # On the user's own display: winrun starts only the Wine server and the sound sink, not a virtual display.
  shown_on="your display $DISPLAY"
  export OV_WINRUN_DISPLAY=$DISPLAY
else
  shown_on=""
fi

# Whether the player's window (its lesson selection window, or the lesson's window when one was named) is on
# display $1 and drawn: shown, and a picture of it not black, as one of a window not yet painted is.
window_drawn() {
  local title='"WinOrvan [0-9.]*"' id mean
  [ -n "$lesson" ] && title='"WinOrvan [0-9.]* : '
  for id in $(xwininfo -display "$1" -root -tree 2>/dev/null | grep -E "$title" | awk '{print $1}'); do
    xwininfo -display "$1" -id "$id" 2>/dev/null | grep -q 'Map State: IsViewable' || continue
    mean=$(xwd -display "$1" -id "$id" -silent 2>/dev/null | convert xwd:- -format '%[fx:mean]' info: 2>/dev/null) || continue
    awk -v m="${mean:-0}" 'BEGIN { exit !(m > 0.05) }' && return 0
  done
  return 1
}

trap stop INT TERM EXIT
# The player finds winorvan.ini, the languages and the lessons in its data folder: the current folder.
"$top/testing/winrun" --prefix "$prefix"
display=$(cat "$prefix.run/display")
(cd "$top/build/win64/data" && exec "$top/testing/winrun" --prefix "$prefix" "$player" ${lesson:+"$lesson"}) &
pid=$!

# The player takes some seconds to start: the lines below come once its window is drawn, so that a picture
# taken after them shows it (one taken before is black).
echo "Starting the lesson player ..."
drawn=""
for _ in $(seq 1 240); do
  kill -0 "$pid" 2>/dev/null || break
  if window_drawn "${DISPLAY:-$display}"; then
    drawn=1
    break
  fi
  sleep 0.5
done
if [ -z "$drawn" ]; then
  if kill -0 "$pid" 2>/dev/null; then
    echo "The player's window was not drawn within two minutes; it may still come."
  else
    echo "The player ended before its window was drawn."
  fi
fi

echo
where=${lesson:+on lesson $lesson}
echo "The lesson player runs on ${shown_on:-the virtual display $display}, ${where:-in its lesson selection window}."
if [ -z "$shown_on" ]; then
  echo "To look at it, take a picture of the display:"
  echo "  xwd -display $display -root -silent | convert xwd:- player.png"
  echo "or drive it from another program with DISPLAY=$display."
fi
echo "To stop it: press Ctrl+C here, or run  $stop_command"
echo

# The player's end (closed from its menu, or stopped from outside) ends this run.
set +e
wait "$pid"
status=$?
set -e
pid=""
exit $status
