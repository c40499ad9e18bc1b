// The bitmap-font builder behind `gamedata font build`, callable from the game-folder build.
#pragma once

#include <string>

struct FontBuildReport {
    int codes = 0;    // codes looked at: ASCII 0x20-0x7E and every Big5 lead/trail pair
    int mapped = 0;   // of those, codes the BIG5 table gives a character for
    int glyphs = 0;   // pictures written
    int no_glyph = 0; // mapped codes the TrueType font has no glyph for
    int reserved = 0; // codes 0xC6A1-0xC8FE left empty for the game's special characters
};

// Rasterises every Big5 character (and printable ASCII) that `ttf_path` can draw into
// SIZE x SIZE cells and writes OUT_BASE.idx1, OUT_BASE.pic1 and OUT_BASE.fts (host paths).
// face_index < 0 picks the face of a collection itself (a Traditional Chinese one when
// the collection names one). With only_big5, just the characters of that Big5 text are
// built (small fixture fonts). Returns 1, or 0 with the reason in *error.
int build_bitmap_font(const char* ttf_path, int face_index, int size, const char* out_base,
                      FontBuildReport* report, std::string* error, const char* only_big5 = nullptr);
