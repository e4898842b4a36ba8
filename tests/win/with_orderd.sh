#!/usr/bin/env bash
# Runs an online-order test of the DLL against the reference order server: starts orderd on a
# free port of 127.0.0.1 with a database of its own, hands the port to the test, and once the
# test passed stops orderd, checks that none of the files it wrote holds a whole card number,
# and checks the stored order and the server's log against what the test expects. Further
# arguments go to orderd (--reply message --keep 0, --cut-after 5, ...) and set what it answers.
# With --tls, orderd speaks TLS with a throw-away P-256 certificate made here, the test gets the
# pin of its key (64 hexadecimal digits) in KDW_TEST_ORDERD_PIN, and orderd's log must show that
# connections were secured.
#   with_orderd.sh [--tls] ORDERD PASSWORD WINE-RUN TEST-EXE GTEST-FILTER [ORDERD-FLAG...]
set -euo pipefail
tls=
if [ "$1" = --tls ]; then tls=1; shift; fi
orderd=$1 password=$2 wine_run=$3 exe=$4 filter=$5
shift 5
[ -x "$orderd" ] || { echo "orderd is not built ($orderd): build the native preset first" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/kdw-orderd.XXXXXX")
pid=
cleanup() {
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

# The test writes the pieces the stored order must show, one per line, to this file.
export KDW_TEST_ORDERD_PORT=$port KDW_TEST_ORDERD_EXPECT="Z:$work/expected"
"$wine_run" "$exe" --gtest_filter="$filter"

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
