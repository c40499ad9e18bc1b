// Fades, filters, quakes and the two effect slots. The commands set the state; the
// effect step of the scene runs it frame by frame.
#include <cstring>

#include "game/script/command_handlers.h"
#include "game/script/script_services.h"
#include "game/state/save_record.h"

namespace {

constexpr uint32_t OPAQUE_BLACK = 0xFF000000;
constexpr int SNOWSTORM_DEFAULT_SPEED = 171;

int16_t to16(int value) {
    if (value > INT16_MAX) return INT16_MAX;
    if (value < INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(value);
}

bool snowstorm_running(const PlayScreen& ps) {
    for (const EffectSlot& slot : ps.effects) {
        if (slot.kind == EFFECT_SNOWSTORM && slot.active) return true;
    }
    return false;
}

void fade_in(PlayScreen& ps, const ParsedLine& line, int wait) {
    ps.fade_in = 1;
    ps.fade_out = 0;
    ps.fade_length = ps.fade_counter = to16(script_steps(line.num(1)));
    if (wait) ps.fading = 1;
    if (line.arg(2)) set_fade_colour(ps, line.arg(2));
    ps.overlay_b = 0;
}

// The fade surface takes a still of the scene once the line has run.
void snapshot_scene(PlayScreen& ps) {
    ps.orders.still_to_fade = 1;
}

void order_snowstorm(PlayScreen& ps, int direction, int speed_factor, int restart) {
    ps.orders.snowstorm = 1;
    ps.orders.snowstorm_direction = static_cast<uint8_t>(direction != 0);
    ps.orders.snowstorm_speed = speed_factor;
    ps.orders.snowstorm_restart = static_cast<uint8_t>(restart != 0);
}

void fade_out_start(PlayScreen& ps, const ParsedLine& line) {
    ps.fade_length = to16(script_steps(line.num(1)));
    ps.fade_counter = 0;
    ps.fade_out = 1;
    ps.fade_in = 0;
}

// A fade from or to opaque black over 50 steps.
void view_fade(PlayScreen& ps, int fade_in) {
    set_fade_colour_value(ps, OPAQUE_BLACK);
    ps.fade_in = static_cast<uint8_t>(fade_in);
    ps.fade_out = static_cast<uint8_t>(!fade_in);
    ps.fade_length = 50;
    ps.fade_counter = static_cast<int16_t>(fade_in ? 50 : 0);
    ps.fading = 1;
}

void quake(PlayScreen& ps, int velocity, int width, int slot, int characters_only) {
    start_quake(ps, velocity, width, slot == 0, slot == 1, slot == 2, characters_only, 8);
}

// Slot i shakes when argument i + 1 is there and is not a single space.
void quake_all(PlayScreen& ps, const ParsedLine& line, int velocity, int width) {
    int shake[3];
    for (int i = 0; i < 3; ++i) {
        const char* text = line.arg(i + 1);
        shake[i] = text != nullptr && std::strcmp(text, " ") != 0;
    }
    start_quake(ps, velocity, width, shake[0], shake[1], shake[2], 0, 8);
}

void snowstorm_preset(PlayScreen& ps, int strength, int direction) {
    EffectSlot& slot = ps.effects[0];
    int restart = !(slot.kind == EFFECT_SNOWSTORM && slot.active);
    order_snowstorm(ps, direction, SNOWSTORM_LEVEL_SPEED[strength], restart);
    slot.kind = EFFECT_SNOWSTORM;
    slot.level = static_cast<int16_t>(strength);
    slot.p8 = static_cast<int16_t>(direction);
    slot.active = 1;
}

void start_snow_sets(PlayScreen& ps, int first, int count) {
    for (int set = first; set < first + count; ++set)
        ps.orders.snow_sets = static_cast<uint8_t>(ps.orders.snow_sets | 1 << set);
}

void layered_snow(EffectSlot& slot, int level) {
    slot.kind = EFFECT_SNOW;
    slot.level = static_cast<int16_t>(level);
    slot.active = 1;
}

void sway(PlayScreen& ps, const ParsedLine& line, int index) {
    EffectSlot& slot = ps.effects[index];
    slot.kind = EFFECT_SWAY;
    for (int i = 0; i < 5; ++i)
        slot.p[i] = to16(line.num(3 + i));
    slot.p6 = slot.p7 = slot.p8 = 0;
    slot.active = 1;
}

void stop_effect(PlayScreen& ps, int index) {
    ps.effects[index].active = 0;
    ps.scroll_x = 0;
    ps.scroll_y = 0;
}

uint32_t colour_from_digits(int alpha, int red, int green, int blue) {
    return static_cast<uint32_t>(alpha) * 0x11000000u + static_cast<uint32_t>(red) * 0x110000u +
           static_cast<uint32_t>(green) * 0x1100u + static_cast<uint32_t>(blue) * 0x11u;
}

} // namespace

// ---------------------------------------------------------------------------------------
// Fades

// FADE_IN, FADE_IN_STA: fixed[0] 1 when the script waits for the fade.
SCRIPT_COMMAND(cmd_fade_in) {
    fade_in(ps, line, cmd.fixed[0]);
}

SCRIPT_COMMAND(cmd_fade_out) {
    const char* colour = line.arg(2);
    // Over a snowstorm the still would freeze the flakes: the colourless fade is left out.
    if (!colour && snowstorm_running(ps)) return;
    fade_out_start(ps, line);
    ps.fading = 1;
    if (colour) {
        set_fade_colour(ps, colour);
    } else {
        snapshot_scene(ps);
    }
}

SCRIPT_COMMAND(cmd_fade_out_sta) {
    fade_out_start(ps, line);
    if (const char* colour = line.arg(2)) {
        set_fade_colour(ps, colour);
    } else {
        snapshot_scene(ps);
    }
}

// FADE_IN_WAT, FADE_OUT_WAT: the script waits for the running fade of its direction
// (fixed[0] 1 for the fade-out), or goes on when there is none.
SCRIPT_COMMAND(cmd_fade_wait) {
    if (cmd.fixed[0] ? ps.fade_out : ps.fade_in) {
        ps.fading = 1;
    } else {
        ps.stepping = 1;
    }
}

SCRIPT_COMMAND(cmd_view_sta) {
    view_fade(ps, 0);
}

// VIEW_VA, VIEW_DO, VIEW_SE: the window style in fixed[0], then the fade in from black.
SCRIPT_COMMAND(cmd_view_in) {
    ps.window_style = cmd.fixed[0];
    view_fade(ps, 1);
}

SCRIPT_COMMAND(cmd_flash) {
    set_fade_colour(ps, "FADE_WHITE");
    fade_out_start(ps, line);
    ps.flash_hold = to16(line.given(2) ? script_ms(line.num(2)) : 0);
    int back = line.given(3) ? line.num(3) : 5;
    ps.flash_back_length = to16(static_cast<int>(static_cast<int64_t>(back) * 5 / 6));
    ps.white_fade_after_wait = 1;
}

// ---------------------------------------------------------------------------------------
// Filters

SCRIPT_COMMAND(cmd_filt_in) {
    ps.overlay_a = 1;
    const char* kind = arg_text(line, 1);
    uint32_t colour;
    int memory = 0;
    if (std::strcmp(kind, "FILT_COL") == 0) {
        colour = colour_from_digits(line.num(6), line.num(3), line.num(4), line.num(5));
    } else if (std::strcmp(kind, "FILT_DARK") == 0) {
        colour = 0x44000000;
    } else if (std::strcmp(kind, "FILT_MONO") == 0) {
        colour = static_cast<uint32_t>(line.num(6)) * 17u << 24;
    } else if (std::strcmp(kind, "FILT_KAISOU") == 0) {
        colour = 0x9BFFBE82;
        memory = 1;
    } else {
        return;
    }
    ps.filter_colour = colour;
    current_save_record.filter_colour = colour;
    if (ps.filter_surface.width > 0) {
        ps.filter_surface.FillRect(0, 0, 800, 600, colour);
        if (memory) {
            // The memory tint is the colour with a faded picture over it.
            ScriptServices& svc = script_services();
            PictureSet picture;
            svc.load_pictures(&picture, "interface\\effect\\filt_memory");
            if (picture.pictures && picture.count > 0)
                picture.pictures[0].DrawOpacity(&ps.filter_surface, 0, 0, 170);
            if (picture.pictures) svc.free_pictures(&picture);
        }
    }
    ps.scene_dirty = 1;
}

SCRIPT_COMMAND(cmd_filt_out) {
    ps.overlay_a = 0;
}

// ---------------------------------------------------------------------------------------
// Quakes: fixed[0] the velocity step, fixed[1] the width, fixed[2] the slot shaken (-1 for
// the background), fixed[3] 1 when only that character shakes

SCRIPT_COMMAND(cmd_quake) {
    quake(ps, cmd.fixed[0], cmd.fixed[1], cmd.fixed[2], cmd.fixed[3]);
}
// QUA..._ALL: the slots named by the line's arguments shake.
SCRIPT_COMMAND(cmd_quake_all) {
    quake_all(ps, line, cmd.fixed[0], cmd.fixed[1]);
}

// ---------------------------------------------------------------------------------------
// Effect slots

SCRIPT_COMMAND(cmd_eff_blink1_sta0) {
    EffectSlot& slot = ps.effects[0];
    slot.kind = EFFECT_VEIL;
    slot.level = 0;
    for (int i = 0; i < 5; ++i)
        slot.p[i] = to16(line.num(3 + i));
    slot.p6 = 0; // the veil's phase
    slot.active = 1;
    if (ps.effect_surface.width > 0) {
        uint32_t colour = 0xFF000000u + colour_from_digits(0, slot.p[0], slot.p[1], slot.p[2]);
        ps.effect_surface.FillRect(0, 0, 800, 600, colour);
    }
}

// EFF_SNOW_M_STA, EFF_SNOW_S_STA: layered snow set fixed[0] in slot 0.
SCRIPT_COMMAND(cmd_snow) {
    start_snow_sets(ps, cmd.fixed[0], 1);
    layered_snow(ps.effects[0], cmd.fixed[0]);
}
SCRIPT_COMMAND(cmd_eff_snow_ex_sta) {
    start_snow_sets(ps, 2, 2);
    layered_snow(ps.effects[0], 2);
    layered_snow(ps.effects[1], 3);
}

SCRIPT_COMMAND(cmd_eff_snowstorm_sta0) {
    int direction = line.num(3), count = line.num(4), speed = line.num(5);
    EffectSlot& slot = ps.effects[0];
    order_snowstorm(ps, direction != 0, speed == 0 ? SNOWSTORM_DEFAULT_SPEED : speed, !slot.active);
    slot.kind = EFFECT_SNOWSTORM;
    slot.level = 4;
    slot.p6 = to16(count);
    slot.p7 = to16(speed);
    slot.p8 = to16(direction);
    slot.active = 1;
}

// EFF_SNOWSTORM_R0 ... L3: fixed[0] the strength, fixed[1] the wind (1 right, 0 left).
SCRIPT_COMMAND(cmd_snowstorm_preset) {
    snowstorm_preset(ps, cmd.fixed[0], cmd.fixed[1]);
}

SCRIPT_COMMAND(cmd_eff_par) {
    int index = line.num(1);
    if (index < 0 || index >= EFFECT_SLOT_COUNT) return;
    EffectSlot& slot = ps.effects[index];
    int count = line.num(6), speed = line.num(7);
    int restart = !(slot.kind == EFFECT_SNOWSTORM && slot.active);
    order_snowstorm(ps, slot.p8 != 0, speed == 0 ? SNOWSTORM_DEFAULT_SPEED : speed, restart);
    slot.kind = EFFECT_SNOWSTORM;
    slot.level = 4;
    slot.p6 = to16(count);
    slot.p7 = to16(speed);
    slot.active = 1;
}

// The effect slot in fixed[0]: EFF_QUA_STA/PAR sway it, EFF_STA starts it, EFF_STP stops it.
SCRIPT_COMMAND(cmd_sway) {
    sway(ps, line, cmd.fixed[0]);
}
SCRIPT_COMMAND(cmd_effect_on) {
    ps.effects[cmd.fixed[0]].active = 1;
}
SCRIPT_COMMAND(cmd_effect_off) {
    stop_effect(ps, cmd.fixed[0]);
}
