#pragma once

// A GIF read whole by giflib's own decoder, for the tests to look at what ombatch wrote.

#include <gif_lib.h>

#include <filesystem>
#include <memory>
#include <stdexcept>

namespace batchtests {

using ReadGif = std::unique_ptr<GifFileType, void (*)(GifFileType*)>;

inline ReadGif readGif(const std::filesystem::path& path) {
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
    if (gif == nullptr)
        throw std::runtime_error("cannot open the GIF");
    ReadGif read(gif, [](GifFileType* g) {
        int ignored = 0;
        DGifCloseFile(g, &ignored);
    });
    if (DGifSlurp(gif) != GIF_OK)
        throw std::runtime_error("cannot read the GIF");
    return read;
}

} // namespace batchtests
