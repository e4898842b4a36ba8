#!/usr/bin/env bash
# Runs a Windows program under wine64 for ctest and scripts. Wine's background services are
# started once, detached from our stdout/stderr, so that a reader of this program's output is
# never held open by them (otherwise every test waits for wineserver to exit, or hangs).
set -euo pipefail
# One prefix per build tree: by default beside the bin/ folder that holds the program.
if [ -z "${WINEPREFIX:-}" ]; then
  WINEPREFIX="$(cd "$(dirname "$1")/.." && pwd)/wineprefix"
fi
# No Mono or Gecko prompts, and no menu entries or file associations written into the user's
# home (~/.local/share/applications, ~/.config/menus) for what the prefix installs.
export WINEPREFIX WINEDEBUG="${WINEDEBUG:--all}" WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"
WINE=/usr/lib/wine/wine64
WINESERVER=/usr/lib/wine/wineserver64
[ -x "$WINESERVER" ] || WINESERVER=/usr/lib/wine/wineserver

(
  flock 9
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    "$WINE" wineboot -i </dev/null >/dev/null 2>&1 9>&-
    # Without a window manager every closing modal window would otherwise cost about 2 s.
    "$WINE" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null >/dev/null 2>&1 9>&-
  fi
  "$WINESERVER" -p60 </dev/null >/dev/null 2>&1 9>&- || true
  "$WINE" cmd /c exit </dev/null >/dev/null 2>&1 9>&- || true
) 9>"$WINEPREFIX.lock"

exec "$WINE" "$@"
