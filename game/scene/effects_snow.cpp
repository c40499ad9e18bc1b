// The snow of the play screen and the title screen: the wind-driven snowstorm with its gust,
// the four sets of layered falling snow, and the title's snow loop. The state is one
// process-wide record, so a storm keeps blowing from one play screen to the next exactly as
// the title screen's snow keeps its frame.
#include <cstdlib>

#include "game/scene/effects.h"
#include "game/script/script_services.h"
#include "newlib/graph.h"

namespace {

// The storm's extra motion by animation frame / 2: a flake tumbles as it flies.
constexpr int STORM_STEP[8][2] = {{22, 2},  {17, 17}, {0, 0},  {20, 20},
                                  {22, 22}, {17, 17}, {0, 20}, {20, 20}};
// Depth pattern by flake number: the storm has more far flakes than near ones.
constexpr int STORM_DEPTH_PATTERN[9] = {0, 1, 1, 1, 2, 2, 2, 2, 2};
constexpr int GUST_OPACITY = 200;
constexpr int GUST_TILE_W = 800, GUST_TILE_H = 785;
constexpr int GUST_STEP = 15;

// Layered snow, front layer first: fall per movement in 1/16 pixel, drift amplitude in
// pixels and drift speed in sine steps per movement. Deeper flakes take a smaller share of
// both, so the far ones float.
constexpr int SNOW_FALL[SNOW_LAYERS] = {40, 30, 22, 16};
constexpr int SNOW_DRIFT[SNOW_LAYERS] = {18, 12, 8, 5};
constexpr int SNOW_DRIFT_SPEED[SNOW_LAYERS] = {10, 8, 6, 5};
constexpr int SNOW_GROUP_FRAMES = 13;
constexpr int SNOW_DEPTH_RANGE = 128;
// Opacity of a flake at depth 0 and at depth 128, by level.
constexpr int SNOW_OPACITY[SNOW_SETS][2] = {{250, 166}, {240, 166}, {180, 140}, {220, 166}};

constexpr int TITLE_SNOW_FRAMES = 90;
constexpr uint32_t TITLE_SNOW_MS = 100;
const char TITLE_SNOW_BASE[] = "interface\\effect\\title_snow";
// Title snow frames that could not be loaded (one "load error" box each, not one a draw).
uint8_t g_title_failed[TITLE_SNOW_FRAMES] = {};

// The C library's reference generator, kept in the snow state so that a run can be
// replayed: values 0 ... 32767.
int snow_random() {
    uint32_t& r = snow_state().random;
    r = r * 1103515245u + 12345u;
    return static_cast<int>((r / 65536u) % 32768u);
}

uint32_t now() {
    return script_services().now();
}

int set_index(int set) {
    return set < 0 ? 0 : (set >= SNOW_SETS ? SNOW_SETS - 1 : set);
}

void draw_frame(const PictureSet& set, int index, int x, int y, int opacity) {
    if (!set.pictures || set.count <= 0) return;
    draw_set_picture_opacity(index % set.count, &set, x, y, opacity);
}

void maybe_move_storm() {
    SnowState& s = snow_state();
    if (!s.storm_scattered) set_snowstorm(s.wind, s.speed_factor, 1);
    const uint32_t t = now();
    if (t - s.storm_moved < SNOWSTORM_MOVE_MS) return;
    s.storm_moved = t;
    move_snowstorm();
}

void draw_storm_flakes(int back) {
    SnowState& s = snow_state();
    for (const StormFlake& f : s.storm) {
        if (storm_flake_in_back(f.depth) != (back != 0)) continue;
        draw_frame(s.storm_snow, f.frame, f.x, f.y, storm_flake_opacity(f.depth));
    }
}

void scatter_snow_flake(SnowFlake& f, int anywhere) {
    f.x = -50 + snow_random() % 850;
    f.y = anywhere ? (snow_random() % 640 - 20) * 16 : -20 * 16;
    f.depth = snow_random() % SNOW_DEPTH_RANGE;
    f.direction = snow_random() % 2 ? 1 : -1;
    f.phase = snow_random() % SINE_STEPS;
}

} // namespace

SnowState& snow_state() {
    static SnowState state;
    return state;
}

void load_snow_pictures() {
    SnowState& s = snow_state();
    free_snow_pictures();
    load_picture_set(&s.snow, "interface\\effect\\snow", -1, 0);
    load_picture_set(&s.storm_snow, "interface\\effect\\storm_snow", -1, 0);
    load_picture_set(&s.snow_storm, "interface\\effect\\snow_storm", -1, 0);
    // The title snow is 90 frames (2.5 MB inflated in all) shown one at a time, on the title
    // screen only: each is inflated when it is shown and freed when the next is.
    reserve_picture_set(&s.title_snow, TITLE_SNOW_BASE);
    for (uint8_t& failed : g_title_failed)
        failed = 0;
}

void free_snow_pictures() {
    SnowState& s = snow_state();
    for (PictureSet* set : {&s.snow, &s.storm_snow, &s.snow_storm, &s.title_snow}) {
        if (set->pictures) free_picture_set(set);
    }
}

// ---------------------------------------------------------------------------------------
// Snowstorm

void scatter_storm_flake(StormFlake& f, int index, ScatterFrom from) {
    const SnowState& s = snow_state();
    const int right = s.wind != 0;
    f.direction = right ? 1 : -1;
    f.depth = snow_random() % 5 + STORM_DEPTH_PATTERN[((index % 9) + 9) % 9] * 2;
    switch (from) {
    case SCATTER_TOP:
        f.x = -50 + snow_random() % 850;
        f.y = -20;
        break;
    case SCATTER_SIDE:
        // From the side the wind comes from, so the flake crosses the whole screen.
        f.x = right ? -20 : 820;
        f.y = -50 + snow_random() % 650;
        break;
    default:
        f.x = -50 + snow_random() % 850;
        f.y = -50 + snow_random() % 650;
        break;
    }
    f.frame = snow_random() % 8;
    // 90 degrees is straight down; the flight leans 54 to 65 degrees toward the wind.
    const int lean = SINE_STEPS * 54 / 360 + snow_random() % (SINE_STEPS * 11 / 360 + 1);
    const int angle = SINE_STEPS / 4 - lean * f.direction;
    const int speed = 150 + snow_random() % 50;
    f.vx = static_cast<int32_t>(static_cast<int64_t>(speed) * sine_2048(angle + SINE_STEPS / 4) /
                                65536);
    f.vy = static_cast<int32_t>(static_cast<int64_t>(speed) * sine_2048(angle) / 65536);
}

void set_snowstorm(int direction, int speed_factor, int restart_flakes) {
    SnowState& s = snow_state();
    s.wind = direction != 0;
    s.speed_factor = speed_factor;
    if (!restart_flakes) return;
    for (int i = 0; i < SNOWSTORM_FLAKES; ++i)
        scatter_storm_flake(s.storm[i], i, SCATTER_ANYWHERE);
    s.gust_x = -800 + snow_random() % 800;
    s.gust_y = 0;
    s.storm_moved = now();
    s.storm_scattered = 1;
}

void move_snowstorm() {
    SnowState& s = snow_state();
    const int64_t speed = s.speed_factor;
    for (int i = 0; i < SNOWSTORM_FLAKES; ++i) {
        StormFlake& f = s.storm[i];
        if (f.x < -20 || f.x > 820 || f.y > 620) {
            scatter_storm_flake(f, i, f.y > 620 ? SCATTER_TOP : SCATTER_SIDE);
            continue;
        }
        const int depth = f.depth < 0 ? 0 : (f.depth > 8 ? 8 : f.depth);
        const int* step = STORM_STEP[(f.frame & 15) / 2];
        const int64_t dy =
            static_cast<int64_t>(step[1] / 2 + f.vy / 6 + 1) * (9 - depth) / 9 * speed / 256;
        const int64_t dx = static_cast<int64_t>(std::abs(f.vx) / 6 + step[0] / 2 + 1) *
                           (9 - depth) / 9 * speed / 256 * f.direction;
        f.y = static_cast<int32_t>(f.y + dy);
        f.x = static_cast<int32_t>(f.x + dx);
        f.frame = (f.frame + 1) % 16;
    }
    // The gust sweeps down and with the wind, tiled so that it always covers the screen.
    const int dir = s.wind ? 1 : -1;
    s.gust_y += GUST_STEP;
    if (s.gust_y >= GUST_TILE_H) s.gust_y -= GUST_TILE_H;
    s.gust_x += GUST_STEP * dir;
    if (s.gust_x >= 0) s.gust_x -= GUST_TILE_W;
    if (s.gust_x < -GUST_TILE_W) s.gust_x += GUST_TILE_W;
}

void draw_back_particles(SceneState& ps) {
    SnowState& s = snow_state();
    for (const EffectSlot& slot : ps.effects) {
        if (!slot.active || slot.kind != EFFECT_SNOWSTORM) continue;
        maybe_move_storm();
        // The sheet tiles every 800 pixels across and every 785 down, where it wraps.
        for (int dx : {0, GUST_TILE_W}) {
            for (int dy : {0, -GUST_TILE_H})
                draw_frame(s.snow_storm, 0, s.gust_x + dx, s.gust_y + dy, GUST_OPACITY);
        }
        draw_storm_flakes(1);
    }
}

void draw_snowstorm_front() {
    maybe_move_storm();
    draw_storm_flakes(0);
}

// ---------------------------------------------------------------------------------------
// Layered snow

int snow_flake_opacity(int level, int depth) {
    const int* o = SNOW_OPACITY[set_index(level)];
    return o[0] + (o[1] - o[0]) * depth / SNOW_DEPTH_RANGE;
}

void start_snow_set(int set) {
    SnowState& s = snow_state();
    const int k = set_index(set);
    for (auto& layer : s.sets[k]) {
        for (SnowFlake& f : layer)
            scatter_snow_flake(f, 1);
    }
    s.set_moved[k] = now();
    s.set_scattered[k] = 1;
}

void move_snow_set(int set) {
    SnowState& s = snow_state();
    const int k = set_index(set);
    for (int layer = 0; layer < SNOW_LAYERS; ++layer) {
        for (SnowFlake& f : s.sets[k][layer]) {
            const int near = 2 * SNOW_DEPTH_RANGE - f.depth; // 256 near ... 129 far
            f.y += SNOW_FALL[layer] * near / (2 * SNOW_DEPTH_RANGE);
            f.phase = (f.phase + SNOW_DRIFT_SPEED[layer] * f.direction + SINE_STEPS) % SINE_STEPS;
            if (f.y / 16 > 620) scatter_snow_flake(f, 0);
        }
    }
}

void draw_snow_set(int set) {
    SnowState& s = snow_state();
    const int k = set_index(set);
    if (!s.set_scattered[k]) start_snow_set(k);
    const uint32_t t = now();
    if (t - s.set_moved[k] >= SNOW_MOVE_MS) {
        s.set_moved[k] = t;
        move_snow_set(k);
    }
    // The back layer (frames from 39) first, the front layer (frames from 0) last.
    for (int layer = SNOW_LAYERS - 1; layer >= 0; --layer) {
        for (const SnowFlake& f : s.sets[k][layer]) {
            const int near = 2 * SNOW_DEPTH_RANGE - f.depth;
            const int drift =
                static_cast<int>(static_cast<int64_t>(sine_2048(f.phase)) * SNOW_DRIFT[layer] *
                                 near / (2 * SNOW_DEPTH_RANGE) / 65536);
            // Within its layer's group the frames turn the flake: it turns as it drifts.
            const int frame = layer * SNOW_GROUP_FRAMES +
                              f.phase * SNOW_GROUP_FRAMES / SINE_STEPS % SNOW_GROUP_FRAMES;
            draw_frame(s.snow, frame, f.x + drift, f.y / 16, snow_flake_opacity(k, f.depth));
        }
    }
}

// ---------------------------------------------------------------------------------------
// Title snow

void draw_title_snow() {
    SnowState& s = snow_state();
    const uint32_t t = now();
    if (!s.title_started) {
        s.title_started = 1;
        s.title_changed = t;
    } else if (t - s.title_changed >= TITLE_SNOW_MS) {
        s.title_frame = (s.title_frame + 1) % TITLE_SNOW_FRAMES;
        s.title_changed = t;
    }
    if (!s.title_snow.pictures || s.title_frame < 0 || s.title_frame >= s.title_snow.count) return;
    Picture& frame = s.title_snow.pictures[s.title_frame];
    if (!frame.data && !(s.title_frame < TITLE_SNOW_FRAMES && g_title_failed[s.title_frame])) {
        for (int i = 0; i < s.title_snow.count; ++i)
            s.title_snow.pictures[i].Free();
        if (!frame.Load(TITLE_SNOW_BASE, s.title_frame)) {
            if (s.title_frame < TITLE_SNOW_FRAMES) g_title_failed[s.title_frame] = 1;
            plat::message_box("load error", "", plat::MB_OK);
        }
    }
    draw_set_picture(s.title_frame, &s.title_snow, 0, 0);
}
