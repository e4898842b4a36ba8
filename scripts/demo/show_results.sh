#!/usr/bin/env bash
# Shows what the demo's sale left behind and fails when a piece is missing: the order row in
# orderd's database, RECEIPT.TXT beside the host, the confirmation mail in the Maildir, the
# downloaded update (byte for byte the published file, its signature checked once more with
# OpenSSL against the vendor's public key) and, when ARTIFACTS is given, the pictures.
#   show_results.sh HOST-FOLDER PEERS-FOLDER UPDATE-NAME [ARTIFACTS]
set -uo pipefail
host=$1 peers=$2 update=$3 artifacts=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
missing=()
step() { printf '\n== %s\n' "$*"; }

step "The order in orderd's database ($peers/orders.db)"
/usr/bin/python3 "$here/show_order.py" "$peers/orders.db" || missing+=("the approved order in orderd's database")
echo "-- what orderd answered:"
sed -n 's/^/  /p' "$peers/orderd.log"

step "RECEIPT.TXT ($host/RECEIPT.TXT)"
if [ -s "$host/RECEIPT.TXT" ]; then tr -d '\r' <"$host/RECEIPT.TXT"; else missing+=("RECEIPT.TXT"); fi

step "The confirmation mail ($peers/maildir/new)"
mails=("$peers"/maildir/new/*)
if [ -f "${mails[0]}" ]; then
  for mail in "${mails[@]}"; do echo "-- $mail"; tr -d '\r' <"$mail"; done
else
  missing+=("the confirmation mail in the Maildir")
fi

step "The update on disk ($host/$update)"
published="$peers/ftp/pub/ledgerly/$update"
if [ -f "$host/$update" ]; then
  ls -l "$host/$update"
  if cmp -s "$host/$update" "$published"; then
    echo "byte for byte the file the vendor published and signed"
  else
    missing+=("an update equal to the published one")
  fi
  # The signature covers the statement of the file's digest, name and version (the .sig's first
  # four lines); the statement must name the digest of the file on disk.
  digest=$(sha256sum "$host/$update" | cut -c1-64 | tr a-f A-F)
  if /usr/bin/python3 "$here/signature_der.py" "$published.sig" "$peers/update-signature.der" \
       "$peers/update-statement.txt" &&
     grep -qx "sha256 $digest" "$peers/update-statement.txt" &&
     openssl dgst -sha256 -verify "$peers/vendor-update.pub" -signature "$peers/update-signature.der" \
       "$peers/update-statement.txt"; then
    echo "(the DLL checked the same signature before it kept the file)"
  else
    missing+=("an update whose signature holds")
  fi
else
  missing+=("the downloaded update")
fi

if [ -n "$artifacts" ]; then
  step "Pictures of every window"
  pictures=("$artifacts"/demo-sale-*.png)
  if [ -f "${pictures[0]}" ]; then printf '%s\n' "${pictures[@]}"; else missing+=("the pictures"); fi
fi

if [ ${#missing[@]} -gt 0 ]; then
  printf '\nThe sale did not leave: %s\n' "$(IFS=,; echo "${missing[*]}" | sed 's/,/, /g')" >&2
  exit 1
fi
printf '\nThe whole sale is done: order stored, receipt written, mail delivered, update downloaded and verified.\n'
