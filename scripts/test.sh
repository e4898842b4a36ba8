#!/usr/bin/env bash
# Installs what is missing, builds every preset and runs every test:
#   native  engine and tool tests under AddressSanitizer and UBSan
#   fuzz    a short libFuzzer run per file reader
#   win64   Kdw32.dll and its tests under wine64 on a virtual display; among them the release
#           kit's check, packed with the native tree's Linux tools (scripts/package.sh builds the
#           kit's own Release tools)
#   win32   the classic 32-bit Kdw32.dll, its import libraries and its export-table check (no tests)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

step() { printf '\n==== %s\n' "$*"; }

# The printing tests print on the PDF printer of a print server of our own in the build tree,
# which this script stops when it ends; the machine's printers are left alone.
. scripts/print-server.sh
trap print_server_stop EXIT

step "native: configure, build, test"
cmake --preset native >/dev/null
cmake --build --preset native
ctest --preset native

step "fuzz: configure, build, short runs"
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
ctest --preset fuzz

step "win32: configure, build, export check"
cmake --preset win32 >/dev/null
cmake --build --preset win32

step "win64: configure, build, test under wine64"
cmake --preset win64 >/dev/null
cmake --build --preset win64
export WINEPREFIX="$PWD/build/win64/wineprefix"
print_server_start build/win64/cups
# Wine takes the printer list when its session starts: a session from before would not see ours.
/usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
/usr/lib/wine/wineserver -w >/dev/null 2>&1 || true
status=0
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" ctest --preset win64 || status=$?
# Wine's background services would otherwise outlive the run by a minute.
/usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
exit $status
