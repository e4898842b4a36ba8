#!/usr/bin/env bash
# The download rows of scripts/bench.sh, run inside tests/win/with_ftpd.sh (which serves a folder
# on 127.0.0.1): serves files of 1, 10 and 100 MB, fetches each with curl to disk and with
# kdw_ftp_bench beside the DLL. Writes one line per download to OUTPUT: "WHO MB WALL_S CPU_S".
#   bench_download.sh OUTPUT BIN_FOLDER SMALL_READS_FOLDER PASSWORD
#     active mode, like the DLL by default: curl, the shipped DLL ("shipped") and the build that
#     reads 256 bytes per notification ("256")
#   bench_download.sh --tls KDWCFG SOURCE OUTPUT BIN_FOLDER PASSWORD
#     with_ftpd.sh --tls: passive mode over TLS with the server's key pinned, curl --ssl-reqd
#     ("curl-tls") against the shipped DLL configured from the vendor source SOURCE with FtpTls,
#     FtpPassive and FtpKeyPins ("tls")
set -euo pipefail
kdwcfg= source=
if [ "$1" = --tls ]; then kdwcfg=$2 source=$3; shift 3; fi
output=$1 bin=$2
here=$(cd "$(dirname "$0")/.." && pwd)
root=${KDW_TEST_FTP_ROOT#Z:}
address="127.0.0.1:$KDW_TEST_FTP_PORT$KDW_TEST_FTP_PATH"
sizes=(1 10 100)
runs=3

for mb in "${sizes[@]}"; do
  head -c $((mb * 1000000)) /dev/urandom >"$root/file-${mb}mb.bin"
done
: >"$output"

scratch=$(mktemp -d "${TMPDIR:-/tmp}/kdw-curl.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
if [ -n "$kdwcfg" ]; then
  # curl trusts the same key as the DLL: its pin, as curl takes it, in base64.
  pin64=$(/usr/bin/python3 -c 'import base64, sys; print(base64.b64encode(bytes.fromhex(sys.argv[1])).decode())' \
    "$KDW_TEST_FTP_PIN")
  curl_mode=(--ssl-reqd -k --pinnedpubkey "sha256//$pin64") curl_label=curl-tls
else
  curl_mode=(-P 127.0.0.1) curl_label=curl
fi

# curl's URL path is taken from the folder it logs on to, which is the served one; its own
# transfer time (from the connection to the last byte written, as the DLL's call is
# timed), and the user and system time of the whole process.
TIMEFORMAT='%U %S'
for mb in "${sizes[@]}"; do
  for _ in $(seq "$runs"); do
    rm -f "$scratch/file"
    { time curl -s -S "${curl_mode[@]}" -w '%{time_total}\n' -o "$scratch/file" \
        "ftp://127.0.0.1:$KDW_TEST_FTP_PORT/file-${mb}mb.bin" >"$scratch/wall"; } 2>"$scratch/cpu"
    cmp -s "$scratch/file" "$root/file-${mb}mb.bin" || { echo "curl fetched other bytes of ${mb} MB" >&2; exit 1; }
    echo "$curl_label $mb $(cat "$scratch/wall") $(awk '{ print $1 + $2 }' "$scratch/cpu")" >>"$output"
  done
done

# The program prints "run: MB WALL_S CPU_S" per download.
ftp_bench() {
  local label=$1 folder=$2
  shift 2
  (cd "$folder" && timeout 1800 "$here/cmake/wine-run.sh" ./kdw_ftp_bench.exe KDWIZARD.CFG "$password" "$address" \
     "$KDW_TEST_FTP_ROOT" "$@") | sed -n "s/^run: /$label /p" >>"$output"
}
if [ -n "$kdwcfg" ]; then
  password=$3
  # The shipped DLL in a folder of its own, with the configuration that secures the download.
  folder="$scratch/tls"
  mkdir "$folder"
  cp "$bin/Kdw32.dll" "$bin/kdw_ftp_bench.exe" "$folder/"
  /usr/bin/python3 "$here/scripts/demo/set_record_keys.py" "$source" FtpTls=1 FtpPassive=1 \
    "FtpKeyPins=[\"$KDW_TEST_FTP_PIN\"]" >"$scratch/vendor.toml"
  "$kdwcfg" build "$scratch/vendor.toml" -o "$folder/KDWIZARD.CFG" >/dev/null
  ftp_bench tls "$folder" "$runs" "${sizes[@]}"
else
  small=$3 password=$4
  ftp_bench shipped "$bin" "$runs" "${sizes[@]}"
  # Reads of 256 bytes take minutes for 100 MB: one run of that size.
  ftp_bench 256 "$small" "$runs" 1 10
  ftp_bench 256 "$small" 1 100
fi
