#include "game/scene/effects.h"

#include <cmath>
#include <cstdlib>

#include "game/scene/scene.h"
#include "game/script/script_services.h"
#include "game/state/system_data.h"
#include "newlib/graph.h"

namespace {

// ---------------------------------------------------------------------------------------
// The sine table: one quarter wave, the rest by symmetry.

struct QuarterWave {
    int32_t v[SINE_STEPS / 4 + 1];
    QuarterWave() {
        for (int k = 0; k <= SINE_STEPS / 4; ++k)
            v[k] =
                static_cast<int32_t>(std::lround(std::sin(k * 2.0 * M_PI / SINE_STEPS) * 65536.0));
        v[SINE_STEPS / 4] = 65536; // exact at the quarter turn, whatever the rounding says
    }
};

const QuarterWave& quarter_wave() {
    static const QuarterWave table;
    return table;
}

// ---------------------------------------------------------------------------------------
// Whole-screen surfaces drawn through the dirty-rectangle clipping rule.

enum SurfaceMode { SURFACE_COPY, SURFACE_ALPHA, SURFACE_OPACITY };

struct ScreenDraw {
    const Surface* src;
    SurfaceMode mode;
    int opacity;
};

void screen_draw_once(Surface* screen, void* context) {
    const ScreenDraw* d = static_cast<const ScreenDraw*>(context);
    const int w = d->src->width, h = d->src->height;
    switch (d->mode) {
    case SURFACE_COPY:
        screen->Blit(0, 0, d->src, 0, 0, w, h);
        break;
    case SURFACE_ALPHA:
        screen->BlitAlpha(0, 0, d->src, 0, 0, w, h);
        break;
    case SURFACE_OPACITY:
        screen->BlitOpacity(0, 0, d->src, 0, 0, w, h, d->opacity);
        break;
    }
}

void draw_screen_surface(const Surface& src, SurfaceMode mode, int opacity = 255) {
    if (!src.pixels) return;
    if (mode == SURFACE_OPACITY && opacity <= 0) return; // nothing would show
    ScreenDraw d{&src, mode, opacity};
    draw_clipped(Rect{0, 0, src.width, src.height}, screen_draw_once, &d);
}

int16_t clamp16(int value) {
    if (value > INT16_MAX) return INT16_MAX;
    if (value < INT16_MIN) return INT16_MIN;
    return static_cast<int16_t>(value);
}

// The colour EFF_BLINK1_STA0 fills the effect surface with: digits 0-15 widened by 17.
uint32_t veil_colour(const EffectSlot& slot) {
    return 0xFF000000u + static_cast<uint32_t>(slot.p[0]) * 0x110000u +
           static_cast<uint32_t>(slot.p[1]) * 0x1100u + static_cast<uint32_t>(slot.p[2]) * 0x11u;
}

// A restored game brings back the veil's slot but not the surface's colour: fill it again
// when its first pixel says it holds something else.
void keep_veil_colour(SceneState& ps, const EffectSlot& slot) {
    Surface& s = ps.effect_surface;
    if (!s.pixels || s.bits != 32) return;
    const uint32_t want = veil_colour(slot);
    const uint8_t* p = s.PixelAt(0, 0);
    const uint32_t have = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                          static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
    if (have != want) {
        s.SetClip(nullptr);
        s.FillRect(0, 0, s.width, s.height, want);
    }
}

void run_effect_slots(SceneState& ps) {
    int any = 0;
    for (EffectSlot& slot : ps.effects) {
        if (!slot.active) continue;
        any = 1;
        switch (slot.kind) {
        case EFFECT_VEIL: {
            keep_veil_colour(ps, slot);
            draw_screen_surface(ps.effect_surface, SURFACE_OPACITY, advance_veil(slot));
            break;
        }
        case EFFECT_SNOW:
            draw_snow_set(slot.level);
            break;
        case EFFECT_SNOWSTORM:
            draw_snowstorm_front();
            break;
        case EFFECT_SWAY:
            advance_sway(ps, slot);
            break;
        default:
            break;
        }
    }
    if (any) ps.scene_dirty = 1;
}

// Fade in: the cover thins out; at its end the script goes on if it was waiting for it.
void run_fade_in(SceneState& ps, ScriptWait& wait, int d) {
    ps.fade_counter = clamp16(ps.fade_counter - d);
    if (ps.fade_counter <= 0) {
        ps.fade_in = 0;
        ps.restoring = 0;
        if (wait.stepping && ps.fading) {
            ps.white_fade_after_wait = 0;
            wait.finished |= FINISHED_FADE_IN;
            ps.overlay_b = 0;
            ps.fading = 0;
        }
        ps.fade_counter = 0;
    }
    draw_screen_surface(ps.fade_surface, SURFACE_OPACITY,
                        fade_opacity(ps.fade_counter, ps.fade_length));
}

// Fade out: the cover thickens; at its end it stays (overlay B), and a flash turns back,
// a waiting script goes on, or the calendar ends on black.
void run_fade_out(SceneState& ps, ScriptWait& wait, int d) {
    ps.fade_counter = clamp16(ps.fade_counter + d);
    if (ps.fade_counter >= ps.fade_length) {
        ps.fade_out = 0;
        ps.overlay_b = 1;
        if (wait.stepping) {
            if (ps.white_fade_after_wait) {
                if (ps.flash_hold <= 0) {
                    start_white_fade_in(ps);
                } else {
                    wait.waiting = 1;
                    wait.wait_duration = ps.flash_hold;
                    wait.wait_start = script_services().now();
                }
            } else if (ps.fading) {
                wait.finished |= FINISHED_FADE_OUT;
                ps.fading = 0;
            }
        }
        // The calendar's last page fades to black and hands over to a black background.
        if (ps.calendar_running && !ps.calendar_stage1 && !ps.calendar_stage2) {
            ps.calendar_running = 0;
            ps.calendar_hold = 0;
            ps.overlay_b = 0;
            show_background(ps, "BG_BLACK");
        }
        ps.fade_counter = ps.fade_length;
    }
    draw_screen_surface(ps.fade_surface, SURFACE_OPACITY,
                        fade_opacity(ps.fade_counter, ps.fade_length));
}

} // namespace

// ---------------------------------------------------------------------------------------
// Sine

int32_t sine_2048(int index) {
    const int i = ((index % SINE_STEPS) + SINE_STEPS) % SINE_STEPS;
    const int32_t* q = quarter_wave().v;
    const int quarter = SINE_STEPS / 4;
    if (i <= quarter) return q[i];
    if (i <= 2 * quarter) return q[2 * quarter - i];
    if (i <= 3 * quarter) return -q[i - 2 * quarter];
    return -q[SINE_STEPS - i];
}

// ---------------------------------------------------------------------------------------
// Fades

int fade_step_size(bool fast_forward) {
    return 2 + 2 * (fast_forward ? option_settings.auto_speed + 1 : 0);
}

int fade_opacity(int counter, int length) {
    if (length <= 0) return counter > 0 ? 255 : 0;
    int o = static_cast<int>(static_cast<int64_t>(counter) * 255 / length);
    return o < 0 ? 0 : (o > 255 ? 255 : o);
}

void start_fade_in(SceneState& ps, int length) {
    ps.fade_in = 1;
    ps.fade_out = 0;
    ps.fade_length = clamp16(length > 0 ? length : 1);
    ps.fade_counter = ps.fade_length;
    ps.scene_dirty = 1;
}

void start_white_fade_in(SceneState& ps) {
    ps.fade_in = 1;
    ps.fade_out = 0;
    ps.fade_counter = ps.fade_length = ps.flash_back_length;
    ps.fading = 1;
}

// ---------------------------------------------------------------------------------------
// Veil and sway

int advance_veil(EffectSlot& slot) {
    const int period = slot.p[4] > 0 ? slot.p[4] : 1;
    // The phase is kept within one turn of sin(phase / 2), so the 16-bit field never runs
    // over however long the veil stays.
    slot.p6 = static_cast<int16_t>((slot.p6 + SINE_STEPS / period) % (2 * SINE_STEPS));
    const int64_t s = std::abs(sine_2048(slot.p6 / 2));
    return static_cast<int>(s * slot.p[3] * 17 / 65536);
}

namespace {
// Offset of one sway axis: 0 ... amplitude, scaled by the envelope (0 ... 1024).
int sway_offset(int amplitude, int phase, int envelope) {
    const int64_t a = amplitude;
    const int64_t wave = a * sine_2048(2 * phase) * 4096 / 65536;
    const int64_t swing = (a * 2048 + (wave + 2048) / 2) / 4096;
    return static_cast<int>(envelope * swing / 1024);
}
} // namespace

void advance_sway(SceneState& ps, EffectSlot& slot) {
    // p6, p7 the phases, p8 the envelope that grows the sway in.
    int e = slot.p8;
    if (e > 1024) return;
    const int px = slot.p[2] > 0 ? slot.p[2] : 1;
    const int py = slot.p[3] > 0 ? slot.p[3] : 1;
    const int pe = slot.p[4] > 0 ? slot.p[4] : 1;
    slot.p6 = static_cast<int16_t>((slot.p6 + 1024 / px) % SINE_STEPS);
    slot.p7 = static_cast<int16_t>((slot.p7 + 1024 / py) % SINE_STEPS);
    e += 1024 / pe + 1;
    if (e > 1024) e = 1024;
    slot.p8 = static_cast<int16_t>(e);
    ps.scroll_x = clamp16(sway_offset(slot.p[0], slot.p6, e));
    ps.scroll_y = clamp16(sway_offset(slot.p[1], slot.p7, e));
}

// ---------------------------------------------------------------------------------------
// The effect step

void draw_effect_step(SceneState& ps, ScriptWait& wait, bool fast_forward) {
    run_effect_slots(ps);
    if (ps.overlay_a) draw_screen_surface(ps.filter_surface, SURFACE_ALPHA);
    const int d = fade_step_size(fast_forward);
    if (ps.fade_in) {
        run_fade_in(ps, wait, d);
    } else if (ps.fade_out) {
        run_fade_out(ps, wait, d);
    } else if (ps.overlay_b) {
        draw_screen_surface(ps.fade_surface, SURFACE_COPY);
    }
    background_transition_step(ps, wait, fast_forward);
}

// ---------------------------------------------------------------------------------------
// Quake

void update_quake(SceneState& ps, ScriptWait& wait) {
    QuakeState& q = ps.quake;
    if (q.remaining >= 2) {
        q.position = clamp16(q.position + q.velocity);
        q.x_offset = clamp16(2 - q.x_offset);
        q.remaining = static_cast<int16_t>(q.remaining - 2);
        if (static_cast<int>(q.position) * q.position >= q.vertical_amplitude)
            q.velocity = clamp16(-q.velocity);
        q.y_offset = clamp16((q.position - q.vertical_amplitude) / 2);
        return;
    }
    q.x_offset = 0;
    q.y_offset = 0;
    if (q.wait) {
        wait.finished |= FINISHED_QUAKE;
        q.wait = 0;
    }
}

// ---------------------------------------------------------------------------------------
// Scene still and the service entries

void snapshot_scene_to_fade(SceneState& ps) {
    Surface& fade = ps.fade_surface;
    if (!fade.pixels || fade.bits != 32) return;
    // Background, shown slots and the filter: a cover left by an earlier fade-out is no part
    // of the scene the next change dissolves from.
    Surface still;
    build_scene_snapshot(ps, &still, false);
    if (!still.pixels || still.bits != 32) return;
    fade.SetClip(nullptr);
    fade.Blit(0, 0, &still, 0, 0, still.width, still.height);
    // The fade draws its surface through the surface's own alpha: a still is opaque.
    for (int y = 0; y < fade.height; ++y) {
        uint8_t* row = fade.rows[y];
        for (int x = 0; x < fade.width; ++x)
            row[x * 4 + 3] = 255;
    }
    ps.scene_dirty = 1;
}

void apply_scene_orders(SceneState& ps) {
    SceneOrders& o = ps.orders;
    if (o.still_to_fade) snapshot_scene_to_fade(ps);
    if (o.snowstorm) set_snowstorm(o.snowstorm_direction, o.snowstorm_speed, o.snowstorm_restart);
    for (int set = 0; set < SNOW_SETS; ++set) {
        if (o.snow_sets & 1 << set) start_snow_set(set);
    }
    o.still_to_fade = o.snowstorm = o.snow_sets = 0;
}
