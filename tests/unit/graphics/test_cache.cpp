// The glyph cache: slot sizing, the size file, eviction by age and the two fatal paths.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "a_lib/a_pic.h"
#include "platform/platform.h"
#include "tests/unit/graphics/graphics_fixture.h"

namespace {

// An 8-bit opaque picture of w x h whose unpacked size is h * (6 + w) bytes.
PictureImage glyph(int w, int h, std::vector<uint8_t>* store) {
    store->assign((size_t)w * h, 0);
    for (size_t i = 0; i < store->size(); ++i)
        (*store)[i] = (uint8_t)(i + w);
    PictureImage im;
    im.width = w;
    im.height = h;
    im.bits = 8;
    im.type = PIC_OPAQUE;
    im.pixels = store->data();
    return im;
}

class CacheTest : public GameFolderTest {
  protected:
    void SetUp() override {
        GameFolderTest::SetUp();
        plat::Options o;
        o.headless = true;
        ASSERT_TRUE(plat::platform_init(o));
    }
    void TearDown() override {
        plat::platform_shutdown();
        GameFolderTest::TearDown();
    }
    // Pictures of 10, 70, 70 and 200 unpacked bytes, with a missing fifth one on request.
    void write_sized_set(const char* base, int with_missing = 0) {
        std::vector<uint8_t> a, b, c, d;
        PictureImage ims[5] = {glyph(4, 1, &a), glyph(64, 1, &b), glyph(64, 1, &c),
                               glyph(94, 2, &d)};
        ims[4].present = 0;
        std::string error;
        ASSERT_TRUE(write_picture_files(base, ims, with_missing ? 5 : 4, &error)) << error;
    }
};

} // namespace

TEST(CacheSlotSize, HalfThePicturesMustBeSmaller) {
    const int32_t sizes[] = {10, 70, 70, 200};
    EXPECT_EQ(choose_slot_size(sizes, 4), 128);
    const int32_t edge[] = {64, 64, 63, 0, 500, 500};
    EXPECT_EQ(choose_slot_size(edge, 6), 128); // strictly smaller: 64 does not fit 64
    const int32_t one[] = {1000};
    EXPECT_EQ(choose_slot_size(one, 1), 64);
}

TEST_F(CacheTest, OpenWritesTheSizeFileAndSizesTheSlots) {
    write_sized_set("font\\f");
    PictureCache cache;
    ASSERT_TRUE(cache.Open("font\\f", 8, 0));
    EXPECT_EQ(cache.count, 4);
    EXPECT_EQ(cache.slot_size, 128); // only 10 is below 64; 10, 70, 70 are below 128
    const int16_t needed[] = {1, 1, 1, 2};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(cache.slots_needed[i], needed[i]) << i;
    EXPECT_EQ(read_host_file(path("font/f.ch1")).size(), 16u);

    // With a missing fifth picture (size 0) the choice drops to 64, and the size file
    // holds 0 for it.
    write_sized_set("font\\f", 1);
    std::filesystem::remove(path("font/f.ch1"));
    ASSERT_TRUE(cache.Open("font\\f", 8, 0));
    EXPECT_EQ(cache.count, 5);
    EXPECT_EQ(cache.slot_size, 64);
    EXPECT_EQ(cache.slots_needed[3], 4);
    EXPECT_EQ(cache.slots_needed[4], 1);
    const std::string ch1 = read_host_file(path("font/f.ch1"));
    ASSERT_EQ(ch1.size(), 20u);
    EXPECT_EQ((uint8_t)ch1[12], 200);
    EXPECT_EQ((uint8_t)ch1[16], 0);

    Picture* p = cache.Fetch(3);
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->data, nullptr);
    EXPECT_EQ(p->owns_data, 0);
    EXPECT_EQ(p->width, 94);
    Surface s;
    s.Create(94, 2, 8);
    s.Clear();
    p->Draw(&s, 0, 0);
    EXPECT_EQ(s.rows[1][93], (uint8_t)(94 + 94 + 93));
    EXPECT_EQ(cache.Fetch(5), nullptr);
    EXPECT_EQ(cache.Fetch(-1), nullptr);
    ASSERT_NE(cache.Fetch(4), nullptr);
    EXPECT_EQ(cache.Fetch(4)->data, nullptr); // no such picture: nothing to draw
    cache.Close();
    EXPECT_EQ(cache.open, 0);
    EXPECT_EQ(cache.Fetch(0), nullptr);
}

TEST_F(CacheTest, SecondFetchReusesAndTheOldestIsEvicted) {
    write_sized_set("g");
    PictureCache cache;
    ASSERT_TRUE(cache.Open("g", 2, 128));
    Picture* first = cache.Fetch(0);
    ASSERT_NE(first, nullptr);
    first->data[6] = 0xEE; // a reload would overwrite this
    EXPECT_EQ(cache.Fetch(0), first);
    EXPECT_EQ(first->data[6], 0xEE);
    const int slot0 = cache.slot_of_picture[0];

    plat::sleep(5);
    ASSERT_NE(cache.Fetch(1), nullptr);
    plat::sleep(5);
    ASSERT_NE(cache.Fetch(2), nullptr);
    EXPECT_EQ(cache.slot_of_picture[0], -1);
    EXPECT_EQ(cache.slot_of_picture[2], slot0);
    EXPECT_NE(cache.slot_of_picture[1], -1);

    // Every slot used in this very millisecond: the fetch waits for the clock to move.
    const uint32_t before = plat::tick_count();
    cache.Fetch(1);
    cache.Fetch(2);
    ASSERT_NE(cache.Fetch(0), nullptr);
    EXPECT_GT(plat::tick_count(), before);

    // A two-slot picture takes both slots and frees both groups it covers.
    plat::sleep(5);
    Picture* big = cache.Fetch(3);
    ASSERT_NE(big, nullptr);
    EXPECT_EQ(cache.slots[0].group_length, 2);
    EXPECT_EQ(cache.slot_of_picture[0], -1);
    EXPECT_EQ(cache.slot_of_picture[1], -1);
    EXPECT_EQ(cache.slot_of_picture[2], -1);
}

TEST_F(CacheTest, StaleSizeFileEndsTheProgramAndIsDeleted) {
    write_sized_set("h");
    {
        // Sizes that claim every picture fits one small slot.
        std::ofstream out(path("h.ch1"), std::ios::binary);
        const char ones[20] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0};
        out.write(ones, 20);
    }
    EXPECT_EXIT(
        {
            PictureCache cache;
            cache.Open("h", 4, 64);
            cache.Fetch(3);
        },
        ::testing::ExitedWithCode(1), "Cache Index Error !!");
    EXPECT_FALSE(host_file_exists(path("h.ch1")));
    // The next start rebuilds the size file and works.
    PictureCache cache;
    ASSERT_TRUE(cache.Open("h", 4, 64));
    EXPECT_EQ(cache.slots_needed[3], 4);
    ASSERT_NE(cache.Fetch(3), nullptr);
    EXPECT_NE(cache.Fetch(3)->data, nullptr);
}

TEST_F(CacheTest, PictureLargerThanTheWholeCacheIsFatal) {
    write_sized_set("k");
    EXPECT_EXIT(
        {
            PictureCache cache;
            cache.Open("k", 1, 128);
        },
        ::testing::ExitedWithCode(1), "cache too small");
}

TEST_F(CacheTest, DamagedSizeFileIsRebuilt) {
    write_sized_set("m");
    {
        std::ofstream out(path("m.ch1"), std::ios::binary);
        out.write("\x01\x00", 2); // short
    }
    PictureCache cache;
    ASSERT_TRUE(cache.Open("m", 8, 0));
    EXPECT_EQ(cache.slot_size, 128);
    EXPECT_EQ(read_host_file(path("m.ch1")).size(), 16u);
}

// Without a running platform the clock stands still; a full cache must still serve.
class StoppedClockCacheTest : public GameFolderTest {};

TEST_F(StoppedClockCacheTest, FetchDoesNotWaitForeverForTheClock) {
    std::vector<uint8_t> a, b;
    PictureImage ims[2] = {glyph(4, 1, &a), glyph(5, 1, &b)};
    std::string error;
    ASSERT_TRUE(write_picture_files("s", ims, 2, &error)) << error;
    PictureCache cache;
    ASSERT_TRUE(cache.Open("s", 1, 64));
    ASSERT_NE(cache.Fetch(0), nullptr);
    Picture* p = cache.Fetch(1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->width, 5);
    EXPECT_EQ(cache.slot_of_picture[0], -1);
}
