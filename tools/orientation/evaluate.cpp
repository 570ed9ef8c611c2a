// Measures the orientation engine as its caller uses it: every upright picture of the folder is
// turned by each of the four quarter turns and handed to CAutoRotate::GetRotation (source 0).
//
//   vk_orientation_eval [--held-out] FOLDER...
//
// --held-out keeps only the pictures that the trainers never see. The last line reads
// "right R wrong W undecided U", in percent of all turned pictures.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "imaging/orientation/auto_rotate.h"
#include "picture_folder.h"
#include "training_records.h"

using namespace orientation_tools;

int main(int argc, char** argv) {
  bool heldOutOnly = false;
  std::vector<std::string> folders;
  for (int a = 1; a < argc; ++a) {
    if (std::strcmp(argv[a], "--held-out") == 0)
      heldOutOnly = true;
    else
      folders.push_back(argv[a]);
  }
  if (folders.empty()) {
    std::fprintf(stderr, "usage: %s [--held-out] FOLDER...\n", argv[0]);
    return 2;
  }
  long right = 0, wrong = 0, undecided = 0;
  long byTurn[4][3] = {};
  for (const std::string& path : ListPictures(folders)) {
    if (heldOutOnly && !IsHeldOut(NameHash(path))) continue;
    Picture upright;
    if (!LoadPicture(path, upright)) continue;
    for (int turn = 0; turn < 4; ++turn) {
      const Picture turned = TurnClockwise(upright, turn);
      // A bottom-up bitmap of blue-green-red rows padded to four bytes, as the area image is.
      const uint32_t stride = (static_cast<uint32_t>(turned.width) * 3 + 3) & ~3u;
      std::vector<uint8_t> bitmap(static_cast<size_t>(stride) * turned.height);
      const std::vector<uint8_t> bgr = ToBlueGreenRed(turned);
      for (int y = 0; y < turned.height; ++y)
        std::memcpy(bitmap.data() + static_cast<size_t>(turned.height - 1 - y) * stride,
                    bgr.data() + static_cast<size_t>(y) * turned.width * 3, turned.width * 3u);
      CAutoRotate rotate;
      rotate.SetImage(bitmap.data(), 1, 0, 0, turned.width, turned.height, stride, 0);
      uint32_t angle = 0;
      const int32_t result = rotate.GetRotation(&angle);
      const uint32_t expected = (360 - 90 * turn) % 360;
      const int outcome = result != 0 ? 2 : (angle == expected ? 0 : 1);
      ++byTurn[turn][outcome];
      if (outcome == 0)
        ++right;
      else if (outcome == 1)
        ++wrong;
      else
        ++undecided;
    }
  }
  const double n = static_cast<double>(right + wrong + undecided);
  if (n == 0) {
    std::printf("no pictures\n");
    return 1;
  }
  for (int turn = 0; turn < 4; ++turn)
    std::printf("turned %3d: right %ld wrong %ld undecided %ld\n", 90 * turn, byTurn[turn][0],
                byTurn[turn][1], byTurn[turn][2]);
  std::printf("right %.1f wrong %.1f undecided %.1f\n", 100 * right / n, 100 * wrong / n,
              100 * undecided / n);
  return 0;
}
