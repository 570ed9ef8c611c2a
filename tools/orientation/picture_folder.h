// Reading the picture folders of the training tools: sorted file lists and decoding with stb_image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orientation_tools {

/// Every JPEG (and PNG) of the folders, sorted by path so that runs repeat.
std::vector<std::string> ListPictures(const std::vector<std::string>& folders);

struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgb;  // top-down, three bytes per pixel, red first
};

bool LoadPicture(const std::string& path, Picture& picture);

/// The picture as the area image hands it over: blue, green, red, top-down, rows of 3 × width.
std::vector<uint8_t> ToBlueGreenRed(const Picture& picture);

/// Turns a top-down 3-byte buffer by quarter turns clockwise.
Picture TurnClockwise(const Picture& picture, int quarters);

/// A cut of (x, y, w, h), mirrored left to right when asked.
Picture Cut(const Picture& picture, int x, int y, int w, int h, bool mirror);

/// Stable hash of a file name, for splitting pictures into training and held-out sets.
uint32_t NameHash(const std::string& path);

}  // namespace orientation_tools
