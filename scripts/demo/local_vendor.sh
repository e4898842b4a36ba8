#!/usr/bin/env bash
# Prints the vendor source SOURCE with its servers moved to 127.0.0.1: the order and version
# server on ORDER-PORT, the mail host on MAIL-PORT, the demo's FTP address on FTP-PORT, and the
# vendor's update key (the line kdwcfg pubkey prints). Fails when SOURCE lacks one of the keys.
#   local_vendor.sh SOURCE ORDER-PORT MAIL-PORT FTP-PORT KEY-LINE
set -euo pipefail
source=$1 order_port=$2 mail_port=$3 ftp_port=$4 key_line=$5
out=$(sed -e '/^ServerList = \[/,/^\]/c\ServerList = ["127.0.0.1"]' \
          -e '/^MailHosts = \[/,/^\]/c\MailHosts = ["127.0.0.1"]' \
          -e "s/^OrderServerPort = [0-9]*/OrderServerPort = $order_port/" \
          -e "s/^MailPort = [0-9]*/MailPort = $mail_port/" \
          -e 's/^FallbackServer = "[^"]*"/FallbackServer = "127.0.0.1"/' \
          -e "s|^DemoUrl = \"[^/\"]*/|DemoUrl = \"127.0.0.1:$ftp_port/|" \
          -e "s/^UpdatePublicKey = \"[0-9A-Fa-f]*\"/$key_line/" "$source")
for want in 'ServerList = ["127.0.0.1"]' 'MailHosts = ["127.0.0.1"]' "OrderServerPort = $order_port" \
            "MailPort = $mail_port" 'FallbackServer = "127.0.0.1"' "DemoUrl = \"127.0.0.1:$ftp_port/" "$key_line"; do
  grep -qF -- "$want" <<<"$out" || { echo "$source: could not set $want" >&2; exit 1; }
done
printf '%s\n' "$out"
