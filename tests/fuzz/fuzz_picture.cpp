// Loads and draws arbitrary picture files. The input is split in two: a little-endian
// 16-bit length L, then L bytes of B.idx1 and the rest as B.pic1 (both handed to the file
// layer from memory). Every picture the index names (up to 64) is loaded, rendered, and
// drawn with every operation onto 16- and 32-bit surfaces partly off their edges.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "a_lib/a_file.h"
#include "a_lib/a_graph.h"
#include "a_lib/a_pic.h"
#include "fuzz_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const size_t idx_len = std::min<size_t>(data[0] | (data[1] << 8), size - 2);
    fuzz_start_headless();  // boxes go to the headless backend, not to stderr
    static const bool rooted = (set_file_root(fuzz_scratch_root("picture").c_str()), true);
    (void)rooted;
    set_memory_file("f.idx1", data + 2, idx_len);
    set_memory_file("f.pic1", data + 2 + idx_len, size - 2 - idx_len);

    Surface s16, s32;
    s16.Create(37, 23, 16);
    s32.Create(37, 23, 32);
    const int n = std::min(picture_count("f"), 64);
    for (int i = 0; i < n; ++i) {
        Picture p;
        if (!p.Load("f", i)) continue;
        // render_picture makes a surface of the picture's box, which a header may claim
        // up to 32767 x 32767: only modest boxes are worth the time here.
        Surface out;
        if ((int64_t)p.width * p.height <= (1 << 20)) render_picture(&p, &out);
        for (Surface* s : {&s16, &s32}) {
            s->SetClip(make_rect(2, 1, 35, 20));
            for (int at : {-7, 0, 11}) {
                p.Draw(s, at, at);
                p.DrawOpacity(s, at, -at, 200);
                p.DrawTinted(s, -at, at, 0x00FF8040);
                p.DrawShape(s, at, 3, 0x1234);
            }
        }
        p.Free();
    }
    return 0;
}
