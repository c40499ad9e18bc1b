// The save record's layout: every field at its offset, every byte through the codec and
// back, the embedded records on their own, and the replaced words of the flag blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "game/state/flag_store.h"
#include "game/state/save_record.h"

namespace {

// A fixed seed gives the same bytes on each run, so a failure can be repeated. Each byte is the
// low byte of one generator output.
std::vector<uint8_t> random_bytes(int n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<uint8_t> b(static_cast<size_t>(n));
    for (uint8_t& x : b)
        x = static_cast<uint8_t>(rng());
    return b;
}

// Puts the value together low byte first: the bytes 63 01 give 0x0163. width may be at most 4, and
// the caller keeps at + width inside the vector.
uint32_t le(const std::vector<uint8_t>& b, int at, int width) {
    uint32_t v = 0;
    for (int i = 0; i < width; i++)
        v |= static_cast<uint32_t>(b[at + i]) << (8 * i);
    return v;
}

TEST(SaveRecord, FieldsSitAtTheirOffsets) {
    static SaveRecord r; // zero
    r.slot_number = 0x0163;
    std::strcpy(r.background_path, "interface\\bg\\bg_a01ar");
    std::strcpy(r.script_path, "S");
    std::strcpy(r.music_name, "M");
    std::strcpy(r.speaker_name, "N");
    r.window_style = 0x0102;
    r.month = 12;
    r.day = 31;
    // Negative values test the stored width: -1 in a 16-bit field has to come out as 0xFFFF, and
    // the layer's x of -180 in 32 bits as 0xFFFFFF4C.
    r.choice_cursor = -1;
    r.choice_count = 4;
    r.choice_width = 0x01020304;
    r.resume_line = 0xBEEF;
    r.layer_order[2] = 0x0201;
    r.last_flag_index = 0x0A0B;
    r.last_flag_kind = 3;
    r.filter_colour = 0x80FF0000u;
    r.fade_colour = 0xFF000001u;
    r.music_volume = 20;
    r.local_registers[0] = 0x11;
    // The last elements pin the lengths of the flag blocks: registers start at 296, so number 51
    // is at 296 + 4 * 51 = 500, and flag 88 is at 504 + 4 * 88 = 856.
    r.local_registers[LR_COUNT - 1] = 104;
    r.local_flags[0] = 0x22;
    r.local_flags[LF_COUNT - 1] = 0x23;
    r.filter_on = 0x31;
    r.save_point_set = 0x39;
    r.effects[0].kind = 0x41;
    r.effects[1].active = 0x42;
    r.effects[1].p[4] = 0x4344;
    r.clock.hour = 0x51;
    r.clock.on = 0x52;
    r.quake.shake[0] = 0x61;
    r.quake.remaining = 0x6263;
    r.quake.quake_wait = 0x64;
    std::strcpy(r.choice_rows[0], "A");
    std::strcpy(r.choice_rows[3], "D");
    r.layers[0].x = -180;
    r.layers[2].blink_timer = 0x71727374;
    std::strcpy(r.layers[2].name, "ka01");
    r.background_step.kind = 3;
    r.background_step.current_step = 0x81;
    std::strcpy(r.message_lines[0].name, "L");
    std::strcpy(r.message_lines[3].display_text, "T");
    r.message_lines[3].new_row = 0x91;
    std::strcpy(r.keyword_spots[0].text, "K");
    r.keyword_spots[11].tip = -1;
    r.keyword_spots[11].alignment = 0xA1;
    r.play_time = 0xC0C1C2C3u;
    r.save_time = {2026, 12, 1, 21, 13, 14, 59};

    std::vector<uint8_t> b(SAVE_RECORD_SIZE);
    encode_record(r, b.data());
    struct Case {
        int offset, width;
        uint32_t value;
    } cases[] = {
        {0, 2, 0x0163},
        {2, 1, 'i'},
        {22, 1, 'r'},
        {23, 1, 0},
        {66, 1, 'S'},
        {130, 1, 'M'},
        {194, 1, 'N'},
        {258, 2, 0x0102},
        {260, 2, 12},
        {262, 2, 31},
        {264, 2, 0xFFFF},
        {266, 2, 4},
        {268, 4, 0x01020304},
        {272, 2, 0xBEEF},
        {278, 2, 0x0201},
        {280, 2, 0x0A0B},
        {282, 2, 3},
        {284, 4, 0x80FF0000u},
        {288, 4, 0xFF000001u},
        {292, 4, 20},
        {296, 4, 0x11},
        {500, 4, 104},
        {504, 4, 0x22},
        {856, 4, 0x23},
        {860, 1, 0x31},
        {868, 1, 0x39},
        {869, 4, 0x41},
        {894 + 16, 2, 0x4344},
        {894 + 24, 1, 0x42},
        {919, 2, 0x51},
        {925, 1, 0x52},
        {926, 2, 0x61},
        {926 + 26, 2, 0x6263},
        {954, 1, 0x64},
        {955, 1, 'A'},
        {955 + 384, 1, 'D'},
        {1467, 4, 0xFFFFFF4Cu},
        {1467 + 222 + 43, 4, 0x71727374},
        {1467 + 222 + 47, 1, 'k'},
        {1800, 4, 3},
        {1840, 4, 0x81},
        {1844, 1, 'L'},
        {1844 + 3 * 659 + 64, 1, 'T'},
        {1844 + 3 * 659 + 658, 1, 0x91},
        {4480, 1, 'K'},
        {4480 + 11 * 47 + 40, 2, 0xFFFF},
        {4480 + 11 * 47 + 46, 1, 0xA1},
        {5044, 4, 0xC0C1C2C3u},
        {5048, 2, 2026},
        {5050, 2, 12},
        {5052, 2, 1},
        {5054, 2, 21},
        {5060, 2, 59},
    };
    // The offset in the message names the field that moved; when one field changes size, each
    // later case fails as well.
    for (const Case& c : cases)
        EXPECT_EQ(le(b, c.offset, c.width), c.value) << "offset " << c.offset;
}

// Every byte is a field, reserved bytes included: any 5062 bytes come back unchanged, and
// a text field filled to its last byte still reads as a terminated string.
TEST(SaveRecord, AnyBytesComeBackThroughTheCodec) {
    // Random text fields may hold bytes after a NUL, and these have to survive too, so the codec
    // must copy a text field whole and not stop at its terminator.
    for (unsigned seed : {1u, 2u, 3u}) {
        std::vector<uint8_t> in = random_bytes(SAVE_RECORD_SIZE, seed);
        std::memset(in.data() + 2, 'x', 64); // the background path, no NUL in its field
        // One record serves all three seeds, so a field that decoding left out would keep the
        // value of the seed before and fail the comparison.
        static SaveRecord r;
        decode_record(in.data(), &r);
        // The field has 64 bytes in the file but one more in memory, which keeps room for the
        // terminator when all 64 are used.
        EXPECT_EQ(std::strlen(r.background_path), 64u);
        EXPECT_EQ(r.script_path[64], 0);
        std::vector<uint8_t> out(SAVE_RECORD_SIZE);
        encode_record(r, out.data());
        EXPECT_TRUE(in == out) << "seed " << seed;
    }
}

// Each embedded record on its own, as the scene and play modules convert them: size, one
// field at its offset, and every byte back.
TEST(SaveRecord, EmbeddedRecordsHaveTheirOwnCodecs) {
    std::vector<uint8_t> b;
    // record is a generic parameter, so its type selects the matching overload of decode_record
    // and encode_record. The size serves as the seed too, which gives records of different sizes
    // different bytes.
    auto check = [&](const char* what, int size, auto record, auto field_of, int offset,
                     int width) {
        b = random_bytes(size, static_cast<unsigned>(size));
        decode_record(b.data(), &record);
        // The 16-bit fields are cast to uint16_t by field_of first. Without that a negative one
        // would widen to 0xFFFFxxxx and never equal the two bytes that le reads.
        EXPECT_EQ(static_cast<uint32_t>(field_of(record)), le(b, offset, width)) << what;
        std::vector<uint8_t> out(static_cast<size_t>(size), 0);
        encode_record(record, out.data());
        EXPECT_TRUE(out == b) << what;
    };
    // Offset 43 is the same blink timer that the layout test finds at 1467 + 222 + 43 inside the
    // third layer.
    check(
        "layer", SAVED_LAYER_SIZE, SavedLayer{},
        [](const SavedLayer& r) { return static_cast<uint32_t>(r.blink_timer); }, 43, 4);
    check(
        "background step", SAVED_BACKGROUND_STEP_SIZE, SavedBackgroundStep{},
        [](const SavedBackgroundStep& r) { return static_cast<uint32_t>(r.total_steps); }, 36, 4);
    // The flag fills bytes 22 and 23, right before the active byte at 24 that ends the 25-byte
    // record.
    check(
        "effect", SAVED_EFFECT_SIZE, SavedEffect{},
        [](const SavedEffect& r) { return static_cast<uint16_t>(r.flag); }, 22, 2);
    check(
        "clock", SAVED_CLOCK_SIZE, SavedClock{},
        [](const SavedClock& r) { return static_cast<uint16_t>(r.counter); }, 4, 2);
    check(
        "quake", SAVED_QUAKE_SIZE, SavedQuake{},
        [](const SavedQuake& r) { return static_cast<uint16_t>(r.position); }, 18, 2);
    check(
        "message line", SAVED_MESSAGE_LINE_SIZE, SavedMessageLine{},
        [](const SavedMessageLine& r) { return r.colour; }, 652, 4);
    check(
        "keyword spot", SAVED_KEYWORD_SPOT_SIZE, SavedKeywordSpot{},
        [](const SavedKeywordSpot& r) { return static_cast<uint32_t>(r.row); }, 42, 4);
}

// Four words of the flag blocks do not carry their flag's value into the record: three hold the
// script link and one a fixed marker. The names are checked first, since the constants are row
// numbers and would silently hit other flags if the tables were reordered.
TEST(SaveRecord, TheFourReplacedWordsOfTheFlagBlocks) {
    EXPECT_STREQ(flag_name(TABLE_LR, SAVED_LR_CHOICE_TABLE_CURSOR), "LR_M02");
    EXPECT_STREQ(flag_name(TABLE_LR, SAVED_LR_MARKER), "LR_MAX");
    EXPECT_STREQ(flag_name(TABLE_LF, SAVED_LF_CONTINUED_SCRIPT), "LF_14");
    EXPECT_STREQ(flag_name(TABLE_LF, SAVED_LF_PREVIOUS_LINE_COUNT), "LF_15");

    reset_locals();
    set_flag("LR_P00", 7);
    // This value is expected to be lost: the record stores the link's cursor in its place.
    set_flag("LR_M02", 99);
    set_flag("LF_T00", -5);
    set_flag("LF_MAX", 3);
    last_lookup() = {TABLE_LF, 12};
    static SaveRecord r;
    store_flag_blocks(&r, SavedScriptLink{-2, 1, 345});
    EXPECT_EQ(r.local_registers[0], 7);
    EXPECT_EQ(r.local_registers[25], -2); // the cursor, sign-extended
    // The marker 104 is written by store_flag_blocks itself; neither a flag nor the link supplies
    // it here.
    EXPECT_EQ(r.local_registers[51], 104);
    EXPECT_EQ(r.local_flags[0], -5);
    EXPECT_EQ(r.local_flags[14], 1);
    EXPECT_EQ(r.local_flags[15], 345);
    EXPECT_EQ(r.local_flags[LF_COUNT - 1], 3);
    EXPECT_EQ(r.last_flag_kind, TABLE_LF);
    EXPECT_EQ(r.last_flag_index, 12);

    // A restore puts both blocks back as stored: the flags then hold the replaced values.
    reset_locals();
    // Moved away from the stored lookup, so that the values checked next can come from the record
    // alone.
    last_lookup() = {TABLE_SR, 0};
    load_flag_blocks(r);
    // The lookup is checked before any get_flag, because each successful get overwrites it.
    EXPECT_EQ(last_lookup().kind, TABLE_LF);
    EXPECT_EQ(last_lookup().row, 12);
    EXPECT_EQ(get_flag("LR_P00"), 7);
    EXPECT_EQ(get_flag("LR_M02"), -2);
    EXPECT_EQ(get_flag("LR_MAX"), 104);
    EXPECT_EQ(get_flag("LF_14"), 1);
    EXPECT_EQ(get_flag("LF_15"), 345);
    EXPECT_EQ(get_flag("LF_MAX"), 3);
    // The link is read from the record, not from the live flags, so it can be had without a
    // restore.
    const SavedScriptLink link = saved_script_link(r);
    EXPECT_EQ(link.choice_table_cursor, -2);
    EXPECT_EQ(link.continued_script, 1);
    EXPECT_EQ(link.previous_line_count, 345);
    r.local_flags[14] = 7; // any nonzero word continues the script
    EXPECT_EQ(saved_script_link(r).continued_script, 1);
    // The restored values sit in process-wide tables and would otherwise reach the next test.
    reset_locals();
}

} // namespace
