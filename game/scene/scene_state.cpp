/*
 * Small operations that the scene commands share: one arms a quake, others turn a colour name into
 * a value and hand it to the scene, the save record and the fade surface together.
 */
#include "game/scene/scene_state.h"

#include <cstring>

#include "game/state/save_record.h"

bool is_event_picture(const SceneLayer& layer) {
    return layer.name[0] == 'e' && layer.name[1] == 'v';
}

void start_quake(SceneState& scene, int velocity, int width, int shake0, int shake1, int shake2,
                 int characters_only, int vertical_amplitude) {
    QuakeState& q = scene.quake;
    q.velocity = static_cast<int16_t>(velocity);
    // Velocity 4 and width 10 start at position -4, with remaining and x_offset both 11.
    q.position = static_cast<int16_t>(-velocity);
    q.width = static_cast<int16_t>(width);
    q.vertical_amplitude = static_cast<int16_t>(vertical_amplitude);
    q.remaining = static_cast<int16_t>(width + 1);
    q.x_offset = static_cast<int16_t>(width + 1);
    q.y_offset = 0;
    q.shake_slot[0] = static_cast<int16_t>(shake0 != 0);
    q.shake_slot[1] = static_cast<int16_t>(shake1 != 0);
    q.shake_slot[2] = static_cast<int16_t>(shake2 != 0);
    q.shake_background = static_cast<int16_t>(!characters_only);
    q.wait = 1;
}

uint32_t fade_colour_of(const char* name) {
    // A null name must be caught before strcmp; it gives the same black as an unknown name.
    if (name == nullptr) return 0xFF000000;
    if (std::strcmp(name, "FADE_WHITE") == 0) return 0xFFFFFFFF;
    if (std::strcmp(name, "COL_RED") == 0) return 0xFFFF0000;
    if (std::strcmp(name, "COL_DARKRED") == 0) return 0xFF800000;
    return 0xFF000000;
}

void set_fade_colour_value(SceneState& scene, uint32_t colour) {
    scene.fade_colour = colour;
    current_save_record.fade_colour = colour;
    // An unmade surface has width 0 and is skipped, while the stored colour still holds.
    if (scene.fade_surface.width > 0) scene.fade_surface.FillRect(0, 0, 800, 600, colour);
    scene.scene_dirty = 1;
}

void set_fade_colour(SceneState& scene, const char* name) {
    set_fade_colour_value(scene, fade_colour_of(name));
}
