#pragma once

#include "sheetcore/image.h"

#include <string>

namespace toolkit {

inline constexpr int MaxPictureSide = 16384;

// Reads BMP, PNG, GIF or JPEG through Qt's image reader, exact to the bit. Throws
// sheetcore::Error for a missing file, a file that is not a picture, or absurd dimensions.
sheetcore::Image loadPictureFile(const std::string& path);

} // namespace toolkit
