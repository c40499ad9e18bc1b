// The scene's record: background and viewport, the three character layers, fades, filter,
// effect slots, quake, picture movie, calendar, clock and chapter title, and the music, with
// the surfaces and pictures the scene draws with (made at set-up, freed at tear-down; the
// record only holds them), and the orders a scene call leaves for the message window, which
// is the play screen's. Start values are the member initialisers.
//
// In each record the fields a saved game keeps come first, under "saved:"; the rest is
// rebuilt at set-up, by the restore or on the next frame.
#pragma once

#include <cstdint>

#include "game/script/script_line.h" // SCRIPT_PATH_SIZE
#include "newlib/graph.h"

constexpr int LAYER_COUNT = 3;
constexpr int EFFECT_SLOT_COUNT = 2;

// The picture movie of MOV_STA: 98 full-screen frames shown in turn behind the scene.
constexpr const char* MOVIE_PICTURE_BASE = "interface\\special\\mv08";

// The background's viewport (0, 0, 800, 600 shows the whole screen's worth) and the
// running transition toward a target viewport. A saved game keeps it after the kind of the
// background draw step (3).
struct BackgroundView {
    int32_t view_x = 0, view_y = 0, view_w = 800, view_h = 600;
    int32_t target_x = 0, target_y = 0, target_w = 800, target_h = 600;
    int32_t total_steps = 0;
    int32_t current_step = 0;
};

// One of the three character layers. The fields up to and including the name are what a
// saved game keeps of a layer.
struct SceneLayer {
    int32_t x = 0, y = 0;
    int32_t target_x = 0, target_y = 0;
    int32_t display_width = 800, display_height = 600;
    int32_t target_width = 800, target_height = 600;
    int32_t x_correction = 0;
    int16_t slot = 0;
    int16_t frame = 0; // 0 normal, 3 and 4 the blink frames
    uint8_t visible = 0;
    uint8_t scaled = 0;
    uint8_t move_done = 0;
    uint32_t blink_timer = 0;
    char name[64] = {}; // lower case; "ev..." names are event pictures
    PictureSet picture;
    Surface surfaces[5];
};

// An effect slot (veil, layered snow, snowstorm or sway).
enum EffectKind : int32_t {
    EFFECT_VEIL = 0,
    EFFECT_SNOW = 1,
    EFFECT_SNOWSTORM = 2,
    EFFECT_SWAY = 3
};

struct EffectSlot {
    int32_t kind = 0;
    int16_t level = 0;
    int16_t spare = 0;      // written by no command
    int16_t p[5] = {};      // p1 .. p5
    int16_t p6 = 0, p7 = 0; // the sway's phases; other kinds keep values of their command
    int16_t p8 = 0;         // a snowstorm's wind direction (1 right, 0 left); the sway's envelope
    uint8_t active = 0;
};

struct QuakeState {
    int16_t velocity = 0;
    int16_t width = 0;
    int16_t position = 0;
    int16_t vertical_amplitude = 8;
    int16_t remaining = 0;
    int16_t x_offset = 0;
    int16_t y_offset = 0;
    int16_t shake_slot[3] = {};
    int16_t shake_background = 0;
    uint8_t wait = 0; // the quake runs and the script does not step
};

// What a scene command leaves for after its line: the still, the snowstorm and the snow sets
// work on the process-wide snow state and the scene surfaces, so the command only writes the
// order down and the dispatcher has the scene carry it out once the line has run, then clears
// it.
struct SceneOrders {
    uint8_t still_to_fade = 0; // FADE_OUT without a colour: the fade starts from a scene still
    uint8_t snowstorm = 0;     // set the snowstorm's wind and speed:
    uint8_t snowstorm_direction = 0; // 1 right, 0 left
    int32_t snowstorm_speed = 0;     // speed factor
    uint8_t snowstorm_restart = 0;   // the flakes are scattered anew
    uint8_t snow_sets = 0;           // bit k: layered-snow set k starts
};

// What a scene call did to the message window, which is the play screen's: the scene only
// notes it in SceneState::window_orders, and the play code carries it out right after the
// call (before anything reads the window or the script's next line) and clears it.
enum WindowOrder : uint8_t {
    WINDOW_DROP_LINES = 1, // the message lines go (a background change, a calendar page)
    WINDOW_GONE = 2,       // the window is gone at once, neither open nor closing (a calendar page)
    WINDOW_CLOSE = 4,      // the window starts closing from fully open at window_close_time (a pan)
};



// The scene behind the message window: background and viewport, layers, fades, filter,
// effect slots, quake, picture movie, calendar, clock and chapter title, and the music.
struct SceneState {
    // --- saved: background, viewport, layers (each up to its name), overlays, fades,
    // effect slots, quake, clock, date and music
    char background_path[SCRIPT_PATH_SIZE] = {}; // "interface\\bg\\bg_a01ar"
    BackgroundView background_view;
    SceneLayer layers[LAYER_COUNT];
    int16_t layer_order[LAYER_COUNT] = {2, 1, 0}; // back to front
    uint32_t filter_colour = 0;
    uint8_t overlay_a = 0; // the filter is on
    uint32_t fade_colour = 0xFF000000;
    uint8_t overlay_b = 0; // the fade surface covers everything
    uint8_t fade_in = 0;
    uint8_t fade_out = 0;
    EffectSlot effects[EFFECT_SLOT_COUNT];
    QuakeState quake;
    uint8_t clock_on = 0;
    int16_t clock_hour = 0, clock_minute = 0;
    int16_t clock_counter = 0;
    int16_t date_month = 0, date_day = 0;
    char music_name[64] = {};
    int16_t music_volume = 0;
    uint8_t music_playing = 0;

    // --- tint, fades and transitions in progress
    uint8_t tint_active = 0;
    uint32_t tint_colour = 0;
    int16_t fade_counter = 0;
    int16_t fade_length = 0;
    uint8_t fading = 0;            // the script waits for the fade
    int16_t flash_hold = 0;        // ms
    int16_t flash_back_length = 0; // steps
    uint8_t white_fade_after_wait = 0;
    uint8_t restoring = 0; // a loaded game is being faded in
    uint8_t scene_dirty = 1;
    uint8_t background_transition = 0;
    uint8_t pan_pending = 0;       // a panned background change waits for the window
    uint8_t viewport_move_set = 0; // the transition moves the viewport to its target
    uint32_t step_time = 0;        // last step of the background transition
    int16_t scroll_x = 0, scroll_y = 0;
    uint8_t picture_movie = 0;
    int16_t movie_frame = 0;
    uint32_t movie_start_time = 0;
    uint8_t calendar_running = 0;
    uint8_t calendar_hold = 0;
    uint8_t calendar_stage1 = 0, calendar_stage2 = 0;
    uint8_t title_on = 0;
    int16_t title_counter = 0;
    SceneOrders orders; // what the last line's scene command left for after the line
    uint8_t window_orders = 0;      // WindowOrder bits left by the last scene call
    uint32_t window_close_time = 0; // the clock as the pan read it, with WINDOW_CLOSE

    // --- surfaces and pictures (made at set-up, freed at tear-down; an empty surface or
    // set is one that has not been made)
    Surface scene_surface;
    Surface viewport_surface;
    Surface fade_surface;   // 800 x 600
    Surface filter_surface; // 800 x 600
    Surface effect_surface; // 800 x 600
    PictureSet background_picture;
    PictureSet movie_picture; // MOVIE_PICTURE_BASE, one frame inflated at a time
    PictureSet white_picture; // "interface\\bg\\bg_white"
};

inline BackgroundView& background_view(SceneState& ps) {
    return ps.background_view;
}

// The three slots are numbered 0, 1, 2; an event picture's name begins with "ev".
bool is_event_picture(const SceneLayer& layer);

// Starts a screen quake: the script stops stepping until it has run out.
void start_quake(SceneState& scene, int velocity, int width, int shake0, int shake1, int shake2,
                 int characters_only, int vertical_amplitude);

// The fade colour: kept in the play screen and the current save record, the fade surface (when it exists) filled with it, and
// the scene marked dirty. By name: none, a single space, "FADE_BLACK" and "BG_BLACK" are
// opaque black, "FADE_WHITE" white, "COL_RED" 0xFFFF0000, "COL_DARKRED" 0xFF800000; a name
// outside the list is opaque black too.
uint32_t fade_colour_of(const char* name);
void set_fade_colour(SceneState& scene, const char* name);
void set_fade_colour_value(SceneState& scene, uint32_t colour);

// The snowstorm presets' speed factors by strength (the slot's level 0-3).
constexpr int SNOWSTORM_LEVEL_SPEED[4] = {200, 230, 256, 256};
