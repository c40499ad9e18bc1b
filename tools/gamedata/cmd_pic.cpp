// gamedata pic encode / decode / info: picture sets <-> PNG through the game's own picture
// reader and writer (a_lib/a_pic).
#include "tools/gamedata/cmd_pic.h"

#include <png.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "a_lib/a_file.h"
#include "a_lib/a_graph.h"
#include "tools/gamedata/command.h"

namespace fs = std::filesystem;

namespace {

// The file layer reads game paths under its root: point the root at the set's folder for
// the duration of a read, and give the old root back afterwards.
class RootAt {
  public:
    // The old root is copied in the initialiser list, which runs before the body changes it; the
    // other way round the new root would be saved.
    explicit RootAt(const fs::path& folder) : saved_(file_root()) {
        set_file_root(folder.string().c_str());
    }
    // Runs on every way out of the enclosing scope, so the early error returns of decode_pic_set
    // and run_info need no code of their own to restore the root.
    ~RootAt() { set_file_root(saved_.c_str()); }

  private:
    std::string saved_;
};

// *has_alpha tells whether some pixel is not fully opaque, not whether the PNG has an alpha
// channel. An RGBA file whose alpha is 255 throughout counts as opaque. The three results are set
// only on success.
bool read_png_bgra(const std::string& path, int* w, int* h, std::vector<uint8_t>* bgra,
                   bool* has_alpha, std::string* error) {
    png_image image;
    // libpng's simplified API wants the structure zeroed and the version set before the first
    // call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        *error = path + ": " + image.message;
        return false;
    }
    // Whatever the PNG holds (gray, palette, RGB), libpng converts it to four bytes a pixel in
    // this order when the read is finished.
    image.format = PNG_FORMAT_BGRA;
    // Checked from the header, before memory is taken for the pixels. The limit also keeps w * h
    // in load_source within an int: 32767 x 32767 is 1073676289.
    if (image.width == 0 || image.height == 0 || image.width > 32767 || image.height > 32767) {
        // A started read that will not be finished must be freed by hand; png_image_finish_read
        // does its own freeing.
        png_image_free(&image);
        *error = path + ": pictures are 1..32767 pixels wide and high";
        return false;
    }
    bgra->assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, bgra->data(), 0, nullptr)) {
        *error = path + ": " + image.message;
        return false;
    }
    *w = (int)image.width;
    *h = (int)image.height;
    *has_alpha = false;
    // Alpha is the last byte of each pixel, at 3, 7, 11 and so on.
    for (size_t i = 3; i < bgra->size(); i += 4)
        if ((*bgra)[i] != 255) *has_alpha = true;
    return true;
}

// These are the words read_pic_manifest accepts as TYPE, so the two must stay in step for a
// decoded manifest to be read back. A value that is neither alpha nor shape gives "opaque".
const char* type_name(int type) {
    return type == PIC_ALPHA ? "alpha" : type == PIC_SHAPE ? "shape" : "opaque";
}

// The PNG's BGRA pixels in the picture's own format.
void convert_pixels(const std::vector<uint8_t>& bgra, int count, int type, int bits,
                    std::vector<uint8_t>* out) {
    // The bytes are packed with no padding between rows. How many a pixel takes depends on type
    // and bits together: 24 bits means BGR for an opaque picture, but RGB555 plus an alpha byte
    // for an alpha one.
    out->clear();
    for (int i = 0; i < count; ++i) {
        const uint8_t* p = &bgra[(size_t)i * 4];
        // Keeps the top five bits of each channel, red highest. Red 255, green 128, blue 8 become
        // 31, 16 and 1, so 0x7E01, which is stored low byte first as 01 7E.
        const uint32_t v555 =
            ((uint32_t)(p[2] >> 3) << 10) | ((uint32_t)(p[1] >> 3) << 5) | (uint32_t)(p[0] >> 3);
        // Tested before the bit depth because a shape takes one byte a pixel, 0 or 1, whatever
        // bits says. A pixel with the slightest alpha belongs to the shape.
        if (type == PIC_SHAPE) {
            out->push_back(p[3] != 0);
        } else if (bits == 32) {
            // The alpha byte is copied for opaque pictures too.
            out->insert(out->end(), p, p + 4);
        } else if (bits == 24 && type == PIC_ALPHA) {
            out->push_back((uint8_t)v555);
            out->push_back((uint8_t)(v555 >> 8));
            out->push_back(p[3]);
        } else if (bits == 24) {
            out->insert(out->end(), p, p + 3);
        } else if (bits == 16) {
            out->push_back((uint8_t)v555);
            out->push_back((uint8_t)(v555 >> 8));
        } else {
            out->push_back(p[2]); // 8 bits: the red channel (a gray PNG gives its gray)
        }
    }
}

// One picture from a PNG and the manifest fields (type / bits 0 = choose).
bool load_source(const std::string& file, int x, int y, int type, int bits, bool type_given,
                 PicSource* out, std::string* error) {
    // *out is filled after the last check, so a failed call leaves it as it was. The pixel pointer
    // inside out->image is not set here; fix_pointers does that once the list is complete.
    int w = 0, h = 0;
    bool has_alpha = false;
    std::vector<uint8_t> bgra;
    if (!read_png_bgra(file, &w, &h, &bgra, &has_alpha, error)) return false;
    // A TYPE from the manifest wins over what the pixels show. Without one, a single pixel that is
    // not fully opaque makes the picture an alpha one, so shape has to be asked for.
    if (!type_given) type = has_alpha ? PIC_ALPHA : PIC_OPAQUE;
    // An alpha picture defaults to 32 bits, a shape to 16 and an opaque one to 24. The type must
    // be settled first, since the default depends on it.
    if (bits == 0) bits = type == PIC_ALPHA ? 32 : type == PIC_SHAPE ? 16 : 24;
    if (type == PIC_ALPHA && bits != 24 && bits != 32) {
        *error = file + ": alpha pictures are 24 or 32 bits";
        return false;
    }
    out->file = file;
    convert_pixels(bgra, w * h, type, bits, &out->pixels);
    out->image = PictureImage{};
    out->image.x_offset = x;
    out->image.y_offset = y;
    out->image.width = w;
    out->image.height = h;
    out->image.bits = bits;
    out->image.type = type;
    return true;
}

// The whole word must be a number: "12x" fails at the x. Numbers too big for a long need no errno
// check, because strtol then returns the largest or smallest long, which the range test refuses.
// *v is not touched on failure.
bool parse_int(const std::string& s, int* v) {
    if (s.empty()) return false;
    char* end = nullptr;
    const long n = std::strtol(s.c_str(), &end, 10);
    if (*end || n < -32768 || n > 32767) return false;
    *v = (int)n;
    return true;
}

bool ends_with_png(const std::string& s) {
    // Without this, size() - 4 would wrap round for a short name and substr would throw.
    if (s.size() < 4) return false;
    std::string tail = s.substr(s.size() - 4);
    // tolower is undefined for negative values other than EOF, which a plain char above 127 can
    // be.
    for (char& c : tail)
        c = (char)std::tolower((unsigned char)c);
    return tail == ".png";
}

// image.pixels points into the pixels vector of the same PicSource. Call this after the last
// picture is added; a copied list would still point at the buffers of the first one and needs its
// own call. Empty places get a null pointer.
void fix_pointers(std::vector<PicSource>* pictures) {
    for (PicSource& p : *pictures)
        p.image.pixels = p.image.present ? p.pixels.data() : nullptr;
}

} // namespace

bool write_png(const std::string& path, const Surface& s, std::string* error) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = (png_uint_32)s.width;
    image.height = (png_uint_32)s.height;
    // The rows are gathered into one packed buffer, which is what the row stride of 0 in the write
    // call stands for.
    std::vector<uint8_t> buf;
    if (s.bits == 32 || s.bits == 24 || s.bits == 8) {
        image.format = s.bits == 32   ? PNG_FORMAT_BGRA
                       : s.bits == 24 ? PNG_FORMAT_BGR
                                      : PNG_FORMAT_GRAY;
        // Bytes in one row: 100 pixels at 24 bits make 300.
        const int row = s.width * s.bits / 8;
        for (int y = 0; y < s.height; ++y)
            buf.insert(buf.end(), s.rows[y], s.rows[y] + row);
    } else {
        // RGB555 widened to 8 bits so that taking the top five bits gives the field back.
        image.format = PNG_FORMAT_BGR;
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                // The low byte comes first, as convert_pixels stores it.
                const uint32_t v = s.rows[y][2 * x] | (s.rows[y][2 * x + 1] << 8);
                // Lowest field first gives blue, green, red, the order of PNG_FORMAT_BGR.
                for (int shift : {0, 5, 10}) {
                    const uint32_t f = (v >> shift) & 31;
                    // Repeating the top bits below makes 31 become 255 and not 248. A field of 16
                    // gives 132, and 132 >> 3 is 16 again.
                    buf.push_back((uint8_t)((f << 3) | (f >> 2)));
                }
            }
    }
    if (!png_image_write_to_file(&image, path.c_str(), 0, buf.data(), 0, nullptr)) {
        *error = path + ": " + image.message;
        return false;
    }
    return true;
}

int read_pic_manifest(const std::string& manifest, std::vector<PicSource>* pictures,
                      std::string* error) {
    std::ifstream in(manifest);
    if (!in) {
        *error = "cannot open " + manifest;
        return 0;
    }
    // File names in the manifest are taken from its own folder, not from the current one.
    const fs::path folder = fs::path(manifest).parent_path();
    // On failure the list may hold the pictures read so far, without their pixel pointers, so it
    // is of use only when 1 is returned.
    pictures->clear();
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string where = manifest + ":" + std::to_string(number) + ": ";
        // The cut is made at the first # anywhere in the line, and the rest is split at white
        // space, so a picture's file name can contain neither.
        if (const size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> f;
        for (std::string w; words >> w;)
            f.push_back(w);
        // Blank and comment lines take no place in the set, but they have been counted, so
        // messages give the true line number.
        if (f.empty()) continue;
        PicSource src;
        // A lone dash holds an empty place, so the pictures after it keep their index.
        if (f[0] == "-" && f.size() == 1) {
            src.image.present = 0;
            pictures->push_back(std::move(src));
            continue;
        }
        // One, three, four or five words are valid; X cannot be given without Y.
        if (f.size() > 5 || f.size() == 2) {
            *error = where + "expected FILE [X Y [TYPE [BITS]]]";
            return 0;
        }
        // PIC_OPAQUE is just a filler when TYPE is missing: load_source is told so by f.size() >=
        // 4 and chooses for itself. Bits 0 likewise means choose, and cannot come from the
        // manifest because a written 0 is refused below.
        int x = 0, y = 0, type = PIC_OPAQUE, bits = 0;
        if (f.size() >= 3 && (!parse_int(f[1], &x) || !parse_int(f[2], &y))) {
            *error = where + "X and Y are integers from -32768 to 32767";
            return 0;
        }
        if (f.size() >= 4) {
            if (f[3] == "opaque")
                type = PIC_OPAQUE;
            else if (f[3] == "alpha")
                type = PIC_ALPHA;
            else if (f[3] == "shape")
                type = PIC_SHAPE;
            else {
                *error = where + "TYPE is opaque, alpha or shape, not " + f[3];
                return 0;
            }
        }
        if (f.size() == 5 &&
            (!parse_int(f[4], &bits) || (bits != 8 && bits != 16 && bits != 24 && bits != 32))) {
            *error = where + "BITS is 8, 16, 24 or 32";
            return 0;
        }
        std::string why;
        // For "a.png 3 -2 shape" this passes offset 3, -2, the shape type as given and bits 0,
        // which load_source turns into 16.
        if (!load_source((folder / f[0]).string(), x, y, type, bits, f.size() >= 4, &src, &why)) {
            *error = where + why;
            return 0;
        }
        pictures->push_back(std::move(src));
    }
    if (pictures->empty()) {
        *error = manifest + ": no pictures";
        return 0;
    }
    fix_pointers(pictures);
    return 1;
}

// The order of the file names becomes the order of the pictures, each at offset 0, 0 with type and
// depth chosen from its pixels. It stops at the first file that fails.
int read_pic_pngs(const std::vector<std::string>& pngs, std::vector<PicSource>* pictures,
                  std::string* error) {
    pictures->clear();
    for (const std::string& file : pngs) {
        PicSource src;
        if (!load_source(file, 0, 0, PIC_OPAQUE, 0, false, &src, error)) return 0;
        pictures->push_back(std::move(src));
    }
    fix_pointers(pictures);
    return 1;
}

int write_pic_set(const std::vector<PicSource>& pictures, const std::string& out_base,
                  std::string* error) {
    // These copies share the pixel buffers of pictures, which therefore must have been through
    // fix_pointers and must stay alive until the encoding is done.
    std::vector<PictureImage> images;
    for (const PicSource& p : pictures)
        images.push_back(p.image);
    std::vector<uint8_t> idx1, pic1;
    // Both files are built in memory first, so a set that cannot be encoded leaves existing files
    // untouched.
    if (!encode_pictures(images.data(), (int)images.size(), &idx1, &pic1, error)) return 0;
    std::error_code ec;
    const fs::path parent = fs::path(out_base).parent_path();
    if (!parent.empty()) fs::create_directories(parent, ec);
    for (const auto& [ext, bytes] : {std::pair{".idx1", &idx1}, std::pair{".pic1", &pic1}}) {
        // The ending is added, never swapped: a base of "set.v2" gives "set.v2.idx1".
        const std::string path = out_base + ext;
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write((const char*)bytes->data(), (std::streamsize)bytes->size());
        if (!out) {
            *error = "cannot write " + path;
            return 0;
        }
    }
    return 1;
}

int encode_pic_manifest(const std::string& manifest, const std::string& out_base,
                        std::string* error) {
    std::vector<PicSource> pictures;
    // The set is not written when reading fails, so *error keeps the reason from the reader.
    return read_pic_manifest(manifest, &pictures, error) &&
           write_pic_set(pictures, out_base, error);
}

// Writes one PNG per picture present and a manifest in the form read_pic_manifest takes, so the
// folder can be encoded again. It stops at the first damaged picture, leaving the files written
// before it.
int decode_pic_set(const std::string& base, const std::string& out_dir, std::string* error) {
    const fs::path b = fs::absolute(base);
    const std::string name = b.filename().string();
    // Must live until the function returns, because each Load below finds the set by its bare name
    // under this root. The PNGs and the manifest are written by host path and do not depend on it.
    RootAt root(b.parent_path());
    const int n = picture_count(name.c_str());
    if (n <= 0) {
        *error = "cannot read " + base + ".idx1";
        return 0;
    }
    std::error_code ec;
    fs::create_directories(out_dir, ec);
    std::ofstream manifest(fs::path(out_dir) / "manifest.txt");
    manifest << "# " << n << " pictures of " << name << "\n";
    for (int i = 0; i < n; ++i) {
        int32_t offset = -1;
        // An offset of -1 marks an empty place. Writing a dash for it keeps the later pictures at
        // their index when the manifest is read back.
        if (!picture_entry_offset(name.c_str(), i, &offset) || offset == -1) {
            manifest << "-\n";
            continue;
        }
        Picture p;
        Surface s;
        if (!p.Load(name.c_str(), i) || !render_picture(&p, &s)) {
            p.Free();
            *error = base + ": picture " + std::to_string(i) + " is damaged";
            return 0;
        }
        char file[32];
        // The name carries the picture's index, so empty places leave gaps: with picture 1 empty,
        // 0000.png is followed by 0002.png.
        std::snprintf(file, sizeof file, "%04d.png", i);
        if (!write_png((fs::path(out_dir) / file).string(), s, error)) {
            p.Free();
            return 0;
        }
        // Gives a line such as "0007.png 3 -2 alpha 32". Stating type and bits keeps load_source
        // from choosing others out of the pixels.
        manifest << file << " " << p.x_offset << " " << p.y_offset << " " << type_name(p.type)
                 << " " << p.bits << "\n";
        p.Free();
    }
    return 1;
}

namespace {

int run_encode(const std::vector<std::string>& args) {
    if (args.size() < 2)
        return gamedata_fail("pic encode", "usage: gamedata pic encode MANIFEST|PNG... OUT_BASE");
    const std::string out = args.back();
    std::vector<PicSource> pictures;
    std::string error;
    int ok;
    // The first argument alone decides, in either letter case: a .png makes all but the last
    // argument pictures, anything else is read as a manifest.
    if (ends_with_png(args[0])) {
        ok = read_pic_pngs(std::vector<std::string>(args.begin(), args.end() - 1), &pictures,
                           &error);
    } else {
        if (args.size() != 2) return gamedata_fail("pic encode", "one manifest, then OUT_BASE");
        ok = read_pic_manifest(args[0], &pictures, &error);
    }
    if (!ok || !write_pic_set(pictures, out, &error)) return gamedata_fail("pic encode", error);
    std::printf("%s: %d pictures\n", out.c_str(), (int)pictures.size());
    return 0;
}

int run_decode(const std::vector<std::string>& args) {
    if (args.size() != 2)
        return gamedata_fail("pic decode", "usage: gamedata pic decode BASE OUT_DIR");
    std::string error;
    if (!decode_pic_set(args[0], args[1], &error)) return gamedata_fail("pic decode", error);
    return 0;
}

// Unlike decode_pic_set, this goes on past a damaged picture and fails at the end, so one run
// shows them all. Damaged here means that Load failed; nothing is drawn, so a picture that loads
// but cannot be rendered is listed as usual.
int run_info(const std::vector<std::string>& args) {
    if (args.size() != 1) return gamedata_fail("pic info", "usage: gamedata pic info BASE");
    const fs::path b = fs::absolute(args[0]);
    const std::string name = b.filename().string();
    RootAt root(b.parent_path());
    const int n = picture_count(name.c_str());
    if (n <= 0) return gamedata_fail("pic info", "cannot read " + args[0] + ".idx1");
    std::printf("%d pictures\n", n);
    std::printf("index offset x y width height bits type runs unpacked\n");
    int bad = 0;
    for (int i = 0; i < n; ++i) {
        int32_t offset = -1;
        if (!picture_entry_offset(name.c_str(), i, &offset) || offset == -1) {
            std::printf("%d -\n", i);
            continue;
        }
        Picture p;
        if (!p.Load(name.c_str(), i)) {
            std::printf("%d %d damaged\n", i, offset);
            ++bad;
            continue;
        }
        std::printf("%d %d %d %d %d %d %d %s %d %d\n", i, offset, p.x_offset, p.y_offset, p.width,
                    p.height, p.bits, type_name(p.type), p.run_count, p.unpacked_size);
        p.Free();
    }
    return bad ? gamedata_fail("pic info", std::to_string(bad) + " damaged pictures") : 0;
}

const GamedataCommand encode_command("pic encode", "MANIFEST|PNG... OUT_BASE",
                                     "PNG pictures -> OUT_BASE.idx1 / .pic1", run_encode);
const GamedataCommand decode_command("pic decode", "BASE OUT_DIR",
                                     "one PNG per picture, drawn as the game draws it", run_decode);
const GamedataCommand info_command("pic info", "BASE", "the header of every picture", run_info);

} // namespace
