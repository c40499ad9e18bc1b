// The scene's rows of the command table: backgrounds' viewports, characters, fades, filters,
// quakes, effect slots, the date, the music and the picture movie. The script hands such a
// line on as an order; the dispatcher passes it here directly after the line.
#pragma once

#include "game/script/command_table.h"
#include "game/script/interpreter.h"
#include "game/scene/scene_state.h"

// Carries out a scene row (row.owner RUN_BY_SCENE) of the parsed line; a row that shows
// something fills in req.
void execute_scene_command(SceneState& scene, const ScriptCommand& row, const ParsedLine& line,
                           DisplayRequest& req);

// The fade from or to opaque black over 50 steps of VIEW_STA and VIEW_VA ...; the script
// waits for it.
void start_view_fade(SceneState& scene, int fade_in);

// FADE_IN_WAT, FADE_OUT_WAT: when a fade of the direction runs, the script waits for it and
// the result is 1; 0 when there is none.
int wait_for_fade(SceneState& scene, int fade_out);
