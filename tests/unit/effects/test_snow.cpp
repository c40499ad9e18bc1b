// The snowstorm (presets, scattering, motion, its two layers and the gust), the layered
// snow and the title snow.
#include <set>

#include "effects_rig.h"

namespace {

class Snow : public EffectsRig {
  protected:
    void SetUp() override {
        EffectsRig::SetUp();
        write_flake_set("interface\\effect\\storm_snow", 16, 6, 16);
        write_flake_set("interface\\effect\\snow", 52, 4, 14);
        write_solid_set("interface\\effect\\snow_storm", 800, 785, 0xFF808080);
        load_snow_pictures();
    }
    // The clock moves past the storm's 20 ms between movements.
    void tick(uint32_t ms = 21) { rig_clock() += ms; }
};

int red(uint32_t c) {
    return (c >> 16) & 0xFF;
}

// Pixels brighter than the background colour used by the pictures below.
int bright_pixels(const Surface& s) {
    int n = 0;
    for (int y = 0; y < s.height; y += 2) {
        for (int x = 0; x < s.width; x += 2)
            n += red(pixel_of(s, x, y)) > 0x90;
    }
    return n;
}

std::vector<int> flake_xs() {
    std::vector<int> xs;
    for (const StormFlake& f : snow_state().storm)
        xs.push_back(f.x);
    return xs;
}

// The preset's speed factor holds whether or not a storm already blows; only a new storm
// scatters its flakes.
TEST_F(Snow, SnowstormPresetSpeedWithOrWithoutARunningStorm) {
    exec("EFF_SNOWSTORM_R2");
    EXPECT_EQ(snow_state().speed_factor, 256);
    EXPECT_EQ(snow_state().wind, 1);
    EXPECT_EQ(ps.effects[0].kind, EFFECT_SNOWSTORM);
    EXPECT_EQ(ps.effects[0].level, 2);

    exec("EFF_SNOWSTORM_L0");
    EXPECT_EQ(snow_state().speed_factor, 200);
    EXPECT_EQ(snow_state().wind, 0);
    const std::vector<int> before = flake_xs();
    exec("EFF_SNOWSTORM_R2");
    EXPECT_EQ(snow_state().speed_factor, 256);
    EXPECT_EQ(flake_xs(), before); // the running storm keeps its flakes

    exec("EFF_STP0");
    exec("EFF_SNOWSTORM_R1");
    EXPECT_EQ(snow_state().speed_factor, 230);
    EXPECT_NE(flake_xs(), before); // a new storm scatters them
}

TEST_F(Snow, FlakesThatLeaveComeBackFromTheTopOrTheWindwardSide) {
    const struct {
        int wind;
        int x, y;
        int top; // 1: back at y = -20, 0: back at the side
        int side_x;
    } cases[] = {
        {1, 400, 621, 1, 0},   {0, 400, 700, 1, 0},   {1, 821, 300, 0, -20},
        {0, -21, 300, 0, 820}, {1, -30, 100, 0, -20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        set_snowstorm(c.wind, 256, 1);
        StormFlake& f = snow_state().storm[3];
        f.x = c.x;
        f.y = c.y;
        move_snowstorm();
        if (c.top) {
            EXPECT_EQ(f.y, -20);
            EXPECT_GE(f.x, -50);
            EXPECT_LE(f.x, 799);
        } else {
            EXPECT_EQ(f.x, c.side_x);
            EXPECT_GE(f.y, -50);
            EXPECT_LE(f.y, 599);
        }
        EXPECT_EQ(f.direction, c.wind ? 1 : -1);
        EXPECT_GE(f.depth, 0);
        EXPECT_LE(f.depth, 8);
        EXPECT_LT(f.frame, 8);
        // The flight leans 54-65 degrees off the vertical, with the wind.
        EXPECT_GT(f.vx * f.direction, 0);
        EXPECT_GT(f.vy, 0);
        EXPECT_GT(std::abs(f.vx), f.vy);
    }
}

// Near flakes fly faster than far ones, and the speed factor scales everything.
TEST_F(Snow, MotionScalesWithDepthAndSpeedFactor) {
    auto fall = [](int depth, int speed) {
        set_snowstorm(1, speed, 1);
        StormFlake& f = snow_state().storm[0];
        f.x = 100;
        f.y = 100;
        f.vx = 150;
        f.vy = 90;
        f.frame = 0;
        f.depth = depth;
        move_snowstorm();
        return std::pair<int, int>(f.x - 100, f.y - 100);
    };
    const auto near = fall(0, 256), far = fall(8, 256), slow = fall(0, 128);
    // frame 0 adds the table's (22, 2): x (25 + 11 + 1) = 37, y (1 + 15 + 1) = 17
    EXPECT_EQ(near, std::make_pair(37, 17));
    EXPECT_EQ(far, std::make_pair(37 / 9, 17 / 9));
    EXPECT_EQ(slow, std::make_pair(37 / 2, 17 / 2));
}

TEST_F(Snow, StormLayersSplitByDepthAndTheGustCoversTheScreen) {
    exec("EFF_SNOWSTORM_R3");
    for (int i = 0; i < SNOWSTORM_FLAKES; ++i) {
        StormFlake& f = snow_state().storm[i];
        f.x = -5000; // off screen but inside no test below
        f.y = -5000;
    }
    StormFlake& near = snow_state().storm[0];
    StormFlake& far = snow_state().storm[1];
    near.x = 100, near.y = 100, near.depth = 2, near.frame = 0;
    far.x = 300, far.y = 300, far.depth = 3, far.frame = 0;
    EXPECT_FALSE(storm_flake_in_back(2));
    EXPECT_TRUE(storm_flake_in_back(3));

    // The clock stands still: no movement between the draws below.
    snow_state().storm_moved = rig_clock();
    clear_screen(0xFF000000);
    draw_back_particles(ps);
    const uint32_t grey = pixel(600, 50);
    EXPECT_GT(red(grey), 0x60); // the gust at opacity 200 over black
    for (auto [x, y] : {std::pair{0, 0}, {799, 0}, {0, 599}, {799, 599}})
        EXPECT_EQ(pixel(x, y), grey);
    EXPECT_GT(red(pixel(300, 300)), red(grey)); // the far flake is behind the characters
    EXPECT_EQ(pixel(100, 100), grey);

    clear_screen(0xFF000000);
    frame(); // the effect step draws the near flakes only
    EXPECT_GT(red(pixel(100, 100)), 0x80);
    EXPECT_EQ(pixel(300, 300), 0xFF000000u);
    EXPECT_EQ(pixel(600, 50), 0xFF000000u);
}

// A loaded game brings back a running storm or snow slot but not the flakes: they are
// scattered before the first draw instead of falling from one corner.
TEST_F(Snow, RestoredSlotsScatterTheirFlakesFirst) {
    ps.effects[0].kind = EFFECT_SNOWSTORM;
    ps.effects[0].active = 1;
    ps.effects[1].kind = EFFECT_SNOW;
    ps.effects[1].level = 1;
    ps.effects[1].active = 1;
    draw_back_particles(ps);
    frame();
    std::set<std::pair<int, int>> storm, snow;
    for (const StormFlake& f : snow_state().storm)
        storm.insert({f.x, f.y});
    for (auto& layer : snow_state().sets[1]) {
        for (const SnowFlake& f : layer)
            snow.insert({f.x, f.y});
    }
    EXPECT_GT(storm.size(), SNOWSTORM_FLAKES / 2u);
    EXPECT_GT(snow.size(), 16u);
}

TEST_F(Snow, StormMovesAtMostEvery20ms) {
    exec("EFF_SNOWSTORM_R2");
    const std::vector<int> start = flake_xs();
    frame();
    frame();
    EXPECT_EQ(flake_xs(), start);
    tick(20);
    frame();
    const std::vector<int> moved = flake_xs();
    EXPECT_NE(moved, start);
    frame();
    EXPECT_EQ(flake_xs(), moved);
}

TEST_F(Snow, LayeredSnowOpacityRangesByLevel) {
    const struct {
        int level, near, far;
    } cases[] = {{0, 250, 166}, {1, 240, 166}, {2, 180, 140}, {3, 220, 166}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(snow_flake_opacity(c.level, 0), c.near);
        EXPECT_EQ(snow_flake_opacity(c.level, 128), c.far);
        EXPECT_EQ(snow_flake_opacity(c.level, 64), (c.near + c.far) / 2);
    }
}

TEST_F(Snow, LayeredSnowFallsDeeperSlowerAndRespawnsAboveTheScreen) {
    exec("EFF_SNOW_EX_STA");
    ASSERT_EQ(ps.effects[1].kind, EFFECT_SNOW);
    EXPECT_EQ(ps.effects[1].level, 3);
    SnowFlake* layer = snow_state().sets[2][0];
    layer[0].y = 100 * 16, layer[0].depth = 0;
    layer[1].y = 100 * 16, layer[1].depth = 127;
    layer[2].y = 620 * 16 + 15, layer[2].depth = 10;
    move_snow_set(2);
    EXPECT_GT(layer[0].y - 100 * 16, layer[1].y - 100 * 16);
    EXPECT_GT(layer[1].y, 100 * 16);
    EXPECT_EQ(layer[2].y, -20 * 16);
    EXPECT_GE(layer[2].x, -50);
    EXPECT_LE(layer[2].x, 799);
    // A front-layer flake falls faster than one of the back layer at the same depth.
    SnowFlake* back = snow_state().sets[2][3];
    back[0].y = 100 * 16, back[0].depth = 0;
    layer[0].y = 100 * 16;
    move_snow_set(2);
    EXPECT_GT(layer[0].y, back[0].y);

    // Every flake of every layer stays on its way down over a long run.
    for (int i = 0; i < 2000; ++i)
        move_snow_set(2);
    for (auto& l : snow_state().sets[2]) {
        for (const SnowFlake& f : l) {
            EXPECT_GE(f.y, -20 * 16);
            EXPECT_LE(f.y / 16, 620 + 3);
        }
    }
}

TEST_F(Snow, TitleSnowStartsAt15AndStepsEvery100ms) {
    write_flake_set("interface\\effect\\title_snow", 90, 4, 8);
    load_snow_pictures();
    // Only the frame shown is held inflated.
    auto held = [] {
        std::vector<int> frames;
        const PictureSet& set = snow_state().title_snow;
        for (int i = 0; i < set.count; ++i)
            if (set.pictures[i].data) frames.push_back(i);
        return frames;
    };
    EXPECT_EQ(held(), std::vector<int>{});
    std::vector<int> frames;
    for (int i = 0; i < 5; ++i) {
        draw_title_snow();
        frames.push_back(snow_state().title_frame);
        EXPECT_EQ(held(), std::vector<int>{snow_state().title_frame});
        rig_clock() += 50;
    }
    EXPECT_EQ(frames, (std::vector<int>{15, 15, 16, 16, 17}));
    snow_state().title_frame = 89;
    rig_clock() += 100;
    draw_title_snow();
    EXPECT_EQ(snow_state().title_frame, 0);
    EXPECT_EQ(held(), std::vector<int>{0});
}

// The heaviest case, written out to look at when ORV_EFFECTS_PNG_DIR is set.
TEST_F(Snow, LookAtTheSnow) {
    exec("EFF_SNOWSTORM_R2");
    for (int i = 0; i < 40; ++i) {
        tick();
        clear_screen(0xFF203050);
        draw_back_particles(ps);
        frame();
    }
    look_at(screen, "snowstorm");
    EXPECT_GT(bright_pixels(screen), 1000);
    exec("EFF_STP0");
    exec("EFF_SNOW_M_STA");
    for (int i = 0; i < 40; ++i) {
        tick(32);
        clear_screen(0xFF203050);
        frame();
    }
    look_at(screen, "layered_snow");
    EXPECT_GT(bright_pixels(screen), 50);
}

} // namespace
