#!/usr/bin/env bash
# testing/winrun on a machine whose kernel runs no 32-bit programs (a failing loader stands for Wine's 32-bit
# one): it says so, answers --runs-32-bit with "no", and ends a 32-bit program with 77 (ctest's skip) without
# starting Wine; a file that is not a 32-bit program is not taken for one.
#   winrun-32bit-test.sh <winrun>
set -uo pipefail
winrun=$1
dir=$(mktemp -d "${TMPDIR:-/tmp}/winrun 32.XXXXXX")
trap 'rm -rf "$dir"' EXIT
fail=0
check() { if ! eval "$2"; then echo "FAILED: $1"; fail=1; fi; }

# A PE header's first bytes: "MZ", the header's offset at 0x3c, then "PE\0\0" and the machine field.
pe() {  # pe <file> <machine as two little-endian bytes in printf's octal form>
  { printf 'MZ'; head -c 58 /dev/zero; printf '\100\000\000\000'; printf 'PE\000\000'; printf "$2"; head -c 200 /dev/zero; } >"$1"
}
pe "$dir/old program.exe" '\114\001'    # 0x14c: x86
pe "$dir/new program.exe" '\144\206'    # 0x8664: x86-64

export OV_WINE32_LOADER=/bin/false
"$winrun" --runs-32-bit
check "--runs-32-bit answers no with a failing loader" '[ $? -eq 1 ]'
out=$("$winrun" --prefix "$dir/prefix" "$dir/old program.exe" 2>&1)
status=$?
check "a 32-bit program ends with 77 (got $status)" '[ $status -eq 77 ]'
check "the line names the cause and the program: $out" '[[ $out == *"runs no 32-bit programs"*"old program.exe"* ]]'
check "nothing of Wine was started or set up" '[ ! -e "$dir/prefix" ] && [ ! -e "$dir/prefix.run" ]'

# The probe only decides for 32-bit programs: a 64-bit one is not refused (it is checked here without being
# started: the prefix argument is left out, which winrun refuses only after the 32-bit check).
out=$("$winrun" "$dir/new program.exe" 2>&1)
status=$?
check "a 64-bit program is not refused as 32-bit (got $status: $out)" '[ $status -eq 2 ] && [[ $out == *"--prefix DIR is required"* ]]'

export OV_WINE32_LOADER=/bin/true
"$winrun" --runs-32-bit
check "--runs-32-bit answers yes with a loader that runs" '[ $? -eq 0 ]'
exit $fail
