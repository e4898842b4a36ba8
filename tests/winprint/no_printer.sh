#!/usr/bin/env bash
# Runs the no-printer tests in a Wine prefix of their own that reaches no print server: Wine
# then has no printer at all, as on a machine where none is configured. The prefix is
# thrown away afterwards.
#   no_printer.sh WINE-RUN TEST-EXE [GTEST-FILTER]
set -euo pipefail
wine_run=$1 exe=$2 filter=${3:-PrintNoPrinter.*}
WINESERVER=/usr/lib/wine/wineserver64
[ -x "$WINESERVER" ] || WINESERVER=/usr/lib/wine/wineserver

prefix=$(mktemp -d "${TMPDIR:-/tmp}/kdw-no-printer.XXXXXX")
cleanup() {
  WINEPREFIX="$prefix" "$WINESERVER" -k >/dev/null 2>&1 || true
  WINEPREFIX="$prefix" "$WINESERVER" -w >/dev/null 2>&1 || true
  rm -rf "$prefix" "$prefix.lock"
}
trap cleanup EXIT

export WINEPREFIX="$prefix" CUPS_SERVER="$prefix/no-print-server.sock" KDW_EXPECT_NO_PRINTER=1
"$wine_run" "$exe" --gtest_filter="$filter"
