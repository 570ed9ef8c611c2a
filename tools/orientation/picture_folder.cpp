/*
 * Finds JPEG and PNG files under given folders, decodes them to packed RGB and derives new buffers
 * by turning, cutting, mirroring or reordering channels. Paths are listed first, LoadPicture fills
 * a Picture from one of them, and the other steps read that Picture without changing it, so one
 * decoded picture can serve several turns and cuts. Pixel (x, y) starts at byte (y × width + x) ×
 * 3 in each buffer. No state is kept between calls.
 */
#include "picture_folder.h"

#include <algorithm>
#include <filesystem>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_JPEG
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace orientation_tools {

std::vector<std::string> ListPictures(const std::vector<std::string>& folders) {
  std::vector<std::string> paths;
  for (const std::string& folder : folders) {
    std::error_code error;
    // With the error code passed in, a folder that cannot be opened gives an empty range instead
    // of an exception.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error)) {
      if (!entry.is_regular_file()) continue;
      std::string extension = entry.path().extension().string();
      std::transform(extension.begin(), extension.end(), extension.begin(),
                     [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
      if (extension == ".jpg" || extension == ".jpeg" || extension == ".png")
        paths.push_back(entry.path().string());
    }
  }
  std::sort(paths.begin(), paths.end());
  return paths;
}

// Asks the decoder for three channels whatever the file holds, so grey and alpha pictures also
// arrive as RGB. On failure the picture is left as it was.
bool LoadPicture(const std::string& path, Picture& picture) {
  int w = 0, h = 0, n = 0;
  unsigned char* pixels = stbi_load(path.c_str(), &w, &h, &n, 3);
  if (pixels == nullptr) return false;
  picture.width = w;
  picture.height = h;
  picture.rgb.assign(pixels, pixels + static_cast<size_t>(w) * h * 3);
  stbi_image_free(pixels);
  return true;
}

std::vector<uint8_t> ToBlueGreenRed(const Picture& picture) {
  std::vector<uint8_t> bgr(picture.rgb.size());
  for (size_t i = 0; i + 2 < picture.rgb.size(); i += 3) {
    bgr[i] = picture.rgb[i + 2];
    bgr[i + 1] = picture.rgb[i + 1];
    bgr[i + 2] = picture.rgb[i];
  }
  return bgr;
}

Picture TurnClockwise(const Picture& picture, int quarters) {
  // Keeps the turn in 0 to 3: 5 becomes 1 and -1 becomes 3.
  quarters &= 3;
  if (quarters == 0) return picture;
  Picture turned;
  const int w = picture.width, h = picture.height;
  const bool sideways = quarters != 2;
  turned.width = sideways ? h : w;
  turned.height = sideways ? w : h;
  turned.rgb.resize(picture.rgb.size());
  for (int y = 0; y < turned.height; ++y) {
    for (int x = 0; x < turned.width; ++x) {
      int fx = 0, fy = 0;
      if (quarters == 1) {
        // For a 4 × 3 picture the result is 3 × 4, and its top left pixel comes from (0, 2), the
        // old bottom left.
        fx = y;
        fy = h - 1 - x;
      } else if (quarters == 3) {
        fx = w - 1 - y;
        fy = x;
      } else {
        fx = w - 1 - x;
        fy = h - 1 - y;
      }
      for (int c = 0; c < 3; ++c)
        turned.rgb[(static_cast<size_t>(y) * turned.width + x) * 3 + c] =
            picture.rgb[(static_cast<size_t>(fy) * w + fx) * 3 + c];
    }
  }
  return turned;
}

Picture Cut(const Picture& picture, int x, int y, int w, int h, bool mirror) {
  Picture cut;
  cut.width = w;
  cut.height = h;
  cut.rgb.resize(static_cast<size_t>(w) * h * 3);
  for (int j = 0; j < h; ++j)
    for (int i = 0; i < w; ++i) {
      // Mirrored with x = 10 and w = 4, the columns are read as 13, 12, 11, 10. The rectangle must
      // lie inside the picture, since nothing is clamped here.
      const int sx = mirror ? x + w - 1 - i : x + i;
      for (int c = 0; c < 3; ++c)
        cut.rgb[(static_cast<size_t>(j) * w + i) * 3 + c] =
            picture.rgb[(static_cast<size_t>(y + j) * picture.width + sx) * 3 + c];
    }
  return cut;
}

// FNV-1a over the file name without its folder, so equal names in different folders hash alike.
uint32_t NameHash(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  uint32_t hash = 2166136261u;
  for (unsigned char c : name) hash = (hash ^ c) * 16777619u;
  return hash;
}

}  // namespace orientation_tools
