// The play screen's own records, the message window and the play modes, and the PlayScreen
// made of them and of the script's (script_state.h) and the scene's (scene_state.h) records,
// which lives for one call of `run play screen`.
//
// Start values are the member initialisers: a default-constructed PlayScreen is the record
// as set-up leaves it before the first script line is read.
#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <vector>

#include "game/scene/scene_state.h"
#include "game/script/message_text.h"
#include "game/script/script_state.h"
#include "newlib/graph.h"

constexpr int SPEAKER_NAME_SIZE = 64;

// One entry of the message log (newest first).
struct LogEntry {
    char text[128] = {};
    char name[64] = {};
    uint8_t kind = 0; // 0 text or name, 1 chosen choice
    uint32_t colour = 0xFFFFFF;
};

// ---------------------------------------------------------------------------------------
// The records of the play screen, one per part of it (the script cursor and the choice in
// progress are the script's, in script_state.h; the scene's record is in scene_state.h). In each record the fields a
// saved game keeps come first, under "saved:"; the rest is rebuilt at set-up, by the restore
// or on the next frame.

// The message window: its lines, keywords, speaker name, reveal and log.
struct MessageWindow {
    // --- saved: speaker name, style, the full-screen flag and the first four lines with
    // their keyword spots (the clear-next flag saved with them is the script cursor's)
    char speaker_name[SPEAKER_NAME_SIZE] = {}; // shown with the next message
    int16_t window_style = 1;
    uint8_t full_screen_text = 0;
    std::list<MessageLine> message_lines;
    std::vector<KeywordSpot*> keyword_spots;

    // --- the window's animation and reveal
    uint8_t name_changed = 1;
    uint8_t name_plate_shown = 0;
    uint8_t window_closing = 0;
    uint8_t window_open = 0;
    uint8_t caption = 0; // the window shows a SYS_WIND caption
    uint8_t text_revealing = 0;
    uint8_t line_already_read = 0;
    uint8_t keyword_mode = 0;
    int16_t selected_keyword = -1;
    int16_t row_counter = 1;
    int16_t open_close_step = 6; // 0 fully open, 6 closed
    uint32_t open_close_time = 0;
    uint32_t text_colour = 0xFFFFFF;
    int32_t reveal_position = 0;
    uint32_t reveal_step_time = 0;
    // The screen row the revealing line's shown text ends on, as the last message step drew
    // it (its glyph top; -1 when no line of the window was revealing): the next character
    // lands on that row or the one below.
    int32_t reveal_row_y = -1;
    uint32_t time_last_advance = 0;
    std::deque<LogEntry> message_log; // for the log viewer; not saved

    // --- the bar behind the highlighted choice or keyword (made at set-up)
    Surface choice_bar_surface;
    PictureSet sel_bar_picture; // "interface\\mes\\sel_bar"
};

// The player's modes and the play loop's own flags (none of them saved; the play time
// since play_time_start is added to the saved total by the state capture).
struct PlayModes {
    uint8_t auto_mode = 0;
    uint8_t skip_mode = 0;
    uint8_t fast_forward = 0;
    uint8_t mode_key_latch = 1;
    uint8_t window_shown = 1;
    uint8_t menu_enabled = 1;
    uint8_t skip_enabled = 1;
    uint8_t menu_requested = 0;
    uint8_t autosave_pending = 0;
    int16_t icon_fade_counter = 0;
    int16_t icon_counter = 0;
    uint32_t time_last_present = 0;
    // Set when the last frame draw returned before drawing because the last present was
    // too recent, with the clock as it read it then (the idle wait needs no further read).
    uint8_t frame_held = 0;
    uint32_t frame_held_at = 0;
    uint32_t play_time_start = 0;
    PictureSet auto_icon_picture; // "interface\\game\\auto_icon"
};

// The play screen: one instance lives for one call of `run play screen`.
struct PlayScreen : ScriptRecords, SceneState, MessageWindow, PlayModes {
    PlayScreen();
    PlayScreen(const PlayScreen&) = delete;
    PlayScreen& operator=(const PlayScreen&) = delete;
    ~PlayScreen();
};

// The script's reader and interpreter run on the play screen (dispatch.cpp): the script's
// own, then the message window is emptied when the reader noted that a line read drops it.
// Declared with the record so that no call on a play screen misses the window.
struct DisplayRequest;
void read_next_line(PlayScreen& ps);
DisplayRequest execute_line(PlayScreen& ps);

// Empties the message window's lines and the keyword spots that point into them.
void clear_message_lines(MessageWindow& window);
