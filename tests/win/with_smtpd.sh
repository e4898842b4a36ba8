#!/usr/bin/env bash
# Runs a command next to a real mail server: starts aiosmtpd on a free port of 127.0.0.1 with a
# Maildir of its own, hands port and Maildir (as Wine sees it) to the command in
# KDW_TEST_SMTP_PORT and KDW_TEST_MAILDIR, and stops the server afterwards.
#   with_smtpd.sh COMMAND [ARGUMENT...]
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

port=$("$python" -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
# The Maildir must not exist yet: the handler makes it with its tmp, new and cur folders.
"$python" -m aiosmtpd -n -l "127.0.0.1:$port" -c aiosmtpd.handlers.Mailbox "$work/maildir" \
  > "$work/smtpd.log" 2>&1 &
pid=$!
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
