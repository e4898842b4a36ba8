#!/usr/bin/env bash
# The whole online sale on this machine. Starts its own servers on 127.0.0.1 (orderd with its
# SQLite file in the build tree, aiosmtpd writing to a Maildir, pyftpdlib serving an update the
# vendor signed), builds the configuration from the example vendor source pointed at them, and
# runs the sale under wine64 with the real Kdw32.dll in a host folder of its own:
#   with a display (and without --walk) the sample host opens the wizard for you to work, then
#   checks for the newer version;
#   otherwise sale_walkthrough works it as a customer paying by card over the Internet would, on
#   a virtual display of its own when there is none, and pictures every window in
#   WIN64-BUILD/artifacts/demo-sale-*.png.
# orderd holds the order until the vendor approves it in the order desk, which a browser does
# here (headless Chromium, tests/desk/decide_first_waiting.py).
# Every channel is secured as a vendor on the Internet secures it: the order and the version
# check over TLS with orderd's key pinned, the mail through STARTTLS and a log-on, the update by
# passive FTP over TLS with the FTP server's key pinned; with --plain they speak as servers
# without those settings expect, in the clear.
# At the end it shows the order row in orderd's database, RECEIPT.TXT, the confirmation mail and
# the update on disk with its signature checked, and fails when one of them is missing.
#   whole_sale.sh [--walk] [--plain] NATIVE-BIN WIN64-BUILD     (scripts/demo.sh builds both first)
set -euo pipefail
walk= secure=1
while true; do
  case "${1:-}" in
    --walk) walk=1; shift ;;
    --plain) secure=; shift ;;
    *) break ;;
  esac
done
native=$(cd "$1" && pwd) build=$(cd "$2" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
source_dir=$(cd "$here/../.." && pwd)
# shellcheck source=peers.sh
. "$here/peers.sh"

host="$build/demo-sale"    # the host program's folder: the DLL, its configuration, what the sale leaves
peers="$build/demo-peers"  # the servers' files
artifacts="$build/artifacts"
update=ldg43upd.zip
[ -x "$host/sale_walkthrough.exe" ] || { echo "sale_walkthrough.exe is not built in $host" >&2; exit 1; }
rm -rf "$peers"
mkdir -p "$peers/ftp/pub/ledgerly" "$artifacts"
rm -f "$host"/{RECEIPT.TXT,CONFIRM.TXT,KDWIZARD.CFG,$update} "$artifacts"/demo-sale-*.png
cp "$build/bin/Kdw32.dll" "$build/bin/sample_host.exe" "$host/"

xvfb_pid=
cleanup() {
  stop_peers
  if [ -n "$xvfb_pid" ]; then
    # Wine's background services go before their display does, which they would call broken.
    /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
    /usr/lib/wine/wineserver -w >/dev/null 2>&1 || true
    kill "$xvfb_pid" 2>/dev/null || true
  fi
}
trap cleanup EXIT
trap 'exit 143' TERM INT
step() { printf '\n== %s\n' "$*"; }

step "The vendor's update, signed"
"$python" "$here/make_update.py" "$peers/ftp/pub/ledgerly/$update"
"$native/kdwcfg" keygen "$peers/vendor-update.pem" "$peers/vendor-update.pub" >/dev/null
# Version 4.30.0: above the example's PublishedVersion 4.2 and PublishedRelease 3.
"$native/kdwcfg" sign "$peers/vendor-update.pem" "$peers/ftp/pub/ledgerly/$update" --version 4.30.0 >/dev/null
key_line=$("$native/kdwcfg" pubkey "$peers/vendor-update.pub" | grep "^UpdatePublicKey = ")
echo "$update ($(stat -c %s "$peers/ftp/pub/ledgerly/$update") bytes), signature in $update.sig"

step "The servers on 127.0.0.1"
sed -n 's/^TransactionPassword *= *"\(.*\)".*/\1/p' "$source_dir/examples/vendor.toml" | head -n 1 >"$peers/password"
orderd_tls=() ftpd_tls=() secure_keys=()
if [ -n "$secure" ]; then
  # The vendor's keys, each pinned in the configuration; the mail's log-on is the vendor's
  # address, which the mail is then sent from.
  order_pin=$(make_server_key "$peers" orderd)
  mail_pin=$(make_server_key "$peers" smtp)
  ftp_pin=$(make_server_key "$peers" ftp)
  mail_user=sales@larchmont.example mail_password=$(openssl rand -hex 12)
  orderd_tls=(--tls-cert "$peers/orderd-cert.pem" --tls-key "$peers/orderd-key.pem")
  ftpd_tls=("$peers/ftp-cert.pem" "$peers/ftp-key.pem")
  secure_keys=(OrderTls=1 "ServerKeyPins=[\"$order_pin\"]" MailSecurity=1 "MailUser=\"$mail_user\""
               "MailPassword=\"$mail_password\"" "MailKeyPins=[\"$mail_pin\"]" FtpPassive=1 FtpTls=1
               "FtpKeyPins=[\"$ftp_pin\"]")
  start_submission_smtpd "$peers" "$mail_user" "$mail_password"
  echo "mail:  aiosmtpd on port $smtp_port, STARTTLS and log-on as $mail_user required, key pinned, Maildir $peers/maildir"
else
  start_smtpd "$peers"
  echo "mail:  aiosmtpd on port $smtp_port, Maildir $peers/maildir"
fi
start_ftpd "$peers/ftp" "$peers/ftpd.log" "${ftpd_tls[@]}"
echo "FTP:   pyftpdlib on port $ftp_port${secure:+, passive mode over TLS required, key pinned}, serving $peers/ftp"
# Orders wait for the vendor, who decides them in the order desk; a newer version to the
# version check.
desk_port=$(free_port)
start_orderd "$native/orderd" "$peers" "${orderd_tls[@]}" --desk-port "$desk_port" --reply hold --version-reply newer \
  --download-url "127.0.0.1:$ftp_port/pub/ledgerly/$update" --update-file "$peers/ftp/pub/ledgerly/$update" \
  --update-public-key "$peers/vendor-update.pub" \
  --post-download-message "Ledgerly 4.3 is in $update beside Ledgerly. Unpack it to install."
echo "order: orderd on port $orderd_port${secure:+ over TLS, key pinned}, database $peers/orders.db"
# The desk's password, made for the run and readable only by whoever runs the demo.
(umask 077 && openssl rand -hex 12 >"$peers/desk-password")
"$native/orderd" passwd --db "$peers/orders.db" <"$peers/desk-password" >/dev/null
desk_url=
for _ in $(seq 100); do
  desk_url=$(sed -n 's|^[0-9T:Z-]* order desk at \(https*://[^ ]*\)$|\1|p' "$peers/orderd.log")
  [ -n "$desk_url" ] && break
  sleep 0.1
done
[ -n "$desk_url" ] || { echo "orderd's order desk did not start:" >&2; cat "$peers/orderd.log" >&2; exit 1; }
echo "desk:  $desk_url (user vendor, password in $peers/desk-password)"

step "The configuration: the example vendor source, its servers on 127.0.0.1"
"$here/local_vendor.sh" "$source_dir/examples/vendor.toml" "$orderd_port" "$smtp_port" "$ftp_port" "$key_line" \
  >"$peers/vendor-local.toml"
/usr/bin/python3 "$here/set_record_keys.py" "$peers/vendor-local.toml" "${secure_keys[@]}" >"$peers/vendor.toml"
[ -z "$secure" ] || echo "secured: ${secure_keys[*]/MailPassword=*/MailPassword=(hidden)}"
"$native/kdwcfg" build "$peers/vendor.toml" -o "$host/KDWIZARD.CFG"
"$native/kdwcfg" verify "$host/KDWIZARD.CFG"
password=$(sed -n 's/^InitPassword *= *"\(.*\)".*/\1/p' "$peers/vendor.toml" | head -n 1)

# The vendor at the order desk, in a browser of its own: it approves the first order that waits
# there (over HTTPS trusting orderd's pinned key) and pictures the desk.
desk_pictures=$artifacts
[ -n "${DISPLAY:-}" ] && [ -z "$walk" ] && desk_pictures=$peers
"$python" "$source_dir/tests/desk/decide_first_waiting.py" "$desk_url" --password-file "$peers/desk-password" \
  --pictures "$desk_pictures" --wait 900 ${secure:+--pin "$order_pin"} >"$peers/desk.log" 2>&1 &
desk_pid=$!
peer_pids+=("$desk_pid")

export WINEPREFIX="$build/wineprefix"
walked=0
if [ -n "${DISPLAY:-}" ] && [ -z "$walk" ]; then
  pictured=
  step "Your turn: order in the wizard, paying by card over the Internet"
  "$source_dir/cmake/wine-run.sh" "$host/sample_host.exe" KDWIZARD.CFG "$password" --order
  step "The version check"
  "$source_dir/cmake/wine-run.sh" "$host/sample_host.exe" KDWIZARD.CFG "$password" --check-version
else
  pictured=$artifacts
  if [ -z "${DISPLAY:-}" ]; then
    display=":$((90 + RANDOM % 100))"
    Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY="$display"
    sleep 1
  fi
  step "The sale, worked as a customer paying by card over the Internet would"
  "$source_dir/cmake/wine-run.sh" "$host/sale_walkthrough.exe" KDWIZARD.CFG "$password" | tr -d '\r' || walked=$?
fi
# The sale is over: a browser still waiting saw no order to decide.
kill "$desk_pid" 2>/dev/null || true
desk_status=0
wait "$desk_pid" 2>/dev/null || desk_status=$?
stop_peers
if [ "$desk_status" -eq 0 ]; then
  echo "The order desk approved order $(head -n 1 "$peers/desk.log") (pictures: $desk_pictures/desk-*.png)"
else
  echo "The order desk decided nothing (status $desk_status):" >&2
  cat "$peers/desk.log" >&2
  [ -z "$pictured" ] || exit 1
fi
if [ -n "$secure" ]; then
  grep -q "TLS handshake done" "$peers/orderd.log" || { echo "no connection to orderd was secured" >&2; exit 1; }
  # The FTP server demands TLS for the log-on and for every data connection: what it logs of
  # the download shows it went that way.
  grep -q "AUTH TLS" "$peers/ftpd.log" && grep -q "PROT P" "$peers/ftpd.log" ||
    { echo "the update was not downloaded over TLS" >&2; exit 1; }
fi

"$here/show_results.sh" "$host" "$peers" "$update" "$pictured"
[ "$walked" -eq 0 ] || { echo "sale_walkthrough did not finish the sale (exit $walked)" >&2; exit 1; }
