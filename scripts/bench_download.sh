#!/usr/bin/env bash
# The download rows of scripts/bench.sh, run inside tests/win/with_ftpd.sh (which serves a folder
# on 127.0.0.1): serves files of 1, 10 and 100 MB, fetches each with curl to disk (active mode,
# like the DLL) and with kdw_ftp_bench beside the shipped DLL and beside the build that reads 256
# bytes per notification. Writes one line per download to OUTPUT: "curl|shipped|256 MB WALL_S CPU_S".
#   bench_download.sh OUTPUT BIN_FOLDER SMALL_READS_FOLDER PASSWORD
set -euo pipefail
output=$1 bin=$2 small=$3 password=$4
here=$(cd "$(dirname "$0")/.." && pwd)
root=${KDW_TEST_FTP_ROOT#Z:}
address="127.0.0.1:$KDW_TEST_FTP_PORT$KDW_TEST_FTP_PATH"
sizes=(1 10 100)
runs=3

for mb in "${sizes[@]}"; do
  head -c $((mb * 1000000)) /dev/urandom >"$root/file-${mb}mb.bin"
done
: >"$output"

# curl's URL path is taken from the folder it logs on to, which is the served one; its own
# transfer time (from the connection to the last byte written, as the DLL's call is
# timed), and the user and system time of the whole process.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/kdw-curl.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
TIMEFORMAT='%U %S'
for mb in "${sizes[@]}"; do
  for _ in $(seq "$runs"); do
    rm -f "$scratch/file"
    { time curl -s -S -P 127.0.0.1 -w '%{time_total}\n' -o "$scratch/file" \
        "ftp://127.0.0.1:$KDW_TEST_FTP_PORT/file-${mb}mb.bin" >"$scratch/wall"; } 2>"$scratch/cpu"
    cmp -s "$scratch/file" "$root/file-${mb}mb.bin" || { echo "curl fetched other bytes of ${mb} MB" >&2; exit 1; }
    echo "curl $mb $(cat "$scratch/wall") $(awk '{ print $1 + $2 }' "$scratch/cpu")" >>"$output"
  done
done

# The program prints "run: MB WALL_S CPU_S" per download.
ftp_bench() {
  local label=$1 folder=$2
  shift 2
  (cd "$folder" && timeout 1800 "$here/cmake/wine-run.sh" ./kdw_ftp_bench.exe KDWIZARD.CFG "$password" "$address" \
     "$KDW_TEST_FTP_ROOT" "$@") | sed -n "s/^run: /$label /p" >>"$output"
}
ftp_bench shipped "$bin" "$runs" "${sizes[@]}"
# Reads of 256 bytes take minutes for 100 MB: one run of that size.
ftp_bench 256 "$small" "$runs" 1 10
ftp_bench 256 "$small" 1 100
