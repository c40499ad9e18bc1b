// Screen effects: fades and the flash, the colour filter, the two effect slots (veil,
// layered snow, snowstorm, sway), the screen quake, the title snow and the sine table that
// drives every periodic motion.
//
// The scene's commands (scene_commands.cpp) only set state in SceneState; the functions here
// run that state one frame at a time:
//   draw_layer_step (scene)   -> draw_back_particles, first, before the characters
//   the frame's effect step   -> draw_effect_step (it ends with background_transition_step)
//   after the draw steps      -> update_quake; the background and layer steps read the
//                                offsets from ps.quake, the sway's from ps.scroll_x, y
//   the wait check            -> start_white_fade_in, when a FLASH hold ends
//   a loaded game's start     -> start_fade_in (30 steps)
//   after each script line    -> apply_scene_orders (the dispatcher)
// The snow state is process-wide and shared with the title screen (draw_title_snow).
#pragma once

#include <cstdint>

#include "game/scene/scene_state.h"
#include "game/script/script_state.h"

// ---------------------------------------------------------------------------------------
// Sine table: 2048 steps a full turn, 16.16 fixed point (65536 at a quarter turn).

constexpr int SINE_STEPS = 2048;
int32_t sine_2048(int index); // index taken modulo 2048

// ---------------------------------------------------------------------------------------
// The effect step of the frame

// Effect slots, the filter (overlay A), the fade with its ends, the opaque fade cover
// (overlay B), then the background transition; a fade or transition the script waits for
// reports its end in wait.finished, and the end of the calendar's last fade changes to the
// black background (which leaves WINDOW_DROP_LINES in ps.window_orders). Draws on the
// screen surface.
void draw_effect_step(SceneState& ps, ScriptWait& wait, bool fast_forward);

// Steps a fade advances in one frame: 2, or 2 + 2 x (auto speed + 1) while fast forwarding.
int fade_step_size(bool fast_forward);
// The fade surface's opacity for a counter and a length (0 ... 255).
int fade_opacity(int counter, int length);

// A fade in from the fade surface over length steps (the start of a loaded game); the
// script goes on meanwhile.
void start_fade_in(SceneState& ps, int length);

// The fade back of a FLASH once its hold is over: fade in from white over the back length;
// the script waits for it.
void start_white_fade_in(SceneState& ps);

// The veil of an effect slot: its opacity this frame after the phase has moved on.
int advance_veil(EffectSlot& slot);
// The sway of an effect slot: phases and envelope move on, scroll x and y are set.
void advance_sway(SceneState& ps, EffectSlot& slot);

// ---------------------------------------------------------------------------------------
// Quake: once per frame after the draw steps. The background and layer steps read the
// offsets from ps.quake.

void update_quake(SceneState& ps, ScriptWait& wait);

// ---------------------------------------------------------------------------------------
// Snow: the pictures, the snowstorm and the layered snow sets

constexpr int SNOWSTORM_FLAKES = 160;
constexpr int SNOWSTORM_DEFAULT_SPEED_FACTOR = 171;
constexpr uint32_t SNOWSTORM_MOVE_MS = 20;
constexpr int SNOW_SETS = 4;
constexpr int SNOW_LAYERS = 4;
constexpr int SNOW_FLAKES_PER_LAYER = 8;
constexpr uint32_t SNOW_MOVE_MS = 31;

struct StormFlake {
    int32_t x = 0, y = 0;
    int32_t vx = 0, vy = 0;
    int32_t depth = 0;     // 0 near ... 8 far
    int32_t frame = 0;     // 0 ... 15
    int32_t direction = 1; // +1 blowing right, -1 left
};

struct SnowFlake {
    int32_t x = 0;         // -50 ... 799, before the drift
    int32_t y = 0;         // in 1/16 pixel
    int32_t depth = 0;     // 0 near ... 127 far
    int32_t direction = 1; // drift turns this way
    int32_t phase = 0;     // drift phase, sine steps
};

struct SnowState {
    PictureSet snow;       // "interface\\effect\\snow": 4 groups of 13 frames
    PictureSet storm_snow; // "interface\\effect\\storm_snow": the storm's flakes
    PictureSet snow_storm; // "interface\\effect\\snow_storm": the gust
    PictureSet title_snow; // "interface\\effect\\title_snow": 90 frames
    int32_t wind = 1;      // 1 right, 0 left
    int32_t speed_factor = SNOWSTORM_DEFAULT_SPEED_FACTOR;
    StormFlake storm[SNOWSTORM_FLAKES];
    int32_t gust_x = 0, gust_y = 0;
    uint32_t storm_moved = 0; // tick of the last storm movement
    // A storm or a set drawn without having been started (a loaded game brings back the
    // effect slots, not the flakes) scatters its flakes first.
    uint8_t storm_scattered = 0;
    SnowFlake sets[SNOW_SETS][SNOW_LAYERS][SNOW_FLAKES_PER_LAYER];
    uint32_t set_moved[SNOW_SETS] = {};
    uint8_t set_scattered[SNOW_SETS] = {};
    int32_t title_frame = 15;
    uint32_t title_changed = 0;
    uint8_t title_started = 0;
    uint32_t random = 1; // the generator of the scatter and respawn positions
};

SnowState& snow_state();

// Loads the four snow sets (start-up) and frees them again (shut-down).
void load_snow_pictures();
void free_snow_pictures();

// The snowstorm's wind (1 right, 0 left) and speed factor; restart scatters every flake
// anywhere on the screen and puts the gust back at its start.
void set_snowstorm(int direction, int speed_factor, int restart_flakes);
// Scatters one storm flake: 0 anywhere, 1 from the top, 2 from the side the wind comes from.
enum ScatterFrom { SCATTER_ANYWHERE = 0, SCATTER_TOP = 1, SCATTER_SIDE = 2 };
void scatter_storm_flake(StormFlake& flake, int index, ScatterFrom from);
// One movement of every storm flake and of the gust (the draws call it at most every
// 20 ms).
void move_snowstorm();
// The back layer (gust and far flakes, before the characters) and the front layer (near
// flakes, in the effect step).
void draw_back_particles(SceneState& ps);
void draw_snowstorm_front();
// A flake of depth d is in the back layer when d mod 9 is above 2.
inline bool storm_flake_in_back(int depth) {
    return depth % 9 > 2;
}
inline int storm_flake_opacity(int depth) {
    return 255 - 25 * depth;
}

// Layered snow: set k (0 ... 3, the slot's level) starts with every flake scattered over
// the screen; moving respawns a flake that fell past y = 620 at y = -20.
void start_snow_set(int set);
void move_snow_set(int set);
void draw_snow_set(int set);
// A flake's opacity at its depth for a level: from the near value (depth 0) to the far
// value (depth 128).
int snow_flake_opacity(int level, int depth);

// Title snow: frame f of "interface\\effect\\title_snow" at 0, 0; f starts at 15 and moves
// on by one (mod 90) every 100 ms.
void draw_title_snow();

// ---------------------------------------------------------------------------------------
// What the script ordered of the scene: the still of FADE_OUT, the snowstorm and the
// layered-snow sets (the end text is the play screen's). Called by the dispatcher after
// each line; the orders are cleared.

void snapshot_scene_to_fade(SceneState& ps);
void apply_scene_orders(SceneState& ps);
