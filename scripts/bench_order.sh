#!/usr/bin/env bash
# The order round-trip rows of scripts/bench.sh: two order servers on 127.0.0.1 with databases of
# their own, one plain and one speaking TLS with a throw-away P-256 key, and RUNS orders to each
# by kdw_order_bench (the order transaction's window as the DLL runs it; over TLS trusting the
# key's pin, the handshake counted). Writes one line per order to OUTPUT: "plain|tls SECONDS".
#   bench_order.sh OUTPUT BIN_FOLDER ORDERD RUNS
set -euo pipefail
output=$1 bin=$2 orderd=$3 runs=$4
here=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/kdw-bench-order.XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

password='bench-pass'
printf '%s\n' "$password" >"$work/password"
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj /CN=localhost -days 2 \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
pin=$(openssl x509 -in "$work/cert.pem" -pubkey -noout | openssl pkey -pubin -outform DER | sha256sum | cut -d' ' -f1)

# Starts an approving orderd logging to LOG with more flags; prints its port.
start_orderd() {
  local log=$1
  shift
  "$orderd" --port 0 --password-file "$work/password" --reply approve "$@" >"$log" 2>&1 &
  pids+=($!)
  local port=
  for _ in $(seq 100); do
    port=$(sed -n 's/^[0-9T:Z-]* orderd listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$log")
    [ -n "$port" ] && break
    sleep 0.1
  done
  [ -n "$port" ] || { echo "orderd did not start:" >&2; cat "$log" >&2; exit 1; }
  echo "$port"
}
plain_port=$(start_orderd "$work/plain.log" --db "$work/plain.db")
tls_port=$(start_orderd "$work/tls.log" --db "$work/tls.db" --tls-cert "$work/cert.pem" --tls-key "$work/key.pem")

: >"$output"
(cd "$bin" && "$here/cmake/wine-run.sh" ./kdw_order_bench.exe "$plain_port" "$password" "$runs") |
  tr -d '\r' | sed -n 's/^run: /plain /p' >>"$output"
(cd "$bin" && "$here/cmake/wine-run.sh" ./kdw_order_bench.exe "$tls_port" "$password" "$runs" "$pin") |
  tr -d '\r' | sed -n 's/^run: /tls /p' >>"$output"
grep -q "TLS handshake done" "$work/tls.log" || { echo "no order went over TLS:" >&2; cat "$work/tls.log" >&2; exit 1; }
