#!/usr/bin/env bash
# Runs a command next to hostile_peer.py on a free port of 127.0.0.1, replaying TRANSCRIPT as
# the plan file says. The command gets the port in KDW_TEST_PEER_PORT and the plan file (as Wine
# sees it) in KDW_TEST_PEER_PLAN; it writes a mode there before each connection it makes. The
# peer is stopped afterwards.
#   with_hostile_peer.sh TRANSCRIPT COMMAND [ARGUMENT...]
set -euo pipefail
transcript=$1
shift
python=/usr/bin/python3
here=$(cd "$(dirname "$0")" && pwd)

work=$(mktemp -d "${TMPDIR:-/tmp}/kdw-peer.XXXXXX")
pid=
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

echo silent > "$work/plan"
"$python" "$here/hostile_peer.py" serve "$transcript" "$work/plan" "$work/port" > "$work/peer.log" 2>&1 &
pid=$!
for _ in $(seq 100); do
  [ -s "$work/port" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
[ -s "$work/port" ] || { echo "the hostile peer did not start:" >&2; cat "$work/peer.log" >&2; exit 1; }

export KDW_TEST_PEER_PORT=$(cat "$work/port") KDW_TEST_PEER_PLAN="Z:$work/plan"
status=0
"$@" || status=$?
[ "$status" -eq 0 ] || { echo "hostile peer log:" >&2; cat "$work/peer.log" >&2; }
exit "$status"
