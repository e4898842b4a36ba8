#!/usr/bin/env bash
# Runs a command next to a real mail server: starts aiosmtpd on a free port of 127.0.0.1 with a
# Maildir of its own, hands port and Maildir (as Wine sees it) to the command in
# KDW_TEST_SMTP_PORT and KDW_TEST_MAILDIR, and stops the server afterwards.
#   with_smtpd.sh [--submission | --submission-without-starttls] COMMAND [ARGUMENT...]
# --submission starts a server that takes mail only after STARTTLS and a log-on, with a
# certificate made for the run: the command also gets KDW_TEST_SMTP_PIN (the SHA-256 of the
# certificate's public key, hexadecimal), KDW_TEST_SMTP_USER and KDW_TEST_SMTP_PASSWORD. The
# certificate names localhost and comes from an authority made for the run, which no system trusts.
# --submission-without-starttls is the same server with STARTTLS left out of its offer.
set -euo pipefail
python=/usr/bin/python3
"$python" -c 'import aiosmtpd' 2>/dev/null || { echo "aiosmtpd is missing: run scripts/install-deps.sh" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kdw-smtpd.XXXXXX")
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

mode=
case "${1:-}" in --submission | --submission-without-starttls) mode=$1; shift ;; esac

port=$("$python" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
# The Maildir must not exist yet: the handler makes it with its tmp, new and cur folders.
if [ -z "$mode" ]; then
  "$python" -m aiosmtpd -n -l "127.0.0.1:$port" -c aiosmtpd.handlers.Mailbox "$work/maildir" \
    > "$work/smtpd.log" 2>&1 &
  pid=$!
else
  # An authority of the run's own issues the server's certificate: a client that trusts the
  # system's roots rather than the pin must find no chain to any of them.
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj "/CN=Kdw32 test authority" -days 2 \
    -addext basicConstraints=critical,CA:TRUE -addext keyUsage=critical,keyCertSign,cRLSign \
    -keyout "$work/ca-key.pem" -out "$work/ca.pem" 2> "$work/openssl.log"
  openssl req -new -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj /CN=localhost \
    -keyout "$work/key.pem" -out "$work/request.pem" 2>> "$work/openssl.log"
  printf 'subjectAltName=DNS:localhost\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n' > "$work/server.ext"
  openssl x509 -req -in "$work/request.pem" -CA "$work/ca.pem" -CAkey "$work/ca-key.pem" -CAcreateserial -days 2 \
    -extfile "$work/server.ext" -out "$work/cert.pem" 2>> "$work/openssl.log"
  pin=$(openssl x509 -pubkey -noout -in "$work/cert.pem" | openssl pkey -pubin -outform DER | sha256sum | cut -d' ' -f1)
  export KDW_TEST_SMTP_PIN=$pin KDW_TEST_SMTP_USER=orders@vendor.example KDW_TEST_SMTP_PASSWORD='s3cret pass'
  extra=()
  [ "$mode" = --submission-without-starttls ] && extra=(--no-starttls)
  "$python" "$(dirname "$0")/smtp_submission_server.py" "$port" "$work/maildir" "$work/cert.pem" "$work/key.pem" \
    "$KDW_TEST_SMTP_USER" "$KDW_TEST_SMTP_PASSWORD" "${extra[@]}" > "$work/smtpd.log" 2>&1 &
  pid=$!
fi
up=
for _ in $(seq 100); do
  if "$python" -c 'import socket, sys; socket.create_connection(("127.0.0.1", int(sys.argv[1])), 1).close()' "$port" \
       2>/dev/null; then up=1; break; fi
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$up" ] || { echo "aiosmtpd did not start:" >&2; cat "$work/smtpd.log" >&2; exit 1; }

export KDW_TEST_SMTP_PORT=$port KDW_TEST_MAILDIR="Z:$work/maildir"
status=0
"$@" || status=$?
[ "$status" -eq 0 ] || { echo "mail server log:" >&2; cat "$work/smtpd.log" >&2; }
exit "$status"
