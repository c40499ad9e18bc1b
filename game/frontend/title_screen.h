// The title screen: the program's home. It shows the title picture, waits for the player
// to press start and offers the menu tree (new game, continue, options, extras); every
// other screen runs as a call from here. The title state is the screen selector.
#pragma once

#include <cstdint>

#include "newlib/graph.h"

// Title states: the values of the screen selector while the title screen runs.
enum TitleStateValue : int16_t {
    TITLE_END = -1,
    TITLE_PRESS_START = 0,
    TITLE_MAIN_MENU = 1,
    TITLE_NEW_GAME = 2,
    TITLE_CONTINUE = 3,
    TITLE_OPTIONS = 4,
    TITLE_EXTRAS = 5,
    TITLE_LOAD = 6,
    TITLE_QUICK_LOAD = 7,
    TITLE_SHORTCUT = 8,
    TITLE_ALBUM = 12,
    TITLE_MUSIC_ROOM = 13,
    TITLE_CLEAR_LIST = 14,
};

// Idle time on press start before the opening movie plays.
constexpr uint32_t TITLE_IDLE_MOVIE_MS = 15001;
// The input cooldown of the title's menus.
constexpr uint32_t TITLE_COOLDOWN_MS = 200;
// Steps of the blink of a chosen button (seven flashes).
constexpr int TITLE_BLINK_STEPS = 14;
constexpr uint32_t TITLE_BLINK_INTERVAL_CHOSEN = 50;
constexpr uint32_t TITLE_BLINK_INTERVAL_PULSE = 100;

// The process-wide state of the title screen.
struct TitleScreen {
    int32_t menu_cursor = 0;   // highlighted button (0 = top); -1 after a return to press start
    int32_t step_counter = -1; // -1 idle; 0-13 a chosen button blinks; 15..0 the white fade-in
    uint8_t fading = 0;        // the white fade-in runs
    uint32_t blink_interval = TITLE_BLINK_INTERVAL_PULSE;
    int32_t pulse = 0;                // 0-7, the press-start pulse level
    uint32_t last_fade_step_time = 0; // also where the idle time for the opening movie starts
    int32_t slide[4] = {};            // the protagonist picture and its three trailing copies
    uint32_t last_slide_time = 0;
    uint8_t return_flag = 0;   // a game started here ended asking to load a saved game
    int32_t title_variant = 0; // which image of the title background is shown

    // Pictures, loaded when the title screen starts and freed when it ends.
    PictureSet background;  // "interface\\menu\\bg", one image per title variant
    PictureSet logo;        // "interface\\menu\\logo"
    PictureSet press_start; // "interface\\menu\\press_start"
    PictureSet press_down;  // "interface\\menu\\press_down"
    PictureSet buttons;     // "interface\\menu\\button", the button sheet
    PictureSet choice_char; // "interface\\menu\\choice_char", one image per protagonist
    PictureSet white;       // "interface\\bg\\bg_white"
};

TitleScreen& title_screen();

// The screens the title calls. They start as the real screens; tests put recorders in.
struct TitleCallouts {
    void (*start_screen)();
    void (*play_screen)(int new_game); // new_game 1: a new story, 0: the load buffer
    void (*load_menu)();
    void (*quick_load_menu)();
    void (*shortcut_menu)();
    void (*option_menu)();
    void (*album)();
    void (*music_room)();
    void (*clear_list)();
};
TitleCallouts& title_callouts();
void reset_title_callouts();

// Runs the title screen until the quit flag is set, then writes the system data file and
// deletes the quick saves.
void run_title_screen();

// ---------------------------------------------------------------------------------------
// The pieces of one frame (run_title_screen's loop), for tests.

// Button sheet images of a menu state: plain image of button b (0 ... count - 1), the
// highlighted image is 29 further on. 0 buttons for a state that is not a menu.
int title_menu_button_count(int state);
int title_button_image(int state, int button);
// The button under the mouse in a menu state, or -1.
int title_button_at(int state, int mouse_x, int mouse_y);
// 1 when choosing the button does something (the shortcut and the extras can be locked).
int title_button_unlocked(int state, int button);

// The title variant rule: with SF_ED_DORMEK_GOOD either image at random, else 1 with
// SF_ED_VAMERE_GOOD, else 0.
int choose_title_variant();

// The start (pictures, fonts, the start screen, the white fade-in and the title music),
// one pass of the loop (0 once the quit flag is set) and the end (pictures freed, music
// stopped and its scratch file deleted, system data written, quick saves deleted).
void title_start();
int title_frame();
void title_end();
