// The picture cache's size file (.ch1) as arbitrary bytes, over a fixed picture set: the
// cache opens (reading the file or rebuilding it) and serves every picture, in an order
// the input picks, through evictions. A size file that is well formed but claims a picture
// smaller than it is, or one the slots cannot hold, ends the game by design ("Cache Index
// Error !!", "cache too small"); such inputs are passed over here, as are claims that
// would make the slots larger than 96 KiB.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "a_lib/a_file.h"
#include "a_lib/a_pic.h"
#include "fuzz_files.h"

namespace {

constexpr int PICTURES = 10;
constexpr int SLOTS = 16;
constexpr int32_t LARGEST_SIZE = 64 << 20;  // what a size file may hold

std::vector<int32_t> write_pictures(const std::string& base) {
    std::vector<PictureImage> images(PICTURES);
    std::vector<std::vector<uint8_t>> pixels(PICTURES);
    for (int i = 0; i < PICTURES; ++i) {
        PictureImage& im = images[i];
        im.present = i % 7 != 3;
        im.width = 4 + (i * 13) % 30;
        im.height = 3 + (i * 7) % 20;
        im.bits = 32;
        im.type = i % 2 ? PIC_ALPHA : PIC_OPAQUE;
        pixels[i].resize(size_t(im.width * im.height * 4));
        for (size_t k = 0; k < pixels[i].size(); ++k)
            pixels[i][k] = uint8_t(k * 29 + i * 3);
        im.pixels = pixels[i].data();
    }
    std::string error;
    write_picture_files(base.c_str(), images.data(), PICTURES, &error);
    std::vector<int32_t> sizes(PICTURES, 0);
    for (int i = 0; i < PICTURES; ++i) {
        Picture p;
        if (p.Load(base.c_str(), i)) sizes[i] = p.unpacked_size;
        p.Free();
    }
    return sizes;
}

int32_t le32(const uint8_t* p) {
    return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                   uint32_t(p[3]) << 24);
}

// Whether the cache would end the game over these bytes (see the top of the file), or
// would take more than 96 KiB of slots (the pictures need about a quarter of that): claims
// that large are read the same way, and a block over 128 KiB is mapped, cleared and
// unmapped afresh for every input under the address sanitizer, which was most of the run.
bool passed_over(const uint8_t* data, size_t size, const std::vector<int32_t>& real) {
    // A file too short or with a size out of range is not read: the cache
    // rebuilds it from the pictures.
    std::vector<int32_t> claimed = real;
    if (size >= size_t(PICTURES) * 4) {  // bytes past the sizes are not read
        for (int i = 0; i < PICTURES; ++i) {
            claimed[i] = le32(data + 4 * i);
            if (claimed[i] < 0 || claimed[i] > LARGEST_SIZE) {
                claimed = real;
                break;
            }
        }
    }
    const int slot = choose_slot_size(claimed.data(), PICTURES);
    if (int64_t(slot) * SLOTS > (96 << 10)) return true;
    for (int i = 0; i < PICTURES; ++i) {
        const int64_t need = std::max<int64_t>(1, (int64_t(slot) + claimed[i] - 1) / slot);
        if (need > SLOTS || need * slot < real[i]) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    fuzz_start_headless();
    const std::string& root = fuzz_scratch_root("cache");
    set_file_root(root.c_str());
    static const std::vector<int32_t> real = [] {
        std::vector<int32_t> sizes = write_pictures("c");
        keep_fuzz_file_in_memory("c.idx1");
        keep_fuzz_file_in_memory("c.pic1");
        return sizes;
    }();
    // The first byte picks the order of the fetches, the rest is the size file.
    const uint8_t order = size ? data[0] : 0;
    const uint8_t* ch1 = size ? data + 1 : data;
    const size_t ch1_size = size ? size - 1 : 0;
    if (passed_over(ch1, ch1_size, real)) {
        set_file_root("");
        return 0;
    }
    set_memory_file("c.ch1", ch1, ch1_size);

    PictureCache cache;
    if (cache.Open("c", SLOTS, 0)) {
        for (int k = 0; k < PICTURES + 6; ++k) {
            const int i = (k * (order | 1) + order / 7) % PICTURES;
            Picture* p = cache.Fetch(i);
            if (p && p->data && p->unpacked_size != real[i]) std::abort();
        }
        if (cache.Fetch(PICTURES) || cache.Fetch(-1)) std::abort();
        cache.Close();
    }
    set_file_root("");
    return 0;
}
