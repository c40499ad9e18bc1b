// Pictures: the reader and the writer of B.idx1 / B.pic1, the run walk of the draw
// operations, render_picture, the load counters, and the glyph cache with its B.ch1.
#include "a_lib/a_pic.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <new>

#include "a_lib/a_file.h"
#include "a_lib/a_util.h"
#include "platform/platform.h"

namespace {

// Largest unpacked run data accepted from a file: far above a full-screen 32-bit picture
// (800 x 600 x 4 bytes plus run headers), far below what would hurt to allocate.
constexpr int32_t MAX_UNPACKED = 64 << 20;
// Bounds the picture count both when a cache opens and when the encoder runs. With n at most
// 1048576, the n * 4 byte counts passed to the file and allocation calls reach 4194304 and stay
// well inside an int.
constexpr int32_t MAX_PICTURES = 1 << 20;

SpinLock g_index_lock; // ".": reading the offsets of an index when a cache opens
// Held across Picture::Load, which takes g_unz_lock inside it. The order is therefore this lock
// first and g_unz_lock second; taking them the other way round could deadlock.
SpinLock g_fetch_lock; // ".": fetching from a cache
SpinLock g_unz_lock;   // ".unz.": the inflate call

// Both counters follow only data blocks a record owns. Pictures inflated into a caller's buffer,
// such as the cache slots, change neither, so the two are equal once every owned picture was
// freed.
int g_load_count = 0; // a_pic_load_count
int g_free_count = 0;
int g_exit_check_registered = 0;

// Assembles the value byte by byte because run headers follow pixel data of any length and may
// start at an odd address. The sign survives: FF FF gives -1.
int16_t get_i16(const uint8_t* p) {
    return (int16_t)(uint16_t)(p[0] | (p[1] << 8));
}
int32_t get_i32(const uint8_t* p) {
    return (int32_t)((uint32_t)p[0] | ((uint32_t)p[1] << 8) | ((uint32_t)p[2] << 16) |
                     ((uint32_t)p[3] << 24));
}
// Stores the low 16 bits, low byte first, so -4 becomes FC FF and get_i16 reads -4 again. Callers
// keep v inside the 16-bit range, as nothing is checked here.
void put_i16(std::vector<uint8_t>* out, int v) {
    out->push_back((uint8_t)v);
    out->push_back((uint8_t)((uint32_t)v >> 8));
}
void put_i32(std::vector<uint8_t>* out, int32_t v) {
    for (int k = 0; k < 4; ++k)
        out->push_back((uint8_t)((uint32_t)v >> (8 * k)));
}
void set_i32(uint8_t* p, int32_t v) {
    for (int k = 0; k < 4; ++k)
        p[k] = (uint8_t)((uint32_t)v >> (8 * k));
}

std::string with_ext(const char* base, const char* ext) {
    return std::string(base) + ext;
}

// atexit takes a function without a result, so this wrapper drops the box count.
void exit_check() {
    report_picture_balance();
}

// The offset of picture index of base, or 0 when the index cannot be read. -1 is returned
// in *offset as it is stored (no such picture).
int read_index_entry(const char* base, int index, int32_t* offset) {
    FileHandle f;
    if (!f.OpenRO(with_ext(base, ".idx1").c_str())) return 0;
    uint8_t b[4];
    if (f.Read(b, 4) != 4) {
        f.Close();
        return 0;
    }
    const int32_t n = get_i32(b);
    // Entries follow the 4-byte count, so index 3 is read at byte 4 + 12 = 16. The range test
    // comes first, so the seek is never tried with a negative or too large index.
    if (index < 0 || index >= n || !f.Seek(4 + 4 * index) || f.Read(b, 4) != 4) {
        f.Close();
        return 0;
    }
    f.Close();
    *offset = get_i32(b);
    return 1;
}

// Bytes each pixel takes in the run data. Shape runs hold only their headers, so the answer is 0
// whatever bits says, and the walks then step from header to header.
int source_bytes(const Picture* p) {
    return p->type == PIC_SHAPE ? 0 : p->bits / 8;
}

// The run walk over the unpacked data stays inside it: every run header and every run's
// pixels. Returns 1 when the picture's runs are sound.
int runs_are_sound(const uint8_t* data, int32_t size, int run_count, int pixel_bytes) {
    // Kept in 64 bits so that the sum cannot wrap before it is compared. A 32-bit run of 3 pixels
    // moves it by 6 + 12 = 18 bytes; a negative n is refused because it would move the walk
    // backwards.
    int64_t pos = 0;
    for (int r = 0; r < run_count; ++r) {
        if (pos + PICTURE_RUN_HEADER_BYTES > size) return 0;
        const int n = get_i16(data + pos + 4);
        if (n < 0) return 0;
        pos += PICTURE_RUN_HEADER_BYTES + (int64_t)n * pixel_bytes;
        if (pos > size) return 0;
    }
    return 1;
}

// Load asks this before it allocates or inflates, so unpacked_size is known to be 0 to
// MAX_UNPACKED by then. A width or height of 0 passes here and is turned away later by
// render_picture.
bool header_is_sound(const Picture& p) {
    const bool bits_ok = p.bits == 8 || p.bits == 16 || p.bits == 24 || p.bits == 32;
    const bool type_ok = p.type == PIC_SHAPE || p.type == PIC_OPAQUE || p.type == PIC_ALPHA;
    return bits_ok && type_ok && p.width >= 0 && p.height >= 0 && p.run_count >= 0 &&
           p.unpacked_size >= 0 && p.unpacked_size <= MAX_UNPACKED;
}

// The seven 16-bit fields end at byte 14 and the 32-bit size follows directly, where a struct
// would normally pad to 16; hence the field-by-field read. The packed size at byte 18 is not part
// of the record and is read by Load.
void header_from_bytes(Picture* p, const uint8_t* h) {
    p->x_offset = get_i16(h + 0);
    p->y_offset = get_i16(h + 2);
    p->width = get_i16(h + 4);
    p->height = get_i16(h + 6);
    p->bits = get_i16(h + 8);
    p->run_count = get_i16(h + 10);
    p->type = get_i16(h + 12);
    p->unpacked_size = get_i32(h + 14);
}

// The kernel of each draw operation for a picture type and the two depths.
enum DrawOp { DRAW_PLAIN, DRAW_OPACITY, DRAW_TINTED, DRAW_SHAPE };

struct DrawRow {
    DrawOp op;
    int type;                   // 2 = any type that carries pixels
    int pic_bits, surface_bits; // pic_bits 0 = the surface's depth; surface_bits 0 = any
    KernelId kernel;
};

// No two rows match the same combination, so their order does not matter. A combination without a
// row makes the draw return 0: a plain 24-bit alpha picture on a 32-bit surface has none, which is
// why render_picture names its kernel itself.
const DrawRow draw_rows[] = {
    {DRAW_PLAIN, PIC_OPAQUE, 0, 0, K_COPY},
    {DRAW_PLAIN, PIC_OPAQUE, 24, 16, K_BGR24_TO_555},
    {DRAW_PLAIN, PIC_OPAQUE, 32, 16, K_BGRA32_TO_555},
    {DRAW_PLAIN, PIC_ALPHA, 24, 16, K_A24_OVER_555},
    {DRAW_PLAIN, PIC_ALPHA, 32, 16, K_BGRA32_OVER_555},
    {DRAW_PLAIN, PIC_ALPHA, 32, 32, K_BGRA32_OVER_BGRA32},
    {DRAW_OPACITY, 2, 16, 16, K_OPACITY_555},
    {DRAW_OPACITY, 2, 24, 16, K_OPACITY_A24_OVER_555},
    {DRAW_OPACITY, 2, 32, 32, K_OPACITY_BGRA32},
    {DRAW_TINTED, PIC_OPAQUE, 16, 16, K_TINT_555},
    {DRAW_TINTED, PIC_ALPHA, 24, 16, K_TINT_A24_OVER_555},
    {DRAW_TINTED, PIC_ALPHA, 32, 16, K_TINT_BGRA32_OVER_555},
    {DRAW_TINTED, PIC_ALPHA, 32, 32, K_TINT_BGRA32_OVER_BGRA32},
    {DRAW_SHAPE, PIC_SHAPE, -1, 0, K_SHAPE_FILL},
};

KernelId select_draw_kernel(DrawOp op, int type, int pic_bits, int surface_bits) {
    for (const DrawRow& r : draw_rows) {
        if (r.op != op) continue;
        // Type 2 in a row accepts every picture type except shapes; other rows need the exact
        // type.
        if (r.type == 2 ? type == PIC_SHAPE : r.type != type) continue;
        // The shape row's pic_bits of -1 passes by both this test and the next, so a shape is
        // accepted whatever depth its header gives.
        if (r.pic_bits == 0 && pic_bits != surface_bits) continue;
        if (r.pic_bits > 0 && r.pic_bits != pic_bits) continue;
        if (r.surface_bits != 0 && r.surface_bits != surface_bits) continue;
        return r.kernel;
    }
    return K_NONE;
}

// The picture's box lies wholly outside the clip: the walk draws nothing.
bool clipped_away(const Picture* p, const Surface* s, int x, int y) {
    // The right and bottom edges are exclusive, so a box that only touches the clip counts as
    // outside: X = 780 with width 20 ends at 800 and misses a clip starting at 800. The test
    // trusts the header's box and does not look at the runs.
    const int64_t X = (int64_t)x + p->x_offset, Y = (int64_t)y + p->y_offset;
    return Y >= s->clip_bottom || Y + p->height <= s->clip_top || X >= s->clip_right ||
           X + p->width <= s->clip_left;
}

// Gives 0 only for missing data. A picture without runs, a surface without pixels and a box
// outside the clip all count as done. The clip is the only bound on the rows and columns written,
// so it must lie within the surface.
int walk_runs(const Picture* p, Surface* s, int x, int y, KernelFn fn, const KernelArgs& args) {
    if (!p->data) return 0;
    if (p->run_count <= 0) return 1;
    if (!s->pixels || clipped_away(p, s, x, y)) return 1;
    const int sb = source_bytes(p);
    const int db = s->bits / 8;
    const uint8_t* q = p->data;
    const uint8_t* end = p->data + p->unpacked_size;
    int64_t cx = (int64_t)x + p->x_offset, cy = (int64_t)y + p->y_offset;
    for (int r = 0; r < p->run_count; ++r) {
        // Loads checked the walk already; this keeps a record edited since then inside too.
        if (end - q < PICTURE_RUN_HEADER_BYTES) break;
        // Each dx counts from the end of the previous run and each dy from its row, so every run
        // has to be stepped through, including those that draw nothing.
        cx += get_i16(q);
        cy += get_i16(q + 2);
        const int n = get_i16(q + 4);
        const uint8_t* pix = q + PICTURE_RUN_HEADER_BYTES;
        if (n < 0 || end - pix < (int64_t)n * sb) break;
        if (cy >= s->clip_top && cy < s->clip_bottom) {
            // Cuts the run to the clip. With clip_left 10, a run of 8 pixels at cx = 7 gives skip
            // 3, start 10 and stop 15, so 5 pixels are drawn, read from the fourth source pixel
            // on. A run wholly to one side gives stop <= start.
            const int64_t skip = std::max<int64_t>(0, s->clip_left - cx);
            const int64_t start = cx + skip;
            const int64_t stop = std::min<int64_t>(cx + n, s->clip_right);
            if (stop > start)
                fn(s->rows[cy] + start * db, pix + skip * sb, (int)(stop - start), args);
        }
        cx += n;
        q = pix + (int64_t)n * sb;
    }
    return 1;
}

// Takes args by value and fills in both pixel sizes, so the public draw methods set only their own
// factor, tint or fill. The kernel depends on the picture's type and on both depths.
int draw_with(const Picture* p, Surface* s, int x, int y, DrawOp op, KernelArgs args) {
    if (!p->data || !s->pixels) return 0;
    KernelId id = select_draw_kernel(op, p->type, p->bits, s->bits);
    if (id == K_NONE) return 0;
    args.src_bytes = source_bytes(p);
    args.dst_bytes = s->bits / 8;
    return walk_runs(p, s, x, y, kernel_fn(id), args);
}

[[noreturn]] void fatal(const char* text, const char* caption) {
    // Also on the console: a headless run answers boxes silently.
    std::fprintf(stderr, "%s: %s\n", caption, text);
    plat::message_box(text, caption, plat::MB_OK | plat::MB_ICONERROR);
    // std::exit still runs the exit handlers, so the picture balance box can follow this one when
    // a cache or load error ends the process.
    std::exit(1);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Picture

int picture_count(const char* base) {
    FileHandle f;
    if (!f.OpenRO(with_ext(base, ".idx1").c_str())) return 0;
    uint8_t b[4];
    const int got = f.Read(b, 4);
    f.Close();
    if (got != 4) return 0;
    const int32_t n = get_i32(b);
    // A negative count is reported as 0, so callers can size arrays from the result once they have
    // tested it for 0.
    return n > 0 ? n : 0;
}

int picture_entry_offset(const char* base, int index, int32_t* offset) {
    return read_index_entry(base, index, offset);
}

int Picture::Load(const char* base, int index, void* buffer, int buffer_size) {
    int32_t offset = -1;
    // The index is looked up before anything else. A missing picture still empties the record, so
    // a failed load never leaves the previous picture in place.
    if (!read_index_entry(base, index, &offset) || offset == -1) {
        Free();
        return 0;
    }
    // Free raises the counter only when it releases an owned block, so a change here means the
    // record still held a loaded picture. The load goes on; the message only records it.
    const int before = g_free_count;
    Free();
    if (g_free_count != before) {
        std::printf("[load second time : %s : %d]\n", base, index);
        write_log("[load second time : %s : %d]\n", base, index);
    }

    FileHandle f;
    if (!f.OpenRO(with_ext(base, ".pic1").c_str())) return 0;
    const int file_size = f.Size();
    uint8_t h[PICTURE_ENTRY_HEADER_BYTES];
    if (offset < 0 || (int64_t)offset + PICTURE_ENTRY_HEADER_BYTES > file_size || !f.Seek(offset) ||
        f.Read(h, PICTURE_ENTRY_HEADER_BYTES) != PICTURE_ENTRY_HEADER_BYTES) {
        f.Close();
        write_log("bad picture %s : %d (entry outside %s.pic1)", base, index, base);
        return 0;
    }
    // Overwrites the record's header before it is checked. The failure paths below therefore set
    // unpacked_size back to 0, except the one for a small buffer, and data is still null from
    // Free.
    header_from_bytes(this, h);
    const int32_t packed = get_i32(h + PICTURE_HEADER_BYTES);
    // The packed size may not exceed what is left of the file: with 1000 bytes and an entry at
    // 900, at most 1000 - 900 - 22 = 78. This also keeps a damaged size from causing a huge
    // allocation.
    if (!header_is_sound(*this) || packed < 0 ||
        (int64_t)packed > (int64_t)file_size - offset - PICTURE_ENTRY_HEADER_BYTES) {
        f.Close();
        write_log("bad picture %s : %d (header)", base, index);
        unpacked_size = 0;
        return 0;
    }
    // PictureCache::Fetch depends on this exit: an unpacked_size left above the buffer size tells
    // it that the size file is out of date. Clearing the size here would hide that.
    if (buffer && unpacked_size > buffer_size) {
        // Too large for the caller's buffer: keep the header so the caller can tell.
        f.Close();
        return 0;
    }

    // The encoder writes a packed size of 0 for a picture with no visible pixel. Such a load
    // succeeds with data null, and the draw methods then return 0.
    if (packed != 0) {
        uint8_t* packed_bytes = (uint8_t*)A_ALLOC(packed);
        if (!packed_bytes) {
            f.Close();
            unpacked_size = 0;
            return 0;
        }
        if (f.Read(packed_bytes, packed) != packed) {
            A_FREE(packed_bytes);
            f.Close();
            write_log("bad picture %s : %d (short packed data)", base, index);
            unpacked_size = 0;
            return 0;
        }
        uint8_t* target = (uint8_t*)buffer;
        if (!target) {
            target = (uint8_t*)A_ALLOC(unpacked_size);
            if (!target) {
                A_FREE(packed_bytes);
                f.Close();
                unpacked_size = 0;
                return 0;
            }
        }
        // uncompress takes the room in target through length and returns the bytes produced in it.
        // A stream that is too long fails with an error, and one that is too short leaves length
        // below unpacked_size; the test below refuses both.
        uLongf length = (uLongf)unpacked_size;
        g_unz_lock.acquire(".unz.");
        const int z = uncompress(target, &length, packed_bytes, (uLong)packed);
        g_unz_lock.release();
        A_FREE(packed_bytes);
        // The runs can be checked only once inflated, so a caller's buffer may already be
        // overwritten when the load fails. Only a block allocated here is freed.
        if (z != Z_OK || (int64_t)length != unpacked_size ||
            !runs_are_sound(target, unpacked_size, run_count, source_bytes(this))) {
            if (!buffer) A_FREE(target);
            f.Close();
            write_log("bad picture %s : %d (run data)", base, index);
            unpacked_size = 0;
            return 0;
        }
        // Set only after every check has passed, so data that is not null always means a complete,
        // checked set of runs. owns_data tells Free whether the block is the record's own.
        data = target;
        owns_data = buffer ? 0 : 1;
    }
    f.Close();
    if (!g_exit_check_registered) {
        g_exit_check_registered = 1;
        std::atexit(exit_check);
    }
    // Matches the condition under which Free counts. A picture in a caller's buffer or one without
    // data is left out on both sides, which keeps the balance at exit.
    if (owns_data) ++g_load_count;
    return 1;
}

// May be called again on an empty record. Data in a caller's buffer is only forgotten, not freed.
// Picture has no destructor, so an owned load needs this call, and a copied record shares the
// pointer, so only one of the copies may be freed.
void Picture::Free() {
    if (owns_data && data) {
        A_FREE(data);
        ++g_free_count;
    }
    owns_data = 0;
    data = nullptr;
    unpacked_size = 0;
}

Rect* Picture::Bounds(int x, int y) const {
    const int l = x + x_offset, t = y + y_offset;
    return make_rect(l, t, l + width, t + height);
}

int Picture::Draw(Surface* surface, int x, int y) const {
    return draw_with(this, surface, x, y, DRAW_PLAIN, KernelArgs{});
}

int Picture::DrawOpacity(Surface* surface, int x, int y, int opacity) const {
    // The clip is tested here as well because walk_runs answers 1 for a box outside it, while this
    // method has to answer 0.
    if (!data || !surface->pixels || clipped_away(this, surface, x, y)) return 0;
    KernelArgs args;
    args.factor = std::clamp(opacity, 0, 255);
    return draw_with(this, surface, x, y, DRAW_OPACITY, args);
}

int Picture::DrawTinted(Surface* surface, int x, int y, uint32_t colour) const {
    KernelArgs args;
    // Keeps only the bits that carry colour at the surface's depth: 0xFF102030 becomes 0x102030 on
    // a 32-bit surface, and other depths keep the low 16 bits.
    args.tint = surface->bits == 32 ? (colour & 0x00FFFFFF) : (colour & 0xFFFF);
    return draw_with(this, surface, x, y, DRAW_TINTED, args);
}

int Picture::DrawShape(Surface* surface, int x, int y, uint32_t colour) const {
    KernelArgs args;
    args.fill = colour;
    return draw_with(this, surface, x, y, DRAW_SHAPE, args);
}

// Skips the kernel table and draw_with, so the caller must set src_bytes and dst_bytes in args to
// suit the kernel. The walk itself still steps by the picture's and the surface's own depths.
int draw_picture_runs(const Picture* picture, Surface* surface, int x, int y, KernelId kernel,
                      const KernelArgs& args) {
    KernelFn fn = kernel_fn(kernel);
    if (!fn || !surface->pixels) return 0;
    return walk_runs(picture, surface, x, y, fn, args);
}

// Draws at minus the picture's offsets, which cancels the offsets the walk adds: an offset of (3,
// -5) drawn at (-3, 5) puts the box corner at (0, 0). The draw's own result is not passed on, so a
// picture without data gives a plain green surface and 1.
int render_picture(const Picture* picture, Surface* surface) {
    const Picture& p = *picture;
    if (p.width <= 0 || p.height <= 0) return 0;
    if (p.type == PIC_SHAPE) {
        if (!surface->Create(p.width, p.height, 16)) return 0;
        surface->FillRect(0, 0, p.width, p.height, 0x03E0);
        p.DrawShape(surface, -p.x_offset, -p.y_offset, 0);
        return 1;
    }
    if (p.type == PIC_OPAQUE) {
        // The surface takes the picture's own depth, so the draw is the straight copy of the
        // table's first row.
        if (!surface->Create(p.width, p.height, p.bits)) return 0;
        surface->FillRect(0, 0, p.width, p.height, p.bits == 16 ? 0x03E0 : 0x0000FF00);
        p.Draw(surface, -p.x_offset, -p.y_offset);
        return 1;
    }
    if (p.type != PIC_ALPHA || (p.bits != 32 && p.bits != 24)) return 0;
    if (!surface->Create(p.width, p.height, 32)) return 0;
    surface->FillRect(0, 0, p.width, p.height, 0x0000FF00);
    if (p.bits == 32) {
        p.Draw(surface, -p.x_offset, -p.y_offset);
    } else {
        KernelArgs args;
        args.src_bytes = 3;
        args.dst_bytes = 4;
        // The alpha picture has 3 bytes a pixel and the surface 4, a pair the plain draw has no
        // kernel for, hence the explicit one with both sizes set by hand.
        draw_picture_runs(&p, surface, -p.x_offset, -p.y_offset, K_A24_TO_BGRA32, args);
    }
    return 1;
}

int picture_load_count() {
    return g_load_count;
}
int picture_free_count() {
    return g_free_count;
}

int report_picture_balance() {
    if (g_load_count == g_free_count) return 0;
    char text[96];
    std::snprintf(text, sizeof text, "picload_count=%d\npicfree_count=%d", g_load_count,
                  g_free_count);
    plat::message_box(text, "a_pic_load_count != free_count !!", plat::MB_OK);
    return 1;
}

// ---------------------------------------------------------------------------------------
// PictureCache

int choose_slot_size(const int32_t* sizes, int count) {
    const int half = count / 2;
    if (half <= 0) return 64;
    std::vector<int32_t> sorted(sizes, sizes + count);
    // Puts only the half-th smallest value in its place, which is cheaper than a full sort. It
    // works on a copy because the order of sizes is the picture index.
    std::nth_element(sorted.begin(), sorted.begin() + (half - 1), sorted.end());
    // At least half of the pictures must be strictly smaller than the slot: the slot is
    // the first multiple of 64 above the half-th smallest size.
    const int32_t v = std::max<int32_t>(sorted[half - 1], 0);
    return (v / 64 + 1) * 64;
}

namespace {

// The sizes of every picture from B.ch1; 0 when the file is missing, short or damaged.
int read_size_file(const char* base, int n, int32_t* sizes) {
    FileHandle f;
    if (!f.OpenRO(with_ext(base, ".ch1").c_str())) return 0;
    std::vector<uint8_t> bytes((size_t)n * 4);
    const int got = f.Read(bytes.data(), n * 4);
    f.Close();
    if (got != n * 4) return 0;
    for (int i = 0; i < n; ++i) {
        sizes[i] = get_i32(&bytes[(size_t)i * 4]);
        // One impossible size rejects the whole file, and Open then rebuilds the sizes from the
        // picture headers.
        if (sizes[i] < 0 || sizes[i] > MAX_UNPACKED) return 0;
    }
    return 1;
}

// The sizes from the picture headers, written to B.ch1 for the next start.
int build_size_file(const char* base, int n, const int32_t* offsets, int32_t* sizes) {
    FileHandle f;
    if (!f.OpenRO(with_ext(base, ".pic1").c_str())) return 0;
    const int file_size = f.Size();
    for (int i = 0; i < n; ++i) {
        // A picture that is missing or whose header cannot be read keeps size 0, so the table
        // still has one entry for each index and the rest of the file is still read.
        sizes[i] = 0;
        if (offsets[i] == -1 || offsets[i] < 0 ||
            (int64_t)offsets[i] + PICTURE_HEADER_BYTES > file_size)
            continue;
        uint8_t h[PICTURE_HEADER_BYTES];
        if (!f.Seek(offsets[i]) || f.Read(h, PICTURE_HEADER_BYTES) != PICTURE_HEADER_BYTES)
            continue;
        const int32_t u = get_i32(h + 14);
        sizes[i] = (u >= 0 && u <= MAX_UNPACKED) ? u : 0;
    }
    f.Close();
    std::vector<uint8_t> bytes((size_t)n * 4);
    for (int i = 0; i < n; ++i)
        set_i32(&bytes[(size_t)i * 4], sizes[i]);
    FileHandle out;
    // Failing to write the file is not an error: the sizes are already in memory, and the next
    // start simply builds them again.
    if (out.New(with_ext(base, ".ch1").c_str())) {
        out.Write(bytes.data(), n * 4);
        out.Close();
    }
    return 1;
}

} // namespace

int PictureCache::Open(const char* base, int slots_wanted, int size_of_slot) {
    // Must come before name is replaced: it frees the arrays of an earlier cache and traces its
    // counts under the old name.
    Close();
    std::snprintf(name, sizeof name, "%s", base);
    const int n = picture_count(name);
    if (n <= 0 || n > MAX_PICTURES || slots_wanted <= 0 || size_of_slot < 0) return 0;

    // Starts at -1 so that entries a short index does not reach count as missing pictures.
    std::vector<int32_t> offsets((size_t)n, -1);
    g_index_lock.acquire(".");
    {
        FileHandle f;
        if (f.OpenRO(with_ext(name, ".idx1").c_str())) {
            std::vector<uint8_t> bytes((size_t)n * 4 + 4);
            const int got = f.Read(bytes.data(), n * 4 + 4);
            f.Close();
            // Entry i ends at byte 4 + 4 * i + 4, so only entries read in full are taken.
            for (int i = 0; i < n && 4 + 4 * i + 4 <= got; ++i)
                offsets[i] = get_i32(&bytes[4 + 4 * (size_t)i]);
        }
    }
    g_index_lock.release();

    std::vector<int32_t> sizes((size_t)n, 0);
    // The picture file is opened only when the size file is of no use, since reading every header
    // is the slow way.
    if (!read_size_file(name, n, sizes.data()) &&
        !build_size_file(name, n, offsets.data(), sizes.data()))
        return 0;

    int size = size_of_slot ? size_of_slot : choose_slot_size(sizes.data(), n);
    // Limits the pool to 1 GiB. This also keeps size * slots_wanted, and need * slot_size in
    // Fetch, inside an int.
    if ((int64_t)size * slots_wanted > (1 << 30)) return 0;

    int16_t* needed = (int16_t*)A_ALLOC(n * 2);
    if (!needed) return 0;
    for (int i = 0; i < n; ++i) {
        // Rounds up to whole slots: 300 bytes in 128-byte slots need (300 + 127) / 128 = 3. A
        // picture of size 0 still gets one slot, because Fetch needs a record to return for it.
        const int64_t need = std::max<int64_t>(1, ((int64_t)size + sizes[i] - 1) / size);
        if (need > slots_wanted || need > 32767) {
            A_FREE(needed);
            char text[512];
            std::snprintf(text, sizeof text, "%s\nline%d", __FILE__, __LINE__);
            fatal(text, "cache too small");
        }
        needed[i] = (int16_t)need;
    }
    slot_of_picture = (int32_t*)A_ALLOC(n * 4);
    slot_memory = (uint8_t*)A_ALLOC(size * slots_wanted);
    slots = (CacheSlot*)A_ALLOC((int)(sizeof(CacheSlot) * (size_t)slots_wanted));
    slots_needed = needed;
    count = n;
    slot_count = slots_wanted;
    slot_size = size;
    if (!slot_of_picture || !slot_memory || !slots) {
        // Close does nothing while open is 0, so it is set first to let Close free whichever of
        // the blocks were allocated.
        open = 1;
        Close();
        return 0;
    }
    const uint32_t now = plat::tick_count();
    for (int i = 0; i < n; ++i)
        slot_of_picture[i] = -1;
    for (int i = 0; i < slots_wanted; ++i) {
        // The block from A_ALLOC is raw memory, so each slot is constructed in place before its
        // fields are used.
        new (&slots[i]) CacheSlot();
        slots[i].owner = -1;
        slots[i].group_length = 1;
        // Dates a new slot 100 seconds back, so the first fetches find old enough slots at once
        // instead of waiting for the clock to move. The unsigned subtraction also holds when now
        // is below 100000.
        slots[i].last_use = now - 100000u;
    }
    open = 1;
    return 1;
}

// Also invalidates every Picture pointer Fetch has returned. The slot pictures own no data, as
// their runs lie in slot_memory, so freeing the four blocks is enough. A second call does nothing.
void PictureCache::Close() {
    if (!open) return;
    if (plat::trace_enabled() && (hits || misses))
        plat::trace("cache", "%s hits=%u inflated=%u", name, hits, misses);
    hits = misses = 0;
    if (slots) A_FREE(slots);
    if (slot_memory) A_FREE(slot_memory);
    if (slots_needed) A_FREE(slots_needed);
    if (slot_of_picture) A_FREE(slot_of_picture);
    slots = nullptr;
    slot_memory = nullptr;
    slots_needed = nullptr;
    slot_of_picture = nullptr;
    count = slot_count = slot_size = 0;
    open = 0;
}

Picture* PictureCache::Fetch(int index) {
    // The unsigned comparison turns a negative index into a very large one, so a single test
    // rejects both ends of the range.
    if (!open || (uint32_t)index >= (uint32_t)count) return nullptr;
    g_fetch_lock.acquire(".");
    const int held = slot_of_picture[index];
    if (held >= 0) {
        ++hits;
        // A hit renews the time, which is what keeps pictures in use from being evicted.
        slots[held].last_use = plat::tick_count();
        g_fetch_lock.release();
        return &slots[held].picture;
    }
    const int need = slots_needed[index];
    int best = -1;
    uint32_t t = 0;
    // Wait for a group old enough: slots used in this very millisecond are never taken,
    // so this spins on the clock until it moves. A clock that never moves (no platform
    // running, as in a tool) would hang here: after a long spin the first place is taken.
    for (int64_t spins = 0; best < 0; ++spins) {
        t = plat::tick_count();
        if (spins > (1 << 22)) {
            best = 0;
            break;
        }
        uint32_t best_age = 0;
        // The groups cover the pool without gaps, so stepping by group_length from slot 0 lands on
        // group starts only. Starts too near the end to leave room for need slots are not tried.
        for (int i = 0; i <= slot_count - need; i += slots[i].group_length) {
            // Unsigned subtraction, so the age stays right when the tick counter wraps around.
            const uint32_t age = t - slots[i].last_use;
            if (age <= best_age) continue;
            bool others_old = true;
            // A picture needing several slots may cover several groups; a start is passed over
            // when one of the later groups was used more recently than the best candidate's age
            // allows.
            for (int j = i + slots[i].group_length; j < i + need; j += slots[j].group_length) {
                if (t - slots[j].last_use < best_age) {
                    others_old = false;
                    break;
                }
            }
            if (!others_old) continue;
            best = i;
            best_age = age;
        }
    }
    // Frees whole groups, even one that reaches past the range. With need 3 at slot 4 and groups
    // 4-5 and 6-9, both pictures are dropped and slots 7 to 9 become free groups of one. Without
    // that, the walk above would meet slots whose group start is gone.
    for (int g = best; g < best + need;) {
        const int len = slots[g].group_length;
        if (slots[g].owner >= 0) slot_of_picture[slots[g].owner] = -1;
        for (int k = g; k < g + len; ++k) {
            slots[k].owner = -1;
            slots[k].group_length = 1;
        }
        g += len;
    }
    slot_of_picture[index] = best;
    Picture* p = &slots[best].picture;
    // Cleared so that the Free inside Load neither releases slot memory nor counts a release.
    p->owns_data = 0;
    ++misses;
    // Inflates straight into the chosen slots. A missing or damaged picture leaves data null but
    // keeps its place, so later fetches return that record as a hit without loading again.
    p->Load(name, index, slot_memory + (size_t)best * (size_t)slot_size, need * slot_size);
    if (p->unpacked_size > need * slot_size) {
        // The size file no longer matches the pictures: drop it so the next start
        // rebuilds it, and stop before anything is inflated into the slots.
        delete_file(with_ext(name, ".ch1").c_str());
        fatal("Already fix , please restart this program.", "Cache Index Error !!");
    }
    for (int k = best; k < best + need; ++k)
        slots[k].owner = index;
    slots[best].last_use = t;
    // Only the first slot carries the group's time, length and picture. The length must equal
    // need, or the walks would step into the middle of this group or past its end.
    slots[best].group_length = (int16_t)need;
    g_fetch_lock.release();
    return p;
}

// ---------------------------------------------------------------------------------------
// The encoder

int encode_picture_runs(const PictureImage& image, std::vector<uint8_t>* runs, int* run_count,
                        std::string* error) {
    runs->clear();
    *run_count = 0;
    const int w = image.width, h = image.height;
    // The limit keeps every value of a run header in 16 bits: the largest step back, from the end
    // of one row to the start of the next, is -32767.
    if (w <= 0 || h <= 0 || w > 32767 || h > 32767) {
        *error = "picture size must be 1..32767 pixels";
        return 0;
    }
    if (image.bits != 8 && image.bits != 16 && image.bits != 24 && image.bits != 32) {
        *error = "bits must be 8, 16, 24 or 32";
        return 0;
    }
    if (image.type != PIC_OPAQUE && image.type != PIC_ALPHA && image.type != PIC_SHAPE) {
        *error = "type must be opaque, alpha or shape";
        return 0;
    }
    if (image.type == PIC_ALPHA && image.bits != 24 && image.bits != 32) {
        *error = "alpha pictures are 24 (A24) or 32 bits";
        return 0;
    }
    if (!image.pixels) {
        *error = "no pixels";
        return 0;
    }
    const int bpp = image.bits / 8;
    // A shape is read as one mask byte a pixel, while its bits value only goes into the stored
    // header. Its runs are written without pixels, matching source_bytes in the reader.
    const int in_bpp = image.type == PIC_SHAPE ? 1 : bpp; // shapes: one mask byte a pixel
    const int out_bpp = image.type == PIC_SHAPE ? 0 : bpp;
    auto visible = [&](const uint8_t* px) {
        if (image.type == PIC_OPAQUE) return true;
        if (image.type == PIC_SHAPE) return px[0] != 0;
        return px[bpp - 1] != 0; // the alpha byte: byte 3 of BGRA, byte 2 of A24
    };
    // The end of the last run, as walk_runs will compute it. A run of 3 at x = 2 in row 0 leaves
    // cur_x at 5, so a run at x = 1 in row 1 is stored as dx -4, dy 1.
    int cur_x = 0, cur_y = 0, count = 0;
    for (int y = 0; y < h; ++y) {
        const uint8_t* row = image.pixels + (size_t)y * w * in_bpp;
        int x = 0;
        while (x < w) {
            while (x < w && !visible(row + (size_t)x * in_bpp))
                ++x;
            if (x >= w) break;
            int end = x;
            while (end < w && visible(row + (size_t)end * in_bpp))
                ++end;
            // The count is stored as an int16, and header_is_sound would refuse it if it turned
            // negative.
            if (++count > 32767) {
                *error = "more than 32767 runs";
                return 0;
            }
            put_i16(runs, x - cur_x);
            put_i16(runs, y - cur_y);
            put_i16(runs, end - x);
            if (out_bpp) runs->insert(runs->end(), row + (size_t)x * bpp, row + (size_t)end * bpp);
            cur_x = end;
            cur_y = y;
            x = end;
        }
    }
    // The same limit Load applies to the unpacked size, so a picture that could not be read back
    // is refused here.
    if (runs->size() > (size_t)MAX_UNPACKED) {
        *error = "picture too large";
        return 0;
    }
    *run_count = count;
    return 1;
}

// The output vectors are filled as it goes, so after a result of 0 they may hold part of the set
// and must not be used.
int encode_pictures(const PictureImage* images, int count, std::vector<uint8_t>* idx1,
                    std::vector<uint8_t>* pic1, std::string* error) {
    idx1->clear();
    pic1->clear();
    if (count < 0 || count > MAX_PICTURES) {
        *error = "bad picture count";
        return 0;
    }
    put_i32(idx1, count);
    std::vector<uint8_t> runs;
    std::vector<uint8_t> packed;
    // A picture equal to an earlier one of the set (a character's frames 1 and 2 repeat 0)
    // is stored once: both index entries give the same offset.
    std::map<std::string, int32_t> stored;  // the entry's bytes -> its offset
    for (int i = 0; i < count; ++i) {
        const PictureImage& im = images[i];
        if (!im.present) {
            put_i32(idx1, -1);
            continue;
        }
        int run_count = 0;
        if (!encode_picture_runs(im, &runs, &run_count, error)) {
            *error = "picture " + std::to_string(i) + ": " + *error;
            return 0;
        }
        if (im.x_offset < -32768 || im.x_offset > 32767 || im.y_offset < -32768 ||
            im.y_offset > 32767) {
            *error = "picture " + std::to_string(i) + ": offset out of range";
            return 0;
        }
        // Offsets are stored as int32, so the file must stay below 2 GiB. Twice the run bytes plus
        // 64 leaves room for the entry header and for a stream that deflate could not shrink.
        if (pic1->size() > (size_t)0x7FFFFFFF - 64 - runs.size() * 2) {
            *error = "picture file too large";
            return 0;
        }
        // Stays 0 for a picture without runs, which Load takes as a picture without data.
        uLongf packed_size = 0;
        if (!runs.empty()) {
            packed.resize(compressBound((uLong)runs.size()));
            // Passes the room in, and compress2 replaces it with the bytes written. packed is
            // usually larger than the stream, so the entry below is built with packed_size and not
            // with packed.size().
            packed_size = (uLongf)packed.size();
            if (compress2(packed.data(), &packed_size, runs.data(), (uLong)runs.size(), 9) !=
                Z_OK) {
                *error = "picture " + std::to_string(i) + ": deflate failed";
                return 0;
            }
        }
        std::vector<uint8_t> entry;
        put_i16(&entry, im.x_offset);
        put_i16(&entry, im.y_offset);
        put_i16(&entry, im.width);
        put_i16(&entry, im.height);
        put_i16(&entry, im.bits);
        put_i16(&entry, run_count);
        put_i16(&entry, im.type);
        put_i32(&entry, (int32_t)runs.size());
        put_i32(&entry, (int32_t)packed_size);
        entry.insert(entry.end(), packed.data(), packed.data() + packed_size);
        // The key is the whole entry, header included, so equal pixels with different offsets are
        // stored apart. emplace keeps the first offset: for A, A, B with a 100-byte entry for A,
        // the index gets 0, 0, 100.
        auto [it, fresh] = stored.emplace(std::string(entry.begin(), entry.end()),
                                          (int32_t)pic1->size());
        put_i32(idx1, it->second);
        if (fresh) pic1->insert(pic1->end(), entry.begin(), entry.end());
    }
    return 1;
}

int write_picture_files(const char* base, const PictureImage* images, int count,
                        std::string* error) {
    std::vector<uint8_t> idx1, pic1;
    // Everything is encoded in memory before a file is created, so a picture that cannot be
    // encoded leaves existing files as they were.
    if (!encode_pictures(images, count, &idx1, &pic1, error)) return 0;
    const std::string names[2] = {with_ext(base, ".idx1"), with_ext(base, ".pic1")};
    const std::vector<uint8_t>* parts[2] = {&idx1, &pic1};
    for (int k = 0; k < 2; ++k) {
        FileHandle f;
        if (!f.New(names[k].c_str())) {
            *error = "cannot create " + names[k];
            return 0;
        }
        const int size = (int)parts[k]->size();
        const int wrote = f.Write(parts[k]->data(), size);
        f.Close();
        if (wrote != size) {
            *error = "cannot write " + names[k];
            return 0;
        }
    }
    return 1;
}
