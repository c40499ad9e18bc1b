// Bitmap fonts: a picture set with one 8-bit coverage picture per character code, served
// through a PictureCache, plus a small description file F.fts.
//
// A single-byte character's code is its byte; a double-byte character's code is
// lead * 256 + trail, used directly as the picture number. Codes without a glyph have
// index entry -1 and draw nothing (the pen still advances).
//
// F.fts (little-endian, 8 bytes):
//   0  int32  cell size in pixels: cells are cell x cell; the line height and the width of
//             a double-byte character (a single byte advances half a cell, rounded up)
//   4  int32  encoding mode: 0, 1, 3 a byte >= 0x80 leads a two-byte character; 2 a byte
//             whose high nibble is 8, 9, E or F leads one; any other value (read unsigned)
//             makes every byte one character
#pragma once

#include <cstdint>

#include "a_lib/a_graph.h"
#include "a_lib/a_pic.h"

constexpr int FONT_DESCRIPTION_BYTES = 8;

// The 8 bytes of F.fts, and their reading back (0 when fewer than 8 bytes are given).
void encode_font_description(int cell, int mode, uint8_t out[FONT_DESCRIPTION_BYTES]);
int decode_font_description(const uint8_t* bytes, int size, int* cell, int* mode);

// How many bytes the character at p takes under an encoding mode: 1 or 2, or 0 for a lead
// byte followed by the terminating NUL (an incomplete character: the text ends there).
int font_char_bytes(int mode, const unsigned char* p);

// The colour-layer alpha of a glyph pixel of coverage v drawn at alpha (0-255).
inline int glyph_alpha(int alpha, int v) {
    return alpha == 255 ? v : ((alpha + 1) * v) >> 8;
}

class Font {
  public:
    int32_t cell = 0;
    int32_t mode = 0;
    PictureCache cache;
    int32_t open = 0;
    char name[256] = {}; // F folded to upper case

    // Opens font F (a game path without extension) with a glyph cache of slot_count slots
    // of automatic size. Opening the font already open under the same name does nothing.
    int Open(const char* base, int slot_count);
    void Close();
    // Draws a string at the cell size, blended at alpha 0-255, from its first byte to its
    // NUL; CR and LF (and a CR or LF right after one) are skipped without moving the pen.
    // Only 16- and 32-bit surfaces are drawn on (the colour is RGB555 for 16 bits). Returns
    // the pen's x after the string.
    int DrawText(Surface* surface, int x, int y, const char* text, uint32_t colour, int alpha);
    // One glyph with its cell's top-left corner at (x, y): 1 when drawn, 0 when skipped
    // (colour -1, font closed, code past the picture count, surface not 16 or 32 bits).
    int DrawGlyph(Surface* surface, int x, int y, int code, uint32_t colour, int alpha);

  private:
    // The glyph's scratch layers, cell x cell: an 8-bit coverage layer and a colour layer
    // whose alpha is the coverage (32-bit for a 32-bit target, A24 for a 16-bit one). Made
    // at the first draw, kept while the font is open (remade only for a target of the
    // other depth) and freed by Close.
    Surface coverage_layer_;
    Surface colour_layer_;
    int LayersReady(const Surface* target);
};
