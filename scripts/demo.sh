#!/usr/bin/env bash
# The main job: builds the vendor set-up tool, the reference order server and the 64-bit
# Kdw32.dll, and shows the whole sale under wine64 with the DLL's ordering wizard.
#   scripts/demo.sh: the online sale (scripts/demo/whole_sale.sh): its own order, mail and FTP
#   servers on 127.0.0.1, an order paid by card over the Internet, its approval, receipt and
#   confirmation mail, then a version check that downloads the vendor's signed update. With a
#   display you work the wizard; without one it is worked for you on a virtual display, every
#   window pictured in build/win64/artifacts/demo-sale-*.png. Every channel is secured (TLS with
#   pinned keys: the order, the mail after STARTTLS and a log-on, the update by passive FTP);
#   scripts/demo.sh --plain shows the same sale in the clear.
#   scripts/demo.sh --paper: a paper order, made from the example vendor source; its order form
#   is printed on the PDF printer of a print server of our own in the build tree
#   (scripts/print-server.sh).
#     With a display: the wizard waits for you (scripts/demo.sh --license shows only the licence
#     agreement window).
#     Without one: the wizard opens on a virtual display and is worked page by page, as a
#     customer paying by check would; every page and the printed order form are saved as
#     pictures in build/win64/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset native >/dev/null
cmake --build --preset native -j2 --target kdwcfg orderd >/dev/null
cmake --preset win64 >/dev/null
cmake --build --preset win64 -j2 --target Kdw32 sample_host wizard_walkthrough sale_walkthrough >/dev/null

case "${1:-}" in
  --paper) shift ;;
  --license) ;;
  --plain) exec scripts/demo/whole_sale.sh --plain build/native/bin build/win64 ;;
  *) exec scripts/demo/whole_sale.sh build/native/bin build/win64 ;;
esac

bin=build/win64/bin
artifacts="$PWD/build/win64/artifacts"
mkdir -p "$artifacts"
build/native/bin/kdwcfg build examples/vendor.toml -o "$bin/KDWIZARD.CFG"
build/native/bin/kdwcfg verify "$bin/KDWIZARD.CFG"
password=$(sed -n 's/^InitPassword *= *"\(.*\)".*/\1/p' examples/vendor.toml | head -n 1)
export WINEPREFIX="$PWD/build/win64/wineprefix"

# The PDF printer of a print server of our own in the build tree, started before the Wine
# session so that Wine sees it; the machine's printers are left alone.
. scripts/print-server.sh
print_server_start build/win64/cups
/usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
/usr/lib/wine/wineserver -w >/dev/null 2>&1 || true
xvfb_pid=""
cleanup() {
  if [ -n "$xvfb_pid" ]; then
    # Wine's background services go before their display does, which they would call broken.
    /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
    /usr/lib/wine/wineserver -w >/dev/null 2>&1 || true
    kill "$xvfb_pid" 2>/dev/null || true
  fi
  print_server_stop
}
trap cleanup EXIT

echo "Running the sample host under wine64:"
if [ -n "${DISPLAY:-}" ]; then
  mode=--order
  [ "${1:-}" = "--license" ] && mode=--license
  cmake/wine-run.sh "$bin/sample_host.exe" KDWIZARD.CFG "$password" "$mode"
  exit 0
fi

# No display: a virtual one, and the walk through the wizard.
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY="$display"
sleep 1
cmake/wine-run.sh "$bin/sample_host.exe" KDWIZARD.CFG "$password"
cmake/wine-run.sh "$bin/wizard_walkthrough.exe" KDWIZARD.CFG "$password"

# The order form went to the PDF printer, which writes its job as PostScript into the build tree.
if print_server_wait_job; then
  rm -f "$artifacts"/demo-7-order-form-page-*.png
  gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r80 -sOutputFile="$artifacts/demo-7-order-form-page-%d.png" \
    "$KDW_PRINT_JOB"
  echo "The printed order form: $KDW_PRINT_JOB"
  ls "$artifacts"/demo-7-order-form-page-*.png
else
  echo "No printed order form arrived in $KDW_PRINT_JOB" >&2
  exit 1
fi
echo "Pictures of every page: $artifacts/demo-*.png"
