// Slot files: the record and a stand-alone bitmap of the thumbnail, written whole or not
// at all, read back the right way up; damaged files are empty slots; the quick-save
// series takes the lowest free number and never makes the save folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "a_lib/a_file.h"
#include "game/state/save_record.h"
#include "game/state/slot_file.h"
#include "tests/unit/state/state_test_util.h"

namespace fs = std::filesystem;

namespace {

// Gives each test a scratch file root without a save folder, a known current_save_record and a
// 32-bit thumbnail whose rows can be told apart. Tests write through the slot functions, then
// inspect the result through the host file system or read it back into a SlotEntry.
class SlotFile : public ::testing::Test {
  protected:
    void SetUp() override {
        // Comes first because writing a slot takes the save time from the platform clock and adds
        // a line to the trace.
        use_headless_clock();
        root = make_scratch_root("slot");
        // The record is a global that an earlier test may have changed. Zeroing it also gives slot
        // number 0, which the test without a save folder relies on.
        std::memset(&current_save_record, 0, sizeof current_save_record);
        std::strcpy(current_save_record.background_path, "interface\\bg\\bg_a01ar");
        std::strcpy(current_save_record.script_path, "MACRO\\big5\\PR_01.CPP");
        current_save_record.local_registers[51] = 104;
        current_save_record.play_time = 3600;
        make_thumbnail(&thumb, THUMBNAIL_WIDTH, THUMBNAIL_HEIGHT, 32);
    }
    void TearDown() override {
        set_file_root("");
        fs::remove_all(root);
    }
    // Every pixel different, so a row out of place or upside down shows.
    static void make_thumbnail(Surface* s, int w, int h, int bits) {
        // A failed ASSERT returns from this helper alone, which is why the helper has to return
        // void; the test calling it goes on.
        ASSERT_TRUE(s->Create(w, h, bits));
        // Row y starts with y * 131 modulo 256: 0, 131, 6 and so on. As 131 is odd, the first 256
        // rows all start differently. x * 7 repeats after 256 bytes, and the x >> 8 term shifts
        // each such stretch.
        for (int y = 0; y < h; y++)
            for (int x = 0; x < s->pitch; x++)
                s->rows[y][x] = static_cast<uint8_t>(x * 7 + y * 131 + (x >> 8) * 3);
    }
    static bool same_pixels(const Surface& a, const Surface& b) {
        if (a.width != b.width || a.height != b.height || a.bits != b.bits) return false;
        // Just the bytes that hold pixels are compared. A 24-bit row 201 wide has 603 of them, and
        // the padding up to the pitch may differ.
        const int row = a.width * a.bits / 8;
        for (int y = 0; y < a.height; y++)
            if (std::memcmp(a.rows[y], b.rows[y], static_cast<size_t>(row))) return false;
        return true;
    }
    std::string host(const char* name) const { return root + "/save/" + name; }
    std::vector<std::string> save_folder() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(root + "/save"))
            names.push_back(e.path().filename().string());
        // A directory iterator gives no fixed order, so the names are sorted before they are
        // compared with a list.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::string root;
    Surface thumb;
};

// Does not check the length: at + 4 has to lie inside the string, so the caller asserts the file
// size first.
uint32_t le32(const std::string& b, int at) {
    return get_le32(reinterpret_cast<const uint8_t*>(b.data()) + at);
}

TEST_F(SlotFile, WriteThenReadGivesBackTheRecordAndThePixelsTheRightWayUp) {
    // The slot number in the record chooses the file name, here 7.sav.
    current_save_record.slot_number = 7;
    ASSERT_EQ(write_slot_file(thumb), 1); // makes the folder "save"
    const std::string file = read_host_file(host("7.sav"));
    // Later checks index up to the end of the file, so a wrong size has to stop the test. The size
    // is 5062 for the record, 54 for the bitmap headers and 120000 for the pixels.
    ASSERT_EQ(file.size(), static_cast<size_t>(SLOT_FILE_SIZE));
    EXPECT_EQ(save_folder(), std::vector<std::string>{"7.sav"}); // no temporary left

    // The record as it stands, save time included (set by the writer, seconds stored).
    std::vector<uint8_t> record(SAVE_RECORD_SIZE);
    // Encoded after the write, because the writer puts the save time into current_save_record;
    // bytes taken earlier would not match.
    encode_record(current_save_record, record.data());
    EXPECT_EQ(0, std::memcmp(file.data(), record.data(), record.size()));
    EXPECT_GE(current_save_record.save_time.year, 2024);
    EXPECT_GE(current_save_record.save_time.month, 1);

    // A stand-alone bitmap from offset 5062, bottom row first.
    EXPECT_EQ(file.substr(5062, 2), "BM");
    // The bitmap counts from its own start, not from the start of the slot file: its size is 54 +
    // 120000 = 120054 and its pixels begin at 54, which is 5116 in the file. The pixel size is 200
    // * 4 * 150 = 120000.
    const struct {
        int at;
        uint32_t value;
    } header[] = {{5064, 120054}, {5068, 0}, {5072, 54},     {5076, 40}, {5080, 200},
                  {5084, 150},    {5092, 0}, {5096, 120000}, {5100, 0},  {5112, 0}};
    for (const auto& h : header)
        EXPECT_EQ(le32(file, h.at), h.value) << "offset " << h.at;
    EXPECT_EQ(get_le16(reinterpret_cast<const uint8_t*>(file.data()) + 5088), 1);  // planes
    EXPECT_EQ(get_le16(reinterpret_cast<const uint8_t*>(file.data()) + 5090), 32); // bits
    // The first stored row is the picture's last, 149, and the final 800 bytes are row 0; a writer
    // that kept the surface's row order would fail both checks.
    EXPECT_EQ(0, std::memcmp(file.data() + 5116, thumb.rows[149], 800));
    EXPECT_EQ(0, std::memcmp(file.data() + SLOT_FILE_SIZE - 800, thumb.rows[0], 800));

    SlotEntry entry;
    SlotReadReport report;
    ASSERT_EQ(read_slot_file("save\\7.sav", &entry, &report), 1);
    EXPECT_EQ(report.pixel_bytes_read, 120000);
    std::vector<uint8_t> back(SAVE_RECORD_SIZE);
    encode_record(entry.record, back.data());
    EXPECT_TRUE(back == record);
    EXPECT_TRUE(same_pixels(entry.thumbnail, thumb));

    // Writing again replaces the file whole.
    current_save_record.play_time = 7200;
    // The existing 7.sav has to be replaced without error, and again no other file may stay in the
    // folder.
    ASSERT_EQ(write_slot_file(thumb), 1);
    ASSERT_EQ(read_slot_file("save\\7.sav", &entry), 1);
    EXPECT_EQ(entry.record.play_time, 7200u);
    EXPECT_EQ(save_folder(), std::vector<std::string>{"7.sav"});
}

// Thumbnails of other sizes and depths: rows padded to 4 bytes, an 8-bit palette skipped.
TEST_F(SlotFile, OtherThumbnailSizesAndDepthsComeBack) {
    // The sizes cover different row paddings: 201 * 3 = 603 bytes become 604, 3 become 4 and 17 *
    // 2 = 34 become 36, while a 32-bit row needs none. The last case is also far larger than the
    // usual thumbnail.
    const struct {
        int w, h, bits;
    } cases[] = {{201, 3, 24}, {3, 5, 8}, {17, 2, 16}, {800, 600, 32}};
    for (const auto& c : cases) {
        Surface s;
        make_thumbnail(&s, c.w, c.h, c.bits);
        std::vector<uint8_t> bytes;
        // This round trip stays in memory, so neither the file layer nor the temporary file takes
        // part.
        encode_slot_file(current_save_record, s, &bytes);
        SlotEntry entry;
        ASSERT_EQ(read_slot_bytes(bytes.data(), static_cast<int>(bytes.size()), &entry, nullptr), 1)
            << c.w << "x" << c.h << "x" << c.bits;
        EXPECT_TRUE(same_pixels(entry.thumbnail, s)) << c.w << "x" << c.h << "x" << c.bits;
    }
}

// A file that does not hold the record and both headers, or whose thumbnail the surfaces
// cannot hold, is an empty slot, whatever the entry held before.
TEST_F(SlotFile, DamagedFilesAreEmptySlots) {
    std::vector<uint8_t> good;
    encode_slot_file(current_save_record, thumb, &good);
    // Each changed copy differs from a good file in one header field, so the expected result can
    // be tied to that field.
    auto with32 = [&](int at, uint32_t v) {
        std::vector<uint8_t> b = good;
        put_le32(b.data() + at, v);
        return b;
    };
    auto with16 = [&](int at, uint16_t v) {
        std::vector<uint8_t> b = good;
        put_le16(b.data() + at, v);
        return b;
    };
    std::mt19937 rng(5);
    std::vector<uint8_t> garbage(SLOT_FILE_SIZE);
    for (uint8_t& x : garbage)
        x = static_cast<uint8_t>(rng());
    // The cuts fall on the limits: 5061 is one byte short of the record, 5062 holds the record but
    // no header, and 5115 is one byte short of both headers. In the header, 5076 is the header
    // size, 5080 the width, 5084 the height and 5090 the 16-bit bit count. A negative height,
    // which in a bitmap means top row first, is refused as a bad size.
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        SlotReadResult result;
    } cases[] = {
        {"empty", {}, SLOT_SHORT_RECORD},
        {"cut in the record", std::vector<uint8_t>(good.begin(), good.begin() + 5061),
         SLOT_SHORT_RECORD},
        {"record only", std::vector<uint8_t>(good.begin(), good.begin() + 5062),
         SLOT_SHORT_HEADERS},
        {"cut in the headers", std::vector<uint8_t>(good.begin(), good.begin() + 5115),
         SLOT_SHORT_HEADERS},
        {"garbage", garbage, SLOT_NOT_BITMAP},
        {"another header size", with32(5076, 12), SLOT_NOT_BITMAP},
        {"width 0", with32(5080, 0), SLOT_BAD_SIZE},
        {"width 100000", with32(5080, 100000), SLOT_BAD_SIZE},
        {"height 10^9", with32(5084, 1000000000), SLOT_BAD_SIZE},
        {"height -150", with32(5084, static_cast<uint32_t>(-150)), SLOT_BAD_SIZE},
        {"bit count 7", with16(5090, 7), SLOT_BAD_DEPTH},
        {"bit count 64", with16(5090, 64), SLOT_BAD_DEPTH},
    };
    for (const auto& c : cases) {
        write_host_file(host("3.sav"), std::string(c.bytes.begin(), c.bytes.end()));
        SlotEntry entry;
        // The entry starts out filled, so the checks below show that a failed read clears both the
        // record and the thumbnail and does not leave an older slot on view.
        std::strcpy(entry.record.background_path, "left over");
        entry.thumbnail.Create(4, 4, 32);
        SlotReadReport report;
        EXPECT_EQ(read_slot_file("save\\3.sav", &entry, &report), 0) << c.what;
        EXPECT_EQ(report.result, c.result) << c.what;
        EXPECT_EQ(entry.record.background_path[0], 0) << c.what;
        EXPECT_EQ(entry.thumbnail.pixels, nullptr) << c.what;
    }
    SlotEntry entry;
    SlotReadReport report;
    EXPECT_EQ(read_slot_file("save\\none.sav", &entry, &report), 0);
    // An absent file has its own result, apart from an empty one, which counts as a short record.
    EXPECT_EQ(report.result, SLOT_MISSING);
}

// Past the headers the file is read as far as it goes: pixel rows cut short leave the rest
// of the thumbnail black, bytes after the pixels are not looked at.
TEST_F(SlotFile, PixelRowsAreReadAsFarAsTheyGo) {
    std::vector<uint8_t> good;
    encode_slot_file(current_save_record, thumb, &good);
    // Keeps ten full rows of 800 bytes and three bytes of the eleventh. With the bottom row first,
    // rows 149 to 140 are whole and row 139 has its first three bytes.
    std::vector<uint8_t> cut(good.begin(), good.begin() + SLOT_HEADERS_END + 800 * 10 + 3);
    SlotEntry entry;
    SlotReadReport report;
    ASSERT_EQ(read_slot_bytes(cut.data(), static_cast<int>(cut.size()), &entry, &report), 1);
    EXPECT_EQ(report.pixel_bytes_read, 8003);
    EXPECT_EQ(0, std::memcmp(entry.thumbnail.rows[140], thumb.rows[140], 800)); // 10 rows
    EXPECT_EQ(0, std::memcmp(entry.thumbnail.rows[139], thumb.rows[139], 3));
    // The first byte past the cut, in the middle of a row, has to be zero, not left undefined.
    EXPECT_EQ(entry.thumbnail.rows[139][3], 0);
    EXPECT_EQ(entry.thumbnail.rows[0][0], 0);
    std::vector<uint8_t> longer = good;
    longer.resize(good.size() + 5000, 0xEE);
    // The entry still holds the cut thumbnail, so this read also has to replace it completely.
    ASSERT_EQ(read_slot_bytes(longer.data(), static_cast<int>(longer.size()), &entry, &report), 1);
    EXPECT_TRUE(same_pixels(entry.thumbnail, thumb));
}

TEST_F(SlotFile, QuickSavesTakeTheLowestFreeNumber) {
    // Made by hand, because a quick save does not create the folder.
    fs::create_directories(root + "/save");
    for (const char* n : {"1.qsv", "2.qsv", "4.qsv"})
        write_host_file(host(n), "old");
    // With 1, 2 and 4 present the first gap is 3. The result is the number used, and it is stored
    // in the saved record as well. The next save finds 1 to 4 taken and gets 5.
    EXPECT_EQ(write_quick_save_file(thumb), 3);
    SlotEntry entry;
    ASSERT_EQ(read_slot_file("save\\3.qsv", &entry), 1);
    EXPECT_EQ(entry.record.slot_number, 3);
    EXPECT_EQ(read_host_file(host("4.qsv")), "old");
    EXPECT_EQ(write_quick_save_file(thumb), 5);

    // All 99 in use: nothing written, the record unchanged.
    for (int n = 1; n <= 99; n++)
        if (!fs::exists(host((std::to_string(n) + ".qsv").c_str())))
            write_host_file(host((std::to_string(n) + ".qsv").c_str()), "old");
    current_save_record.slot_number = 5;
    // 0 means that no number is free; it cannot be mistaken for a slot, as the series starts at 1.
    EXPECT_EQ(next_quick_save_number(), 0);
    EXPECT_EQ(write_quick_save_file(thumb), 0);
    // Neither a hundredth file nor a left-over temporary one may appear.
    EXPECT_EQ(save_folder().size(), 99u);
    EXPECT_EQ(current_save_record.slot_number, 5);

    // The series goes, the regular slots stay.
    write_host_file(host("1.sav"), "slot");
    // Both kinds share the folder and even the number 1, so the deletion has to go by the
    // extension.
    delete_quick_saves();
    EXPECT_EQ(save_folder(), std::vector<std::string>{"1.sav"});
}

// Without the folder the save reports 0, the same as for a full series, and the record must not
// keep a number that no file has.
TEST_F(SlotFile, AQuickSaveDoesNotMakeTheSaveFolder) {
    EXPECT_EQ(write_quick_save_file(thumb), 0);
    EXPECT_FALSE(fs::exists(root + "/save"));
    EXPECT_EQ(current_save_record.slot_number, 0);
}

TEST_F(SlotFile, ALoadTakesTheEntryIntoTheLoadBuffer) {
    current_save_record.slot_number = 2;
    ASSERT_EQ(write_slot_file(thumb), 1);
    SlotEntry entry;
    ASSERT_EQ(read_slot_file("save\\2.sav", &entry), 1);
    // Emptied first, so that the values checked below must come from the entry.
    std::memset(&load_buffer, 0, sizeof load_buffer);
    take_into_load_buffer(entry, "save\\2.sav");
    EXPECT_STREQ(load_buffer.background_path, "interface\\bg\\bg_a01ar");
    EXPECT_EQ(load_buffer.slot_number, 2);
    EXPECT_EQ(load_buffer.play_time, 3600u);
    const std::string trace = read_host_file(state_trace_path());
    // The trace is shared by all tests of the run, so the lines are searched for anywhere in it.
    // The one for the load carries the path handed to take_into_load_buffer.
    EXPECT_NE(trace.find(" save save\\2.sav\n"), std::string::npos) << trace;
    EXPECT_NE(trace.find(" load save\\2.sav\n"), std::string::npos) << trace;
}

} // namespace
