// The system data file: one field list walked by both the reader and the writer, so the
// two can never disagree about the layout.
#include "game/state/system_data.h"

#include <cstring>

#include "a_lib/a_file.h"
#include "a_lib/a_util.h"
#include "game/state/content_tables.h"
#include "game/state/field_codec.h"
#include "game/state/flag_store.h"
#include "platform/platform.h"

OptionSettings option_settings;
uint8_t tips_opened[TIPS_COUNT];
uint8_t tips_met[TIPS_COUNT];
uint32_t total_play_seconds;
uint32_t play_time_mark;
int16_t screen_selector;

namespace {

// The record, field after field (offsets in the comments).
template <class IO> void walk_system_fields(IO& io) {
    OptionSettings& o = option_settings;
    io.i16(o.window_offset_x);                        // 0
    io.i16(o.window_offset_y);                        // 2
    io.i16(o.window_opacity);                         // 4
    io.i16(o.voice_volume);                           // 6
    io.i16(o.se_volume);                              // 8
    io.i16(o.music_volume);                           // 10
    io.i16(o.operation_volume);                       // 12
    io.i16(o.message_speed);                          // 14
    io.i16(o.auto_speed);                             // 16
    io.u8(o.mark_read_text);                          // 18
    io.u8(o.skip_unread);                             // 19
    io.i16(o.start_mode);                             // 20
    io.i16(o.auto_quick_save);                        // 22
    io.bytes(tips_opened, TIPS_COUNT);                // 24
    io.bytes(tips_met, TIPS_COUNT);                   // 134
    io.i32s(flag_values(TABLE_SR), SR_COUNT);         // 244
    io.i32s(flag_values(TABLE_SF), SF_COUNT);         // 376
    io.bytes(picture_seen_marks, PICTURE_COUNT);      // 788
    io.bytes(music_heard_marks, MUSIC_COUNT);         // 1424
    io.bytes(album_unlocked_marks, ALBUM_COUNT);      // 1461
    io.bytes(album_viewed_marks, ALBUM_VIEWED_COUNT); // 1581
    io.u32(total_play_seconds);                       // 1702
    io.bytes(chosen_marks, CHOICE_COUNT);             // 1706
    io.bytes(title_seen_marks, TITLE_COUNT);          // 1983
    io.bytes(read_table, READ_TABLE_SIZE);            // 2137
}

static_assert(24 + 2 * TIPS_COUNT + 4 * (SR_COUNT + SF_COUNT) + PICTURE_COUNT + MUSIC_COUNT +
                      ALBUM_COUNT + ALBUM_VIEWED_COUNT + 4 + CHOICE_COUNT + TITLE_COUNT +
                      READ_TABLE_SIZE ==
                  SYSTEM_DATA_SIZE,
              "the system data fields must fill the record exactly");

uint8_t record_buffer[SYSTEM_DATA_SIZE];

} // namespace

void clear_system_data() {
    std::memset(&option_settings, 0, sizeof option_settings);
    std::memset(tips_opened, 0, sizeof tips_opened);
    std::memset(tips_met, 0, sizeof tips_met);
    std::memset(flag_values(TABLE_SR), 0, sizeof(int32_t) * SR_COUNT);
    std::memset(flag_values(TABLE_SF), 0, sizeof(int32_t) * SF_COUNT);
    clear_content_marks();
    total_play_seconds = 0;
}

void decode_system_data(const uint8_t* data, int size) {
    FieldReader r{data, size < 0 ? 0 : size, 0};
    if (!data) r.size = 0;
    walk_system_fields(r);
}

void encode_system_data(uint8_t* out) {
    FieldWriter w{out, 0};
    walk_system_fields(w);
}

void reset_system_data() {
    clear_system_data();
    option_settings = OPTION_CREATION_VALUES;
    set_flag("SF_GAME_START", 0);
}

uint32_t play_time_seconds_now() {
    return total_play_seconds + (plat::tick_count() - play_time_mark) / 1000;
}

void load_system_data() {
    screen_selector = 0;
    play_time_mark = plat::tick_count();
    // Whatever is not in the file stays at zero, as at a fresh start.
    clear_system_data();
    if (file_exists(SYSTEM_DATA_PATH)) {
        FileHandle file;
        if (file.OpenRO(SYSTEM_DATA_PATH)) {
            int got = file.Read(record_buffer, SYSTEM_DATA_SIZE);
            file.Close();
            decode_system_data(record_buffer, got > 0 ? got : 0);
        } else {
            // Present but unreadable: play with the creation values and leave the file
            // alone rather than overwrite what may still be the player's progress.
            write_log("system data: cannot read %s", SYSTEM_DATA_PATH);
            reset_system_data();
        }
    } else {
        reset_system_data();
        save_system_data();
    }
    update_album_unlocks();
}

int save_system_data() {
    // Only whole seconds move from the mark into the total, so no fraction is lost or
    // counted twice by a later save or display.
    uint32_t elapsed = (plat::tick_count() - play_time_mark) / 1000;
    total_play_seconds += elapsed;
    play_time_mark += elapsed * 1000;

    encode_system_data(record_buffer);
    make_path_directories(SYSTEM_DATA_PATH);
    if (!write_file_atomic(SYSTEM_DATA_PATH, record_buffer, SYSTEM_DATA_SIZE)) {
        write_log("system data: cannot write %s", SYSTEM_DATA_PATH);
        return 0;
    }
    return 1;
}
