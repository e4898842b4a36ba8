#!/usr/bin/env bash
# Runs the fuzz targets for a given time each and reports, per target, the executions, the
# coverage (libFuzzer's cov and ft figures), the corpus size and any crash, leak or timeout.
# Not part of scripts/test.sh, which runs each target briefly. Each target starts from its
# corpus in build/fuzz/corpus/<target>/ (the checked-in seeds are copied in; what the run finds
# is kept there for the next run) with its dictionary; crash inputs are kept in
# build/fuzz/findings/<target>/, the whole output in build/fuzz/logs/<target>.log.
#   scripts/fuzz.sh [SECONDS per target, default 600] [TARGET...]      (default: every target)
# KDW_FUZZ_JOBS=2 runs two targets at a time (one core each).
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-600}
[ $# -gt 0 ] && shift
case "$seconds" in '' | *[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS] [TARGET...]" >&2; exit 2 ;; esac
jobs=${KDW_FUZZ_JOBS:-1}

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz >/dev/null

build=build/fuzz
bin=$build/bin
read -r -a all_targets < <(tr ';' ' ' < "$build/tests/fuzz/targets.txt")
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=("${all_targets[@]}")
for t in "${targets[@]}"; do
  [ -x "$bin/$t" ] || { echo "no such fuzz target: $t (there are: ${all_targets[*]})" >&2; exit 2; }
done

mkdir -p "$build/logs"

run_target() {
  local t=$1 corpus=$build/corpus/$1 findings=$build/findings/$1
  mkdir -p "$corpus" "$findings"
  cp -n tests/fuzz/corpus/"$t"/* "$corpus"/ 2>/dev/null || true
  local args=(-max_total_time="$seconds" -max_len="$(cat "$build/tests/fuzz/$t.max_len")" -timeout=10
              -print_final_stats=1 -artifact_prefix="$findings/")
  [ -f tests/fuzz/"$t".dict ] && args+=(-dict=tests/fuzz/"$t".dict)
  local status=0
  "$bin/$t" "${args[@]}" "$corpus" > "$build/logs/$t.log" 2>&1 || status=$?
  echo "$status" > "$build/logs/$t.status"
}

# Runs the targets, at most $jobs at a time.
running=0
for t in "${targets[@]}"; do
  if [ "$running" -ge "$jobs" ]; then wait -n || true; running=$((running - 1)); fi
  printf 'fuzzing %s for %s s\n' "$t" "$seconds" >&2
  run_target "$t" &
  running=$((running + 1))
done
wait

printf '\n%-24s %12s %8s %8s %8s %10s  %s\n' target executions cov ft corpus bytes result
failed=0
for t in "${targets[@]}"; do
  log=$build/logs/$t.log
  status=$(cat "$build/logs/$t.status")
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
  # The last progress line carries the final coverage: "#N ... cov: C ft: F corp: U/S ...".
  progress=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -n 1 || true)
  cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<< "$progress")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<< "$progress")
  files=$(find "$build/corpus/$t" -type f | wc -l)
  bytes=$(du -sb "$build/corpus/$t" | cut -f1)
  if [ "$status" -eq 0 ]; then
    result=ok
  else
    failed=1
    kind=$(grep -oE 'ERROR: (AddressSanitizer|LeakSanitizer|UndefinedBehaviorSanitizer|libFuzzer): [a-z-]+' "$log" |
           head -n 1 || true)
    [ -n "$kind" ] || kind=$(grep -m1 -oE 'property broken: .*|SUMMARY: .*' "$log" || true)
    result="exit $status: ${kind:-see $log}; inputs in $build/findings/$t/"
  fi
  printf '%-24s %12s %8s %8s %8s %10s  %s\n' "$t" "${execs:-?}" "${cov:-?}" "${ft:-?}" "$files" "$bytes" "$result"
done
exit "$failed"
