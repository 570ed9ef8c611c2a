#!/usr/bin/env bash
# A folder of one's own pictures, named as the user guide shows: VK_SCANNER set in the shell, as a
# Linux path and as a Windows path, reaches the virtual scanner through the runner, and the saved
# file holds that folder's picture with its grey still grey. A folder that cannot be scanned is
# refused with a message before anything is scanned. Usage: own_pictures.sh DIST RUNNER
set -u
dist=$1
runner=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
complain() {
  echo "$1"
  failed=1
}

# A grey page with a red and a blue quarter: automatic exposure once turned its grey green.
scanner=$work/scanner
mkdir -p "$scanner"
convert -size 600x400 'xc:rgb(200,200,200)' -fill 'rgb(220,40,40)' -draw 'rectangle 0,0 299,199' \
  -fill 'rgb(40,40,220)' -draw 'rectangle 300,0 599,199' "$scanner/glass.png"
printf '[scanner]\nmodel=flatbed\ndpi=300\n' >"$scanner/scanner.ini"

pixel() { convert "$1" -crop "1x1+$2+$3" -depth 8 txt:- | sed -n 's/.*(\([0-9]*\),\([0-9]*\),\([0-9]*\)).*/\1 \2 \3/p'; }

# Drives one scan of the folder named $1 into a folder of its own; prints the saved files.
scan() {
  local out
  out=$(mktemp -d -p "$work")
  VK_SCANNER=$1 "$runner" "$dist/VkScanDrive.exe" "Z:${out//\//\\}" | tr -d '\r' | grep -E '\.bmp$' |
    sed 's/^Z://; s/\\/\//g'
}

for named in "$scanner" "Z:${scanner//\//\\}"; do
  mapfile -t files < <(scan "$named")
  if [[ ${#files[@]} -ne 1 ]]; then
    complain "$named: ${#files[@]} files saved, one expected"
    continue
  fi
  size=$(identify -format '%wx%h' "${files[0]}")
  [[ $size == 600x400 ]] || complain "$named: the saved picture is $size, the folder's is 600x400"
  read -r r g b < <(pixel "${files[0]}" 150 300)
  spread=$(printf '%s\n' "$r" "$g" "$b" | sort -n | sed -n '1p;$p' | tr '\n' ' ' | awk '{print $2 - $1}')
  ((spread <= 3)) || complain "$named: the grey came out as $r,$g,$b"
  read -r r g b < <(pixel "${files[0]}" 100 100)
  ((r > 2 * g && r > 2 * b)) || complain "$named: the red quarter came out as $r,$g,$b"
  read -r r g b < <(pixel "${files[0]}" 500 100)
  ((b > 2 * r && b > 2 * g)) || complain "$named: the blue quarter came out as $r,$g,$b"
done

# Folders that cannot be scanned: nothing scanned, a message that says why.
mkdir -p "$work/no-ini" "$work/no-picture"
cp "$scanner/glass.png" "$work/no-ini/"
cp "$scanner/scanner.ini" "$work/no-picture/"
for named in "$work/missing" "$work/no-ini" "$work/no-picture"; do
  out=$(mktemp -d -p "$work")
  said=$(VK_SCANNER=$named "$runner" "$dist/VkScanDrive.exe" "Z:${out//\//\\}" 2>&1)
  status=$?
  [[ $status -ne 0 ]] || complain "$named: the run answered success"
  [[ $said == *"nothing was scanned"* ]] || complain "$named: no message said why: $said"
  [[ -z $(ls -A "$out") ]] || complain "$named: something was saved"
done

((failed == 0)) && echo "own pictures: all held"
exit $failed
