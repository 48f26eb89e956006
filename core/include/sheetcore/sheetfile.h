#pragma once

#include "sheetcore/image.h"
#include "sheetcore/sheet.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace sheetcore {

inline constexpr std::uint32_t SheetFileSize = 62518;
inline constexpr std::uint32_t SheetPixelOffset = 1078;

// Fills palette and sheet from an 8-bit bitmap as the programs write it. Throws Error on
// failure, leaving palette and sheet as far as they had been filled.
void readSheetFile(const std::filesystem::path& path, Sheet& sheet, Palette& palette);

// Whether the file is a sheet file laid out as the programs write it: 62,518 bytes, 640 x 96
// pixels of 8 bits stored bottom-up and uncompressed, 256 palette entries, the pixels right
// behind the palette. Fields no reader heeds (resolution, reserved bytes) may hold anything.
// Such a file shows as sheetPicture() of what readSheetFile takes from it, so no picture reader
// is needed for it. False for any other file and for one that cannot be read.
bool isPlainSheetFile(const std::filesystem::path& path);

// The sheet's indices in the palette's colours, top row first.
Image sheetPicture(const Sheet& sheet, const Palette& palette);

// The exact 62,518 bytes of a sheet file.
std::vector<std::uint8_t> encodeSheetFile(const Sheet& sheet, const Palette& palette);
// The same into `out`, whose memory is used again: for a batch that encodes sheet after sheet.
void encodeSheetFile(const Sheet& sheet, const Palette& palette, std::vector<std::uint8_t>& out);

// Writes atomically: a failure (Error) leaves any existing file at path whole.
void writeSheetFile(const std::filesystem::path& path, const Sheet& sheet, const Palette& palette);

} // namespace sheetcore
