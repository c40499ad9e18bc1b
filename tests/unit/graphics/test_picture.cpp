// Picture files: loading and its checks, the run walk, the draw operations, render_picture
// and the encoder.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "a_lib/a_file.h"
#include "a_lib/a_pic.h"
#include "a_lib/a_util.h"
#include "tests/unit/graphics/graphics_fixture.h"

namespace {

// Checks picture files from both ends. Raw records built by hand, some of them deliberately
// broken, go through write_raw_pictures and Picture::Load to pin down the run layout, the clipping
// and the rejections. Images given as plain pixels go through the encoder and come back through
// Load, Draw and render_picture, which must yield the expected pixels. The file tests need the
// fixture's folder, while the encoder tests work on byte vectors in memory. One Picture serves
// several loads in a row because Load frees what the record still holds.
class PictureTest : public GameFolderTest {};

// The run walk example: runs (3, 0, 2) then (-2, 1, 1) of a 5 x 2 opaque 32-bit picture.
RawPicture walk_example() {
    RawPicture p;
    p.width = 5;
    p.height = 2;
    p.bits = 32;
    p.run_count = 2;
    // A run is dx, dy and length, two bytes each, then its pixels. dx counts from the end of the
    // run before: the first run fills x = 3 and 4 and stops at 5, so -2 lands on x = 3 of row 1.
    // The stream takes 6 + 8 + 6 + 4 = 24 bytes.
    add_run(&p.runs, 3, 0, 2);
    add_pixel32(&p.runs, 0xFF0000A1);
    add_pixel32(&p.runs, 0xFF0000A2);
    add_run(&p.runs, -2, 1, 1);
    add_pixel32(&p.runs, 0xFF0000A3);
    return p;
}

} // namespace

TEST_F(PictureTest, RunWalkCoversTheGivenPixels) {
    RawPicture missing;
    missing.present = false;
    write_raw_pictures(dir_, "walk", {walk_example(), missing});
    // A missing picture still has its index entry and is counted.
    EXPECT_EQ(picture_count("walk"), 2);
    Picture p;
    ASSERT_TRUE(p.Load("walk", 0));
    EXPECT_EQ(p.owns_data, 1);
    Surface s;
    // One column and one row larger than the picture, so a pixel written past its 5 x 2 box would
    // show up.
    s.Create(6, 3, 32);
    s.Clear();
    EXPECT_EQ(p.Draw(&s, 0, 0), 1);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 6; ++x) {
            uint32_t want = 0;
            if (y == 0 && x == 3) want = 0xFF0000A1;
            if (y == 0 && x == 4) want = 0xFF0000A2;
            if (y == 1 && x == 3) want = 0xFF0000A3;
            EXPECT_EQ(pixel32(s, x, y), want) << x << "," << y;
        }
    // Clipped at the left edge, the run loses its first pixel.
    s.Clear();
    s.SetClip(make_rect(4, 0, 6, 3));
    p.Draw(&s, 0, 0);
    EXPECT_EQ(pixel32(s, 3, 0), 0u);
    EXPECT_EQ(pixel32(s, 4, 0), 0xFF0000A2u);
    // A box wholly left of the clip: drawn (result 1), nothing changes.
    s.Clear();
    // The box spans x = -10 to -5. Draw and DrawOpacity answer this case differently, 1 against 0,
    // so their results are not interchangeable as a "something was drawn" test.
    EXPECT_EQ(p.Draw(&s, -10, 0), 1);
    EXPECT_EQ(p.DrawOpacity(&s, -10, 0, 255), 0);
    for (int x = 0; x < 6; ++x)
        EXPECT_EQ(pixel32(s, x, 0), 0u);
    p.Free();
    EXPECT_EQ(p.data, nullptr);
}

TEST_F(PictureTest, MissingAndOutOfRangePicturesLeaveTheRecordEmpty) {
    RawPicture missing;
    missing.present = false;
    write_raw_pictures(dir_, "set", {walk_example(), missing});
    Picture p;
    EXPECT_FALSE(p.Load("set", 2)); // one past the last
    EXPECT_EQ(p.data, nullptr);
    EXPECT_FALSE(p.Load("set", 1)); // index entry -1
    EXPECT_FALSE(p.Load("set", -1));
    EXPECT_FALSE(p.Load("nothing", 0));
    EXPECT_EQ(picture_count("nothing"), 0);
    // A record loaded twice frees its old data first, so the counters stay balanced.
    const int loads = picture_load_count(), frees = picture_free_count();
    ASSERT_TRUE(p.Load("set", 0));
    ASSERT_TRUE(p.Load("set", 0));
    p.Free();
    // Two loads must pair with two frees: one made by the second Load, one by Free.
    EXPECT_EQ(picture_load_count() - loads, 2);
    EXPECT_EQ(picture_free_count() - frees, 2);
}

TEST_F(PictureTest, DamagedPicturesFailToLoad) {
    struct Damage {
        const char* what;
        void (*apply)(RawPicture*);
    };
    // Each entry breaks one thing in the 24-byte stream or its header. Bytes 4 and 5 hold the
    // first run's length, low byte first: 9 there asks for 36 bytes of pixels where 18 bytes
    // remain, and 0x80 in byte 5 turns the length 2 into 0x8002, negative as a signed 16-bit
    // value.
    const Damage cases[] = {
        {"unpacked size above what zlib gives",
         [](RawPicture* p) { p->unpacked_size = (int)p->runs.size() + 4; }},
        {"unpacked size below what zlib gives",
         [](RawPicture* p) { p->unpacked_size = (int)p->runs.size() - 4; }},
        {"runs beyond the data", [](RawPicture* p) { p->run_count = 3; }},
        {"run count past the pixels", [](RawPicture* p) { p->runs[4] = 9; }},
        {"negative run length", [](RawPicture* p) { p->runs[5] = 0x80; }},
        {"bits 12", [](RawPicture* p) { p->bits = 12; }},
        {"type 5", [](RawPicture* p) { p->type = 5; }},
        {"negative width", [](RawPicture* p) { p->width = -4; }},
        {"packed size past the file", [](RawPicture* p) { p->packed_size = 100000; }},
        {"truncated stream", [](RawPicture* p) { p->truncate_stream = 3; }},
        {"negative unpacked size", [](RawPicture* p) { p->unpacked_size = -8; }},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        // A fresh copy for each case keeps one damage from hiding behind another.
        RawPicture raw = walk_example();
        d.apply(&raw);
        write_raw_pictures(dir_, "bad", {raw});
        Picture p;
        EXPECT_FALSE(p.Load("bad", 0));
        EXPECT_EQ(p.data, nullptr);
        Surface s;
        s.Create(8, 8, 32);
        // A record left empty by a failed load can still be drawn: the call returns 0 instead of
        // reading pixels.
        EXPECT_EQ(p.Draw(&s, 0, 0), 0);
    }
    // An index pointing past the picture file.
    write_raw_pictures(dir_, "bad", {walk_example()});
    FileHandle f;
    ASSERT_TRUE(f.Open("bad.idx1"));
    // The index starts with a 4-byte count, so offset 4 is the entry of picture 0. It becomes
    // 0x1000 = 4096, far beyond this small picture file.
    f.Seek(4);
    const uint8_t far[4] = {0x00, 0x10, 0x00, 0x00};
    f.Write(far, 4);
    f.Close();
    Picture p;
    EXPECT_FALSE(p.Load("bad", 0));
}

TEST_F(PictureTest, DrawOperationsChooseTheirKernels) {
    // One 32-bit alpha pixel of alpha 255 and one of alpha 128, white.
    PictureImage im;
    const uint8_t px[8] = {255, 255, 255, 255, 255, 255, 255, 128};
    im.width = 2;
    im.height = 1;
    im.bits = 32;
    im.type = PIC_ALPHA;
    im.pixels = px;
    std::string error;
    ASSERT_TRUE(write_picture_files("pic", &im, 1, &error)) << error;
    Picture p;
    ASSERT_TRUE(p.Load("pic", 0));
    Surface s;
    s.Create(2, 1, 32);

    fill32(&s, 0);
    p.Draw(&s, 0, 0);
    EXPECT_EQ(pixel32(s, 0, 0), 0xFFFFFFFFu);
    // White over 0 with alpha 128 blends with the factor 129: 255 * 129 >> 8 = 128 = 0x80, in the
    // alpha byte too.
    EXPECT_EQ(pixel32(s, 1, 0), 0x80808080u);

    // DrawOpacity uses the opacity itself as the factor: 255 on alpha 255 gives f = 254.
    fill32(&s, 0);
    p.DrawOpacity(&s, 0, 0, 255);
    EXPECT_EQ(pixel32(s, 0, 0), 0xFEFEFEFEu);

    fill32(&s, 0);
    p.DrawTinted(&s, 0, 0, 0xFF804020);
    // Each white channel is scaled by the tint's: 255 * 0x80 >> 8 = 0x7F, 255 * 0x40 >> 8 = 0x3F
    // and 255 * 0x20 >> 8 = 0x1F.
    EXPECT_EQ(pixel32(s, 0, 0), 0xFF7F3F1Fu);

    // Shapes only through DrawShape; a shape is never read as pixels.
    Surface s16;
    s16.Create(2, 1, 16);
    EXPECT_EQ(p.DrawShape(&s16, 0, 0, 0x1234), 0);
    EXPECT_EQ(p.Draw(&s16, 0, 0), 1); // 32 -> 16 alpha kernel
    // White in five bits a channel: 31 three times is 0x7FFF.
    EXPECT_EQ(pixel16(s16, 0, 0), 0x7FFFu);
    Surface s24;
    s24.Create(2, 1, 24);
    EXPECT_EQ(p.Draw(&s24, 0, 0), 0); // no kernel for alpha 32 -> 24
    p.Free();
}

TEST_F(PictureTest, EncodeLoadRenderGivesBackThePixels) {
    // Frame 0: opaque 24-bit with offsets; frame 1 missing; frame 2: alpha 32-bit with holes;
    // frame 3: a shape; frame 4: A24 alpha.
    std::vector<uint8_t> opaque(3 * 2 * 3), alpha(4 * 3 * 4), mask(3 * 2), a24(2 * 2 * 3);
    for (size_t i = 0; i < opaque.size(); ++i)
        opaque[i] = (uint8_t)(i * 13 + 7);
    // Alpha repeats 0, 255, 100 over rows of four, so the pattern shifts from row to row and holes
    // fall at the start, middle and end of rows.
    for (int i = 0; i < 12; ++i) {
        const uint8_t a = (uint8_t)((i % 3 == 0) ? 0 : (i % 3 == 1) ? 255 : 100);
        alpha[i * 4 + 0] = (uint8_t)(i * 20);
        alpha[i * 4 + 1] = (uint8_t)(200 - i * 10);
        alpha[i * 4 + 2] = (uint8_t)(i * 5);
        alpha[i * 4 + 3] = a;
    }
    mask = {1, 0, 1, 1, 1, 0};
    // Three bytes a pixel: a 16-bit colour, low byte first, then the alpha. The first pixel is
    // 0x7FFF with alpha 255.
    a24 = {0xFF, 0x7F, 255, 0x00, 0x00, 0, 0x1F, 0x00, 128, 0xE0, 0x03, 255};
    PictureImage ims[5];
    ims[0] = {1, -2, 3, 3, 2, 24, PIC_OPAQUE, opaque.data()};
    ims[1].present = 0;
    ims[2] = {1, 0, 0, 4, 3, 32, PIC_ALPHA, alpha.data()};
    ims[3] = {1, 5, 5, 3, 2, 16, PIC_SHAPE, mask.data()};
    ims[4] = {1, 0, 0, 2, 2, 24, PIC_ALPHA, a24.data()};
    std::string error;
    ASSERT_TRUE(write_picture_files("sub\\Enc", ims, 5, &error)) << error;
    // The count includes the missing frame, and the name is found in a different letter case from
    // the one it was written with.
    ASSERT_EQ(picture_count("SUB\\enc"), 5);

    Picture p;
    Surface out;
    ASSERT_TRUE(p.Load("sub\\Enc", 0));
    EXPECT_EQ(p.x_offset, -2);
    EXPECT_EQ(p.run_count, 2); // one run a row
    ASSERT_TRUE(render_picture(&p, &out));
    ASSERT_EQ(out.bits, 24);
    for (int y = 0; y < 2; ++y)
        EXPECT_EQ(0, std::memcmp(out.rows[y], &opaque[y * 9], 9)) << y;

    EXPECT_FALSE(p.Load("sub\\Enc", 1));

    ASSERT_TRUE(p.Load("sub\\Enc", 2));
    // Row 0 gives one stretch (pixels 1-2), row 1 two (4-5 and 7), row 2 two (8 and 10-11). Pixels
    // 7 and 8 are both visible, but a run ends with its row, so they do not join.
    EXPECT_EQ(p.run_count, 5); // the stretches of non-zero alpha
    ASSERT_TRUE(render_picture(&p, &out));
    ASSERT_EQ(out.bits, 32);
    for (int i = 0; i < 12; ++i) {
        const uint8_t* s = &alpha[i * 4];
        const uint8_t* d = out.rows[i / 4] + (i % 4) * 4;
        const int a = s[3];
        // Over the green fill: a = 0 keeps it, 255 copies, the rest blends with a + 1.
        const uint8_t green[3] = {0, 255, 0};
        for (int k = 0; k < 3; ++k) {
            // For pixel 2, with alpha 100, blue is (0 * 256 + 40 * 101) >> 8 = 15 and green is
            // (255 * 256 - 75 * 101) >> 8 = 225.
            const int want = a == 0     ? green[k]
                             : a == 255 ? s[k]
                                        : (green[k] * 256 + (s[k] - green[k]) * (a + 1)) >> 8;
            EXPECT_EQ(d[k], want) << i << " channel " << k;
        }
        EXPECT_EQ(d[3], a);
    }

    ASSERT_TRUE(p.Load("sub\\Enc", 3));
    ASSERT_TRUE(render_picture(&p, &out));
    ASSERT_EQ(out.bits, 16);
    // Pixels set in the mask come out as 0; the others keep the green fill, 31 << 5 = 0x03E0 in 16
    // bits.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(pixel16(out, i % 3, i / 3), mask[i] ? 0u : 0x03E0u) << i;

    ASSERT_TRUE(p.Load("sub\\Enc", 4));
    ASSERT_TRUE(render_picture(&p, &out));
    EXPECT_EQ(pixel32(out, 0, 0), 0xFFF8F8F8u);
    EXPECT_EQ(pixel32(out, 1, 0), 0x0000FF00u);
    // The colour is not blended with the green fill here, although alpha is 128: 0x001F becomes
    // blue 31 << 3 = 0xF8 and the alpha is carried along. Only alpha 0, as in pixel (1, 0), leaves
    // the fill visible.
    EXPECT_EQ(pixel32(out, 0, 1), 0x800000F8u);
    EXPECT_EQ(pixel32(out, 1, 1), 0xFF00F800u);
    p.Free();
}

TEST(PictureEncoder, StoresARepeatedPictureOnce) {
    // A character's frames: 0, 1 and 2 the same, 3 another; the repeats share 0's entry and
    // each loads on its own.
    std::vector<uint8_t> a(2 * 2 * 4, 200), b(2 * 2 * 4, 90);
    PictureImage ims[4];
    ims[0] = {1, 4, -2, 2, 2, 32, PIC_OPAQUE, a.data()};
    ims[1] = ims[0];
    ims[2] = ims[0];
    ims[3] = {1, 4, -2, 2, 2, 32, PIC_OPAQUE, b.data()};
    std::vector<uint8_t> idx1, pic1, one_idx, one_pic;
    std::string error;
    ASSERT_TRUE(encode_pictures(ims, 4, &idx1, &pic1, &error)) << error;
    // The last two frames are one copy of each distinct picture. Equal file sizes show that the
    // two repeats add no bytes to the picture file.
    ASSERT_TRUE(encode_pictures(ims + 2, 2, &one_idx, &one_pic, &error)) << error;
    EXPECT_EQ(pic1.size(), one_pic.size());
    auto entry = [&](int i) {
        int32_t v;
        // Entry i follows the 4-byte count and holds an offset into the picture file.
        std::memcpy(&v, &idx1[4 + 4 * i], 4);
        return v;
    };
    EXPECT_EQ(entry(0), 0);
    EXPECT_EQ(entry(1), 0);
    EXPECT_EQ(entry(2), 0);
    EXPECT_GT(entry(3), 0);
}

TEST(PictureEncoder, RefusesWhatTheFormatCannotHold) {
    std::vector<uint8_t> px(4 * 4, 255), runs;
    int count = 0;
    std::string error;
    PictureImage im;
    im.width = 2;
    im.height = 2;
    im.pixels = px.data();
    im.bits = 16;
    im.type = PIC_ALPHA;
    EXPECT_FALSE(encode_picture_runs(im, &runs, &count, &error));
    im.bits = 32;
    im.width = 0;
    EXPECT_FALSE(encode_picture_runs(im, &runs, &count, &error));
    // The width is made valid again so that the unknown type is the only reason left to refuse.
    im.width = 2;
    im.type = 7;
    EXPECT_FALSE(encode_picture_runs(im, &runs, &count, &error));
    // Three rows of 16384 one-pixel runs do not fit a 16-bit run count.
    std::vector<uint8_t> stripes(32767 * 3 * 4, 0);
    // The step of 2 runs on across the odd row width, so the rows hold 16384, 16383 and 16384 lit
    // pixels. Each is a run of its own, and 49151 exceeds 32767, the largest signed 16-bit value.
    for (int i = 0; i < 32767 * 3; i += 2)
        stripes[i * 4 + 3] = 255;
    im.type = PIC_ALPHA;
    im.width = 32767;
    im.height = 3;
    im.pixels = stripes.data();
    EXPECT_FALSE(encode_picture_runs(im, &runs, &count, &error));
    // The message must name the runs, which shows that the count was refused and not the width,
    // itself at 32767.
    EXPECT_NE(error.find("runs"), std::string::npos);
}
