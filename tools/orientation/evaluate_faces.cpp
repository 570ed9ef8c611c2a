// Measures the face detector with the tables compiled in: how many held-out faces it finds when
// each is set into a held-out photograph, and in how many pictures without upright faces it
// reports one.
//
//   vk_orientation_face_eval SEED FACES PHOTOS [BACKGROUNDS...]
//
// Faces are 48 × 48 crops, scaled to 40 to 100 pixels. A face counts as found when a reported
// face overlaps its window by at least 30 % of the union. False faces are counted in the
// held-out photographs turned a quarter or half turn, and in BACKGROUNDS as they stand.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "imaging/orientation/face_detector.h"
#include "picture_folder.h"
#include "training_records.h"

using namespace orientation;
using namespace orientation_tools;

namespace {

// The picture fitted into 320 × 240 (or 240 × 320) by nearest samples.
Picture Fit(const Picture& p) {
  const double scale =
      std::min({1.0, 320.0 / std::max(p.width, p.height), 240.0 / std::min(p.width, p.height)});
  Picture out;
  out.width = std::max(1, static_cast<int>(p.width * scale));
  out.height = std::max(1, static_cast<int>(p.height * scale));
  out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x)
      for (int c = 0; c < 3; ++c)
        out.rgb[(static_cast<size_t>(y) * out.width + x) * 3 + c] =
            p.rgb[(static_cast<size_t>(y * p.height / out.height) * p.width +
                   x * p.width / out.width) *
                      3 +
                  c];
  return out;
}

// The detector reads the engine's blue-green-red conversion of the area image, which holds the
// picture's own red, green, blue bytes.
std::vector<FaceRecord> Detect(const Picture& p) {
  std::vector<FaceRecord> faces;
  FdHandle d = nullptr;
  if (FdCreate(&d) != 0) return faces;
  FdSetValue(d, kFdKeyWidth, p.width);
  FdSetValue(d, kFdKeyHeight, p.height);
  FdSetValue(d, kFdKeyStride, p.width * 3);
  FdSetValue(d, kFdKeyChannels, 3);
  FdSetValue(d, kFdKeyData, reinterpret_cast<intptr_t>(p.rgb.data()));
  if (FdDetect(d) == 0) {
    int32_t count = 0;
    FdGetValue(d, kFdKeyFaceCount, &count);
    faces.resize(count);
    if (count > 0) FdGetValue(d, kFdKeyFaces, faces.data());
  }
  FdDestroy(d);
  return faces;
}

double Overlap(int ax, int ay, int aw, int ah, int bx, int by, int bw, int bh) {
  const int iw = std::min(ax + aw, bx + bw) - std::max(ax, bx);
  const int ih = std::min(ay + ah, by + bh) - std::max(ay, by);
  if (iw <= 0 || ih <= 0) return 0;
  const double inter = static_cast<double>(iw) * ih;
  return inter / (static_cast<double>(aw) * ah + static_cast<double>(bw) * bh - inter);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s SEED FACES PHOTOS [BACKGROUNDS...]\n", argv[0]);
    return 2;
  }
  std::mt19937 random(static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 10)));
  std::vector<Picture> photos;
  for (const std::string& path : ListPictures({argv[3]})) {
    Picture p;
    if (IsHeldOut(NameHash(path)) && LoadPicture(path, p)) photos.push_back(Fit(p));
  }
  int faces = 0, found = 0;
  for (const std::string& path : ListPictures({argv[2]})) {
    Picture face;
    if (!IsHeldOut(NameHash(path)) || !LoadPicture(path, face)) continue;
    // Set into a held-out photograph turned half way, where no upright face of its own stands.
    Picture scene = TurnClockwise(photos[faces % photos.size()], 2);
    const int size = 40 + static_cast<int>(random() % 61);
    if (size >= scene.width || size >= scene.height) continue;
    const int x0 = static_cast<int>(random() % (scene.width - size));
    const int y0 = static_cast<int>(random() % (scene.height - size));
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x)
        for (int c = 0; c < 3; ++c)
          scene.rgb[(static_cast<size_t>(y0 + y) * scene.width + x0 + x) * 3 + c] =
              face.rgb[(static_cast<size_t>(y * 48 / size) * 48 + x * 48 / size) * 3 + c];
    const int wx = x0 + size * 6 / 48, wy = y0 + size * 4 / 48, ws = size * 36 / 48;
    ++faces;
    for (const FaceRecord& r : Detect(scene))
      if (Overlap(r.x, r.y, r.width, r.height, wx, wy, ws, ws) >= 0.3) {
        ++found;
        break;
      }
  }
  int turned = 0, turnedFalse = 0, upright = 0, uprightWith = 0;
  for (const Picture& p : photos) {
    for (int turn = 1; turn < 4; ++turn) {
      ++turned;
      turnedFalse += !Detect(TurnClockwise(p, turn)).empty();
    }
    ++upright;
    uprightWith += !Detect(p).empty();
  }
  int backgrounds = 0, backgroundFalse = 0;
  for (int a = 4; a < argc; ++a)
    for (const std::string& path : ListPictures({argv[a]})) {
      Picture p;
      if (!LoadPicture(path, p)) continue;
      ++backgrounds;
      backgroundFalse += !Detect(Fit(p)).empty();
    }
  std::printf("faces found %d of %d (%.1f %%)\n", found, faces, faces ? 100.0 * found / faces : 0);
  std::printf("false faces in turned photographs: %d of %d (%.1f %%)\n", turnedFalse, turned,
              turned ? 100.0 * turnedFalse / turned : 0);
  std::printf("upright photographs (some show people) with a face: %d of %d (%.1f %%)\n",
              uprightWith, upright, upright ? 100.0 * uprightWith / upright : 0);
  if (backgrounds > 0)
    std::printf("false faces in backgrounds: %d of %d (%.1f %%)\n", backgroundFalse, backgrounds,
                100.0 * backgroundFalse / backgrounds);
  return 0;
}
