#!/usr/bin/env bash
# Runs an online-order test of the DLL against the reference order server: starts orderd on a
# free port of 127.0.0.1 with a database of its own, hands the port to the test, and once the
# test passed stops orderd, checks that none of the files it wrote holds a whole card number,
# and checks the stored order and the server's log against what the test expects. Further
# arguments go to orderd (--reply message --keep 0, --cut-after 5, ...) and set what it answers.
# With --tls, orderd speaks TLS with a throw-away P-256 certificate made here, the test gets the
# pin of its key (64 hexadecimal digits) in KDW_TEST_ORDERD_PIN, and orderd's log must show that
# connections were secured.
# With --desk DECISION PICTURES, orderd holds every order for a person and runs its order desk
# with a desk password made here; a browser (tests/desk/decide_first_waiting.py) started beside
# the test logs in, waits for the first waiting order, pictures the desk into PICTURES and
# approves the order (DECISION "approve") or declines it ("decline=MESSAGE"). The script fails
# when the browser did not decide, and reports a skip (77) when Chromium is missing.
#   with_orderd.sh [--tls] [--desk DECISION PICTURES] ORDERD PASSWORD WINE-RUN TEST-EXE GTEST-FILTER [ORDERD-FLAG...]
set -euo pipefail
tls= desk= pictures=
if [ "$1" = --tls ]; then tls=1; shift; fi
if [ "$1" = --desk ]; then desk=$2 pictures=$3; shift 3; fi
here=$(cd "$(dirname "$0")" && pwd)
orderd=$1 password=$2 wine_run=$3 exe=$4 filter=$5
shift 5
[ -x "$orderd" ] || { echo "orderd is not built ($orderd): build the native preset first" >&2; exit 1; }

if [ -n "$desk" ]; then
  missing=$(PYTHONPATH="$here/../desk" /usr/bin/python3 -c 'import desk_harness as h; print(h.browser_missing() or "")')
  if [ -n "$missing" ]; then echo "SKIPPED: the order desk's tests need Chromium: $missing"; exit 77; fi
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/kdw-orderd.XXXXXX")
pid= browser=
cleanup() {
  if [ -n "$browser" ]; then kill "$browser" 2>/dev/null || true; wait "$browser" 2>/dev/null || true; fi
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

printf '%s\n' "$password" > "$work/password"
if [ -n "$tls" ]; then
  openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj /CN=localhost -days 2 \
    -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
  pin=$(openssl x509 -in "$work/cert.pem" -pubkey -noout | openssl pkey -pubin -outform DER | sha256sum | cut -d' ' -f1)
  export KDW_TEST_ORDERD_PIN=$pin
  set -- --tls-cert "$work/cert.pem" --tls-key "$work/key.pem" "$@"
fi
if [ -n "$desk" ]; then
  desk_port=$(/usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  set -- "$@" --reply hold --desk-port "$desk_port"
fi
"$orderd" --port 0 --db "$work/orders.db" --password-file "$work/password" --reply approve "$@" \
  > "$work/orderd.log" 2>&1 &
pid=$!
port=
for _ in $(seq 100); do
  port=$(sed -n 's/^[0-9T:Z-]* orderd listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/orderd.log")
  [ -n "$port" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
[ -n "$port" ] || { echo "orderd did not start:" >&2; cat "$work/orderd.log" >&2; exit 1; }

if [ -n "$desk" ]; then
  desk_url=
  for _ in $(seq 100); do
    desk_url=$(sed -n 's|^[0-9T:Z-]* order desk at \(http://127\.0\.0\.1:[0-9]*/\)$|\1|p' "$work/orderd.log")
    [ -n "$desk_url" ] && break
    sleep 0.1
  done
  [ -n "$desk_url" ] || { echo "orderd's order desk did not start:" >&2; cat "$work/orderd.log" >&2; exit 1; }
  # A desk password of this run only, kept in a file only this user reads.
  (umask 077; head -c 18 /dev/urandom | base64 > "$work/desk-password")
  "$orderd" passwd --db "$work/orders.db" < "$work/desk-password" > "$work/passwd.log" 2>&1 ||
    { echo "orderd passwd failed:" >&2; cat "$work/passwd.log" >&2; exit 1; }
  decision=()
  case "$desk" in
    approve) ;;
    decline=*) decision=(--decline "${desk#decline=}") ;;
    *) echo "with_orderd.sh: --desk wants approve or decline=MESSAGE, not '$desk'" >&2; exit 2 ;;
  esac
  /usr/bin/python3 "$here/../desk/decide_first_waiting.py" "$desk_url" --password-file "$work/desk-password" \
    --pictures "$pictures" "${decision[@]}" > "$work/browser.log" 2>&1 &
  browser=$!
fi

# The test writes the pieces the stored order must show, one per line, to this file.
export KDW_TEST_ORDERD_PORT=$port KDW_TEST_ORDERD_EXPECT="Z:$work/expected"
"$wine_run" "$exe" --gtest_filter="$filter"

if [ -n "$browser" ]; then
  status=0
  wait "$browser" || status=$?
  browser=
  [ "$status" -eq 0 ] || { echo "the browser did not decide the order (status $status):" >&2; cat "$work/browser.log" >&2; exit 1; }
  echo "the browser decided order $(cat "$work/browser.log")"
fi

# orderd is stopped before its files are looked at: while it runs, the latest rows may stand only
# in the write-ahead log beside the database, not in the database file itself.
kill "$pid" 2>/dev/null || true
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || { echo "orderd ended with status $status on SIGTERM:" >&2; cat "$work/orderd.log" >&2; exit 1; }
# No whole card number in any file orderd wrote: the database, its write-ahead log and shared
# memory file when they are left, and its log.
for file in "$work"/orders.db* "$work/orderd.log"; do
  if grep -qaE "4111 ?1111 ?1111 ?1111" "$file"; then
    echo "orderd's $(basename "$file") holds the whole card number" >&2
    exit 1
  fi
done

if [ -n "$tls" ] && ! grep -q "TLS handshake done" "$work/orderd.log"; then
  echo "no connection to orderd was secured:" >&2; cat "$work/orderd.log" >&2; exit 1
fi

listing=$("$orderd" list --db "$work/orders.db")
echo "$listing"
# The pieces are looked for in the listing and in the server's log of what it answered; a piece
# that starts with "!" must be in neither.
listing+=$'\n'$(cat "$work/orderd.log")
[ -s "$work/expected" ] || { echo "the test wrote no expected order" >&2; exit 1; }
while IFS= read -r piece; do
  piece=${piece%$'\r'}
  [ -z "$piece" ] && continue
  if [ "${piece:0:1}" = "!" ]; then
    ! grep -qF -- "${piece:1}" <<<"$listing" || { echo "the stored orders hold what they must not: ${piece:1}" >&2; exit 1; }
    continue
  fi
  grep -qF -- "$piece" <<<"$listing" || { echo "the stored order lacks: $piece" >&2; exit 1; }
done < "$work/expected"
