#!/usr/bin/env bash
# The main job: builds the vendor set-up tool and the 64-bit Kdw32.dll, makes a configuration
# from the example vendor source, and runs the sample host program with it under wine64.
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
cmake/wine-run.sh "$bin/sample_host.exe" KDWIZARD.CFG "$password"
