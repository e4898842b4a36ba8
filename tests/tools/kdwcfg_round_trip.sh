#!/bin/sh
# End to end with the real kdwcfg binary: build the example, verify it, dump it, build the dump
# and compare the two files byte for byte; then show that a changed byte fails verification.
# Usage: kdwcfg_round_trip.sh KDWCFG SOURCE.toml WORKDIR
set -eu
kdwcfg=$1
source=$2
work=$3

rm -rf "$work"
mkdir -p "$work"

"$kdwcfg" build "$source" -o "$work/KDWIZARD.CFG"
"$kdwcfg" verify "$work/KDWIZARD.CFG"
"$kdwcfg" dump "$work/KDWIZARD.CFG" > "$work/dumped.toml"
"$kdwcfg" build "$work/dumped.toml" -o "$work/REBUILT.CFG"
cmp "$work/KDWIZARD.CFG" "$work/REBUILT.CFG"

# One changed byte in the middle of the file: verify must refuse it with status 1, saying why.
cp "$work/KDWIZARD.CFG" "$work/DAMAGED.CFG"
printf 'X' | dd of="$work/DAMAGED.CFG" bs=1 seek=1000 conv=notrunc 2>/dev/null
status=0
"$kdwcfg" verify "$work/DAMAGED.CFG" 2> "$work/damaged.err" || status=$?
if [ "$status" -ne 1 ]; then
    echo "verify of a damaged file exited with $status, expected 1" >&2
    exit 1
fi
grep -qF "not a good configuration file: its digest does not match its content" "$work/damaged.err"

# A wrong command line exits with 2.
status=0
"$kdwcfg" build "$source" 2> /dev/null || status=$?
if [ "$status" -ne 2 ]; then
    echo "build without -o exited with $status, expected 2" >&2
    exit 1
fi

rm -rf "$work"
echo "kdwcfg round trip: ok"
