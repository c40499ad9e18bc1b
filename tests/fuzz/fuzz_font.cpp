// A font description (.fts) and a text of arbitrary bytes, drawn through the glyph cache
// onto 16- and 32-bit surfaces partly off their edges: once with a font of the fuzzed
// description over single-byte glyphs, and once with a fixed Big5 font (opened once; its
// index spans every double-byte code, which is slow to open). The input is the 8 bytes of
// the .fts, then the text.
#include <cstdint>
#include <string>
#include <vector>

#include "a_lib/a_file.h"
#include "a_lib/a_font.h"
#include "a_lib/a_graph.h"
#include "a_lib/a_pic.h"
#include "fuzz_files.h"
#include "fuzz_glyphs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < FONT_DESCRIPTION_BYTES || size > 4096) return 0;
    fuzz_start_headless();
    set_file_root(fuzz_scratch_root("font").c_str());
    static Font* big5 = [] {
        write_fuzz_glyphs("f", 0x100);
        write_fuzz_font("b", 16, 0xA4A0);
        // The glyph cache's size file of "f", built once here rather than read from the
        // disk for every input.
        uint8_t fts[FONT_DESCRIPTION_BYTES];
        encode_font_description(16, 0, fts);
        set_memory_file("f.fts", fts, sizeof fts);
        {
            Font f;
            if (f.Open("f", 16)) f.Close();
        }
        for (const char* file : {"f.idx1", "f.pic1", "f.ch1", "b.idx1", "b.pic1", "b.fts"})
            keep_fuzz_file_in_memory(file);
        Font* font = new Font;
        font->Open("b", 64);
        return font;
    }();
    // The surfaces are made once and cleared for every input.
    static Surface s16, s32;
    static const bool made = s16.Create(61, 29, 16) && s32.Create(61, 29, 32);
    if (!made) return 0;
    s16.Clear();
    s32.Clear();
    set_memory_file("f.fts", data, FONT_DESCRIPTION_BYTES);
    std::string text(reinterpret_cast<const char*>(data) + FONT_DESCRIPTION_BYTES,
                     size - FONT_DESCRIPTION_BYTES);  // stops at its first NUL when drawn

    Font font;
    for (Surface* s : {&s16, &s32}) {
        big5->DrawText(s, -3, 2, text.c_str(), 0x00FFFFFF, 180);
        big5->DrawGlyph(s, 5, 5, 0xA441, 0x00FFFFFF, 255);
    }
    if (font.Open("f", 16)) {
        for (Surface* s : {&s16, &s32}) {
            font.DrawText(s, -9, 3, text.c_str(), 0x00FFEEDD, 255);
            font.DrawText(s, 20, -5, text.c_str(), 0x00102030, 100);
            for (size_t i = 0; i + 1 < text.size() && i < 16; ++i)
                font.DrawGlyph(s, int(i) * 7 - 3, 10, uint8_t(text[i]) << 8 | uint8_t(text[i + 1]),
                               0x00FFFFFF, 200);
        }
        font.Close();
    }
    set_file_root("");
    return 0;
}
