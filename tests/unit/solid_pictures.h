// Test pictures: a set of solid w x h pictures, one per colour (0xRRGGBB), written as the
// game's picture files at `base` (a game path under the file root).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "a_lib/a_pic.h"

inline int write_solid_pictures(const char* base, int w, int h,
                                const std::vector<uint32_t>& colours, bool alpha,
                                std::string* error) {
    std::vector<std::vector<uint8_t>> pixels;
    for (uint32_t c : colours) {
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = c & 0xFF;
            px[i + 1] = (c >> 8) & 0xFF;
            px[i + 2] = (c >> 16) & 0xFF;
            px[i + 3] = 0xFF;
        }
        pixels.push_back(std::move(px));
    }
    std::vector<PictureImage> images;
    for (const auto& px : pixels) {
        PictureImage im;
        im.width = w;
        im.height = h;
        im.bits = 32;
        im.type = alpha ? PIC_ALPHA : PIC_OPAQUE;
        im.pixels = px.data();
        images.push_back(im);
    }
    return write_picture_files(base, images.data(), static_cast<int>(images.size()), error);
}
