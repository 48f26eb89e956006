#pragma once

#include "sheetcore/image.h"

#include <cstdint>
#include <string>

namespace toolkit {

inline constexpr int MaxPictureSide = 16384;

// A picture that would take more than this once decoded (at 4 bytes a pixel) must come from a
// file at least 1/BombRatio of that size; anything smaller is a decompression bomb.
inline constexpr std::int64_t BombThresholdBytes = std::int64_t{64} << 20;
inline constexpr std::int64_t BombRatio = 1024;

// Reads BMP, PNG, GIF or JPEG through Qt's image reader, exact to the bit, holding the decoded
// picture once. `path` is in the file system's own encoding. Throws sheetcore::Error for a
// missing file, anything but a regular file (without blocking on a FIFO), a file that is not a
// picture, absurd dimensions, a decompression bomb, and a picture that is cut short or that its
// decoder reports damaged.
sheetcore::Image loadPictureFile(const std::string& path);

} // namespace toolkit
