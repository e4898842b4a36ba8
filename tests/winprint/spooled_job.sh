#!/usr/bin/env bash
# Runs a test that prints through the spooler to our own print server's PDF printer (started by
# scripts/print-server.sh), then reads the job back: the PostScript the printer wrote, turned
# into text, must hold every line the test wrote into EXPECTED (one line of the page a line,
# compared with runs of blanks taken as one).
#   spooled_job.sh EXPECTED COMMAND [ARGS...]
set -euo pipefail
expected=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
if [ -z "${KDW_PRINT_JOB:-}" ] || [ -z "${CUPS_SERVER:-}" ]; then
  echo "no print server of our own: run through scripts/test.sh, which starts one (scripts/print-server.sh)"
  exit 1
fi
. "$here/../../scripts/print-server.sh"

rm -f "$KDW_PRINT_JOB" "$expected"
"$@"
[ -s "$expected" ] || { echo "the test wrote no lines to look for in $expected"; exit 1; }
print_server_wait_job || { echo "no print job arrived at $KDW_PRINT_JOB"; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ps2pdf "$KDW_PRINT_JOB" "$work/job.pdf"
pdftotext -layout -enc UTF-8 "$work/job.pdf" "$work/printed.txt"
/usr/bin/python3 - "$expected" "$work/printed.txt" <<'PY'
import sys

def squeezed(line):
    return " ".join(line.split())

expected = [squeezed(l) for l in open(sys.argv[1], encoding="utf-8") if l.strip()]
printed = [squeezed(l) for l in open(sys.argv[2], encoding="utf-8")]
missing = [l for l in expected if not any(l in p for p in printed)]
if missing:
    print("not printed:")
    for l in missing:
        print("  " + l)
    print("the printed page reads:")
    for p in printed:
        if p:
            print("  | " + p)
    sys.exit(1)
print(f"all {len(expected)} lines found in the printed job")
PY
