#!/usr/bin/env bash
# Measures the cipher, the transport, the FTP download and the start-up against references taken
# in the same run, prints one table (our figure, the reference's, their ratio), and writes it as
# CSV with a bar chart of the ratios into build/bench/artifacts/. Not part of scripts/test.sh: no test asserts
# a time. Builds what it needs in its own Release trees (presets bench and bench-win64).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --bench
step() { printf '==== %s\n' "$*" >&2; }

step "building (Release, no sanitizers)"
cmake --preset bench >/dev/null
cmake --build --preset bench --target kdw_cipher_bench kdwcfg orderd orderd_load >/dev/null
cmake --preset bench-win64 >/dev/null
cmake --build --preset bench-win64 --target kdw_net_bench kdw_startup_bench kdw_ftp_bench kdw_ftp_bench_small_reads \
  kdw_order_bench >/dev/null

artifacts="$PWD/build/bench/artifacts"
mkdir -p "$artifacts"
bin=build/bench-win64/bin
build/bench/bin/kdwcfg build examples/vendor.toml -o "$bin/KDWIZARD.CFG" >/dev/null
password=$(sed -n 's/^InitPassword *= *"\(.*\)".*/\1/p' examples/vendor.toml | head -n 1)
small_reads=build/bench-win64/ftp-small-reads
cp "$bin/KDWIZARD.CFG" "$small_reads/"

step "cipher against OpenSSL (1 KB .. 64 MB)"
build/bench/bin/kdw_cipher_bench --benchmark_min_time=0.3 --benchmark_format=json \
  --benchmark_out="$artifacts/cipher.json" --benchmark_out_format=json >/dev/null

# The Windows rows run under wine64 on a virtual display of their own.
export WINEPREFIX="$PWD/build/bench-win64/wineprefix"
display=":$((200 + RANDOM % 100))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
cleanup() {
  # Wine's background services of this prefix would otherwise outlive the run by a minute;
  # they go before their display does.
  /usr/lib/wine/wineserver -k >/dev/null 2>&1 || true
  /usr/lib/wine/wineserver -w >/dev/null 2>&1 || true
  kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
export DISPLAY="$display"
sleep 1

step "transport under wine64 against blocking sockets (1, 10, 100 MB)"
cmake/wine-run.sh "$bin/kdw_net_bench.exe" 1 10 100 >"$artifacts/net.txt"

step "FTP download under wine64 (shipped reads and reads of 256 bytes) against curl (1, 10, 100 MB; vsftpd)"
tests/win/with_ftpd.sh vsftpd scripts/bench_download.sh "$artifacts/download.txt" "$PWD/$bin" "$PWD/$small_reads" \
  "$password"
step "FTP download under wine64 in passive mode over TLS, key pinned, against curl --ssl-reqd (1, 10, 100 MB; vsftpd)"
tests/win/with_ftpd.sh --tls vsftpd scripts/bench_download.sh --tls "$PWD/build/bench/bin/kdwcfg" \
  "$PWD/examples/vendor.toml" "$artifacts/download_tls.txt" "$PWD/$bin" "$password"

# An order's round trip as the DLL makes it, from the connect to the receipt: over TLS with a
# pinned key (the handshake counted) against plain, each to an orderd of its own.
step "order round trip under wine64: TLS against plain (20 orders each)"
scripts/bench_order.sh "$artifacts/order.txt" "$PWD/$bin" build/bench/bin/orderd 20

step "start-up under wine64 against an empty DLL and dialog (5 runs each)"
: >"$artifacts/startup.txt"
(
  cd "$bin"
  for _ in 1 2 3 4 5; do
    echo "wizard $(timeout 60 ../../../cmake/wine-run.sh ./kdw_startup_bench.exe wizard KDWIZARD.CFG "$password" || echo failed)"
    echo "empty $(timeout 60 ../../../cmake/wine-run.sh ./kdw_startup_bench.exe empty || echo failed)"
  done
) >>"$artifacts/startup.txt"

# orderd under load: fifty clients at once, each order on its own connection as the DLL places it,
# some cut mid-token; the run fails if an order is lost, duplicated or half-stored. No other order
# server exists to compare with, so the throughput's reference is the same client and orderd with
# one connection at a time: the ratio says what fifty clients at once gain or lose against one.
# The p99 latency has no reference: with fifty clients waiting it is bound to exceed one client's,
# and a ratio would say nothing. Memory is flat when twice the orders end at the same VmRSS:
# 10,000 orders against 5,000 (SQLite's page cache, 2 MB, fills over the first few thousand
# orders; from there VmRSS stays put).
step "orderd under load: 50 connections, 5,000 and 10,000 orders; one connection, 5,000 orders"
{
  build/bench/bin/orderd_load --connections 50 --orders 5000
  build/bench/bin/orderd_load --connections 50 --orders 10000
  build/bench/bin/orderd_load --connections 1 --orders 5000
} >"$artifacts/orderd_load.txt"

# orderd on PostgreSQL, the same fifty clients and 5,000 orders: one instance against SQLite,
# and two instances on the one database (the clients spread over both) against one. Each run on a
# PostgreSQL server of its own, started and stopped by the tests' script, with an empty database.
step "orderd on PostgreSQL under load: 50 connections, 5,000 orders, one instance and two"
for instances in 1 2; do
  tests/tools/with_postgres.sh sh -c 'exec "$1" --connections 50 --orders 5000 --instances "$2" --db "$KDW_TEST_POSTGRES_URI"' \
    sh build/bench/bin/orderd_load "$instances" >"$artifacts/orderd_load_postgres$instances.txt"
done

/usr/bin/python3 scripts/bench_report.py "$artifacts" | tee "$artifacts/bench.txt"
gnuplot "$artifacts/ratios.gp"
echo "Table: $artifacts/bench.csv   Chart: $artifacts/bench.png"
