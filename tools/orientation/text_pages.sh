#!/bin/sh
# Renders 24 upright text pages (parts of the licence texts in /usr/share/common-licenses, in
# three fonts and sizes) for checking that the orientation tables leave upright text alone.
#
#   apt-get install imagemagick fonts-liberation
#   tools/orientation/text_pages.sh OUT
set -e
out=${1:?usage: text_pages.sh OUT}
mkdir -p "$out"
fonts=/usr/share/fonts/truetype/liberation
i=0
for licence in Apache-2.0 Artistic BSD GFDL-1.3 GPL-2 GPL-3 LGPL-2.1 MPL-2.0; do
  for part in 0 1 2; do
    case $((i % 3)) in
      0) font=$fonts/LiberationSerif-Regular.ttf ;;
      1) font=$fonts/LiberationSans-Regular.ttf ;;
      *) font=$fonts/LiberationMono-Regular.ttf ;;
    esac
    size=$((13 + (i % 3) * 2))
    lines=$((70 - (i % 3) * 10))
    text=$(sed -n "$((part * lines + 1)),$((part * lines + lines))p" \
      "/usr/share/common-licenses/$licence" | tr -d '\f' | expand)
    convert -size 850x1100 xc:white -fill black -font "$font" -pointsize "$size" \
      -annotate +60+70 "$text" -resize 600x600 -quality 90 "$out/page_${licence}_$part.jpg"
    i=$((i + 1))
  done
done
