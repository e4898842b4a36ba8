#!/usr/bin/env bash
# Installs what is missing, builds every preset and runs every test:
#   native  engine and tool tests under AddressSanitizer and UBSan
#   fuzz    a short libFuzzer run per file reader
#   win64   Kdw32.dll and its tests under wine64 on a virtual display
#   win32   the classic 32-bit Kdw32.dll and its export-table check
#   kit     the Linux tools of the release kit (the win64 tests check the kit)
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

step() { printf '\n==== %s\n' "$*"; }

# The printing tests print on the PDF printer of a local print server. A server this script
# starts is stopped when it ends; one that was already running is left alone.
print_server_pid=""
stop_print_server() {
  [ -n "$print_server_pid" ] || return 0
  kill "$print_server_pid" 2>/dev/null || true
  wait "$print_server_pid" 2>/dev/null || true
}
trap stop_print_server EXIT
print_server_running() { lpstat -r 2>/dev/null | grep -qx 'scheduler is running'; }
# Sets print_server_changed when Wine has to start a fresh session to see the printer: Wine
# takes the printer list when its session starts.
print_server_changed=""
start_print_server() {
  if ! print_server_running; then
    mkdir -p /run/cups
    /usr/sbin/cupsd -f </dev/null >/dev/null 2>&1 &
    print_server_pid=$!
    for _ in $(seq 100); do print_server_running && break; sleep 0.1; done
    print_server_running || { echo "the print server (cupsd) did not start" >&2; exit 1; }
    print_server_changed=yes
  fi
  if ! lpstat -p PDF >/dev/null 2>&1; then
    lpadmin -p PDF -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
    print_server_changed=yes
  fi
  if [ "$(lpstat -d 2>/dev/null)" != "system default destination: PDF" ]; then
    lpadmin -d PDF
    print_server_changed=yes
  fi
}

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

step "kit: configure, build the release kit's Linux tools"
cmake --preset kit >/dev/null
cmake --build --preset kit --target kdwcfg orderd

step "win64: configure, build, test under wine64"
cmake --preset win64 >/dev/null
cmake --build --preset win64
export WINEPREFIX="$PWD/build/win64/wineprefix"
start_print_server
if [ -n "$print_server_changed" ]; then
  /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  /usr/lib/wine/wineserver -w >/dev/null 2>&1 || true
fi
status=0
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" ctest --preset win64 || status=$?
# Wine's background services would otherwise outlive the run by a minute.
/usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
exit $status
