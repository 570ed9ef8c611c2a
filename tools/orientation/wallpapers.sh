#!/bin/sh
# Fits the upright photographs of Debian's packages that the perceptrons are trained on into
# 320 x 320 and writes them to OUT: desktop wallpapers, the photographs of an educational game,
# a jigsaw puzzle's pictures and the sample pictures of three scientific libraries. Pictures that
# show people go to PEOPLE instead (OUT when it is not given), so that the face cascade can take
# OUT as pictures without faces. The file names decide which pictures are held out, so they must
# stay as they are.
#
#   apt-get install lomiri-wallpapers-16.04 lomiri-wallpapers-20.04 mate-backgrounds \
#     plasma-workspace-wallpapers enlightenment-data libedje-bin gcompris-qt-data lxqt-themes \
#     palapeli-data python3-skimage python3-sklearn python3-scipy imagemagick
#   tools/orientation/wallpapers.sh OUT [PEOPLE]
set -e
out=${1:?usage: wallpapers.sh OUT [PEOPLE]}
people=${2:-$out}
mkdir -p "$out" "$people"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

fit() {
  convert "$1" -resize '320x320>' -quality 92 "$2"
}

for name in BytheWater ColdRipple DarkestHour EveningGlow FallenLeaf OneStandsOut Path summer_1am; do
  fit "/usr/share/wallpapers/$name/contents/images/2560x1600.jpg" "$out/p_$name.jpg"
done
for path in mate/nature/Aqua mate/nature/Dune mate/nature/FreshFlower mate/nature/Garden \
  mate/nature/GreenMeadow mate/nature/LadyBird mate/nature/RainDrops mate/nature/Storm \
  mate/nature/TwoWings mate/nature/YellowFlower Bridge_by_Sander_Klootwijk Dragonfly_by_Bolly \
  Infinite-Sea_by_Aury88 Kleiber_by_Lukas_Baubkus Picture_1A_by_freespace Wine_by_Jakkub_Mede \
  aitzgorri_by_Aitzol_Berasategi analogpattern_by_Peter_Nerlich free_by_Peter_Nerlich \
  friends_by_Aitzol_Berasategi life_by_Aitzol_Berasategi picosdeeuropa_by_Aitzol_Berasategi \
  seeding_by_Clements_Engelhardt sunset_by_Aitzol_Berasategi; do
  fit "/usr/share/backgrounds/$path.jpg" "$out/w_$(basename "$path").jpg"
done

# Landscapes, trees and flowers among the wallpapers of the Enlightenment desktop, kept in Edje
# files; the others there are drawings, textures or pictures without an up.
for name in Bamboo Foggy-Trees God-Rays Mountain Peaks Sea-of-Lanterns Sunset-Clouds \
  Sunset-Hills White-Flower Yellow-Flower; do
  (cd "$work" && edje_decc "/usr/share/enlightenment/data/backgrounds/$name.edj" >/dev/null 2>&1)
  fit "$work/$name/img.png" "$out/e_$name.jpg"
done

# The LXQt wallpapers that are photographs.
for file in Butterfly-Kenneth-Wimer.jpg Valendas.png after-the-rain.jpg appleflower.png beam.png \
  butterfly.png flowers.png fog.jpg; do
  fit "/usr/share/lxqt/wallpapers/$file" "$out/l_${file%.*}.jpg"
done

# The jigsaw puzzles' photographs (not the fruit seen from above).
for name in castle-maintenon cincinnati-bridge european-honey-bee panther-chameleon-female; do
  fit "/usr/share/palapeli/collection/$name.jpg" "$out/k_$name.jpg"
done

# Sample pictures of scikit-image, scikit-learn and SciPy (a raccoon, kept as raw pixels).
skimage=/usr/lib/python3/dist-packages/skimage/data
for file in chelsea.png coffee.png motorcycle_left.png rocket.jpg; do
  fit "$skimage/$file" "$out/s_${file%.*}.jpg"
done
for file in astronaut.png camera.png; do
  fit "$skimage/$file" "$people/s_${file%.*}.jpg"
done
for name in china flower; do
  fit "/usr/lib/python3/dist-packages/sklearn/datasets/images/$name.jpg" "$out/s_$name.jpg"
done
python3 -c '
import bz2, sys
pixels = bz2.decompress(open(sys.argv[1], "rb").read())
open(sys.argv[2], "wb").write(b"P6 1024 768 255\n" + pixels)
' /usr/lib/python3/dist-packages/scipy/misc/face.dat "$work/face.ppm"
fit "$work/face.ppm" "$out/s_raccoon.jpg"

# The educational game keeps its photographs (animals, monuments, dams and windmills, fish,
# things of the house, musicians) in Qt resource files, which Python's standard library can read.
python3 - "$work/gcompris" /usr/share/gcompris-qt/rcc/*.rcc <<'EOF'
import os, struct, sys, zlib
out = sys.argv[1]
for path in sys.argv[2:]:
    d = open(path, "rb").read()
    if d[:4] != b"qres":
        continue
    version, tree, data, names = struct.unpack(">IIII", d[4:20])
    node = 14 if version == 1 else 22
    def name(offset):
        length, = struct.unpack(">H", d[names + offset:names + offset + 2])
        return d[names + offset + 6:names + offset + 6 + 2 * length].decode("utf-16-be")
    stack = [(0, "")]
    while stack:
        index, prefix = stack.pop()
        at = tree + index * node
        name_offset, flags = struct.unpack(">IH", d[at:at + 6])
        here = prefix + "/" + name(name_offset) if index else prefix
        if flags & 2:
            count, first = struct.unpack(">II", d[at + 6:at + 14])
            stack.extend((first + c, here) for c in range(count))
            continue
        if not here.endswith(".webp"):
            continue
        offset, = struct.unpack(">I", d[at + 10:at + 14])
        length, = struct.unpack(">I", d[data + offset:data + offset + 4])
        blob = d[data + offset + 4:data + offset + 4 + length]
        if flags & 1:
            blob = zlib.decompress(blob[4:])
        target = os.path.join(out, here.split("/activities/")[-1].replace("/resource", ""))
        os.makedirs(os.path.dirname(target), exist_ok=True)
        open(target, "wb").write(blob)
EOF
game() {
  folder=$1 prefix=$2 to=$3
  shift 3
  for name in "$@"; do
    fit "$work/gcompris/$folder/$name.webp" "$to/g_${prefix}_$name.jpg"
  done
}
game erase erase "$out" alpaca bee butterfly calf camels caterpillar chamaeleon cheetah crab \
  dolphin flying_fox gibbon giraffe goat gorilla gosling heron horse kingfisher kitten \
  long_nosed_monkey macaque meerkats northern_harrier nubian_ibex penguin pika red_panda \
  rhinoceros spoonbills squirrel swans toucan
game explore_farm_animals/animals farm "$out" cat chicken cow dog duck horse owl pig sheep
game explore_world_animals/animals world "$out" bison chameleon crocodile dragon giraffe \
  hedgehog jaguar kangaroo koala lemur moose panda polar_bear scarlet_macaw
game explore_monuments/egypt egypt "$out" bentPyramid greatPyramidOfGiza meidumPyramid redPyramid
game explore_monuments/france france "$out" arlesAmphitheater chateaudeChambord \
  chateaudeChenonceau citedeCarcassonne eiffelTower montStMichel palaisdesPapes pontduGard \
  reimsCathedral rocamadour
game explore_monuments/germany germany "$out" aulaPalatina berlinCathedral brandenburgGate \
  neuschwansteinCastle schwerinPalace trierImperialBaths wormsCathedral
game explore_monuments/india india "$out" ajantaCave charminar gatewayofIndia goldenTemple \
  greatStupa hawaMahal konarkSunTemple mysorePalace qutubMinar rangGhar victoriaMemorial
game explore_monuments/usa usa "$out" cabrillo canyondeChelly georgeWashingtonBirthplace \
  lincolnMemorial mountRushmore navajo statueofLiberty
game explore_monuments/wonders wonders "$out" chichenItza christTheRedeemer colosseum \
  greatWallofChina machuPicchu petra tajMahal
for file in "$work"/gcompris/categorization/images/monuments/*.webp \
  "$work"/gcompris/categorization/images/fishes/*.webp; do
  kind=$(basename "$(dirname "$file")")
  fit "$file" "$out/g_${kind}_$(basename "$file" .webp).jpg"
done
game categorization/images/renewable renewable "$out" dam1 dam2 dam3 dam4 dam5 geothermal \
  solar1 solar2 solar3 solar5 solar6 solar7 solar8 windmill windmill1 windmill2 windmill3 \
  windmill4 windmill5 windmill6 windmill7 windmill8 windmill9 windmill11 windmill12 windmill13 \
  windmill14 windmill15
game categorization/images/others house "$out" bucket buffetset bulb chair cup igloo pan pillow \
  weighingMachine
game details/image details "$out" Chenonceau_background EgeskovSlotSpejling_background \
  EilanDonanCastle_background FanoeWindmill_background GizahPyramids_background \
  Louvre_2007_02_24_c_background NDP_background Nagoya_background Neuschwanstein_background \
  OperaSidney_background TajMahal_background TourEiffel_background TowerBridgeLondon_background
game explore_world_music/music music "$out" america
game explore_world_music/music music "$people" australia ireland italy japan mexico orchestra
