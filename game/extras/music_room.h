// The music room: the game's 35 pieces in a list of ten rows with their lengths, played on
// demand with play / pause, stop, previous and next, a play mode and a view mode. In the
// slideshow views the album's pictures cross-fade every five seconds while a piece plays.
// Pieces not yet heard in the story are shown as question marks and cannot be played.
#pragma once

#include <cstdint>

#include "a_lib/a_graph.h"
#include "newlib/graph.h"

constexpr int MUSIC_ROOM_ROWS = 10;
constexpr int MUSIC_ROOM_TOP_MAX = 25; // MUSIC_ROOM_COUNT - MUSIC_ROOM_ROWS
constexpr uint32_t MUSIC_ROOM_SLIDE_MS = 5000;
constexpr uint32_t MUSIC_ROOM_FADE_STEP_MS = 50;

// Play modes: what follows the end of a piece.
enum MusicPlayMode {
    MUSIC_PLAY_TO_LAST = 0, // on to the last heard piece, then stop
    MUSIC_PLAY_ROUND = 1,   // on, wrapping, until the piece first started comes round again
    MUSIC_PLAY_ENDLESS = 2, // on, wrapping, for ever
};

// View modes: 0 the list only, 1 a slideshow of the album entries marked viewed, 2 a
// slideshow of every unlocked album entry.
enum MusicViewMode { MUSIC_VIEW_LIST = 0, MUSIC_VIEW_VIEWED = 1, MUSIC_VIEW_ALL = 2 };

struct MusicRoom {
    int top = 0;    // 0 ... 25, the first piece of the list
    int cursor = 0; // 0 ... 9, the highlighted row
    int playing = 0;
    int paused = 0;
    int current = 0;
    int first = 0;
    uint32_t start_time = 0; // while paused: the elapsed milliseconds instead
    int play_mode = MUSIC_PLAY_TO_LAST;
    int view_mode = MUSIC_VIEW_VIEWED;
    int any_marked = 0;
    int slideshow = 0; // the last frame was a slideshow: the list does not react

    PictureSet slots[2]; // the slideshow cross-fades from the shown slot to the other
    int shown_slot = 0;
    int fade_level = 0; // 15 ... 0
    uint32_t fade_time = 0;
    uint32_t picture_time = 0;

    PictureSet background; // "interface\\menu\\option_bg"
    PictureSet title;      // image 4 of "interface\\special\\special_title"
    PictureSet arrows;     // images 2 and 3 of "interface\\menu\\option_arrow"
    PictureSet frame;      // "interface\\special\\music_bg"
    PictureSet state_icon; // "interface\\special\\music_play"
    PictureSet buttons;    // "interface\\special\\music_part"
    Surface bar;
};

// Stops the music first; "bgm31" plays again at the music volume, repeating, on return.
void run_music_room();

// ---------------------------------------------------------------------------------------
// The rules of the list, for the screen and its tests. Pieces are rows of the music-room
// table (0 ... 34).

int music_piece_heard(int piece);
// The list after a key: Down, Up move the cursor and scroll at the ends; Page Down, Page Up
// move the top by ten rows, held to 0 ... 25.
enum MusicListKey { MUSIC_KEY_DOWN, MUSIC_KEY_UP, MUSIC_KEY_PAGE_DOWN, MUSIC_KEY_PAGE_UP };
void music_list_key(int key, int* top, int* cursor);
// The row under the mouse (30 < x < 770, 160 < y < 535), or -1.
int music_row_at(int x, int y);
// The button of the row along the bottom under the mouse, or -1: 0 play / pause, 1 stop,
// 2 previous, 3 next, 4 play mode, 5 view mode.
int music_button_at(int x, int y);
// The piece after `current` by the play mode (first: the piece the player started), or -1
// when playing stops. `heard` has MUSIC_ROOM_COUNT marks.
int music_next_piece(int mode, int current, int first, const uint8_t* heard);
// The heard piece before `current`, or -1 below the first.
int music_previous_piece(int current, const uint8_t* heard);
// The elapsed time reaches the length: whole minutes and the second within the minute.
int music_piece_ended(uint32_t elapsed_ms, int minutes, int seconds);
// An album entry the slideshow may show: one with a picture to load (movies have none),
// unlocked and, in view mode 1, marked viewed. `exists` tells whether its picture set is
// there (null: assume it is).
int music_slide_qualifies(int entry, int view_mode, int (*exists)(int entry));
// A random qualifying entry, or -1 when none qualifies (the picture shown stays).
int music_pick_slide(int view_mode, int (*exists)(int entry));
