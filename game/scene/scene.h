// The scene: the background behind the message window (with its viewport, pans and zooms)
// and the three character layers, the executors of the display requests that change them,
// and the two draw steps that put the scene into the back buffer every frame.
#pragma once

#include <cstdint>

#include "game/scene/scene_state.h"
#include "game/script/interpreter.h"
#include "game/script/script_state.h"

// A 640-pixel-wide position or size on the 800-pixel screen (x 5 / 4, clamped to 32 bits).
int32_t scale54(int n);

// Executes a request of the scene (backgrounds, characters, calendar, clock, chapter title);
// returns the stepping flag: 1 the script goes on, 0 it waits (the calendar's pages start
// their timed waits in wait). Any other code changes nothing and returns 1 (the play
// module's dispatcher takes the message, caption, choice and ending requests itself, and
// carries out the window orders a request leaves in ps.window_orders).
int execute_scene_request(SceneState& ps, ScriptWait& wait, const DisplayRequest& req);

// Character position names ("CHR_LEFT_O" 128, "CHR_LEFT" 176, "CHR_CENTER" 320, "CHR_RIGHT"
// 464, "CHR_RIGHT_O" 512); any other text is a decimal number.
int position_value(const char* text);
// A 640-wide position as the screen x of a character canvas: (p x 5 - 1600) / 4.
int position_x(int position);
constexpr int POSITION_KEEP = 2000; // keeps the slot where it is when it is shown

// The tint of a background name: 1 with the colour when the tint table lists it.
int tint_of(const char* lower_name, uint32_t* colour);

// Set-up and tear-down of the scene's surfaces (scene, viewport, fade, filter and effect
// surfaces) and of every picture the scene holds.
int create_scene_surfaces(SceneState& ps);
void free_scene_surfaces(SceneState& ps);

// Background commands. The message lines go with the old background: the change leaves
// WINDOW_DROP_LINES in ps.window_orders.
void show_background(SceneState& ps, const char* name);
void show_background_ex(SceneState& ps, const char* name, int x, int y, int w, int h);
// A saved game's background: the picture at the saved path (as a background command built
// it) becomes the background, the scene surface is rebuilt and the tint looked up by the
// picture's name. An empty or unloadable path leaves a black scene.
void restore_background(SceneState& ps, const char* path);
// A panned background change: the lines go and the message window closes first
// (WINDOW_DROP_LINES and WINDOW_CLOSE in ps.window_orders).
void start_pan(SceneState& ps, const char* name, const char* length, int to_right);
// The panned change once the window has closed (first phase: the fade-out).
void start_pan_change(SceneState& ps);

// Character commands.
void show_character(SceneState& ps, int slot, const char* name, const char* position);
// Decodes a slot's surfaces (its frames for scaled drawing) when they wait to be.
void need_layer_surfaces(const SceneLayer& layer);
void set_character_target(SceneState& ps, int slot, int x, int y);
void set_character_size(SceneState& ps, int slot, int width, int value);

// The viewport surface filled with the scene surface's viewport part, scaled to 800 x 600.
void rebuild_viewport_surface(SceneState& ps);

// One frame of the running background transition (the effect step calls it).
void background_transition_step(SceneState& ps, ScriptWait& wait, bool fast_forward);

// The background and layer steps of the frame.
void draw_background_step(SceneState& ps);
void draw_layer_step(SceneState& ps);

// The scene without the message window, as a still for the system menu and quick saves:
// background through its viewport, visible slots at their positions (frame 0 of unscaled
// pictures, no scroll or quake offsets), the filter when on, and with with_cover the opaque
// fade overlay when on (the still a colourless fade-out dissolves from leaves it out).
// out is made 800 x 600, 32 bits.
void build_scene_snapshot(SceneState& ps, Surface* out, bool with_cover = true);
