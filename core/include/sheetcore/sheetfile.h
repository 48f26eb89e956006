#pragma once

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

// The exact 62,518 bytes of a sheet file.
std::vector<std::uint8_t> encodeSheetFile(const Sheet& sheet, const Palette& palette);
// The same into `out`, whose memory is used again: for a batch that encodes sheet after sheet.
void encodeSheetFile(const Sheet& sheet, const Palette& palette, std::vector<std::uint8_t>& out);

// Writes atomically: a failure (Error) leaves any existing file at path whole.
void writeSheetFile(const std::filesystem::path& path, const Sheet& sheet, const Palette& palette);

} // namespace sheetcore
