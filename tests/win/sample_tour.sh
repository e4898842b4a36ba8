#!/usr/bin/env bash
# Runs the sample host's tour twice in a folder of its own, with a configuration built from the
# example vendor source, and checks what it reports: every call succeeds except the ones the tour
# makes to show a failure, each of which leaves the library's own text; bucket 0 counts runs
# across processes (the saved state); and the sample calls every function the header declares.
# Usage: sample_tour.sh KDWCFG WINE-RUN SAMPLE_HOST.EXE KDW32.DLL SOURCE-DIR
set -euo pipefail
kdwcfg=$1 wine_run=$2 host=$3 dll=$4 source=$5
dir="$(dirname "$host")/../sample-tour"
rm -rf "$dir" && mkdir -p "$dir"
cp "$host" "$dll" "$dir/"
"$kdwcfg" build "$source/examples/vendor.toml" -o "$dir/KDWIZARD.CFG" >/dev/null
password=$(sed -n 's/^InitPassword *= *"\(.*\)".*/\1/p' "$source/examples/vendor.toml" | head -n 1)
fail() { echo "FAIL: $*" >&2; exit 1; }

for run in 1 2; do
  "$wine_run" "$dir/sample_host.exe" KDWIZARD.CFG "$password" --tour >"$dir/tour$run.txt" 2>&1 \
    || { cat "$dir/tour$run.txt"; fail "the tour exited with $?"; }
  sed -i 's/\r$//' "$dir/tour$run.txt"  # the console's line ends
done
cat "$dir/tour2.txt"

expected_failures=(
  'KDW_APP_GetUDBucket(16, &v) = -1  last error: An invalid "Num" value was used'
  'KDW_RW_SetRegUserInfo("J", ...) = -1  last error: Please enter your FULL NAME, without abbreviations!'
  'KDW_TS_Encode(2023, 2, 29, 0, 0, 0, &t) = -1  last error: Invalid argument to date encode'
  'KDW_SI_GetPrices(6, ...) = -1  last error: 6 is an invalid "Num" parameter'
  'KDW_SI_SetPrice(0, 7, 4, Price1 + 1) = -1  last error: The Price parameter must be <= to 39.95'
  'KDW_SI_SetPrices(0, 7, ..., Price3 > Price2, ...) = -1  last error: The Price3 parameter must be <= to the Price2 parameter'
  'KDW_CV_FtpDownload("host/file", 0, 0, 0, 0) = -1  last error: The FTP port must be between 1 and 32767.'
)
# Column padding aside, the failures are exactly these.
failures=$(grep -E '^KDW_.* = -1 ' "$dir/tour2.txt" | sed -E 's/ +=/ =/')
[ "$failures" = "$(printf '%s\n' "${expected_failures[@]}")" ] || fail "unexpected failures:
$failures"
grep -qx 'Initialised with KDWIZARD.CFG' "$dir/tour2.txt" || fail "no initialisation"
grep -Eq '^KDW_RW_ResumeUpload\(\) += 1$' "$dir/tour2.txt" || fail "the start-up resume did not report nothing pending"

runs1=$(sed -n 's/^    bucket 0 now //p' "$dir/tour1.txt")
runs2=$(sed -n 's/^    bucket 0 now //p' "$dir/tour2.txt")
[ -n "$runs1" ] && [ "$runs2" = "$((runs1 + 1))" ] || fail "bucket 0 went from '$runs1' to '$runs2' across runs"

for name in $(sed -n 's/^KDW_API KDW_RESULT WINAPI \(KDW_[A-Za-z_]*\)(.*/\1/p' "$source/include/kdw32.h"); do
  grep -q "$name(" "$source/samples/host/sample_host.c" || fail "the sample host never calls $name"
done
echo "the tour reported every family as expected"
