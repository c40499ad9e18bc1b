// Commands that set marks, player controls, message-window state, displays, backgrounds
// and characters. Most of them build a display request for the scene executors.
#include <cstring>

#include "game/script/command_handlers.h"
#include "game/script/script_services.h"
#include "game/state/content_tables.h"
#include "game/state/flag_store.h"
#include "game/state/system_data.h"

namespace {

constexpr const char* SLOT_TEXT[LAYER_COUNT] = {"0", "1", "2"};

int32_t clamp32(int64_t value) {
    if (value > INT32_MAX) return INT32_MAX;
    if (value < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// A 640-pixel-wide position or size on the 800-pixel screen.
int32_t scale54(int n) {
    return clamp32(static_cast<int64_t>(n) * 5 / 4);
}

// The position argument i of a character command, or the default: 2000 (keep where it
// is) when the slot already shows a character.
const char* position_or_default(const PlayScreen& ps, const ParsedLine& line, int i, int slot,
                                const char* fallback) {
    if (line.given(i)) return line.arg(i);
    return ps.layers[slot].visible ? "2000" : fallback;
}

void one_character(PlayScreen& ps, const ParsedLine& line, DisplayRequest& req, int slot) {
    req.code = REQ_CHR_ONE;
    req.a[0] = SLOT_TEXT[slot];
    copy_arg(req, 1, line, 1);
    req.a[2] = position_or_default(ps, line, 2, slot, "320");
}

void two_characters(PlayScreen& ps, const ParsedLine& line, DisplayRequest& req, int first,
                    int second) {
    req.code = REQ_CHR_TWO;
    req.a[0] = SLOT_TEXT[first];
    req.a[1] = SLOT_TEXT[second];
    copy_arg(req, 2, line, 1);
    copy_arg(req, 3, line, 2);
    req.a[4] = position_or_default(ps, line, 3, first, "176");
    req.a[5] = position_or_default(ps, line, 4, second, "464");
}

// Three characters into the slots in request order; the default positions belong to the
// request order, the "already shown" test to the slot filled.
void three_characters(PlayScreen& ps, const ParsedLine& line, DisplayRequest& req,
                      const int (&slots)[3]) {
    static const char* const defaults[3] = {"128", "320", "512"};
    req.code = REQ_CHR_THREE;
    for (int k = 0; k < 3; ++k) {
        req.a[k] = SLOT_TEXT[slots[k]];
        copy_arg(req, 3 + k, line, 1 + k);
        req.a[6 + k] = position_or_default(ps, line, 4 + k, slots[k], defaults[k]);
    }
}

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

void place_character(PlayScreen& ps, const ParsedLine& line, int slot) {
    SceneLayer& layer = ps.layers[slot];
    layer.x = clamp32((static_cast<int64_t>(line.num(1)) * 5 - 1600) / 4);
    layer.y =
        clamp32((is_event_picture(layer) ? 20 : 30) - static_cast<int64_t>(line.num(2)) * 5 / 4);
}

void hide(PlayScreen& ps, int a, int b = -1, int c = -1) {
    for (int slot : {a, b, c}) {
        if (slot >= 0) ps.layers[slot].visible = 0;
    }
}

// A background request: name and an optional length as text (empty when missing).
void background_with_length(const ParsedLine& line, DisplayRequest& req, int code) {
    req.code = code;
    copy_arg(req, 0, line, 1);
    req.a[1] = line.arg(2) ? line.arg(2) : "";
}

void all_args(const ParsedLine& line, DisplayRequest& req, int code, int count) {
    req.code = code;
    for (int i = 0; i < count; ++i)
        copy_arg(req, i, line, i + 1);
}

} // namespace

// ---------------------------------------------------------------------------------------
// Marks

SCRIPT_COMMAND(cmd_bg_flg) {
    picture_seen(arg_text(line, 1), 1, 1);
}
SCRIPT_COMMAND(cmd_bgm_flg) {
    music_heard(arg_text(line, 1), 1, 1);
}
SCRIPT_COMMAND(cmd_tips_flg) {
    int tip = line.num(1);
    if (line.arg(1) && tip >= 0 && tip < TIPS_COUNT) tips_met[tip] = 1;
}

// ---------------------------------------------------------------------------------------
// Player controls

// ENA_KEY, DIS_KEY: fixed[0] 1 enables the keys.
SCRIPT_COMMAND(cmd_keys) {
    script_services().set_keys_enabled(cmd.fixed[0]);
}
// ENA_MENU, DIS_MENU: fixed[0] 1 enables the system menu.
SCRIPT_COMMAND(cmd_menu) {
    ps.menu_enabled = static_cast<uint8_t>(cmd.fixed[0]);
}
SCRIPT_COMMAND(cmd_ena_skip) {
    ps.skip_enabled = 1;
}
SCRIPT_COMMAND(cmd_dis_skip) {
    ps.skip_enabled = 0;
    if (ps.auto_mode || ps.skip_mode) {
        ps.auto_mode = 0;
        ps.skip_mode = 0;
        ps.icon_fade_counter = 15;
    }
}

// ---------------------------------------------------------------------------------------
// Message window and displays

SCRIPT_COMMAND(cmd_sys_wind) {
    req.code = REQ_CAPTION;
    copy_arg(req, 0, line, 1);
}
SCRIPT_COMMAND(cmd_win_col) {
    const char* style = arg_text(line, 1);
    if (std::strcmp(style, "WIN_VAMERE") == 0) {
        ps.window_style = 1;
    } else if (std::strcmp(style, "WIN_DORMEK") == 0) {
        ps.window_style = 2;
    } else {
        ps.window_style = 0;
    }
}
SCRIPT_COMMAND(cmd_win_off) {
    ps.window_closing = 1;
    ps.open_close_step = 0;
    ps.open_close_time = script_services().now();
}
SCRIPT_COMMAND(cmd_scrmode) {
    if (std::strcmp(arg_text(line, 1), "SCR_FULL") == 0) {
        ps.full_screen_text = 1;
    } else {
        ps.window_open = 0;
        ps.window_closing = 0;
        ps.full_screen_text = 0;
    }
}
SCRIPT_COMMAND(cmd_date_set) {
    ps.date_month = static_cast<int16_t>(line.num(1));
    ps.date_day = static_cast<int16_t>(line.num(2));
}

// ---------------------------------------------------------------------------------------
// Backgrounds

// A request with the line's arguments in order: fixed[0] the code, fixed[1] how many.
SCRIPT_COMMAND(cmd_all_args) {
    all_args(line, req, cmd.fixed[0], cmd.fixed[1]);
}
// BG_DSP, BG_DSP_PAN_L, BG_DSP_PAN_R: fixed[0] the code.
SCRIPT_COMMAND(cmd_background) {
    background_with_length(line, req, cmd.fixed[0]);
}

SCRIPT_COMMAND(cmd_bg_uv_init) {
    BackgroundView& step = background_view(ps);
    step.total_steps = script_steps(line.num(1));
    step.current_step = 1;
    set_flag("LR_M14", 0);
}
SCRIPT_COMMAND(cmd_bg_uv_set) {
    BackgroundView& step = background_view(ps);
    ps.viewport_move_set = 1;
    int x = line.num(1);
    if (line.arg(4)) {
        int h = line.num(4);
        step.target_x = scale54(x);
        step.target_y = scale54(line.num(2));
        step.target_w = scale54(line.num(3));
        step.target_h = scale54(h + h / 14);
    } else {
        step.target_x = x == 0 ? 0 : scale54(x);
        step.target_y = 0;
        step.target_w = 800;
        step.target_h = 600;
    }
}
SCRIPT_COMMAND(cmd_bg_uv_fade) {
    ps.fade_length = static_cast<int16_t>(script_steps(line.num(3)));
    ps.fade_counter = 0;
    set_flag("LR_M14", script_steps(line.num(1)));
    set_flag("LF_M03", line.num(2));
    set_fade_colour(ps, line.arg(4));
}
SCRIPT_COMMAND(cmd_bg_uv_go) {
    ps.background_transition = 1;
    ps.scene_dirty = 1;
    ps.step_time = script_services().now();
}

// ---------------------------------------------------------------------------------------
// Characters

// The character commands name their slots in fixed[0 ...].
SCRIPT_COMMAND(cmd_chr_one) {
    one_character(ps, line, req, cmd.fixed[0]);
}
SCRIPT_COMMAND(cmd_chr_two) {
    two_characters(ps, line, req, cmd.fixed[0], cmd.fixed[1]);
}
SCRIPT_COMMAND(cmd_chr_three) {
    three_characters(ps, line, req, {cmd.fixed[0], cmd.fixed[1], cmd.fixed[2]});
}
SCRIPT_COMMAND(cmd_chr_uv_set) {
    target_position(line, req, cmd.fixed[0]);
}
SCRIPT_COMMAND(cmd_chr_uv_scl) {
    target_size(line, req, cmd.fixed[0]);
}
SCRIPT_COMMAND(cmd_chr_pos) {
    place_character(ps, line, cmd.fixed[0]);
}

SCRIPT_COMMAND(cmd_chr_sclc_auto) {
    int slot = line.num(1);
    if (slot < 0 || slot >= LAYER_COUNT) return;
    SceneLayer& layer = ps.layers[slot];
    int w = line.num(2), h = line.num(3);
    int32_t width = scale54(w);
    // A width of 0 has no aspect; it is taken as one unit of height.
    int64_t units = w != 0 ? static_cast<int64_t>(h) / w + 1 : 1;
    layer.target_width = layer.display_width = width;
    layer.target_height = layer.display_height =
        clamp32(units * (static_cast<int64_t>(width) * 3 / 4));
    layer.scaled = 1;
    layer.move_done = 1;
    layer.x_correction =
        clamp32((800 - static_cast<int64_t>(width)) * layer.surfaces[0].width / 1600);
}

SCRIPT_COMMAND(cmd_chr_pri) {
    int a = line.num(1), b = line.num(2), c = line.num(3);
    for (int slot : {a, b, c}) {
        if (slot < 0 || slot >= LAYER_COUNT) return;
    }
    ps.layer_order[0] = static_cast<int16_t>(c);
    ps.layer_order[1] = static_cast<int16_t>(b);
    ps.layer_order[2] = static_cast<int16_t>(a);
}

// CHR_ERS...: the slots hidden in fixed[0 ... 2], -1 for none.
SCRIPT_COMMAND(cmd_chr_ers) {
    hide(ps, cmd.fixed[0], cmd.fixed[1], cmd.fixed[2]);
}
