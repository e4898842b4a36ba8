#!/usr/bin/env bash
# Runs a command (a wine-run.sh line) in a Wine prefix of its own whose display has DPI dots per
# inch (96 = 100 %, 120 = 125 %, 144 = 150 %, 192 = 200 %). The prefix is made once beside the
# given base name and reused: the DPI is read when a Wine session starts, so it is set before
# the prefix's first program runs.
# Usage: at_display_scale.sh DPI PREFIX-BASE COMMAND...
set -euo pipefail
dpi="$1"
prefix="$2-$dpi"
shift 2
export WINEPREFIX="$prefix" WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
[ -x "$WINESERVER" ] || WINESERVER=/usr/lib/wine/wineserver
hex=$(printf '0x%x' "$dpi")
(
  flock 9
  if [ ! -f "$prefix/.display-scale-$dpi" ]; then
    mkdir -p "$prefix"
    "$WINE" wineboot -i </dev/null >/dev/null 2>&1 9>&-
    "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1 9>&-
    "$WINE" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$hex" /f </dev/null >/dev/null 2>&1 9>&-
    "$WINE" reg add 'HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts' /v LogPixels \
      /t REG_DWORD /d "$hex" /f </dev/null >/dev/null 2>&1 9>&-
    # The session that wrote the setting ends here; the next one starts with it.
    "$WINESERVER" -k </dev/null >/dev/null 2>&1 9>&- || true
    "$WINESERVER" -w </dev/null >/dev/null 2>&1 9>&- || true
    touch "$prefix/.display-scale-$dpi"
  fi
) 9>"$prefix.lock"
exec "$@"
