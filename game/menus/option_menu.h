// The option menu, opened from the title menu and from the play screen's system menu.
//
// One category is shown at a time in a framed box, with a ring of category icons on the
// left that turns to the next or previous category and a description box below. A
// category is entered to change its value; confirming keeps the value as chosen, and
// leaving the menu copies every chosen value into the settings. Two categories restore the
// defaults or leave without applying anything. The window mode and the music volume take
// effect at once; the system data file is written on every way out.
#pragma once

#include <cstdint>

#include "a_lib/a_graph.h"
#include "newlib/graph.h"

constexpr int OPTION_CATEGORIES = 12;
enum OptionCategory {
    OPT_WINDOW_MODE = 0,
    OPT_POSITION = 1,
    OPT_OPACITY = 2,
    OPT_VOLUMES = 3,
    OPT_MESSAGE_SPEED = 4,
    OPT_AUTO_SPEED = 5,
    OPT_MARK_READ = 6,
    OPT_SKIP_UNREAD = 7,
    OPT_START_MODE = 8,
    OPT_AUTO_QUICK_SAVE = 9,
    OPT_DEFAULTS = 10,
    OPT_BACK = 11,
};
constexpr int OPTION_VOLUMES = 4; // voice, sound effects, music, operation sounds
constexpr int OPTION_MUSIC_SLIDER = 2;
constexpr int OPTION_OFFSET_LIMIT = 25;
constexpr uint32_t OPTION_COOLDOWN_MS = 100;
constexpr int OPTION_TURN_STEPS = 10; // animation step 10 = at rest
constexpr uint32_t OPTION_TURN_STEP_MS = 30;
constexpr int OPTION_LINES = 8;
constexpr int OPTION_LINE_BYTES = 128; // 127 bytes and the NUL

// The text pair of each category in the menu's text table.
extern const int OPTION_TEXT_PAIR[OPTION_CATEGORIES];
// Icon images: category c shows image OPTION_ICON_BASE[c] + option_icon_variant[c] of the
// large and the small icon sets.
extern const int OPTION_ICON_BASE[OPTION_CATEGORIES];
// For categories 2 and 4-9 the chosen value, so their icons show the setting; 0 for the
// others.
extern int option_icon_variant[OPTION_CATEGORIES];

// One full set of the menu's values.
struct OptionValues {
    int32_t choice[OPTION_CATEGORIES] = {}; // categories 0, 2 and 4-9: the row or step
    int32_t offset_x = 0, offset_y = 0;     // category 1
    int32_t volume[OPTION_VOLUMES] = {};    // category 3
};

struct OptionMenu {
    int category = 0;
    int editing = 0;
    OptionValues pending; // being edited
    OptionValues chosen;  // last confirmed
    int selected_slider = 0;
    int yes = 0; // categories 10 and 11: 1 = "是" highlighted
    int step = OPTION_TURN_STEPS;
    int direction = 1; // +1: turned to the next category, -1: to the previous one
    uint32_t step_time = 0;
    int leave = 0;
    int redraw = 1;
    // The two texts of the shown category split at "%N".
    char heading[OPTION_LINES][OPTION_LINE_BYTES] = {};
    int heading_lines = 0;
    char description[OPTION_LINES][OPTION_LINE_BYTES] = {};
    int description_lines = 0;

    PictureSet background;  // "interface\\menu\\option_bg"
    PictureSet title;       // "interface\\menu\\option_title", image 2
    PictureSet icons_large; // "interface\\menu\\option_part_b"
    PictureSet icons_small; // "interface\\menu\\option_part_s"
    PictureSet sliders;     // "interface\\menu\\choice_bar"
    PictureSet marker;      // "interface\\menu\\choice": 0 off, 1 on
    PictureSet arrows;      // "interface\\menu\\option_arrow": left, right, up, down
    Surface bar;            // the highlight bar, 260 x 40
};

OptionMenu& option_menu();

// On return the settings are applied (or not) and the system data file is written.
void run_option_menu();

// The pieces of run_option_menu, for tests: the opening (pictures, values from the
// settings), one pass (0 once the loop ends) and the way out (pictures freed, system data
// written).
void option_menu_open();
int option_menu_pass();
void option_menu_close();

// The display mode: full screen (1) or windowed (0) at once, then SF_GAME_START. Nothing
// happens when the display is in that mode already. The option menu's first category and
// Alt+Return use it.
void set_window_mode(int full_screen);
void toggle_window_mode();

// The settings as the menu keeps them, and back (the window mode is SF_GAME_START).
OptionValues option_values_from_settings();
void option_values_to_settings(const OptionValues& v);
// The values category 10 restores.
OptionValues option_default_values();

// Category rules.
// A keyboard step of a volume: Right (+1) adds 2 while the value is at most 99, Left (-1)
// takes 2 while it is above 0; an odd value set by the mouse keeps its parity.
int option_volume_key_step(int value, int direction);
// The volume a slider takes from the mouse x.
int option_volume_from_mouse(int x);
// The speed step after a click at x on the slider: the step under the mouse, but clicking
// the pending step lowers it by one (not below 0).
int option_speed_click(int pending, int x);
// How an offset is shown: the sign ("±" for 0, "+", "-", Big5), the tens digit (-1 when
// below 10) and the units digit of its magnitude.
struct OffsetShown {
    const char* sign;
    int tens;
    int units;
};
OffsetShown option_offset_shown(int offset);
// The small icons of the ring at rest: slot s (drawn back to front) shows the category
// (category + OPTION_RING_OFFSET[s]) mod 12.
constexpr int OPTION_RING_SLOTS = 8;
extern const int OPTION_RING_OFFSET[OPTION_RING_SLOTS];
