#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "a_lib/a_file.h"
#include "game/state/content_tables.h"
#include "game/state/flag_store.h"
#include "game/state/system_data.h"
#include "platform/platform.h"
#include "tests/unit/state/state_test_util.h"

namespace {

class SystemData : public ::testing::Test {
  protected:
    void SetUp() override {
        use_headless_clock();
        root = make_scratch_root("sys");
        path = root + "/save/sys.ini";
    }
    void TearDown() override {
        set_file_root("");
        std::filesystem::remove_all(root);
    }
    std::vector<uint8_t> encoded() {
        std::vector<uint8_t> b(SYSTEM_DATA_SIZE);
        encode_system_data(b.data());
        return b;
    }
    std::string root, path;
};

uint16_t le16(const std::string& b, int at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1])
                                                                   << 8);
}

TEST_F(SystemData, FirstStartCreatesTheFileWithTheCreationValues) {
    set_flag("SF_GAME_START", 1); // left over from before: a new file means windowed
    load_system_data();
    std::string file = read_host_file(path);
    ASSERT_EQ(file.size(), static_cast<size_t>(SYSTEM_DATA_SIZE));
    // Offsets 0 ... 23: the option settings.
    const int creation[] = {0, 0, 2, 30, 40, 20, 50, 2, 1};
    for (int i = 0; i < 9; i++)
        EXPECT_EQ(le16(file, 2 * i), creation[i]) << "offset " << 2 * i;
    EXPECT_EQ(file[18], 1); // mark read text
    EXPECT_EQ(file[19], 0); // skip unread
    EXPECT_EQ(le16(file, 20), 0);
    EXPECT_EQ(le16(file, 22), 1);
    for (size_t i = 24; i < file.size(); i++)
        ASSERT_EQ(file[i], 0) << "offset " << i;
    EXPECT_EQ(get_flag("SF_GAME_START"), 0);
    EXPECT_EQ(option_settings.music_volume, 20);
    EXPECT_EQ(screen_selector, 0);
}

TEST_F(SystemData, FieldsSitAtTheirOffsets) {
    reset_system_data();
    option_settings.auto_quick_save = 0x0203;
    tips_opened[0] = 0x11;
    tips_met[TIPS_COUNT - 1] = 0x12;
    flag_values(TABLE_SR)[0] = 0x01020304;
    flag_values(TABLE_SR)[SR_COUNT - 1] = -2;
    flag_values(TABLE_SF)[0] = 0x21;
    picture_seen_marks[0] = 0x31;
    music_heard_marks[0] = 0x32;
    album_unlocked_marks[0] = 0x33;
    album_viewed_marks[ALBUM_VIEWED_COUNT - 1] = 0x34;
    total_play_seconds = 0xA1B2C3D4;
    chosen_marks[0] = 0x35;
    title_seen_marks[TITLE_COUNT - 1] = 0x36;
    read_table[0] = 0x37;
    read_table[READ_TABLE_SIZE - 1] = 0x38;
    std::vector<uint8_t> b = encoded();
    struct Case {
        int offset;
        uint8_t byte;
    } cases[] = {
        {22, 0x03},   {23, 0x02},   {24, 0x11},   {243, 0x12},    {244, 0x04},
        {247, 0x01},  {372, 0xFE},  {375, 0xFF},  {376, 0x21},    {788, 0x31},
        {1424, 0x32}, {1461, 0x33}, {1701, 0x34}, {1702, 0xD4},   {1705, 0xA1},
        {1706, 0x35}, {2136, 0x36}, {2137, 0x37}, {310136, 0x38},
    };
    for (const Case& c : cases)
        EXPECT_EQ(b[c.offset], c.byte) << "offset " << c.offset;
}

TEST_F(SystemData, RoundTripKeepsLineEndAndEndOfFileBytes) {
    reset_system_data();
    // Bytes a text-mode reader would turn or stop at: CR, LF, ^Z.
    option_settings.window_offset_x = 0x0A0D;
    flag_values(TABLE_SR)[5] = 0x1A0D0A1A;
    flag_values(TABLE_SF)[SF_COUNT - 1] = 0x0D0A;
    total_play_seconds = 0x1A1A0D0A;
    for (int i = 0; i < READ_TABLE_SIZE; i += 3)
        read_table[i] = "\x0D\x0A\x1A"[i % 9 / 3];
    tips_met[7] = 0x1A;
    play_time_mark = plat::tick_count();
    ASSERT_EQ(save_system_data(), 1);
    std::vector<uint8_t> before = encoded();
    std::string file = read_host_file(path);
    ASSERT_EQ(file.size(), static_cast<size_t>(SYSTEM_DATA_SIZE));
    EXPECT_EQ(0, std::memcmp(file.data(), before.data(), before.size()));

    reset_system_data();
    load_system_data();
    std::vector<uint8_t> after = encoded();
    // The album marks are derived and recomputed after a load; all else comes back as is.
    std::memcpy(after.data() + 1461, before.data() + 1461, ALBUM_COUNT);
    EXPECT_TRUE(before == after);
    EXPECT_EQ(total_play_seconds, 0x1A1A0D0Au);
}

TEST_F(SystemData, SavingTwiceAddsTheRunsSecondsOnce) {
    load_system_data(); // creates the file, total 0
    total_play_seconds = 100;
    uint32_t start = plat::tick_count();
    play_time_mark = start;
    plat::sleep(2500);
    EXPECT_EQ(play_time_seconds_now(), 102u);
    ASSERT_EQ(save_system_data(), 1);
    EXPECT_EQ(total_play_seconds, 102u);
    plat::sleep(700); // with the half second left over: one more whole second
    EXPECT_EQ(play_time_seconds_now(), 103u);
    ASSERT_EQ(save_system_data(), 1);
    EXPECT_EQ(total_play_seconds, 103u);
    ASSERT_EQ(save_system_data(), 1);
    EXPECT_EQ(total_play_seconds, 103u);
    EXPECT_EQ(play_time_mark, start + 3000);
    std::string file = read_host_file(path);
    EXPECT_EQ(static_cast<uint8_t>(file[1702]), 103);
}

TEST_F(SystemData, AShortFileIsReadAsFarAsItGoes) {
    // 23 bytes: every option but the last, whose second byte is missing.
    std::string bytes(23, '\0');
    bytes[0] = 5;  // window offset x
    bytes[6] = 77; // voice volume
    bytes[18] = 1; // mark read text
    bytes[22] = 3; // half of the automatic quick save
    write_host_file(path, bytes);
    reset_system_data(); // values from before the load must not survive it
    std::memset(read_table, 1, READ_TABLE_SIZE);
    load_system_data();
    EXPECT_EQ(option_settings.window_offset_x, 5);
    EXPECT_EQ(option_settings.voice_volume, 77);
    EXPECT_EQ(option_settings.mark_read_text, 1);
    // The field cut by the end takes the byte that is there; its missing byte is 0.
    EXPECT_EQ(option_settings.auto_quick_save, 3);
    EXPECT_EQ(read_count(0), 0);
    EXPECT_EQ(read_host_file(path), bytes); // a present file is not rewritten by loading

    // Ending inside the tips: the bytes that are there arrive, the rest stays zero.
    bytes.assign(30, '\x01');
    reset_system_data();
    decode_system_data(reinterpret_cast<const uint8_t*>(bytes.data()),
                       static_cast<int>(bytes.size()));
    EXPECT_EQ(tips_opened[5], 1);
    EXPECT_EQ(tips_opened[6], 0);
    EXPECT_EQ(get_flag("SR_GAME_COUNT"), 0);

    // A register cut after three bytes: those three, high byte 0, whatever it held before.
    bytes.assign(244 + 3, '\0');
    bytes[244] = 0x11;
    bytes[245] = 0x22;
    bytes[246] = 0x33;
    reset_system_data();
    flag_values(TABLE_SR)[0] = -1;
    decode_system_data(reinterpret_cast<const uint8_t*>(bytes.data()),
                       static_cast<int>(bytes.size()));
    EXPECT_EQ(flag_values(TABLE_SR)[0], 0x332211);
    EXPECT_EQ(option_settings.auto_quick_save, 0); // present in the file as 0
}

TEST_F(SystemData, AFailedWriteKeepsTheOldFile) {
    load_system_data();
    std::string old = read_host_file(path);
    // A folder where the file should be: the write cannot replace it. The failure goes to
    // the log, which lies where the game writes (the game folder here).
    set_file_root((root + "/blocked").c_str());
    write_host_file(root + "/blocked/save/sys.ini/keep", "x");
    EXPECT_EQ(save_system_data(), 0);
    EXPECT_EQ(read_host_file(root + "/blocked/save/sys.ini/keep"), "x");
    EXPECT_NE(read_host_file(root + "/blocked/log.txt").find("cannot write"), std::string::npos);
    set_file_root(root.c_str());
    EXPECT_EQ(read_host_file(path), old);
}

} // namespace
