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
(( count > 0 )) || complain "no files were judged"
echo "judged $count files"
exit $failed
