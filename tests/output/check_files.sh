#!/usr/bin/env bash
# Judges the files that output_tests wrote with the Linux tools: ImageMagick reads every picture,
# tiffinfo every TIFF, qpdf and pdftoppm every PDF, and none of them may warn.
set -u
folder=$1/files
[[ -d $folder ]] || { echo "no files in $folder: run output_tests first"; exit 1; }
failed=0
complain() { echo "$1"; failed=1; }
shopt -s nullglob
count=0
for file in "$folder"/*.bmp "$folder"/*.jpg "$folder"/*.tif; do
  count=$((count + 1))
  out=$(identify -regard-warnings "$file" 2>&1 >/dev/null) || complain "identify failed on $file: $out"
  [[ -z $out ]] || complain "identify warned on $file: $out"
done
for file in "$folder"/*.tif; do
  out=$(tiffinfo -D "$file" 2>&1 >/dev/null)
  [[ -z $out ]] || complain "tiffinfo warned on $file: $out"
done
for file in "$folder"/*.pdf; do
  count=$((count + 1))
  qpdf --check "$file" >/dev/null 2>&1 || complain "qpdf found faults in $file: $(qpdf --check "$file" 2>&1 | tail -3)"
  out=$(pdftoppm -r 30 "$file" "$(mktemp -u)" 2>&1)
  [[ -z $out ]] || complain "pdftoppm warned on $file: $out"
done
# What each kept file must hold, as the test that wrote it expects: sizes, resolutions, depths
# and one colour per frame of a picture, the size in points of every page of a PDF file.
compare() {
  awk -v file="$1" '
    NR == FNR { want[FNR] = $0; wanted = FNR; next }
    { got[FNR] = $0; have = FNR }
    END {
      if (have != wanted) { printf "%s: %d frames or pages, expected %d\n", file, have, wanted; exit 1 }
      bad = 0
      for (i = 1; i <= wanted; ++i) {
        n = split(want[i], w, " "); split(got[i], g, " ")
        tolerance = w[n]
        for (k = 1; k < n; ++k) {
          limit = (n == 3) ? tolerance : (k <= 2 || k == 5) ? 0 : (k <= 4) ? 0.6 : tolerance
          d = g[k] - w[k]; if (d < 0) d = -d
          if (d > limit) bad = 1
        }
        if (bad) { printf "%s, frame %d: found \"%s\", expected \"%s\"\n", file, i, got[i], want[i]; exit 1 }
      }
    }' "$2" <(echo "$3")
}
for expect in "$folder"/*.expect; do
  file=${expect%.expect}
  if [[ $file == *.pdf ]]; then
    got=$(pdfinfo -f 1 -l 9999 "$file" 2>/dev/null |
          sed -n 's/^Page *[0-9]* size: *\([0-9.]*\) x \([0-9.]*\) pts.*/\1 \2/p')
  else
    got=$(identify -units PixelsPerInch -format \
          '%w %h %x %y %z %[fx:int(255*p{0,1}.r+0.5)] %[fx:int(255*p{0,1}.g+0.5)] %[fx:int(255*p{0,1}.b+0.5)]\n' \
          "$file" 2>/dev/null)
  fi
  out=$(compare "$file" "$expect" "$got") || complain "$out"
done
(( count > 0 )) || complain "no files were judged"
echo "judged $count files"
exit $failed
