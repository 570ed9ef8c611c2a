#pragma once

// The pictures of a saved file, page by page, as a user's viewer would show them: BMP, TIFF (one
// or many pages, plain or Deflate) and PDF (one image per page, as the product writes them).

#include <string>
#include <vector>

#include "scan_drive.h"

/// The pages of the file, each as a 24-bit picture with its resolution; none when the file is
/// not one of those kinds or cannot be read whole.
std::vector<Picture> ReadSavedPages(const std::string& path);

/// The saved BMP, TIFF and PDF files of a folder (with its trailing backslash), by name.
std::vector<std::string> SavedFilesIn(const std::string& folder);

/// The picture turned clockwise by quarter turns.
Picture TurnedPicture(const Picture& picture, int quarters);

/// What a page shows of a marked picture (the picture's two marked corners, its size and its
/// content, allowing for a quarter turn, tone changes and a margin of `slack` pixels of the
/// picture): empty when it is the picture, else what differs.
std::string CompareWithGlass(const Picture& page, const Picture& glass, int slack = 6);
