#!/bin/sh
# Renders upright text pages of the licence texts in /usr/share/common-licenses, in three fonts
# and sizes. The 24 measuring pages (three parts of each of eight licences) check that the
# orientation tables leave upright text alone. With --training the script renders, from six other
# licences, every part in each of the three fonts instead, so that the measured pages stay unseen.
#
#   apt-get install imagemagick fonts-liberation
#   tools/orientation/text_pages.sh [--training] OUT
set -e
training=false
if [ "$1" = --training ]; then
  training=true
  shift
fi
out=${1:?usage: text_pages.sh [--training] OUT}
mkdir -p "$out"
fonts=/usr/share/fonts/truetype/liberation

# render LICENCE PART STYLE NAME: one page in style 0 (serif), 1 (sans) or 2 (mono). Training
# takes no page past the end of a text; the measuring set keeps its two blank pages.
render() {
  case $3 in
    0) font=$fonts/LiberationSerif-Regular.ttf ;;
    1) font=$fonts/LiberationSans-Regular.ttf ;;
    *) font=$fonts/LiberationMono-Regular.ttf ;;
  esac
  size=$((13 + $3 * 2))
  lines=$((70 - $3 * 10))
  text=$(sed -n "$(($2 * lines + 1)),$(($2 * lines + lines))p" \
    "/usr/share/common-licenses/$1" | tr -d '\f' | expand)
  if $training && [ -z "$(printf '%s' "$text" | tr -d ' \n')" ]; then return 0; fi
  convert -size 850x1100 xc:white -fill black -font "$font" -pointsize "$size" \
    -annotate +60+70 "$text" -resize 600x600 -quality 90 "$out/$4.jpg"
}

if $training; then
  for licence in CC0-1.0 GFDL-1.2 GPL-1 LGPL-2 LGPL-3 MPL-1.1; do
    for part in 0 1 2 3 4 5 6 7 8 9; do
      for style in 0 1 2; do
        render "$licence" "$part" "$style" "text_${licence}_${part}_$style"
      done
    done
  done
  exit 0
fi
i=0
for licence in Apache-2.0 Artistic BSD GFDL-1.3 GPL-2 GPL-3 LGPL-2.1 MPL-2.0; do
  for part in 0 1 2; do
    render "$licence" "$part" $((i % 3)) "page_${licence}_$part"
    i=$((i + 1))
  done
done
