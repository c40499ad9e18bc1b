// Run-length pictures, the picture files B.idx1 / B.pic1, the glyph cache and its size file
// B.ch1, and the picture encoder (the one writer of the format, next to its reader).
//
// B.idx1: picture count N (int32), then N int32 offsets into B.pic1 (-1 = no picture).
// B.pic1 entry: x offset, y offset, width, height, bits, run count, type (int16 each),
//   unpacked size U (int32), packed size P (int32, 0 = no data), then P bytes of zlib
//   stream inflating to exactly U bytes of runs.
// A run: dx, dy (int16, relative to the end of the previous run / the box corner), count n
//   (int16), then n pixels of bits / 8 bytes (none for shape pictures).
// B.ch1: N int32 unpacked sizes in index order (0 for missing pictures), no header.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "a_lib/a_graph.h"

enum PictureType : int16_t { PIC_SHAPE = -1, PIC_OPAQUE = 0, PIC_ALPHA = 1 };

constexpr int PICTURE_HEADER_BYTES = 18; // the stored header, without the packed size
constexpr int PICTURE_ENTRY_HEADER_BYTES = 22;
constexpr int PICTURE_RUN_HEADER_BYTES = 6;

struct Picture {
    // The header exactly as stored.
    int16_t x_offset = 0;
    int16_t y_offset = 0;
    int16_t width = 0;
    int16_t height = 0;
    int16_t bits = 0;
    int16_t run_count = 0;
    int16_t type = 0;
    int32_t unpacked_size = 0;
    uint8_t* data = nullptr; // the unpacked runs
    int16_t owns_data = 0;   // 1 when data is an a_alloc block of this record

    // Loads picture index of base into this record. With a buffer the runs are inflated
    // into it (not owned; it holds buffer_size bytes, and a picture larger than that is
    // not inflated: the header is kept, data stays null and the result is 0). Every
    // picture is checked as it loads (header fields, packed size against the file, the
    // inflated length against U, the run walk against the data); a bad one is a failed
    // load with a log line, never drawn.
    int Load(const char* base, int index, void* buffer = nullptr, int buffer_size = 0);
    void Free();
    // The picture's box drawn at (x, y), in the shared static Rect of make_rect.
    Rect* Bounds(int x, int y) const;
    // 1 when drawn or clipped away, 0 for no data, an unsupported depth or type.
    int Draw(Surface* surface, int x, int y) const;
    // The opacity itself is the factor (so 255 on an opaque pixel blends with weight 255);
    // 0 also for a box wholly outside the clip.
    int DrawOpacity(Surface* surface, int x, int y, int opacity) const;
    // colour: 0x00RRGGBB on a 32-bit surface, an RGB555 value on a 16-bit one.
    int DrawTinted(Surface* surface, int x, int y, uint32_t colour) const;
    int DrawShape(Surface* surface, int x, int y, uint32_t colour) const;
};

// N from B.idx1, or 0 when it cannot be opened.
int picture_count(const char* base);
// The stored offset of picture index in B.pic1 (-1: no such picture). 1, or 0 when the
// index cannot be read or index is out of range.
int picture_entry_offset(const char* base, int index, int32_t* offset);

// Creates the surface at the picture's size and draws the picture into it at its top-left
// corner: shapes in black on RGB555 green, opaque pictures over green, alpha pictures on a
// 32-bit green surface (32-bit pictures blended, A24 pictures converted). 1, or 0 when the
// picture has no valid size or depth.
int render_picture(const Picture* picture, Surface* surface);

// The run walk of the draw operations with an explicit kernel (for callers that draw
// pictures with a kernel of their own choice, such as render_picture's A24 conversion).
int draw_picture_runs(const Picture* picture, Surface* surface, int x, int y, KernelId kernel,
                      const KernelArgs& args);

// Load counters: owned picture data loaded and released in this process.
int picture_load_count();
int picture_free_count();
// The exit check: shows "picload_count=%d\npicfree_count=%d" when they differ. Returns
// the number of boxes shown. Registered for process exit on the first load.
int report_picture_balance();

// ---------------------------------------------------------------------------------------
// The glyph cache: a fixed pool of equal slots, filled on demand, evicted by age.

struct CacheSlot {
    Picture picture;          // the picture of the group that starts here
    uint32_t last_use = 0;    // tick
    int32_t owner = -1;       // picture index, -1 when free
    int16_t group_length = 1; // slots of the group that starts here
};

class PictureCache {
  public:
    char name[256] = {};
    int32_t count = 0;      // pictures in B.idx1
    int32_t slot_count = 0; // S
    int32_t slot_size = 0;  // bytes per slot
    int32_t* slot_of_picture = nullptr;
    int16_t* slots_needed = nullptr;
    uint8_t* slot_memory = nullptr;
    CacheSlot* slots = nullptr;
    int32_t open = 0;
    // Fetches answered from the slots, and pictures inflated into them (a picture is
    // inflated only when it is not held); Close traces both as "cache NAME hits=H
    // inflated=M" when a trace is written.
    uint32_t hits = 0;
    uint32_t misses = 0;

    PictureCache() = default;
    ~PictureCache() { Close(); }
    PictureCache(const PictureCache&) = delete;
    PictureCache& operator=(const PictureCache&) = delete;

    // slot_size 0 chooses the smallest multiple of 64 that at least half the pictures are
    // smaller than. A picture needing more than slot_count slots ends the process
    // ("cache too small").
    int Open(const char* base, int slots, int size_of_slot);
    void Close();
    // The cached picture, valid until a later Fetch evicts it; null for an index out of
    // range. A B.ch1 that no longer matches B.pic1 ends the process ("Cache Index Error !!")
    // after deleting B.ch1, so that the next start rebuilds it.
    Picture* Fetch(int index);
};

// The automatic slot size for these unpacked sizes.
int choose_slot_size(const int32_t* sizes, int count);

// ---------------------------------------------------------------------------------------
// The picture encoder (used by `gamedata pic encode` and the font builder).

struct PictureImage {
    int present = 1; // 0: the index entry is -1
    int x_offset = 0;
    int y_offset = 0;
    int width = 0;
    int height = 0;
    int bits = 32;         // 8, 16, 24 or 32
    int type = PIC_OPAQUE; // PIC_OPAQUE, PIC_ALPHA or PIC_SHAPE
    // width x height pixels, rows packed (width x bits / 8 bytes a row), in the picture's
    // own format: 32-bit BGRA, 24-bit BGR (opaque) or A24 (alpha), RGB555, 8-bit. Opaque
    // pictures get one run per row; alpha pictures a run for every stretch of pixels with
    // alpha not 0 (byte 3 of BGRA, byte 2 of A24); shapes a run for every stretch of
    // non-zero bytes of a one-byte-per-pixel mask (width x height bytes).
    const uint8_t* pixels = nullptr;
};

// Encodes the pictures (in index order) into the bytes of B.idx1 and B.pic1. 1, or 0 with
// the reason in error.
int encode_pictures(const PictureImage* images, int count, std::vector<uint8_t>* idx1,
                    std::vector<uint8_t>* pic1, std::string* error);
// The same, written to base + ".idx1" and base + ".pic1" through the file layer.
int write_picture_files(const char* base, const PictureImage* images, int count,
                        std::string* error);
// The run data of one picture (the unpacked bytes before zlib) and its run count.
int encode_picture_runs(const PictureImage& image, std::vector<uint8_t>* runs, int* run_count,
                        std::string* error);
