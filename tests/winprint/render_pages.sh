#!/usr/bin/env bash
# Turns a captured PostScript print job into PNG pages that a person can open
# (<prefix>-1.png, <prefix>-2.png, ...) and checks them: one image per page of the job, ink on
# every page, and the document's words, all of them and in order, in the printed text.
# With "layout", the printed text is read line by line as laid out on the page, which keeps a
# label and its value at a tab stop together.
#   render_pages.sh JOB.ps PAGE-PREFIX EXPECTED-TEXT [layout]
set -euo pipefail
job=$1 prefix=$2 expected=$3 reading=${4:-}

[ -s "$job" ] || { echo "no print job at $job (the capture test did not write it)"; exit 1; }
rm -f "$prefix"-*.png

gs -q -dSAFER -dBATCH -dNOPAUSE -sDEVICE=png16m -r100 -sOutputFile="$prefix-%d.png" "$job"

pages=$(grep -c '^%%Page:' "$job" || true)
images=$(ls "$prefix"-*.png 2>/dev/null | wc -l)
echo "$job: $pages page(s), $images image(s)"
[ "$pages" -ge 1 ] || { echo "the job has no pages"; exit 1; }
[ "$images" -eq "$pages" ] || { echo "expected $pages images"; exit 1; }
for ((n = 1; n <= pages; n++)); do
  page="$prefix-$n.png"
  [ "$(head -c 8 "$page" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || { echo "$page is no PNG"; exit 1; }
  # The mean brightness of a blank white page is 1.
  mean=$(convert "$page" -colorspace Gray -format '%[fx:mean]' info:)
  awk -v m="$mean" 'BEGIN { exit !(m < 0.999) }' || { echo "$page is blank (mean $mean)"; exit 1; }
  echo "  $page"
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ps2pdf "$job" "$work/job.pdf"
layout=()
[ "$reading" = layout ] && layout=(-layout)
pdftotext "${layout[@]}" -enc UTF-8 "$work/job.pdf" "$work/printed.txt"
words() { tr '\f\r\t\v' '    ' | awk '{ for (i = 1; i <= NF; i++) print $i }'; }
words <"$expected" >"$work/expected.words"
words <"$work/printed.txt" >"$work/printed.words"
if ! diff -u "$work/expected.words" "$work/printed.words" >"$work/words.diff"; then
  echo "the printed words differ from the document's (- expected, + printed):"
  head -40 "$work/words.diff"
  exit 1
fi
echo "all $(wc -l <"$work/expected.words") words printed in order"
