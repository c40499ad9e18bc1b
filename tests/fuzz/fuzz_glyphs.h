// Generated glyph fonts for the fuzz targets that draw text.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "a_lib/a_font.h"
#include "a_lib/a_pic.h"
#include "tests/fuzz/fuzz_files.h"

// The glyph pictures of a font at the game path base (under the file root): glyphs for
// ASCII and the first Big5 codes of 0xA4 (below count), of a few sizes (up to `largest`
// pixels wide and high) and offsets; every other code has none.
inline void write_fuzz_glyphs(const std::string& base, int count, int largest = 13) {
    std::vector<PictureImage> images(count);
    std::vector<std::vector<uint8_t>> pixels;
    pixels.reserve(200);
    for (PictureImage& im : images)
        im.present = 0;
    auto glyph = [&](int code) {
        PictureImage& im = images[code];
        im.present = 1;
        im.width = std::min(3 + code % 11, largest);
        im.height = std::min(4 + code % 9, largest);
        im.x_offset = code % 5 - 1;
        im.y_offset = code % 7 - 2;
        im.bits = 8;
        im.type = PIC_OPAQUE;
        pixels.emplace_back(size_t(im.width * im.height));
        for (size_t i = 0; i < pixels.back().size(); ++i)
            pixels.back()[i] = uint8_t(i * 37 + code);
        im.pixels = pixels.back().data();
    };
    for (int c = 0x20; c < 0x7F && c < count; ++c)
        glyph(c);
    for (int c = 0xA440; c < count; ++c)
        glyph(c);
    std::string error;
    write_picture_files(base.c_str(), images.data(), count, &error);
}

// A whole font: its glyphs and its description of the given size, base.fts beside them.
inline void write_fuzz_font(const std::string& base, int size, int count, int largest = 13) {
    write_fuzz_glyphs(base, count, largest);
    uint8_t fts[FONT_DESCRIPTION_BYTES];
    encode_font_description(size, 0, fts);
    FileHandle f;
    if (f.New((base + ".fts").c_str())) {
        f.Write(fts, sizeof fts);
        f.Close();
    }
}
