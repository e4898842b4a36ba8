#!/usr/bin/env bash
# The main job: builds the vendor set-up tool and the 64-bit Kdw32.dll, makes a configuration
# from the example vendor source, runs the sample host program with it under wine64, and shows
# the DLL's licence agreement window. With a display the window waits for you to close it;
# without one it opens on a virtual display, is photographed and closed.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset native >/dev/null
cmake --build --preset native --target kdwcfg >/dev/null
cmake --preset win64 >/dev/null
cmake --build --preset win64 --target Kdw32 sample_host >/dev/null

bin=build/win64/bin
build/native/bin/kdwcfg build examples/vendor.toml -o "$bin/KDWIZARD.CFG"
build/native/bin/kdwcfg verify "$bin/KDWIZARD.CFG"

password=$(sed -n 's/^InitPassword *= *"\(.*\)".*/\1/p' examples/vendor.toml | head -n 1)
export WINEPREFIX="$PWD/build/win64/wineprefix"
echo "Running the sample host under wine64:"

if [ -n "${DISPLAY:-}" ]; then
  cmake/wine-run.sh "$bin/sample_host.exe" KDWIZARD.CFG "$password" --license
  exit 0
fi

# No display: a virtual one, a picture of the window, then Escape closes it.
mkdir -p build/win64/artifacts
picture="$PWD/build/win64/artifacts/demo-license-window.png"
display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
trap 'kill $xvfb_pid 2>/dev/null || true' EXIT
export DISPLAY="$display"
sleep 1
cmake/wine-run.sh "$bin/sample_host.exe" KDWIZARD.CFG "$password" --license &
host_pid=$!
window=""
for _ in $(seq 100); do
  window=$(xdotool search --name 'Ferngate Quillex' 2>/dev/null | head -n 1 || true)
  [ -n "$window" ] && break
  sleep 0.2
done
if [ -n "$window" ]; then
  sleep 1
  import -window "$window" "$picture" && echo "A picture of the licence agreement window: $picture"
  xdotool key --window "$window" Escape 2>/dev/null || true
fi
wait "$host_pid"
