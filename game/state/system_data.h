// The system data file "save\\sys.ini": everything that belongs to the installation rather
// than to one play-through. A fixed 310 137-byte little-endian record, no header, no
// checksum: the option settings, the tips marks, the system tables of the flag store, the
// marks of the content tables and the total play time.
#pragma once

#include <cstdint>

constexpr int SYSTEM_DATA_SIZE = 310137;
constexpr const char* SYSTEM_DATA_PATH = "save\\sys.ini";
constexpr int TIPS_COUNT = 110;

// The option menu's settings, in the order the menu keeps them (record offsets 0 ... 23).
// The window mode is the system flag SF_GAME_START, not one of these.
struct OptionSettings {
    int16_t window_offset_x;  // message window x offset
    int16_t window_offset_y;  // message window y offset
    int16_t window_opacity;   // 0 ... 3: 25 %, 50 %, 75 %, 100 %
    int16_t voice_volume;     // speaker-name voices
    int16_t se_volume;        // effects started by scripts
    int16_t music_volume;     // background music
    int16_t operation_volume; // kept by the option menu only
    int16_t message_speed;
    int16_t auto_speed;
    uint8_t mark_read_text;
    uint8_t skip_unread;
    int16_t start_mode;      // 0 manual, 1 auto, 2 skip
    int16_t auto_quick_save; // 0 never, 1 at choices, 2 at script changes, 3 both
};

// The values a newly created file holds.
constexpr OptionSettings OPTION_CREATION_VALUES = {0, 0, 2, 30, 40, 20, 50, 2, 1, 1, 0, 0, 1};

extern OptionSettings option_settings;
extern uint8_t tips_opened[TIPS_COUNT]; // tip opened in the tips viewer
extern uint8_t tips_met[TIPS_COUNT];    // keyword met in a message or by TIPS_FLG
extern uint32_t total_play_seconds;     // as stored, without the seconds since the mark
extern uint32_t play_time_mark;         // tick count from which play time is not yet added

// The front end's screen selector: 0 back to the title, 3 left without a choice, 6 a saved
// game was loaded or a shortcut start was requested.
extern int16_t screen_selector;

// Start-up: screen selector 0, play-time mark now; reads the file, or creates it with the
// creation values when it is missing; then updates album unlocks. The message counts come
// from the scripts (count_messages, game/script), which the caller runs next.
void load_system_data();
// Adds the whole seconds since the play-time mark to the total (moving the mark by as
// much) and writes the whole record atomically. 1 on success; a failed write keeps the
// old file and is logged.
int save_system_data();

// The stored total plus the whole seconds since the play-time mark (what the system menu
// and the clear list show).
uint32_t play_time_seconds_now();

// The record in memory, for the tool and tests: decode reads `size` bytes field by field
// as far as they go (fields past the end keep their values); encode writes all
// SYSTEM_DATA_SIZE bytes of the current state into `out`.
void decode_system_data(const uint8_t* data, int size);
void encode_system_data(uint8_t* out);
// Sets every field to zero, as before the first load.
void clear_system_data();
// Sets every field to its creation value (SF_GAME_START = 0 included).
void reset_system_data();
