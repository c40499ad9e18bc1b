// `gamedata font build TTF SIZE OUT_BASE`: a bitmap font for every Big5 character a
// TrueType font can draw.
//
// The game draws text from picture sets with one 8-bit coverage picture per character
// code (a single byte is its own code, a double-byte character lead * 256 + trail). This
// tool walks every Big5 code, maps it to Unicode through the plain BIG5 table,
// rasterises the glyph with FreeType to 8-bit coverage and places it in the SIZE x SIZE
// cell on a common baseline (single bytes in the left half cell). The pictures go through
// the game's own picture encoder, so the reader and the writer stay in one place.
#include "tools/gamedata/cmd_font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "a_lib/a_font.h"
#include "a_lib/a_pic.h"
#include "platform/platform.h"
#include "tools/gamedata/command.h"

namespace {

// Every code the builder looks at, in increasing order: printable ASCII, then each lead
// byte 0x81-0xFE with the trail bytes 0x40-0x7E and 0xA1-0xFE.
std::vector<int> big5_codes() {
    std::vector<int> codes;
    for (int c = 0x20; c <= 0x7E; c++)
        codes.push_back(c);
    for (int lead = 0x81; lead <= 0xFE; lead++) {
        for (int trail = 0x40; trail <= 0x7E; trail++)
            codes.push_back(lead * 256 + trail);
        for (int trail = 0xA1; trail <= 0xFE; trail++)
            codes.push_back(lead * 256 + trail);
    }
    return codes;
}

// One code to one Unicode scalar through the platform's Big5 table; 0 when the table has
// no single character there.
uint32_t decode_big5(int code) {
    if (code < 0x80) return static_cast<uint32_t>(code);
    const char in[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    std::string u;
    if (!plat::big5_to_utf8_strict(std::string(in, 2), &u, nullptr)) return 0;
    // The UTF-8 of exactly one character (what a valid table gives for one code).
    const unsigned char* p = reinterpret_cast<const unsigned char*>(u.data());
    const size_t n = u.size();
    if (n == 2 && (p[0] & 0xE0) == 0xC0) return (p[0] & 0x1Fu) << 6 | (p[1] & 0x3Fu);
    if (n == 3 && (p[0] & 0xF0) == 0xE0)
        return (p[0] & 0x0Fu) << 12 | (p[1] & 0x3Fu) << 6 | (p[2] & 0x3Fu);
    if (n == 4 && (p[0] & 0xF8) == 0xF0)
        return (p[0] & 0x07u) << 18 | (p[1] & 0x3Fu) << 12 | (p[2] & 0x3Fu) << 6 | (p[3] & 0x3Fu);
    return 0; // no character, or a sequence of several
}

// One rasterised glyph, trimmed to its inked box, at its place inside the cell.
struct CellGlyph {
    int code = 0;
    int present = 0; // 0: no glyph in the font (index entry -1)
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<uint8_t> coverage; // width * height bytes, row by row
};

// A FreeType face at one pixel size; one per thread, since a face is not shareable.
class Rasteriser {
  public:
    ~Rasteriser() {
        if (face_) FT_Done_Face(face_);
        if (library_) FT_Done_FreeType(library_);
    }

    int open(const char* path, int face_index, int size, std::string* error) {
        size_ = size;
        if (FT_Init_FreeType(&library_)) return fail(error, "FreeType did not start");
        if (face_index < 0) face_index = pick_face(path);
        if (FT_New_Face(library_, path, face_index, &face_))
            return fail(error, std::string("cannot open font face ") + std::to_string(face_index) +
                                   " of " + path);
        if (!FT_IS_SCALABLE(face_)) return fail(error, std::string(path) + " is not scalable");
        if (FT_Set_Pixel_Sizes(face_, 0, size))
            return fail(error, "the font cannot be set to " + std::to_string(size) + " pixels");
        // A common baseline for every cell: the face's ascent share of the line box, so
        // that ideographs (which fill the em square) land inside the cell top to bottom.
        int ascent = face_->ascender, descent = -face_->descender;
        if (ascent <= 0 || ascent + descent <= 0) {
            ascent = 4;
            descent = 1;
        }
        baseline_ = (size * ascent * 2 + (ascent + descent)) / (2 * (ascent + descent));
        return 1;
    }

    const char* family() const { return face_ ? face_->family_name : ""; }

    // Renders one character into its cell; half selects the left half cell of a single
    // byte. Returns 0 when the face has no glyph for the character.
    int render(uint32_t ch, bool half, CellGlyph* out) {
        FT_UInt index = FT_Get_Char_Index(face_, ch);
        if (index == 0) return 0;
        // Outlines only: the embedded strikes of CJK fonts are one-bit and would lose the
        // coverage the game blends with.
        if (FT_Load_Glyph(face_, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_NORMAL) ||
            FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL))
            return 0;
        const FT_GlyphSlot slot = face_->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        out->present = 1;
        out->width = out->height = 0;
        out->coverage.clear();
        if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) return 1;

        const int cell_w = half ? (size_ + 1) / 2 : size_;
        const int advance = static_cast<int>((slot->advance.x + 32) >> 6);
        int x = (cell_w - advance) / 2 + slot->bitmap_left;
        int y = baseline_ - slot->bitmap_top;
        const int w = static_cast<int>(bm.width), h = static_cast<int>(bm.rows);
        // Keep the whole glyph inside its (half) cell when it fits there, then inside the
        // full cell; what still sticks out is cut.
        x = std::clamp(x, 0, std::max(0, (w <= cell_w ? cell_w : size_) - w));
        y = std::clamp(y, 0, std::max(0, size_ - h));

        // Trim to the inked box within the cell.
        int left = size_, top = size_, right = 0, bottom = 0;
        for (int r = 0; r < h && y + r < size_; r++) {
            const unsigned char* row = bm.buffer + static_cast<long>(r) * bm.pitch;
            for (int c = 0; c < w && x + c < size_; c++) {
                if (!row[c]) continue;
                left = std::min(left, x + c);
                right = std::max(right, x + c + 1);
                top = std::min(top, y + r);
                bottom = std::max(bottom, y + r + 1);
            }
        }
        if (right <= left) return 1;
        out->x = left;
        out->y = top;
        out->width = right - left;
        out->height = bottom - top;
        out->coverage.assign(static_cast<size_t>(out->width) * out->height, 0);
        for (int r = top; r < bottom; r++) {
            const unsigned char* row = bm.buffer + static_cast<long>(r - y) * bm.pitch;
            std::memcpy(&out->coverage[static_cast<size_t>(r - top) * out->width], row + (left - x),
                        static_cast<size_t>(out->width));
        }
        return 1;
    }

  private:
    static int fail(std::string* error, const std::string& message) {
        if (error) *error = message;
        return 0;
    }

    // In a collection, the first face whose family names Traditional Chinese ("TW");
    // otherwise the first face.
    int pick_face(const char* path) {
        FT_Face probe = nullptr;
        if (FT_New_Face(library_, path, -1, &probe)) return 0;
        const long faces = probe->num_faces;
        FT_Done_Face(probe);
        for (long i = 0; i < faces; i++) {
            if (FT_New_Face(library_, path, i, &probe)) continue;
            std::string family = probe->family_name ? probe->family_name : "";
            FT_Done_Face(probe);
            if (family.find(" TW") != std::string::npos) return static_cast<int>(i);
        }
        return 0;
    }

    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    int size_ = 0;
    int baseline_ = 0;
};

} // namespace

namespace {

int write_host_file(const std::string& path, const void* data, size_t size, std::string* error) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        *error = "cannot create " + path;
        return 0;
    }
    const bool ok = std::fwrite(data, 1, size, f) == size;
    if (std::fclose(f) != 0 || !ok) {
        *error = "cannot write " + path;
        return 0;
    }
    return 1;
}

// Rasterises codes [first, last) of the list into glyphs[first, last) with a face of its
// own; the per-thread counts land in *report.
void rasterise_range(const char* ttf_path, int face_index, int size, const std::vector<int>* codes,
                     size_t first, size_t last, std::vector<CellGlyph>* glyphs,
                     FontBuildReport* report, std::string* error) {
    Rasteriser raster;
    if (!raster.open(ttf_path, face_index, size, error)) return;
    for (size_t i = first; i < last; i++) {
        const int code = (*codes)[i];
        CellGlyph& g = (*glyphs)[i];
        g.code = code;
        report->codes++;
        // The game keeps these codes for its own special characters (the special name is
        // drawn from pictures there), so the font has nothing at them.
        if (plat::is_reserved_big5(static_cast<unsigned>(code))) {
            report->reserved++;
            continue;
        }
        const uint32_t ch = decode_big5(code);
        if (ch == 0) continue;
        report->mapped++;
        if (raster.render(ch, code < 0x80, &g))
            report->glyphs++;
        else
            report->no_glyph++;
    }
}

} // namespace

int build_bitmap_font(const char* ttf_path, int face_index, int size, const char* out_base,
                      FontBuildReport* report, std::string* error, const char* only_big5) {
    std::string local_error;
    if (!error) error = &local_error;
    FontBuildReport local_report;
    if (!report) report = &local_report;
    *report = FontBuildReport{};
    if (size < 4 || size > 256) {
        *error = "SIZE must be 4 to 256 pixels, not " + std::to_string(size);
        return 0;
    }
    const std::filesystem::path parent = std::filesystem::path(out_base).parent_path();
    std::error_code ec;
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    if (ec) {
        *error = "cannot create the folder " + parent.string() + ": " + ec.message();
        return 0;
    }
    {
        // Fail early and clearly on an unreadable font, before any thread starts.
        Rasteriser probe;
        if (!probe.open(ttf_path, face_index, size, error)) return 0;
    }

    std::vector<int> codes = big5_codes();
    if (only_big5) {
        std::vector<bool> wanted(65536, false);
        const unsigned char* p = reinterpret_cast<const unsigned char*>(only_big5);
        while (*p) {
            const int n = font_char_bytes(0, p);
            if (n == 0) break;
            wanted[n == 2 ? p[0] * 256 + p[1] : p[0]] = true;
            p += n;
        }
        std::erase_if(codes, [&](int c) { return !wanted[static_cast<size_t>(c)]; });
        if (codes.empty()) {
            *error = "none of the requested characters is a Big5 code";
            return 0;
        }
    }
    std::vector<CellGlyph> glyphs(codes.size());
    unsigned threads = std::thread::hardware_concurrency();
    threads = std::clamp(threads, 1u, 8u);
    std::vector<FontBuildReport> partial(threads);
    std::vector<std::string> errors(threads);
    std::vector<std::thread> workers;
    const size_t chunk = (codes.size() + threads - 1) / threads;
    for (unsigned t = 0; t < threads; t++) {
        const size_t first = std::min(codes.size(), t * chunk);
        const size_t last = std::min(codes.size(), first + chunk);
        workers.emplace_back(rasterise_range, ttf_path, face_index, size, &codes, first, last,
                             &glyphs, &partial[t], &errors[t]);
    }
    for (std::thread& w : workers)
        w.join();
    for (unsigned t = 0; t < threads; t++) {
        if (!errors[t].empty()) {
            *error = errors[t];
            return 0;
        }
        report->codes += partial[t].codes;
        report->mapped += partial[t].mapped;
        report->glyphs += partial[t].glyphs;
        report->no_glyph += partial[t].no_glyph;
        report->reserved += partial[t].reserved;
    }

    // Picture i is the glyph of code i; everything not drawn stays -1.
    const int count = codes.back() + 1;
    std::vector<PictureImage> images(static_cast<size_t>(count));
    for (PictureImage& im : images)
        im.present = 0;
    for (const CellGlyph& g : glyphs) {
        if (!g.present) continue;
        PictureImage& im = images[static_cast<size_t>(g.code)];
        im.present = 1;
        im.x_offset = g.x;
        im.y_offset = g.y;
        im.width = g.width;
        im.height = g.height;
        im.bits = 8;
        im.type = PIC_OPAQUE;
        im.pixels = g.coverage.data();
        if (g.coverage.empty()) {
            // A blank glyph (a space) still exists: one pixel of no coverage.
            static const uint8_t blank = 0;
            im.x_offset = im.y_offset = 0;
            im.width = im.height = 1;
            im.pixels = &blank;
        }
    }
    std::vector<uint8_t> idx1, pic1;
    if (!encode_pictures(images.data(), count, &idx1, &pic1, error)) return 0;

    uint8_t fts[FONT_DESCRIPTION_BYTES];
    encode_font_description(size, 0, fts);
    const std::string base = out_base;
    if (!write_host_file(base + ".idx1", idx1.data(), idx1.size(), error) ||
        !write_host_file(base + ".pic1", pic1.data(), pic1.size(), error) ||
        !write_host_file(base + ".fts", fts, sizeof fts, error))
        return 0;
    // The game keeps a size file next to the pictures and trusts it; one left from an
    // earlier build would no longer match.
    std::remove((base + ".ch1").c_str());
    return 1;
}

namespace {

int run_font_build(const std::vector<std::string>& args) {
    std::vector<std::string> plain;
    int face = -1;
    std::string only;
    bool has_only = false;
    for (size_t i = 0; i < args.size(); i++) {
        if (args[i] == "--face" && i + 1 < args.size()) {
            face = std::atoi(args[++i].c_str());
            continue;
        }
        if (args[i] == "--only" && i + 1 < args.size()) {
            // UTF-8 on the command line, like every text the tool reads.
            plat::EncodingProblem problem;
            if (!plat::utf8_to_big5_strict(args[++i], &only, &problem))
                return gamedata_fail("font build", "--only: " + problem.message);
            has_only = true;
            continue;
        }
        plain.push_back(args[i]);
    }
    if (plain.size() != 3)
        return gamedata_fail("font build",
                             "usage: font build TTF SIZE OUT_BASE [--face N] [--only TEXT]");
    char* end = nullptr;
    const long size = std::strtol(plain[1].c_str(), &end, 10);
    if (!end || *end || size <= 0)
        return gamedata_fail("font build", "SIZE must be a number of pixels: " + plain[1]);
    FontBuildReport report;
    std::string error;
    if (!build_bitmap_font(plain[0].c_str(), face, static_cast<int>(size), plain[2].c_str(),
                           &report, &error, has_only ? only.c_str() : nullptr))
        return gamedata_fail("font build", error);
    std::printf("font build: %s: cell %ld, %d glyphs; %d of %d Big5 characters have no glyph "
                "(%d codes reserved, %d codes not in the table)\n",
                plain[2].c_str(), size, report.glyphs, report.no_glyph, report.mapped,
                report.reserved, report.codes - report.mapped - report.reserved);
    return 0;
}

const GamedataCommand
    font_build_command("font build", "TTF SIZE OUT_BASE [--face N] [--only TEXT]",
                       "a bitmap font (.idx1 .pic1 .fts) of every Big5 character the TTF has",
                       run_font_build);

} // namespace
