#!/usr/bin/env bash
# Runs the printer program's printing tests against a real printer: a print server of the test's own (its
# configuration, spool and socket in a temporary folder; the system's left alone) with a PDF queue, which Wine
# lists as its default printer. The PDF pages each job writes become PNG pictures in the captures folder for a
# person to look at, and their text is checked here: every page's header and page number, a page range, and
# the page the player's PRINT command printed, and the pane the authoring program printed (and not the job
# it cancelled), and the pages it printed to a file.
#
#   print-to-pdf.sh <winrun> <prefix> <captures folder> <printer test program> <player print test program>
#                   [<authoring program test>]
set -euo pipefail
winrun=$1 prefix=$2 captures=$3 program=$4 player=$5 author=${6:-}
# The waits below for the print server are an idle machine's, multiplied by the run's OV_TIME_SCALE (a whole
# number, as the tests read it).
scale=${OV_TIME_SCALE:-1}
[[ $scale =~ ^[0-9]+$ ]] && [ "$scale" -ge 1 ] && [ "$scale" -le 100 ] || scale=1

# cups-pdf writes every run's files into one folder of the user's (below), and the player's file has the same
# name in every run: two test runs on one machine (two clones, or the 64-bit and 32-bit builds' runs side by
# side) would take or delete each other's files. They print in turns.
# The lock's descriptor is closed for every program started here: the Wine server a program starts lives on.
exec 7>"/tmp/orvan-print-$(id -u).lock"
if ! flock -w 1800 7; then echo "print-to-pdf: another run held the printer for half an hour"; exit 1; fi

for tool in cupsd lpadmin lpstat pdftoppm pdftotext pdfinfo ps2pdf; do
  command -v "$tool" >/dev/null || { echo "print-to-pdf: $tool is missing (tools/setup-machine.sh installs it)"; exit 1; }
done
[ -x /usr/lib/cups/backend/cups-pdf ] || { echo "print-to-pdf: the cups-pdf backend is missing"; exit 1; }

dir=$(mktemp -d /tmp/ovprint.XXXXXX)
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$dir"
}
trap cleanup EXIT

mkdir -p "$dir/spool/tmp" "$dir/cache" "$dir/state" "$dir/ppd" "$dir/log"
cp -r /etc/cups/ssl "$dir/" 2>/dev/null || mkdir -p "$dir/ssl"
cat >"$dir/cupsd.conf" <<CONF
Listen $dir/cups.sock
LogLevel warn
<Location />
  Order allow,deny
  Allow all
</Location>
<Location /admin>
  Order allow,deny
  Allow all
</Location>
CONF
cat >"$dir/cups-files.conf" <<CONF
ServerRoot $dir
RequestRoot $dir/spool
TempDir $dir/spool/tmp
CacheDir $dir/cache
StateDir $dir/state
ErrorLog $dir/log/error_log
AccessLog $dir/log/access_log
PageLog $dir/log/page_log
ServerBin /usr/lib/cups
DataDir /usr/share/cups
CONF
export CUPS_SERVER=$dir/cups.sock
cupsd -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" 7>&- &
pid=$!
for _ in $(seq $((100 * scale))); do lpstat -r 2>/dev/null | grep -q "is running" && break; sleep 0.1; done
lpadmin -p OVPDF -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
lpadmin -d OVPDF

# cups-pdf writes into the PDF folder of the job's user, named after the job's title: the test's documents
# carry a name of this run's own, and only their files are taken.
tag="ovprint$$"
out="$HOME/PDF"
mkdir -p "$captures"
rm -f "$captures"/prynter-print-*.png
status=0
touch "$dir/start"
OV_PRINT_TAG=$tag "$winrun" --prefix "$prefix" "$program" --gtest_filter='PrynterPrint*' 7>&- || status=$?
# 77: the build's programs are 32-bit and this machine runs none (winrun said so): the test is skipped.
[ "$status" -ne 77 ] || exit 77
OV_PRINT_TAG=$tag "$winrun" --prefix "$prefix" "$player" 7>&- || status=$?
if [ -n "$author" ]; then
  # Its files printed to file land in this run's folder, as Wine names it.
  mkdir -p "$dir/files"
  OV_PRINT_TAG=$tag OV_PRINT_FILES="Z:${dir//\//\\}\\files" "$winrun" --prefix "$prefix" "$author" \
    --gtest_filter='ZelauthPrint*' 7>&- || status=$?
fi
for _ in $(seq $((100 * scale))); do [ -z "$(lpstat -o 2>/dev/null)" ] && break; sleep 0.1; done
sleep 1

check() {  # check <pdf> <expected text>...: blanks (of any kind) are left out on both sides
  local pdf=$1; shift
  local text; text=$(pdftotext "$pdf" - 2>/dev/null | LC_ALL=C sed 's/[[:space:]]//g; s/\xc2\xa0//g')
  for want in "$@"; do
    if ! grep -qF -- "${want// /}" <<<"$text"; then echo "print-to-pdf: \"$want\" is not in $(basename "$pdf")"; status=1; fi
  done
}
shopt -s nullglob
normal=("$out"/*"$tag"_normal*.pdf)
hidden=("$out"/*"$tag"_hidden*.pdf)
if [ ${#normal[@]} -ne 1 ]; then echo "print-to-pdf: ${#normal[@]} PDF files of the normal start"; status=1; else
  pages=$(pdfinfo "${normal[0]}" | awk '/^Pages:/ {print $2}')
  echo "print-to-pdf: the normal start printed $pages pages"
  [ "$pages" -ge 2 ] || { echo "print-to-pdf: fewer than two pages"; status=1; }
  check "${normal[0]}" "Document: ${tag}_normal.mle  Page: 1" "Document: ${tag}_normal.mle  Page: 2" \
    "Latin: The quick brown fox" "Greek:" "Cyrillic:" "Hebrew:" "Arabic:" "Chinese:" "Japanese:" "Korean:"
  pdftoppm -r 60 -png "${normal[0]}" "$captures/prynter-print-normal"
fi
range=("$out"/*"$tag"_range*.pdf)
if [ ${#range[@]} -ne 1 ]; then echo "print-to-pdf: ${#range[@]} PDF files of the page range"; status=1; else
  pages=$(pdfinfo "${range[0]}" | awk '/^Pages:/ {print $2}')
  [ "$pages" -eq 1 ] || { echo "print-to-pdf: the page range printed $pages pages"; status=1; }
  check "${range[0]}" "Document: ${tag}_range.mle  Page: 2"
fi
if [ ${#hidden[@]} -ne 1 ]; then echo "print-to-pdf: ${#hidden[@]} PDF files of the hidden start"; status=1; else
  if pdftotext "${hidden[0]}" - | grep -q "Document:"; then echo "print-to-pdf: a hidden start printed a header"; status=1; fi
  check "${hidden[0]}" "Latin: The quick brown fox"
  pdftoppm -r 60 -png -f 1 -l 1 "${hidden[0]}" "$captures/prynter-print-hidden"
fi
# The same document printed from a folder named in Greek and Japanese.
wide=("$out"/*"$tag"_wide*.pdf)
if [ ${#wide[@]} -ne 1 ]; then echo "print-to-pdf: ${#wide[@]} PDF files of the Greek and Japanese folder's"; status=1; else
  check "${wide[0]}" "Latin: The quick brown fox" "Greek:" "Japanese:"
fi
# The player's file is named after its temporary file, the same in every run: the newest one since this run
# began is this run's.
mapfile -t player < <(find "$out" -maxdepth 1 -name '*winorv*.pdf' -newer "$dir/start" -printf '%T@ %p\n' |
                      sort -rn | head -1 | cut -d' ' -f2-)
if [ ${#player[@]} -ne 1 ]; then echo "print-to-pdf: no PDF file of the player's PRINT"; status=1; else
  check "${player[0]}" "Print me:"
  pdftoppm -r 60 -png -f 1 -l 1 "${player[0]}" "$captures/prynter-print-player"
fi
pane=()
if [ -n "$author" ]; then
  pane=("$out"/*"$tag"_pane*.pdf)
  if [ ${#pane[@]} -ne 1 ]; then echo "print-to-pdf: ${#pane[@]} PDF files of the authoring program's pane"; status=1; else
    pages=$(pdfinfo "${pane[0]}" | awk '/^Pages:/ {print $2}')
    echo "print-to-pdf: the authoring program's pane printed $pages pages"
    [ "$pages" -ge 2 ] || { echo "print-to-pdf: the pane took fewer than two pages"; status=1; }
    check "${pane[0]}" "Document: ${tag}_pane  Page: 1" "Document: ${tag}_pane  Page: 2" \
      "Latin: The quick brown fox" "Greek:" "Hebrew:" "Arabic:" "Chinese:"
    pdftoppm -r 60 -png -f 1 -l 1 "${pane[0]}" "$captures/zelauth-print-pane"
  fi
fi
# Pages 2 and 3 printed to a file: the printer's PostScript, turned into PDF here, holds their headers and
# not page 1's.
if [ -n "$author" ]; then
  if ! ps2pdf "$dir/files/range.ps" "$dir/files/range.pdf" 2>/dev/null; then
    echo "print-to-pdf: no readable file of the pages printed to file"; status=1
  else
    check "$dir/files/range.pdf" "Document: ${tag}_file  Page: 2" "Document: ${tag}_file  Page: 3" "Line 80 of"
    if pdftotext "$dir/files/range.pdf" - | grep -q "Page: 1\|Line 1 of"; then
      echo "print-to-pdf: page 1 was printed to the file"; status=1
    fi
    pdftoppm -r 60 -png "$dir/files/range.pdf" "$captures/zelauth-print-file"
  fi
fi
cancelled=()
if [ -n "$author" ]; then
  cancelled=("$out"/*"$tag"_cancel*.pdf)
  [ ${#cancelled[@]} -eq 0 ] || { echo "print-to-pdf: the cancelled job reached the printer"; status=1; }
fi
rm -f "${normal[@]}" "${range[@]}" "${hidden[@]}" "${player[@]}" "${pane[@]}" "${cancelled[@]}"
exit $status
