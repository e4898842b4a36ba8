#!/usr/bin/env bash
# Makes two key pairs and an update signed with the first by the native kdwcfg (for the name
# update.exe and version 2.36.7), a copy of the
# update with one byte changed, and runs the test program under Wine with their paths and the
# keys and signature in hexadecimal.
#   with_signed_files.sh KDWCFG WINE-RUN TEST-EXE
set -euo pipefail
kdwcfg=$1 wine_run=$2 exe=$3
[ -x "$kdwcfg" ] || { echo "kdwcfg is not built ($kdwcfg): build the native preset first" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kdw-signed.XXXXXX")
trap 'rm -rf "$work"' EXIT

"$kdwcfg" keygen "$work/vendor.pem" "$work/vendor.pub" > /dev/null
"$kdwcfg" keygen "$work/other.pem" "$work/other.pub" > /dev/null
# More than one read piece of the check, and not a whole number of them.
head -c 200003 /dev/urandom > "$work/update.exe"
"$kdwcfg" sign "$work/vendor.pem" "$work/update.exe" --version 2.36.7 > /dev/null
cp "$work/update.exe" "$work/changed.exe"
old=$(od -An -tu1 -j150000 -N1 "$work/update.exe" | tr -d ' ')
printf "$(printf '\\%03o' $(( old ^ 0x5a )))" | dd of="$work/changed.exe" bs=1 seek=150000 conv=notrunc 2>/dev/null

key_of() { "$kdwcfg" pubkey "$1" | sed -n 's/^UpdatePublicKey = "\([0-9A-F]*\)"$/\1/p'; }
export KDW_TEST_UPDATE="Z:$work/update.exe" KDW_TEST_CHANGED="Z:$work/changed.exe"
export KDW_TEST_MISSING="Z:$work/missing.exe"
KDW_TEST_SIGNATURE=$(sed -n 's/^signature //p' "$work/update.exe.sig")
KDW_TEST_KEY=$(key_of "$work/vendor.pub")
KDW_TEST_OTHER_KEY=$(key_of "$work/other.pub")
export KDW_TEST_SIGNATURE KDW_TEST_KEY KDW_TEST_OTHER_KEY
"$wine_run" "$exe"
