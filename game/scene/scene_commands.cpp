/*
 * Carries out the script lines that the command table gives to the scene. execute_scene_command
 * picks a handler by the row's action; the handler takes its operands from the parsed line and its
 * variant from the row's fixed values, so one handler can serve several commands. Handlers work in
 * three ways: they write the scene state for later frames to act on, fill in a display request, or
 * leave an entry in scene.orders to be carried out after the line. The filter and fade colours and
 * the music that cmd_bgm_sta starts also go into current_save_record, so a change to one copy must
 * reach the other.
 */
#include "game/scene/scene_commands.h"

#include <cstring>

#include "game/scene/picture_services.h"
#include "game/scene/scene.h"
#include "game/script/script_services.h"
#include "game/state/content_tables.h"
#include "game/state/flag_store.h"
#include "game/state/save_record.h"
#include "game/state/system_data.h"
#include "newlib/graph.h"

// Each row's command; they set the scene's state, and the scene's draw and effect steps run it
// frame by frame.
#define SCENE_COMMAND(fn)                                                                          \
    void fn([[maybe_unused]] SceneState& scene, [[maybe_unused]] const ParsedLine& line,           \
            [[maybe_unused]] DisplayRequest& req, [[maybe_unused]] const ScriptCommand& cmd)

namespace {

// The old pictures are given back before the load, because the load fills the same set.
void reload(PictureSet* set, const char* base) {
    PictureServices& svc = picture_services();
    if (set->pictures) svc.free_pictures(set);
    svc.load_pictures(set, base);
}

// The display request carries its arguments as text, so a slot number goes in as its digit.
// Indexes must lie in 0 to LAYER_COUNT - 1.
constexpr const char* SLOT_TEXT[LAYER_COUNT] = {"0", "1", "2"};

// The position argument i of a character command, or the default: 2000 (keep where it
// is) when the slot already shows a character.
const char* position_or_default(const SceneState& scene, const ParsedLine& line, int i, int slot,
                                const char* fallback) {
    // An argument on the line wins, even when the slot already shows a character.
    if (line.given(i)) return line.arg(i);
    return scene.layers[slot].visible ? "2000" : fallback;
}

// The request holds the slot, argument 1 and the position. For a hidden slot and no argument 2 the
// position is 320, which the formula in place_character would turn into an x of 0.
void one_character(SceneState& scene, const ParsedLine& line, DisplayRequest& req, int slot) {
    req.code = REQ_CHR_ONE;
    req.a[0] = SLOT_TEXT[slot];
    copy_arg(req, 1, line, 1);
    req.a[2] = position_or_default(scene, line, 2, slot, "320");
}

// Both slots come first in the request, then both of arguments 1 and 2, then both positions. Each
// position is settled by its own slot, so one character can stay in place while the other takes
// its default.
void two_characters(SceneState& scene, const ParsedLine& line, DisplayRequest& req, int first,
                    int second) {
    req.code = REQ_CHR_TWO;
    req.a[0] = SLOT_TEXT[first];
    req.a[1] = SLOT_TEXT[second];
    copy_arg(req, 2, line, 1);
    copy_arg(req, 3, line, 2);
    req.a[4] = position_or_default(scene, line, 3, first, "176");
    req.a[5] = position_or_default(scene, line, 4, second, "464");
}

// Three characters into the slots in request order; the default positions belong to the
// request order, the "already shown" test to the slot filled.
void three_characters(SceneState& scene, const ParsedLine& line, DisplayRequest& req,
                      const int (&slots)[3]) {
    static const char* const defaults[3] = {"128", "320", "512"};
    req.code = REQ_CHR_THREE;
    for (int k = 0; k < 3; ++k) {
        // With slots {2, 0, 1} and k = 0, a[0] is "2", a[3] is argument 1 and a[6] is argument 4,
        // or else 2000 if slot 2 is visible and 128 if it is not.
        req.a[k] = SLOT_TEXT[slots[k]];
        copy_arg(req, 3 + k, line, 1 + k);
        req.a[6 + k] = position_or_default(scene, line, 4 + k, slots[k], defaults[k]);
    }
}

// A missing argument 2 becomes "0" here whatever the slot shows; the 2000 rule belongs to the
// commands that show characters.
void target_position(const ParsedLine& line, DisplayRequest& req, int slot) {
    req.code = REQ_CHR_TARGET_POS;
    req.a[0] = SLOT_TEXT[slot];
    copy_arg(req, 1, line, 1);
    req.a[2] = line.given(2) ? line.arg(2) : "0";
}

void target_size(const ParsedLine& line, DisplayRequest& req, int slot) {
    req.code = REQ_CHR_TARGET_SIZE;
    // Built afresh rather than assigned: GCC 12 takes the inlined assignment here for a copy
    // that may overlap itself and warns (-Wrestrict), though the text is a literal.
    req.a[0].emplace(SLOT_TEXT[slot]);
    copy_arg(req, 1, line, 1);
    copy_arg(req, 2, line, 2);
}

// Writes the layer directly instead of going through a request. An x argument of 320 gives 0, 176
// gives -180 and 464 gives 180. A y argument of 100 gives 30 - 125 = -95, or -105 for an event
// picture. The products are formed in 64 bits so that a large argument is clamped at the end and
// does not overflow on the way.
void place_character(SceneState& scene, const ParsedLine& line, int slot) {
    SceneLayer& layer = scene.layers[slot];
    layer.x = clamp32((static_cast<int64_t>(line.num(1)) * 5 - 1600) / 4);
    layer.y =
        clamp32((is_event_picture(layer) ? 20 : 30) - static_cast<int64_t>(line.num(2)) * 5 / 4);
}

// Slots of -1 are skipped. Only the visible flag is cleared; the layer keeps its name, position
// and pictures.
void hide(SceneState& scene, int a, int b = -1, int c = -1) {
    for (int slot : {a, b, c}) {
        if (slot >= 0) scene.layers[slot].visible = 0;
    }
}

constexpr uint32_t OPAQUE_BLACK = 0xFF000000;
// Used when a command's speed argument is 0.
constexpr int SNOWSTORM_DEFAULT_SPEED = 171;

// Clamps where a bare cast would wrap: 40000 becomes 32767 and not -25536.
int16_t to16(int value) {
    if (value > INT16_MAX) return INT16_MAX;
    if (value < INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(value);
}

// The kind alone is not enough, since stop_effect clears active and leaves the kind standing.
bool snowstorm_running(const SceneState& scene) {
    for (const EffectSlot& slot : scene.effects) {
        if (slot.kind == EFFECT_SNOWSTORM && slot.active) return true;
    }
    return false;
}

// The counter starts at the full length, while a fade out starts it at 0. A zero wait leaves
// scene.fading as it was. Without argument 2 the present fade colour stays; passing the null on
// would turn it black.
void fade_in(SceneState& scene, const ParsedLine& line, int wait) {
    scene.fade_in = 1;
    scene.fade_out = 0;
    scene.fade_length = scene.fade_counter = to16(script_steps(line.num(1)));
    if (wait) scene.fading = 1;
    if (line.arg(2)) set_fade_colour(scene, line.arg(2));
    scene.overlay_b = 0;
}

// The fade surface takes a still of the scene once the line has run.
void snapshot_scene(SceneState& scene) {
    scene.orders.still_to_fade = 1;
}

// Only notes the order, which replaces any snowstorm order already noted. The effect slot is the
// caller's to update. A restart of 0 lets the flakes carry on from where they are.
void order_snowstorm(SceneState& scene, int direction, int speed_factor, int restart) {
    scene.orders.snowstorm = 1;
    scene.orders.snowstorm_direction = static_cast<uint8_t>(direction != 0);
    scene.orders.snowstorm_speed = speed_factor;
    scene.orders.snowstorm_restart = static_cast<uint8_t>(restart != 0);
}

// Sets neither the colour nor scene.fading: callers choose the colour or a still, and whether the
// script waits. Clearing fade_in keeps the two directions from being on together.
void fade_out_start(SceneState& scene, const ParsedLine& line) {
    scene.fade_length = to16(script_steps(line.num(1)));
    scene.fade_counter = 0;
    scene.fade_out = 1;
    scene.fade_in = 0;
}

} // namespace

// Pass 0 or 1, as fade_in is stored as given. With 1 the counter starts at 50, with 0 it starts at
// 0, matching the ends used by the scripted fades.
void start_view_fade(SceneState& scene, int fade_in) {
    set_fade_colour_value(scene, OPAQUE_BLACK);
    scene.fade_in = static_cast<uint8_t>(fade_in);
    scene.fade_out = static_cast<uint8_t>(!fade_in);
    scene.fade_length = 50;
    scene.fade_counter = static_cast<int16_t>(fade_in ? 50 : 0);
    scene.fading = 1;
}

namespace {

// The slot becomes three flags: 1 gives 0, 1, 0, and -1 matches none, so no layer is marked to
// shake.
void quake(SceneState& scene, int velocity, int width, int slot, int characters_only) {
    start_quake(scene, velocity, width, slot == 0, slot == 1, slot == 2, characters_only, 8);
}

// Slot i shakes when argument i + 1 is there and is not a single space.
void quake_all(SceneState& scene, const ParsedLine& line, int velocity, int width) {
    int shake[3];
    for (int i = 0; i < 3; ++i) {
        const char* text = line.arg(i + 1);
        // A missing argument is null and must be tested before strcmp. Only exactly one space
        // counts as blank.
        shake[i] = text != nullptr && std::strcmp(text, " ") != 0;
    }
    // characters_only is 0, so the background shakes along with the chosen slots.
    start_quake(scene, velocity, width, shake[0], shake[1], shake[2], 0, 8);
}

void snowstorm_preset(SceneState& scene, int strength, int direction) {
    EffectSlot& slot = scene.effects[0];
    // Read before the slot is overwritten below; afterwards the test would find a running
    // snowstorm every time and the flakes would never be scattered.
    int restart = !(slot.kind == EFFECT_SNOWSTORM && slot.active);
    // The strength must be 0 to 3, as it indexes the speed table: strength 1 gives 230. Level 4 is
    // what the commands with their own speed argument store.
    order_snowstorm(scene, direction, SNOWSTORM_LEVEL_SPEED[strength], restart);
    slot.kind = EFFECT_SNOWSTORM;
    slot.level = static_cast<int16_t>(strength);
    slot.p8 = static_cast<int16_t>(direction);
    slot.active = 1;
}

// Sets are added to those already ordered. First 2 and count 2 set bits 2 and 3, which is 12.
void start_snow_sets(SceneState& scene, int first, int count) {
    for (int set = first; set < first + count; ++set)
        scene.orders.snow_sets = static_cast<uint8_t>(scene.orders.snow_sets | 1 << set);
}

void layered_snow(EffectSlot& slot, int level) {
    slot.kind = EFFECT_SNOW;
    slot.level = static_cast<int16_t>(level);
    slot.active = 1;
}

// Arguments 3 to 7 become the five parameters, clamped to 16 bits. The phases and the envelope are
// zeroed so that nothing is carried over from the slot's previous effect.
void sway(SceneState& scene, const ParsedLine& line, int index) {
    EffectSlot& slot = scene.effects[index];
    slot.kind = EFFECT_SWAY;
    for (int i = 0; i < 5; ++i)
        slot.p[i] = to16(line.num(3 + i));
    slot.p6 = slot.p7 = slot.p8 = 0;
    slot.active = 1;
}

// The scroll offsets belong to the whole scene and not to a slot, so stopping either slot zeroes
// them. Kind and parameters stay, which lets cmd_effect_on start the same effect again.
void stop_effect(SceneState& scene, int index) {
    scene.effects[index].active = 0;
    scene.scroll_x = 0;
    scene.scroll_y = 0;
}

// Each channel is one digit from 0 to 15, doubled into a byte by the factor 0x11: alpha 4, red 0,
// green 8, blue 15 give 0x440088FF. A larger value would carry into the channel above.
uint32_t colour_from_digits(int alpha, int red, int green, int blue) {
    return static_cast<uint32_t>(alpha) * 0x11000000u + static_cast<uint32_t>(red) * 0x110000u +
           static_cast<uint32_t>(green) * 0x1100u + static_cast<uint32_t>(blue) * 0x11u;
}

// ---------------------------------------------------------------------------------------
// Date

SCENE_COMMAND(cmd_date_set) {
    scene.date_month = static_cast<int16_t>(line.num(1));
    scene.date_day = static_cast<int16_t>(line.num(2));
}

// ---------------------------------------------------------------------------------------
// Backgrounds

SCENE_COMMAND(cmd_bg_uv_init) {
    // First of the viewport commands: this sets the number of steps, cmd_bg_uv_set the target, and
    // cmd_bg_uv_go starts the move. Clearing LR_M14 drops the value an earlier cmd_bg_uv_fade left
    // there.
    BackgroundView& step = scene.background_view;
    step.total_steps = script_steps(line.num(1));
    step.current_step = 1;
    set_flag("LR_M14", 0);
}
SCENE_COMMAND(cmd_bg_uv_set) {
    BackgroundView& step = scene.background_view;
    scene.viewport_move_set = 1;
    int x = line.num(1);
    // Argument 4 decides the form: with it the line gives a whole rectangle, without it only x
    // counts and the target is a full 800 by 600 view at y 0.
    if (line.arg(4)) {
        int h = line.num(4);
        step.target_x = scale54(x);
        step.target_y = scale54(line.num(2));
        step.target_w = scale54(line.num(3));
        // The height grows by a fourteenth before scaling: 448 becomes 480. The division is whole,
        // so heights below 14 stay as they are.
        step.target_h = scale54(h + h / 14);
    } else {
        step.target_x = x == 0 ? 0 : scale54(x);
        step.target_y = 0;
        step.target_w = 800;
        step.target_h = 600;
    }
}
SCENE_COMMAND(cmd_bg_uv_fade) {
    // Prepares length and colour but raises neither fade_in nor fade_out. Arguments 1 and 2 are
    // passed on through the flag store. A missing colour argument gives opaque black.
    scene.fade_length = static_cast<int16_t>(script_steps(line.num(3)));
    scene.fade_counter = 0;
    set_flag("LR_M14", script_steps(line.num(1)));
    set_flag("LF_M03", line.num(2));
    set_fade_colour(scene, line.arg(4));
}
SCENE_COMMAND(cmd_bg_uv_go) {
    scene.background_transition = 1;
    scene.scene_dirty = 1;
    // Stamped at the start so that the first step is timed from now and not from the last step of
    // an earlier transition.
    scene.step_time = script_services().now();
}

// ---------------------------------------------------------------------------------------
// Characters

// The character commands name their slots in fixed[0 ...].
SCENE_COMMAND(cmd_chr_one) {
    one_character(scene, line, req, cmd.fixed[0]);
}
SCENE_COMMAND(cmd_chr_two) {
    two_characters(scene, line, req, cmd.fixed[0], cmd.fixed[1]);
}
SCENE_COMMAND(cmd_chr_three) {
    three_characters(scene, line, req, {cmd.fixed[0], cmd.fixed[1], cmd.fixed[2]});
}
SCENE_COMMAND(cmd_chr_uv_set) {
    target_position(line, req, cmd.fixed[0]);
}
SCENE_COMMAND(cmd_chr_uv_scl) {
    target_size(line, req, cmd.fixed[0]);
}
SCENE_COMMAND(cmd_chr_pos) {
    place_character(scene, line, cmd.fixed[0]);
}

SCENE_COMMAND(cmd_chr_sclc_auto) {
    int slot = line.num(1);
    // The slot comes from the script line, so it is checked before it indexes the layers.
    if (slot < 0 || slot >= LAYER_COUNT) return;
    SceneLayer& layer = scene.layers[slot];
    int w = line.num(2), h = line.num(3);
    int32_t width = scale54(w);
    // A width of 0 has no aspect; it is taken as one unit of height.
    int64_t units = w != 0 ? static_cast<int64_t>(h) / w + 1 : 1;
    // Target and display sizes are set alike and move_done is raised, so the new size holds at
    // once with no gradual change. If scale54 gives 800 for w = 640, h = 480 gives one unit and a
    // height of 600, while h = 1000 gives two units and 1200.
    layer.target_width = layer.display_width = width;
    layer.target_height = layer.display_height =
        clamp32(units * (static_cast<int64_t>(width) * 3 / 4));
    layer.scaled = 1;
    layer.move_done = 1;
    // Must come before the correction, which reads the width of surface 0. For a width of 400 and
    // a surface 800 wide the correction is 400 * 800 / 1600 = 200; at a width of 800 it is 0.
    need_layer_surfaces(layer);
    layer.x_correction =
        clamp32((800 - static_cast<int64_t>(width)) * layer.surfaces[0].width / 1600);
}

SCENE_COMMAND(cmd_chr_pri) {
    int a = line.num(1), b = line.num(2), c = line.num(3);
    // All three are checked before anything is written, so a bad slot leaves the old order whole.
    for (int slot : {a, b, c}) {
        if (slot < 0 || slot >= LAYER_COUNT) return;
    }
    // The line names the front layer first but layer_order runs back to front, so arguments 1, 0,
    // 2 are stored as 2, 0, 1.
    scene.layer_order[0] = static_cast<int16_t>(c);
    scene.layer_order[1] = static_cast<int16_t>(b);
    scene.layer_order[2] = static_cast<int16_t>(a);
}

// CHR_ERS...: the slots hidden in fixed[0 ... 2], -1 for none.
SCENE_COMMAND(cmd_chr_ers) {
    hide(scene, cmd.fixed[0], cmd.fixed[1], cmd.fixed[2]);
}

// ---------------------------------------------------------------------------------------
// Fades

// FADE_IN, FADE_IN_STA: fixed[0] 1 when the script waits for the fade.
SCENE_COMMAND(cmd_fade_in) {
    fade_in(scene, line, cmd.fixed[0]);
}

SCENE_COMMAND(cmd_fade_out) {
    const char* colour = line.arg(2);
    // Over a snowstorm the still would freeze the flakes: the colourless fade is left out.
    if (!colour && snowstorm_running(scene)) return;
    fade_out_start(scene, line);
    // Makes the script wait; cmd_fade_out_sta leaves this out.
    scene.fading = 1;
    if (colour) {
        set_fade_colour(scene, colour);
    } else {
        snapshot_scene(scene);
    }
}

SCENE_COMMAND(cmd_fade_out_sta) {
    // The script runs on during this fade, and wait_for_fade can make it wait later. The snowstorm
    // test of cmd_fade_out does not apply here.
    fade_out_start(scene, line);
    if (const char* colour = line.arg(2)) {
        set_fade_colour(scene, colour);
    } else {
        snapshot_scene(scene);
    }
}

SCENE_COMMAND(cmd_view_sta) {
    start_view_fade(scene, 0);
}

SCENE_COMMAND(cmd_flash) {
    // A flash is a fade out to white, a hold in milliseconds and a way back. The scripted fade
    // length comes from argument 1, and white_fade_after_wait marks that the return is still to
    // come.
    set_fade_colour(scene, "FADE_WHITE");
    fade_out_start(scene, line);
    scene.flash_hold = to16(line.given(2) ? script_ms(line.num(2)) : 0);
    int back = line.given(3) ? line.num(3) : 5;
    // Scaled by 5/6 and rounded down: the default 5 gives 4 steps and 12 gives 10.
    scene.flash_back_length = to16(static_cast<int>(static_cast<int64_t>(back) * 5 / 6));
    scene.white_fade_after_wait = 1;
}

// ---------------------------------------------------------------------------------------
// Filters

SCENE_COMMAND(cmd_filt_in) {
    // Raised before the kind is known, so an unlisted kind switches the filter on with the colour
    // already held.
    scene.overlay_a = 1;
    const char* kind = arg_text(line, 1);
    uint32_t colour;
    int memory = 0;
    if (std::strcmp(kind, "FILT_COL") == 0) {
        // The opacity is the last argument but the first parameter: arguments 3 to 6 of 15, 0, 0,
        // 8 give 0x88FF0000.
        colour = colour_from_digits(line.num(6), line.num(3), line.num(4), line.num(5));
    } else if (std::strcmp(kind, "FILT_DARK") == 0) {
        colour = 0x44000000;
    } else if (std::strcmp(kind, "FILT_MONO") == 0) {
        // Black with an opacity digit: 6 gives 6 * 17 = 0x66 and so 0x66000000.
        colour = static_cast<uint32_t>(line.num(6)) * 17u << 24;
    } else if (std::strcmp(kind, "FILT_KAISOU") == 0) {
        colour = 0x9BFFBE82;
        memory = 1;
    } else {
        return;
    }
    scene.filter_colour = colour;
    current_save_record.filter_colour = colour;
    // A width of 0 means the surface has not been made. The colour is stored above in either case,
    // so it is not lost.
    if (scene.filter_surface.width > 0) {
        scene.filter_surface.FillRect(0, 0, 800, 600, colour);
        if (memory) {
            // The memory tint is the colour with a faded picture over it.
            PictureServices& svc = picture_services();
            // This set is local and has no other owner, so it must be freed before the block ends.
            // The picture is drawn after the fill, which would otherwise cover it.
            PictureSet picture;
            svc.load_pictures(&picture, "interface\\effect\\filt_memory");
            if (picture.pictures && picture.count > 0)
                picture.pictures[0].DrawOpacity(&scene.filter_surface, 0, 0, 170);
            if (picture.pictures) svc.free_pictures(&picture);
        }
    }
    scene.scene_dirty = 1;
}

SCENE_COMMAND(cmd_filt_out) {
    // Only switches the filter off; its colour and the filled surface stay.
    scene.overlay_a = 0;
}

// ---------------------------------------------------------------------------------------
// Quakes: fixed[0] the velocity step, fixed[1] the width, fixed[2] the slot shaken (-1 for
// the background), fixed[3] 1 when only that character shakes

SCENE_COMMAND(cmd_quake) {
    quake(scene, cmd.fixed[0], cmd.fixed[1], cmd.fixed[2], cmd.fixed[3]);
}
// QUA..._ALL: the slots named by the line's arguments shake.
SCENE_COMMAND(cmd_quake_all) {
    quake_all(scene, line, cmd.fixed[0], cmd.fixed[1]);
}

// ---------------------------------------------------------------------------------------
// Effect slots

SCENE_COMMAND(cmd_eff_blink1_sta0) {
    EffectSlot& slot = scene.effects[0];
    slot.kind = EFFECT_VEIL;
    slot.level = 0;
    for (int i = 0; i < 5; ++i)
        slot.p[i] = to16(line.num(3 + i));
    slot.p6 = 0; // the veil's phase
    slot.active = 1;
    if (scene.effect_surface.width > 0) {
        // The first three parameters are colour digits and the alpha is always full: 1, 2, 3 give
        // 0xFF112233.
        uint32_t colour = 0xFF000000u + colour_from_digits(0, slot.p[0], slot.p[1], slot.p[2]);
        scene.effect_surface.FillRect(0, 0, 800, 600, colour);
    }
}

// EFF_SNOW_M_STA, EFF_SNOW_S_STA: layered snow set fixed[0] in slot 0.
SCENE_COMMAND(cmd_snow) {
    start_snow_sets(scene, cmd.fixed[0], 1);
    layered_snow(scene.effects[0], cmd.fixed[0]);
}
SCENE_COMMAND(cmd_eff_snow_ex_sta) {
    // Two sets need both effect slots, so whatever slot 1 was running is replaced as well.
    start_snow_sets(scene, 2, 2);
    layered_snow(scene.effects[0], 2);
    layered_snow(scene.effects[1], 3);
}

SCENE_COMMAND(cmd_eff_snowstorm_sta0) {
    int direction = line.num(3), count = line.num(4), speed = line.num(5);
    EffectSlot& slot = scene.effects[0];
    // Ordered before active is raised below, since the restart flag depends on the old value. A
    // speed of 0 is replaced only in the order; p7 keeps the 0 from the line.
    order_snowstorm(scene, direction != 0, speed == 0 ? SNOWSTORM_DEFAULT_SPEED : speed,
                    !slot.active);
    slot.kind = EFFECT_SNOWSTORM;
    slot.level = 4;
    slot.p6 = to16(count);
    slot.p7 = to16(speed);
    slot.p8 = to16(direction);
    slot.active = 1;
}

// EFF_SNOWSTORM_R0 ... L3: fixed[0] the strength, fixed[1] the wind (1 right, 0 left).
SCENE_COMMAND(cmd_snowstorm_preset) {
    snowstorm_preset(scene, cmd.fixed[0], cmd.fixed[1]);
}

SCENE_COMMAND(cmd_eff_par) {
    int index = line.num(1);
    if (index < 0 || index >= EFFECT_SLOT_COUNT) return;
    EffectSlot& slot = scene.effects[index];
    int count = line.num(6), speed = line.num(7);
    int restart = !(slot.kind == EFFECT_SNOWSTORM && slot.active);
    // The line gives no wind direction, so the one held in p8 is used again and only count and
    // speed change. The flakes are scattered anew only if no snowstorm was running in this slot.
    order_snowstorm(scene, slot.p8 != 0, speed == 0 ? SNOWSTORM_DEFAULT_SPEED : speed, restart);
    slot.kind = EFFECT_SNOWSTORM;
    slot.level = 4;
    slot.p6 = to16(count);
    slot.p7 = to16(speed);
    slot.active = 1;
}

// The effect slot in fixed[0]: EFF_QUA_STA/PAR sway it, EFF_STA starts it, EFF_STP stops it.
SCENE_COMMAND(cmd_sway) {
    sway(scene, line, cmd.fixed[0]);
}
SCENE_COMMAND(cmd_effect_on) {
    // Raises the flag alone: the slot runs with the kind and parameters it already holds.
    scene.effects[cmd.fixed[0]].active = 1;
}
SCENE_COMMAND(cmd_effect_off) {
    stop_effect(scene, cmd.fixed[0]);
}

// ---------------------------------------------------------------------------------------
// Music and the picture movie

SCENE_COMMAND(cmd_bgm_sta) {
    // Without a name the music now playing and both records of it stay untouched.
    if (!line.given(1)) return;
    copy_big5(scene.music_name, sizeof(scene.music_name), line.arg(1));
    scene.music_volume = option_settings.music_volume;
    scene.music_playing = 1;
    // The save record gets the same name, volume and playing flag as the scene, so the two agree
    // after the command.
    SaveRecord& record = current_save_record;
    copy_big5(record.music_name, sizeof(record.music_name), line.arg(1));
    record.music_volume = option_settings.music_volume;
    record.music_playing = 1;
    script_services().play_music(line.arg(1), option_settings.music_volume, 1);
}

SCENE_COMMAND(cmd_bgm_stp) {
    // Name and volume are kept in both places; only the playing flags fall.
    scene.music_playing = 0;
    current_save_record.music_playing = 0;
    script_services().stop_music();
}

SCENE_COMMAND(cmd_mov_sta) {
    // The argument goes no further than picture_seen; the frames come from MOVIE_PICTURE_BASE
    // whatever it names.
    if (line.given(1)) picture_seen(line.arg(1), 1, 1);
    PictureServices& svc = picture_services();
    // A second start without a stop finds the set still filled, so it is freed before being
    // reserved again.
    if (scene.movie_picture.pictures) svc.free_pictures(&scene.movie_picture);
    svc.reserve_pictures(&scene.movie_picture, MOVIE_PICTURE_BASE);
    scene.picture_movie = 1;
    scene.movie_start_time = script_services().now();
    scene.movie_frame = 0;
}

SCENE_COMMAND(cmd_mov_stp) {
    scene.picture_movie = 0;
    // The test lets the command run when no movie was started.
    if (scene.movie_picture.pictures) picture_services().free_pictures(&scene.movie_picture);
}

SCENE_COMMAND(cmd_lantern_ply) {
    // Characters, background and effect slot 0 are cleared before the movie is started, leaving a
    // black scene behind it.
    for (SceneLayer& layer : scene.layers)
        layer.visible = 0;
    reload(&scene.background_picture, "interface\\bg\\bg_black");
    picture_seen("MV08", 1, 1);
    scene.effects[0].active = 0;
    // Goes straight to the player: the music fields of the scene and of the save record keep their
    // earlier values.
    script_services().play_music("BGM35", option_settings.music_volume, 1);
    play_full_screen_movie("MV08");
}

using SceneCommand = void (*)(SceneState&, const ParsedLine&, DisplayRequest&,
                              const ScriptCommand&);

// By SceneAction.
constexpr SceneCommand SCENE_COMMANDS[] = {
    cmd_date_set,
    cmd_bg_uv_init,
    cmd_bg_uv_set,
    cmd_bg_uv_fade,
    cmd_bg_uv_go,
    cmd_chr_one,
    cmd_chr_two,
    cmd_chr_three,
    cmd_chr_uv_set,
    cmd_chr_uv_scl,
    cmd_chr_pos,
    cmd_chr_sclc_auto,
    cmd_chr_pri,
    cmd_chr_ers,
    cmd_fade_in,
    cmd_fade_out,
    cmd_fade_out_sta,
    cmd_view_sta,
    cmd_flash,
    cmd_filt_in,
    cmd_filt_out,
    cmd_quake,
    cmd_quake_all,
    cmd_eff_blink1_sta0,
    cmd_snow,
    cmd_eff_snow_ex_sta,
    cmd_eff_snowstorm_sta0,
    cmd_snowstorm_preset,
    cmd_eff_par,
    cmd_sway,
    cmd_effect_on,
    cmd_effect_off,
    cmd_bgm_sta,
    cmd_bgm_stp,
    cmd_mov_sta,
    cmd_mov_stp,
    cmd_lantern_ply,
};
// This catches a missing or extra entry but not two swapped ones; the table must follow the order
// of SceneAction.
static_assert(sizeof(SCENE_COMMANDS) / sizeof(SCENE_COMMANDS[0]) == SCENE_LANTERN_PLY + 1,
              "one scene command for each SceneAction");

} // namespace

int wait_for_fade(SceneState& scene, int fade_out) {
    // Only the direction asked for counts: a running fade in does not hold up a wait for a fade
    // out.
    if (!(fade_out ? scene.fade_out : scene.fade_in)) return 0;
    scene.fading = 1;
    return 1;
}

void execute_scene_command(SceneState& scene, const ScriptCommand& row, const ParsedLine& line,
                           DisplayRequest& req) {
    // The action is used as an index only for rows the scene owns, and SCENE_LANTERN_PLY is the
    // table's last index. Other rows are ignored, leaving scene and request unchanged.
    if (row.owner != RUN_BY_SCENE || row.action > SCENE_LANTERN_PLY) return;
    SCENE_COMMANDS[row.action](scene, line, req, row);
}
