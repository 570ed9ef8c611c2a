#!/bin/sh
# Fits the photographic wallpapers that the perceptrons are trained on into 320 x 320 and writes
# them to OUT. The file names decide which pictures are held out, so they must stay as they are.
#
#   apt-get install lomiri-wallpapers-16.04 lomiri-wallpapers-20.04 mate-backgrounds \
#     plasma-workspace-wallpapers imagemagick
#   tools/orientation/wallpapers.sh OUT
set -e
out=${1:?usage: wallpapers.sh OUT}
mkdir -p "$out"
for name in BytheWater ColdRipple DarkestHour EveningGlow FallenLeaf OneStandsOut Path summer_1am; do
  convert "/usr/share/wallpapers/$name/contents/images/2560x1600.jpg" -resize '320x320>' \
    -quality 92 "$out/p_$name.jpg"
done
for path in mate/nature/Aqua mate/nature/Dune mate/nature/FreshFlower mate/nature/Garden \
  mate/nature/GreenMeadow mate/nature/LadyBird mate/nature/RainDrops mate/nature/Storm \
  mate/nature/TwoWings mate/nature/YellowFlower Bridge_by_Sander_Klootwijk Dragonfly_by_Bolly \
  Infinite-Sea_by_Aury88 Kleiber_by_Lukas_Baubkus Picture_1A_by_freespace Wine_by_Jakkub_Mede \
  aitzgorri_by_Aitzol_Berasategi analogpattern_by_Peter_Nerlich free_by_Peter_Nerlich \
  friends_by_Aitzol_Berasategi life_by_Aitzol_Berasategi picosdeeuropa_by_Aitzol_Berasategi \
  seeding_by_Clements_Engelhardt sunset_by_Aitzol_Berasategi; do
  convert "/usr/share/backgrounds/$path.jpg" -resize '320x320>' -quality 92 \
    "$out/w_$(basename "$path").jpg"
done
