// Makes the template sheet base.bmp from nothing but this file, so that anyone can rebuild the
// shipped template and check that it is still what this program makes.
//
//   makebase FILE            write the template to FILE
//   makebase --check FILE    exit 0 when FILE holds exactly the template's bytes

#include "sheetcore/error.h"
#include "sheetcore/sheet.h"
#include "sheetcore/sheetfile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using sheetcore::Palette;
using sheetcore::Rgb;
using sheetcore::Sheet;

constexpr int BackgroundIndex = 31;
constexpr int GuideIndex = 63;

struct Ramp {
    int first;
    int count;
    Rgb dark, mid, light;
};

// Dark through mid to light; integer arithmetic keeps the result the same on every machine.
Rgb rampColour(const Ramp& ramp, int step) {
    auto mix = [](int a, int b, int t, int span) { return a + ((b - a) * t + span / 2) / span; };
    const int half = (ramp.count - 1) / 2;
    const int rest = ramp.count - 1 - half;
    const bool lower = step <= half;
    const Rgb& a = lower ? ramp.dark : ramp.mid;
    const Rgb& b = lower ? ramp.mid : ramp.light;
    const int t = lower ? step : step - half;
    const int span = lower ? half : rest;
    return Rgb{static_cast<std::uint8_t>(mix(a.red, b.red, t, span)),
               static_cast<std::uint8_t>(mix(a.green, b.green, t, span)),
               static_cast<std::uint8_t>(mix(a.blue, b.blue, t, span))};
}

Palette makePalette() {
    Palette palette{};
    palette[0] = {0, 0, 0};
    for (int i = 1; i <= 15; ++i) {
        const auto g = static_cast<std::uint8_t>(16 * i);
        palette[static_cast<std::size_t>(i)] = {g, g, g};
    }
    palette[BackgroundIndex] = {255, 0, 128};
    palette[GuideIndex] = {200, 220, 255};
    palette[255] = {255, 255, 255};

    const Ramp ramps[] = {
        {16, 15, {74, 38, 28}, {198, 134, 100}, {255, 230, 210}},  // skin
        {32, 16, {28, 16, 10}, {110, 66, 36}, {196, 150, 106}},    // dark hair
        {48, 15, {92, 40, 12}, {214, 120, 40}, {255, 230, 150}},   // red and blond hair
        {64, 16, {48, 8, 12}, {180, 30, 40}, {255, 170, 170}},     // red cloth
        {80, 16, {10, 16, 56}, {40, 80, 200}, {180, 210, 255}},    // blue cloth
        {96, 16, {8, 40, 16}, {40, 140, 60}, {190, 240, 170}},     // green cloth
        {112, 16, {36, 12, 52}, {120, 60, 170}, {220, 190, 250}},  // purple cloth
        {128, 16, {70, 40, 0}, {230, 170, 20}, {255, 250, 190}},   // yellow cloth
        {144, 16, {4, 40, 44}, {30, 140, 140}, {180, 245, 235}},   // teal cloth
        {160, 16, {30, 34, 44}, {110, 120, 140}, {230, 236, 245}}, // steel
        {176, 16, {60, 40, 6}, {200, 150, 40}, {255, 240, 170}},   // gold
        {192, 16, {50, 20, 10}, {170, 90, 50}, {250, 200, 160}},   // copper
        {208, 16, {40, 28, 18}, {130, 96, 60}, {220, 200, 160}},   // leather
        {224, 16, {60, 10, 36}, {200, 80, 140}, {255, 200, 230}},  // pink
        {240, 15, {40, 36, 32}, {130, 120, 110}, {235, 228, 220}}, // warm greys
    };
    for (const Ramp& ramp : ramps)
        for (int step = 0; step < ramp.count; ++step)
            palette[static_cast<std::size_t>(ramp.first + step)] = rampColour(ramp, step);

    // Every entry must be told apart from every other: nudge blue until it is.
    for (std::size_t i = 1; i < palette.size(); ++i) {
        auto clash = [&] {
            return std::any_of(palette.begin(), palette.begin() + static_cast<long>(i),
                               [&](const Rgb& c) { return c == palette[i]; }) ||
                   std::any_of(palette.begin() + static_cast<long>(i) + 1, palette.end(),
                               [&](const Rgb& c) { return c == palette[i]; });
        };
        while (i != BackgroundIndex && i != GuideIndex && i != 255 && clash())
            palette[i].blue = static_cast<std::uint8_t>(palette[i].blue + 1);
    }
    return palette;
}

// Every cell in the background index, with light marks that help to place a figure: corner
// ticks, a centre mark and a ground line where the feet stand.
Sheet makeSheet() {
    Sheet sheet;
    sheet.pixels.fill(BackgroundIndex);
    auto mark = [&](int x, int y) { sheet.at(x, y) = GuideIndex; };
    for (int row = 0; row < sheetcore::CellRows; ++row) {
        for (int column = 0; column < sheetcore::CellColumns; ++column) {
            const int x0 = column * sheetcore::CellSize;
            const int y0 = row * sheetcore::CellSize;
            const int last = sheetcore::CellSize - 1;
            for (int d = 0; d < 3; ++d) {
                mark(x0 + d, y0);
                mark(x0, y0 + d);
                mark(x0 + last - d, y0);
                mark(x0 + last, y0 + d);
                mark(x0 + d, y0 + last);
                mark(x0, y0 + last - d);
                mark(x0 + last - d, y0 + last);
                mark(x0 + last, y0 + last - d);
            }
            mark(x0 + 23, y0 + 23);
            mark(x0 + 24, y0 + 24);
            for (int x = 18; x <= 29; x += 2)
                mark(x0 + x, y0 + 45);
        }
    }
    return sheet;
}

std::vector<std::uint8_t> readAll(const char* path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

} // namespace

int main(int argc, char** argv) {
    const bool check = argc == 3 && std::strcmp(argv[1], "--check") == 0;
    if (!(argc == 2 && argv[1][0] != '-') && !check) {
        std::cerr << "usage: makebase FILE | makebase --check FILE\n";
        return 2;
    }
    const Palette palette = makePalette();
    const Sheet sheet = makeSheet();
    if (check) {
        if (readAll(argv[2]) == sheetcore::encodeSheetFile(sheet, palette))
            return 0;
        std::cerr << argv[2] << " is not the template that makebase makes; rebuild it with "
                  << "'makebase " << argv[2] << "'\n";
        return 1;
    }
    try {
        sheetcore::writeSheetFile(argv[1], sheet, palette);
    } catch (const sheetcore::Error& e) {
        std::cerr << "makebase: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
