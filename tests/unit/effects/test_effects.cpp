// Fades, the flash, filters, the veil, the sway, the quake and the sine table, driven by the
// script commands that start them and run frame by frame through the effect step.
#include <cmath>

#include "effects_rig.h"

namespace {

constexpr uint32_t SCENE = 0xFF204060; // what the background step would have drawn

class Effects : public EffectsRig {
  protected:
    // One frame as the frame draw runs it: the scene first, then the effect step.
    void scene_frame() {
        clear_screen(SCENE);
        frame();
    }
};

int red(uint32_t c) {
    return (c >> 16) & 0xFF;
}

TEST(Sine, QuarterPointsSymmetryAndRounding) {
    EXPECT_EQ(sine_2048(0), 0);
    EXPECT_EQ(sine_2048(512), 65536);
    EXPECT_EQ(sine_2048(1024), 0);
    EXPECT_EQ(sine_2048(1536), -65536);
    EXPECT_EQ(sine_2048(2048), 0);
    EXPECT_EQ(sine_2048(-512), -65536);
    for (int k = 0; k < 2048; k += 37) {
        SCOPED_TRACE(k);
        EXPECT_EQ(sine_2048(k), std::lround(std::sin(k * 2 * M_PI / 2048) * 65536));
        EXPECT_EQ(sine_2048(k), -sine_2048(-k));
        EXPECT_EQ(sine_2048(k), sine_2048(k + 3 * 2048));
        EXPECT_EQ(sine_2048(1024 - k), sine_2048(k));
    }
}

// FLASH 30: 25 steps to white at 2 a frame (13 frames), then back in over 5 x 5 / 6 = 4.
TEST_F(Effects, FlashFadesToWhiteAndBack) {
    exec("FLASH 30");
    EXPECT_EQ(ps.fade_length, 25);
    int frames_out = 0;
    while (ps.fade_out && frames_out < 100) {
        scene_frame();
        ++frames_out;
    }
    EXPECT_EQ(frames_out, 13);
    EXPECT_EQ(pixel(400, 300), 0xFFFFFFFFu); // the last frame of the fade-out is all white
    ASSERT_TRUE(ps.fade_in);
    EXPECT_EQ(ps.fade_length, 4);
    EXPECT_TRUE(ps.fading);
    int frames_in = 0;
    std::vector<int> reds;
    while (ps.fade_in && frames_in < 100) {
        scene_frame();
        reds.push_back(red(pixel(400, 300)));
        ++frames_in;
    }
    EXPECT_EQ(frames_in, 2); // 4 -> 2 -> 0
    EXPECT_GT(reds[0], red(SCENE));
    EXPECT_EQ(reds[1], red(SCENE));
    EXPECT_FALSE(ps.fading);
    EXPECT_FALSE(ps.overlay_b);
    EXPECT_FALSE(ps.white_fade_after_wait);
    EXPECT_EQ(reports, 1); // the script may go on once, when the flash is over
}

// A flash with a hold waits that long (as a timed wait) before the fade back starts.
TEST_F(Effects, FlashWithHoldWaitsBeforeTurningBack) {
    exec("FLASH 6 30 12");
    while (ps.fade_out)
        scene_frame();
    EXPECT_FALSE(ps.fade_in);
    EXPECT_TRUE(ps.waiting);
    EXPECT_EQ(ps.wait_duration, 500);
    EXPECT_TRUE(ps.overlay_b);
    scene_frame();
    EXPECT_EQ(pixel(10, 10), 0xFFFFFFFFu); // held white
    start_white_fade_in(ps);               // the wait check, once the hold is over
    EXPECT_EQ(ps.fade_counter, 10);
    EXPECT_EQ(ps.fade_length, 10);
    EXPECT_TRUE(ps.fading);
}

TEST_F(Effects, FadeLengthsAndFastForward) {
    const struct {
        const char* line;
        int fast_forward, auto_speed;
        int frames;    // until the fade has ended
        int overlay_b; // afterwards
        int reads_on;  // the step let the script go on at the end
    } cases[] = {
        {"FADE_IN 60", 0, 1, 25, 0, 1},
        {"FADE_IN 60", 1, 1, 9, 0, 1}, // 6 steps a frame: 44, 38, ... 2, -4
        {"FADE_IN 60", 1, 3, 5, 0, 1}, // 10 steps a frame
        {"FADE_IN_STA 60", 0, 1, 25, 0, 0},
        {"FADE_OUT 60 FADE_BLACK", 1, 1, 9, 1, 1},
        {"FADE_OUT_STA 12 COL_RED", 0, 1, 5, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " ff " + std::to_string(c.fast_forward));
        ps.fade_in = ps.fade_out = ps.fading = ps.overlay_b = 0;
        ps.fast_forward = static_cast<uint8_t>(c.fast_forward);
        option_settings.auto_speed = static_cast<int16_t>(c.auto_speed);
        exec(c.line);
        const int before = reports;
        int frames = 0;
        while ((ps.fade_in || ps.fade_out) && frames < 100) {
            scene_frame();
            ++frames;
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_EQ(ps.overlay_b, c.overlay_b);
        EXPECT_EQ(reports - before, c.reads_on);
        EXPECT_FALSE(ps.fading);
    }
}

TEST_F(Effects, FadeOutEndsInAnOpaqueCover) {
    exec("FADE_OUT 30 COL_RED");
    while (ps.fade_out)
        scene_frame();
    for (int i = 0; i < 3; ++i) {
        scene_frame();
        EXPECT_EQ(pixel(799, 599), 0xFFFF0000u);
    }
    exec("FADE_IN 30");
    EXPECT_FALSE(ps.overlay_b);
    scene_frame();
    EXPECT_GT(red(pixel(0, 0)), red(SCENE));
    EXPECT_LT(red(pixel(0, 0)), 255);
}

// FADE_OUT without a colour dissolves from a still of the scene.
TEST_F(Effects, ColourlessFadeOutTakesAStillOfTheScene) {
    ps.scene_surface.FillRect(0, 0, 800, 600, 0x00336699); // alpha 0: the still is made opaque
    exec("FADE_OUT 30");
    ASSERT_TRUE(ps.fade_out);
    EXPECT_EQ(pixel_of(ps.fade_surface, 123, 456), 0xFF336699u);
    while (ps.fade_out)
        scene_frame();
    EXPECT_EQ(pixel(5, 5), 0xFF336699u);

    // After a fade-out to black the black cover is on; the next still is still of the scene
    // under it, not of the cover.
    exec("FADE_OUT 30 FADE_BLACK");
    while (ps.fade_out)
        scene_frame();
    ASSERT_TRUE(ps.overlay_b);
    ps.scene_surface.FillRect(0, 0, 800, 600, 0x00669933);
    exec("FADE_OUT 30");
    EXPECT_EQ(pixel_of(ps.fade_surface, 123, 456), 0xFF669933u);
}

TEST_F(Effects, FilterIsDrawnWithItsOwnAlpha) {
    exec("FILT_IN FILT_COL _ 15 0 0 8");
    ASSERT_EQ(ps.filter_colour, 0x88FF0000u);
    clear_screen(0xFF000000);
    frame();
    const uint32_t c = pixel(400, 300);
    EXPECT_NEAR(red(c), 0x88, 1);
    EXPECT_EQ(c & 0xFFFF, 0u);
    exec("FILT_OUT");
    clear_screen(0xFF000000);
    frame();
    EXPECT_EQ(pixel(400, 300), 0xFF000000u);
}

TEST_F(Effects, VeilPulsesUpToItsStrength) {
    const struct {
        int strength;
        int peak;
    } cases[] = {{15, 255}, {8, 136}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.strength);
        exec("EFF_BLINK1_STA0 _ _ 15 0 0 " + std::to_string(c.strength) + " 64");
        int low = 255, high = 0;
        for (int f = 0; f < 64; ++f) {
            clear_screen(0xFF000000);
            frame();
            low = std::min(low, red(pixel(300, 200)));
            high = std::max(high, red(pixel(300, 200)));
        }
        EXPECT_EQ(high, c.peak);
        EXPECT_EQ(low, 0);
        EXPECT_TRUE(ps.scene_dirty);
        exec("EFF_STP0");
    }
}

TEST_F(Effects, SwayGrowsInAndKeepsSwinging) {
    exec("EFF_QUA_STA0 _ _ 12 6 30 20 10");
    std::vector<int> xs, ys;
    for (int f = 0; f < 120; ++f) {
        frame();
        xs.push_back(ps.scroll_x);
        ys.push_back(ps.scroll_y);
        EXPECT_GE(ps.scroll_x, 0);
        EXPECT_LE(ps.scroll_x, 12);
        EXPECT_GE(ps.scroll_y, 0);
        EXPECT_LE(ps.scroll_y, 6);
    }
    EXPECT_EQ(ps.effects[0].p8, 1024); // the envelope is full ...
    // ... and the background still swings over most of its range.
    const auto [xlo, xhi] = std::minmax_element(xs.begin() + 60, xs.end());
    EXPECT_LE(*xlo, 1);
    EXPECT_GE(*xhi, 11);
    const auto [ylo, yhi] = std::minmax_element(ys.begin() + 60, ys.end());
    EXPECT_LE(*ylo, 1);
    EXPECT_GE(*yhi, 5);
    exec("EFF_STP0");
    EXPECT_EQ(ps.scroll_x, 0);
}

// QUA0: width 15 swings the background between 16 and -14 (15 either side of 1) for eight
// frames; then the offsets are 0 and the script reads on, once.
TEST_F(Effects, QuakeSwingsThenLetsTheScriptGoOn) {
    exec("QUA0");
    ASSERT_TRUE(ps.quake.wait);
    EXPECT_EQ(ps.quake.x_offset, 16);
    std::vector<int> xs;
    while (ps.quake.wait && xs.size() < 50) {
        update_quake(ps, ps);
        take_reports();
        xs.push_back(ps.quake.x_offset);
    }
    EXPECT_EQ(xs, (std::vector<int>{-14, 16, -14, 16, -14, 16, -14, 16, 0}));
    EXPECT_EQ(ps.quake.y_offset, 0);
    EXPECT_EQ(reports, 1);
    update_quake(ps, ps);
    take_reports();
    EXPECT_EQ(reports, 1);
}

TEST_F(Effects, QuakeBouncesVertically) {
    exec("QUA2");
    int low = 100, high = -100;
    while (ps.quake.wait) {
        update_quake(ps, ps);
        if (!ps.quake.wait) break;
        low = std::min(low, static_cast<int>(ps.quake.y_offset));
        high = std::max(high, static_cast<int>(ps.quake.y_offset));
    }
    // Velocity 6 against the amplitude 8: the position runs -6 ... 6 and the offset
    // (position - 8) / 2 between -7 and -1.
    EXPECT_EQ(low, -7);
    EXPECT_EQ(high, -1);
}

} // namespace
