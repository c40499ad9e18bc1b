// Picture sets from outside bytes: load_picture_set and the reserve-then-load path over an
// index (.idx1) and picture file (.pic1) pair. The input is a little-endian 16-bit length L,
// one byte that picks the call, L bytes of S.idx1 and the rest as S.pic1; both are handed to
// the file layer from memory. A set never holds more records than its index has entries,
// whatever count the index claims, and every record is given back.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "a_lib/a_pic.h"
#include "a_lib/a_util.h"
#include "a_lib/memory_files.h"
#include "newlib/graph.h"
#include "tests/fuzz/fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    fuzz_start_headless();
    static const bool rooted = (set_file_root(fuzz_scratch_root("picture_set").c_str()), true);
    (void)rooted;
    const size_t idx_len = std::min<size_t>(data[0] | (data[1] << 8), size - 3);
    const uint8_t pick = data[2];
    set_memory_file("s.idx1", data + 3, idx_len);
    set_memory_file("s.pic1", data + 3 + idx_len, size - 3 - idx_len);
    const int64_t entries = idx_len >= 4 ? int64_t(idx_len - 4) / 4 : 0;

    const AllocCounters before = alloc_counters();
    PictureSet set;
    if (pick & 0x80) {
        // Records reserved for the whole index, pictures loaded one at a time.
        reserve_picture_set(&set, "s");
        for (int i = 0; set.pictures && i < set.count && i < 64; i += 1 + (pick & 7))
            load_picture(i, "s", &set.pictures[i]);
        if (set.pictures) load_picture(set.count, "s", &set.pictures[0]); // past the end
    } else {
        const int first = (pick & 0x3F) - 1; // -1: the whole set
        const int count = (pick >> 6) ? 3 : 1;
        load_picture_set(&set, "s", first, count);
    }
    if (set.count < 0 || set.count > std::max<int64_t>(entries, 0)) std::abort();
    if (set.pictures) free_picture_set(&set);
    if (alloc_counters().live_count != before.live_count) std::abort();
    return 0;
}
