// Draws the desktop icons of the three programs from nothing but this file: each icon is a
// 16 x 16 piece of pixel art, written as PNG files enlarged by whole numbers (every source pixel
// a square block, never smoothed) and as an SVG of square cells for any other size.
//
//   makeicons OUTDIR   writes OUTDIR/hicolor/<n>x<n>/apps/<program>.png and
//                      OUTDIR/hicolor/scalable/apps/<program>.svg

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

constexpr int Side = 16;
constexpr std::array Sizes{16, 32, 48, 64, 128, 256};

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

constexpr Rgba Clear{};
constexpr Rgba Ink{32, 32, 40, 255};
constexpr Rgba Paper{248, 248, 240, 255};
constexpr Rgba Grey{160, 160, 168, 255};
constexpr Rgba DarkGrey{96, 96, 104, 255};
constexpr Rgba Skin{240, 192, 144, 255};
constexpr Rgba Hair{128, 64, 32, 255};
constexpr Rgba Coat{216, 48, 48, 255};
constexpr Rgba Trousers{48, 96, 208, 255};
constexpr Rgba Wood{240, 192, 64, 255};
constexpr Rgba Sky{128, 192, 240, 255};
constexpr Rgba Grass{64, 160, 64, 255};
constexpr Rgba Sun{248, 224, 64, 255};
constexpr Rgba Magenta{255, 0, 128, 255}; // the sheets' see-through colour

using Pixels = std::array<std::array<Rgba, Side>, Side>;

struct Icon {
    std::string name;
    Pixels pixels{};

    void set(int x, int y, Rgba c) {
        if (x >= 0 && x < Side && y >= 0 && y < Side)
            pixels[y][x] = c;
    }
    void fill(int x0, int y0, int x1, int y1, Rgba c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                set(x, y, c);
    }
    void frame(int x0, int y0, int x1, int y1, Rgba inside) {
        fill(x0, y0, x1, y1, Ink);
        fill(x0 + 1, y0 + 1, x1 - 1, y1 - 1, inside);
    }
};

// A character of the sheets, five pixels wide, with its top-left corner at (x, y).
void figure(Icon& icon, int x, int y) {
    icon.fill(x, y, x + 4, y, Hair);
    icon.fill(x, y + 1, x + 4, y + 3, Skin);
    icon.set(x, y + 1, Hair);
    icon.set(x + 4, y + 1, Hair);
    icon.set(x + 1, y + 2, Ink);
    icon.set(x + 3, y + 2, Ink);
    icon.fill(x, y + 4, x + 4, y + 6, Coat);
    icon.fill(x + 1, y + 7, x + 1, y + 8, Trousers);
    icon.fill(x + 3, y + 7, x + 3, y + 8, Trousers);
}

// The editor: a character on a cell with a pencil over its corner.
Icon editorIcon() {
    Icon icon{"zelkin"};
    icon.frame(0, 1, 12, 15, Magenta);
    figure(icon, 4, 4);
    // The pencil runs from its tip at (7, 13) up to the right.
    for (int i = 0; i < 7; ++i) {
        icon.set(8 + i, 12 - i, Wood);
        icon.set(9 + i, 12 - i, Ink);
        icon.set(8 + i, 11 - i, Ink);
        icon.set(9 + i, 11 - i, Wood);
    }
    icon.set(7, 13, Ink);
    icon.set(8, 13, Skin);
    icon.set(7, 12, Skin);
    icon.set(15, 4, Coat);
    icon.set(14, 4, Coat);
    icon.set(15, 5, Ink);
    return icon;
}

// The converter: a small character becomes a large one.
Icon converterIcon() {
    Icon icon{"morvand"};
    icon.frame(0, 5, 6, 15, Paper);
    figure(icon, 1, 6);
    icon.fill(7, 9, 8, 10, DarkGrey); // the arrow's shaft
    icon.set(9, 8, DarkGrey);
    icon.fill(9, 9, 9, 10, DarkGrey);
    icon.set(9, 11, DarkGrey);
    icon.frame(10, 0, 15, 15, Magenta);
    // A coarser copy of the same character, each column of it two pixels tall.
    icon.fill(11, 2, 14, 2, Hair);
    icon.fill(11, 3, 14, 5, Skin);
    icon.set(12, 4, Ink);
    icon.set(14, 4, Ink);
    icon.fill(11, 6, 14, 10, Coat);
    icon.fill(12, 11, 12, 13, Trousers);
    icon.fill(14, 11, 14, 13, Trousers);
    return icon;
}

// The extractor: a picture taken out of a data file.
Icon extractorIcon() {
    Icon icon{"quistle"};
    icon.frame(0, 0, 8, 10, Grey);
    for (int y = 2; y <= 8; y += 2)
        icon.fill(2, y, 6, y, DarkGrey);
    icon.set(8, 0, Clear);
    icon.set(7, 0, Clear);
    icon.set(8, 1, Clear);
    icon.set(7, 1, Ink);
    icon.set(8, 2, Ink);
    icon.frame(5, 6, 15, 15, Sky);
    icon.fill(13, 8, 14, 9, Sun);
    icon.fill(6, 12, 14, 14, Grass);
    icon.fill(8, 11, 11, 11, Grass);
    icon.fill(9, 10, 10, 10, Grass);
    return icon;
}

std::uint32_t crc32(const std::uint8_t* data, std::size_t size, std::uint32_t crc = 0) {
    crc = ~crc;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBig32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void chunk(std::vector<std::uint8_t>& out, const char* type,
           const std::vector<std::uint8_t>& data) {
    putBig32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    putBig32(out, crc32(out.data() + start, out.size() - start));
}

// A zlib stream of stored blocks: no compression library needed, and the same bytes every time.
std::vector<std::uint8_t> zlibStored(const std::vector<std::uint8_t>& raw) {
    std::vector<std::uint8_t> out{0x78, 0x01};
    std::size_t pos = 0;
    do {
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
        const bool last = pos + n == raw.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(n));
        out.push_back(static_cast<std::uint8_t>(n >> 8));
        out.push_back(static_cast<std::uint8_t>(~n));
        out.push_back(static_cast<std::uint8_t>(~n >> 8));
        out.insert(out.end(), raw.begin() + static_cast<std::ptrdiff_t>(pos),
                   raw.begin() + static_cast<std::ptrdiff_t>(pos + n));
        pos += n;
    } while (pos < raw.size());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : raw) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    putBig32(out, (b << 16) | a);
    return out;
}

std::vector<std::uint8_t> png(const Icon& icon, int size) {
    const int scale = size / Side;
    std::vector<std::uint8_t> raw;
    raw.reserve(static_cast<std::size_t>(size) * (4 * size + 1));
    for (int y = 0; y < size; ++y) {
        raw.push_back(0); // no filter
        for (int x = 0; x < size; ++x) {
            const Rgba c = icon.pixels[y / scale][x / scale];
            raw.insert(raw.end(), {c.r, c.g, c.b, c.a});
        }
    }
    std::vector<std::uint8_t> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> header;
    putBig32(header, static_cast<std::uint32_t>(size));
    putBig32(header, static_cast<std::uint32_t>(size));
    header.insert(header.end(), {8, 6, 0, 0, 0}); // 8-bit RGBA, not interlaced
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", zlibStored(raw));
    chunk(out, "IEND", {});
    return out;
}

std::string svg(const Icon& icon) {
    std::string out = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" "
                      "viewBox=\"0 0 16 16\" shape-rendering=\"crispEdges\">\n";
    char buffer[128];
    for (int y = 0; y < Side; ++y) {
        // Runs of one colour along a row become one rectangle.
        for (int x = 0; x < Side;) {
            const Rgba c = icon.pixels[y][x];
            int end = x + 1;
            while (end < Side && icon.pixels[y][end].r == c.r && icon.pixels[y][end].g == c.g &&
                   icon.pixels[y][end].b == c.b && icon.pixels[y][end].a == c.a)
                ++end;
            if (c.a != 0) {
                std::snprintf(buffer, sizeof buffer,
                              "<rect x=\"%d\" y=\"%d\" width=\"%d\" height=\"1\" "
                              "fill=\"#%02x%02x%02x\"/>\n",
                              x, y, end - x, c.r, c.g, c.b);
                out += buffer;
            }
            x = end;
        }
    }
    return out + "</svg>\n";
}

bool writeFile(const std::filesystem::path& path, const void* data, std::size_t size) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    file.close();
    if (!file) {
        std::cerr << "makeicons: cannot write " << path << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: makeicons OUTDIR\n";
        return 2;
    }
    const std::filesystem::path root = std::filesystem::path(argv[1]) / "hicolor";
    for (const Icon& icon : {editorIcon(), converterIcon(), extractorIcon()}) {
        for (int size : Sizes) {
            const auto bytes = png(icon, size);
            const auto dir = root / (std::to_string(size) + "x" + std::to_string(size)) / "apps";
            if (!writeFile(dir / (icon.name + ".png"), bytes.data(), bytes.size()))
                return 1;
        }
        const std::string text = svg(icon);
        if (!writeFile(root / "scalable" / "apps" / (icon.name + ".svg"), text.data(), text.size()))
            return 1;
    }
    return 0;
}
