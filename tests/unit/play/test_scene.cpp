// The scene: background commands, character slots, layer order, tints and transitions.
#include <cstring>
#include <string>

#include "game/play/dispatch.h"
#include "game/scene/scene.h"
#include "game/script/script_reader.h"
#include "game/state/content_tables.h"
#include "game/state/flag_store.h"
#include "game/state/system_data.h"
#include "newlib/graph.h"
#include "tests/unit/play/play_fixture.h"

namespace {

// Runs script lines through dispatch on a PlayScreen and checks both the fields they set and the
// pixels that reach the screen. Pictures of one flat colour are written to disk first, so a single
// pixel tells which picture was drawn. Display commands only change the state of the play screen;
// the tests then call draw_background_step, draw_layer_step or background_transition_step
// themselves, one call standing for one frame. State carries over from line to line within a test,
// so the order of the lines matters.
constexpr uint32_t RED = 0xFFFF0000, GREEN = 0xFF00FF00, BLUE = 0xFF0000FF;

// The scene surfaces are created after the base set-up and the start, and freed before the base
// tear-down, because they hang on the play screen that these prepare. Each character gets five
// pictures of the same colour, so whichever frame is drawn gives the same pixel.
class SceneTest : public PlayTest {
  protected:
    void SetUp() override {
        PlayTest::SetUp();
        start();
        write_pictures("interface\\bg\\bg_plain", 800, 600, {0xFF202020});
        write_pictures("interface\\bg\\bg_wide", 1600, 1200, {0xFF303030});
        write_pictures("interface\\char\\ch\\ch_red", 100, 100, {RED, RED, RED, RED, RED}, 1);
        write_pictures("interface\\char\\ch\\ch_green", 100, 100,
                       {GREEN, GREEN, GREEN, GREEN, GREEN}, 1);
        write_pictures("interface\\char\\ch\\ch_blue", 100, 100, {BLUE, BLUE, BLUE, BLUE, BLUE}, 1);
        ASSERT_EQ(create_scene_surfaces(ps), 1);
    }
    void TearDown() override {
        free_scene_surfaces(ps);
        PlayTest::TearDown();
    }
    // Executes one script line as the play loop does.
    int line(const char* text) {
        // The copy has no length check, so a test line must fit into current_line.
        std::strcpy(ps.current_line, text);
        return dispatch(ps);
    }
    PlayScreen ps;
};

// Other text is read as a number n and placed at (n x 5 - 1600) / 4: 400 gives (2000 - 1600) / 4 =
// 100. The lower-case chr_center counts as 0 and gives -400.
TEST_F(SceneTest, PositionNames) {
    struct Case {
        const char* text;
        int x;
    } cases[] = {
        {"CHR_LEFT_O", -240}, {"CHR_LEFT", -180}, {"CHR_CENTER", 0},   {"CHR_RIGHT", 180},
        {"CHR_RIGHT_O", 240}, {"400", 100},       {"chr_center", -400}}; // names are matched
                                                                         // exactly; other text is a
                                                                         // number
    for (const Case& c : cases)
        EXPECT_EQ(position_x(position_value(c.text)), c.x) << c.text;
}

// 2000 is a marker when the slot is already shown: the picture changes, while position and scale
// stay as they were.
TEST_F(SceneTest, PositionTwoThousandKeepsAShownSlot) {
    line("BG_DSP,BG_PLAIN");
    line("CHR_DSP0,CH_RED,CHR_LEFT");
    SceneLayer& layer = ps.layers[0];
    EXPECT_STREQ(layer.name, "ch_red");
    EXPECT_EQ(layer.x, -180);
    EXPECT_EQ(layer.y, 30);
    EXPECT_EQ(layer.display_height, 600);
    layer.display_width = 640; // as a scale command leaves it
    layer.scaled = 1;
    line("CHR_DSP0,CH_GREEN,2000");
    EXPECT_STREQ(layer.name, "ch_green");
    EXPECT_EQ(layer.x, -180);
    EXPECT_EQ(layer.display_width, 640);
    EXPECT_EQ(layer.scaled, 1);

    // On a hidden slot 2000 is an ordinary position.
    line("CHR_DSP1,CH_BLUE,2000");
    // Taken as a number, 2000 lands at (10000 - 1600) / 4 = 2100, far outside the 800 pixel
    // screen.
    EXPECT_EQ(ps.layers[1].x, (2000 * 5 - 1600) / 4);
    EXPECT_EQ(ps.layers[1].visible, 1);
    // Without a position, a shown slot keeps its place.
    line("CHR_DSP0,CH_RED");
    EXPECT_EQ(layer.x, -180);
}

// Slots and message lines belong to the old scene, so tests that need a character must show it
// after BG_DSP, not before.
TEST_F(SceneTest, BackgroundChangeHidesSlotsAndEmptiesTheWindow) {
    line("CHR_DSP0,CH_RED");
    ps.message_lines.emplace_back();
    line("BG_DSP,BG_PLAIN");
    EXPECT_EQ(ps.layers[0].visible, 0);
    EXPECT_TRUE(ps.message_lines.empty());
    EXPECT_STREQ(ps.background_path, "interface\\bg\\bg_plain");
    EXPECT_EQ(pixel_at(ps.scene_surface, 400, 300), 0xFF202020u);
}

TEST_F(SceneTest, ExtendedViewportIsScaledToTheScreen) {
    // Script coordinates grow by 5/4: 80 gives 100, 40 gives 50 and a width of 320 gives 400. The
    // height follows its own rule, in which 448 stands for the full 600.
    line("BG_DSPEX,BG_WIDE,0,0,80,40,320,448");
    const BackgroundView& s = background_view(ps);
    EXPECT_EQ(s.view_x, 100);
    EXPECT_EQ(s.view_y, 50);
    EXPECT_EQ(s.view_w, 400);
    EXPECT_EQ(s.view_h, 600); // (448 + 32) x 5 / 4
    // The scene surface takes the size of the picture, while the viewport surface holds the chosen
    // part stretched to 800 x 600; its last pixel shows that the stretch reaches the corner.
    EXPECT_EQ(ps.scene_surface.width, 1600);
    EXPECT_EQ(pixel_at(ps.viewport_surface, 799, 599), 0xFF303030u);
    draw_background_step(ps);
    EXPECT_EQ(pixel_at(screen_, 10, 10), 0xFF303030u);
}

TEST_F(SceneTest, TintGroupThreeColoursCharacters) {
    const char* tinted = nullptr;
    // The name is looked up in the table rather than written here, so the test holds for whichever
    // row comes first in group 3.
    for (const auto& row : tint_table) {
        if (tint_group_of(row) == 3) {
            tinted = row;
            break;
        }
    }
    ASSERT_NE(tinted, nullptr);
    uint32_t colour = 0;
    ASSERT_EQ(tint_of(tinted, &colour), 1);
    EXPECT_EQ(colour, 0x806C6C6Cu);
    EXPECT_EQ(tint_of("bg_plain", &colour), 0);

    // Drawn on a listed background the character is no longer plain red.
    std::string folder = std::string("interface\\") + tinted[0] + tinted[1] + "\\" + tinted;
    write_pictures(folder, 800, 600, {0xFF000000});
    line((std::string("BG_DSP,") + tinted).c_str());
    EXPECT_EQ(ps.tint_active, 1);
    line("CHR_DSP0,CH_RED,CHR_CENTER");
    draw_layer_step(ps);
    // Kept now because the next background and character are drawn over the same pixel. A centred
    // character starts at x 0, y 30, so (50, 80) is the middle of its 100 x 100 picture.
    const uint32_t on_tint = pixel_at(screen_, 50, 80);
    line("BG_DSP,BG_PLAIN");
    EXPECT_EQ(ps.tint_active, 0);
    line("CHR_DSP0,CH_RED,CHR_CENTER");
    draw_layer_step(ps);
    EXPECT_EQ(pixel_at(screen_, 50, 80), RED);
    EXPECT_NE(on_tint, RED);
}

TEST_F(SceneTest, AnUntintedCharacterDecodesItsFramesWhenFirstDrawnScaled) {
    line("BG_DSP,BG_PLAIN");
    line("CHR_DSP0,CH_RED,CHR_CENTER");
    SceneLayer& layer = ps.layers[0];
    // Showing the character decodes nothing yet; the surface is filled by the first draw that
    // finds the layer scaled.
    EXPECT_EQ(layer.surfaces[0].pixels, nullptr); // unscaled it is drawn from the picture
    layer.scaled = 1;                             // as a scale command leaves it
    // Clearing to black makes sure the red found below comes from this draw.
    screen_.FillRect(0, 0, 800, 600, 0xFF000000);
    draw_layer_step(ps);
    EXPECT_EQ(pixel_at(screen_, 50, 80), RED);
    EXPECT_EQ(layer.surfaces[0].width, 100);
}

// All three characters share one place, so the pixel shows whichever was drawn last. CHR_PRI only
// reorders the slots, and they need not be shown again between the cases.
TEST_F(SceneTest, LayerOrderPutsTheFirstArgumentInFront) {
    line("BG_DSP,BG_PLAIN");
    line("CHR_DSP0,CH_RED,CHR_CENTER");
    line("CHR_DSP1,CH_GREEN,CHR_CENTER");
    line("CHR_DSP2,CH_BLUE,CHR_CENTER");
    struct Case {
        const char* order;
        uint32_t front;
    } cases[] = {{"CHR_PRI,0,1,2", RED}, {"CHR_PRI,2,1,0", BLUE}, {"CHR_PRI,1,2,0", GREEN}};
    for (const Case& c : cases) {
        line(c.order);
        draw_layer_step(ps);
        EXPECT_EQ(pixel_at(screen_, 50, 80), c.front) << c.order;
    }
    line("CHR_ERST");
    for (const SceneLayer& l : ps.layers)
        EXPECT_EQ(l.visible, 0);
}

// A length of 60 becomes 60 x 5 / 6 = 50 steps, counted from 1. A normal frame advances 2 steps,
// so 7 goes to 9 once fast forward is off.
TEST_F(SceneTest, TransitionStepsAndFastForward) {
    line("BG_DSP,BG_WIDE");
    line("BG_UV_INIT,60");
    line("BG_UV_SET,80,0,320,224");
    line("BG_UV_GO");
    BackgroundView& s = background_view(ps);
    EXPECT_EQ(s.total_steps, 50);
    EXPECT_EQ(s.current_step, 1);
    EXPECT_EQ(ps.background_transition, 1);

    option_settings.auto_speed = 1;
    ps.fast_forward = 1;
    background_transition_step(ps, ps, ps.fast_forward);
    EXPECT_EQ(s.current_step, 7); // 2 + 2 x (1 + 1) = 6 steps a frame
    ps.fast_forward = 0;
    background_transition_step(ps, ps, ps.fast_forward);
    EXPECT_EQ(s.current_step, 9);
    int frames = 0;
    // The limit of 100 frames makes a transition that never ends fail the count below instead of
    // hanging the test.
    while (ps.background_transition && frames < 100) {
        background_transition_step(ps, ps, ps.fast_forward);
        ++frames;
    }
    // 9 -> 49 in 20 frames of 2, one more capped at 50, one that ends it.
    EXPECT_EQ(frames, 22);
    EXPECT_EQ(s.view_x, 100);
    EXPECT_EQ(s.view_w, 400);
    // 224 is half of 448, the full height in script units, so the view ends at half of 600.
    EXPECT_EQ(s.view_h, 300);
    EXPECT_EQ(ps.viewport_move_set, 0);
    EXPECT_EQ(ps.stepping, 1);
}

TEST_F(SceneTest, PanWaitsForTheWindowThenRunsTwoPhases) {
    line("BG_DSP,BG_PLAIN");
    ps.window_open = 1;
    // A value other than 0 is put in so that the check below can see the closing restart its step
    // count.
    ps.open_close_step = 3;
    ps.message_lines.emplace_back();
    line("BG_DSP_PAN_L,BG_WIDE,12");
    BackgroundView& s = background_view(ps);
    EXPECT_EQ(ps.pan_pending, 1);
    // The window closes from fully open, without its lines.
    EXPECT_EQ(ps.window_closing, 1);
    EXPECT_EQ(ps.open_close_step, 0);
    EXPECT_TRUE(ps.message_lines.empty());
    EXPECT_EQ(ps.window_orders, 0);
    EXPECT_EQ(s.view_x, 0);
    // The pan to the left half's neighbour covers 1600 - 800 = 800 pixels, and the length 12
    // becomes 12 x 5 / 6 = 10 steps for pan and fade alike.
    EXPECT_EQ(s.target_x, 800); // the picture is 1600 wide
    EXPECT_EQ(s.total_steps, 10);
    EXPECT_EQ(ps.fade_length, 10);
    EXPECT_EQ(ps.fade_colour, 0xFFFFFFFFu);
    // The old scene stays in the viewport surface until the new one fades in.
    EXPECT_EQ(pixel_at(ps.viewport_surface, 10, 10), 0xFF202020u);

    start_pan_change(ps); // the window has closed
    EXPECT_EQ(ps.background_transition, 1);
    EXPECT_EQ(ps.fade_out, 1);
    int frames = 0;
    // The first phase fades the old scene out. When it ends, pan_pending drops, the fade turns
    // round and the step count starts again at 1 for the movement.
    while (ps.pan_pending && frames < 50) {
        background_transition_step(ps, ps, ps.fast_forward);
        ++frames;
    }
    EXPECT_EQ(ps.fade_in, 1);
    EXPECT_EQ(ps.viewport_move_set, 1);
    EXPECT_EQ(ps.stepping, 0);
    EXPECT_EQ(s.current_step, 1);
    // The frame count is not reset, so the limit of 100 covers both phases together.
    while (ps.background_transition && frames < 100) {
        background_transition_step(ps, ps, ps.fast_forward);
        ++frames;
    }
    EXPECT_EQ(s.view_x, 800);
    EXPECT_EQ(ps.stepping, 1);

    // A pan with no length keeps the fade's length, and its second phase still counts from
    // the transition's total steps.
    ps.fade_length = 30;
    line("BG_DSP_PAN_R,BG_WIDE");
    EXPECT_EQ(s.total_steps, 1);
    EXPECT_EQ(ps.fade_length, 30);
    start_pan_change(ps);
    for (frames = 0; ps.pan_pending && frames < 50; ++frames)
        background_transition_step(ps, ps, ps.fast_forward);
    EXPECT_EQ(ps.fade_in, 1);
    // The counter starts from the 1 of total_steps, not from the 30 of fade_length.
    EXPECT_EQ(ps.fade_counter, 1);
}

// The target x is (400 x 5 - 1600) / 4 = 100. The target y turns 8 into 10 and adds a further 10.
TEST_F(SceneTest, ScaledTargetsAndEventPictures) {
    line("BG_DSP,BG_PLAIN");
    line("CHR_DSP0,CH_RED,CHR_CENTER");
    line("CHR0_UV_SET,400,8");
    line("CHR0_UV_SCL,320,240");
    const SceneLayer& l = ps.layers[0];
    EXPECT_EQ(l.target_x, 100);
    EXPECT_EQ(l.target_y, 20);
    EXPECT_EQ(l.target_width, 400);
    // The division is between integers, so 240 / 320 is 0 and the height is 1 x 300, not 1.75 x
    // 300.
    EXPECT_EQ(l.target_height, 300); // (240 / 320 + 1) x (400 x 3 / 4)
    EXPECT_EQ(l.scaled, 1);

    write_pictures("interface\\char\\ev\\ev_test", 200, 100, {GREEN});
    line("CHR_DSP1,EV_TEST,CHR_CENTER");
    EXPECT_EQ(ps.layers[1].y, 20);
    // An event picture is decoded as soon as it is shown, unlike an untinted character. It has a
    // single picture, so the second surface is only 1 pixel wide.
    EXPECT_EQ(ps.layers[1].surfaces[0].width, 200);
    EXPECT_EQ(ps.layers[1].surfaces[1].width, 1);
}

} // namespace

TEST_F(SceneTest, AShakenBackgroundLeavesNoStaleStrip) {
    line("BG_DSP,BG_PLAIN");
    // What the last frame left on the screen.
    screen_.FillRect(0, 0, 800, 600, 0xFFFFFFFF);
    ps.quake.wait = 1;
    ps.quake.shake_background = 1;
    // The picture moves to columns from 16 on and to rows up to 593, which leaves a strip at the
    // left and one at the bottom that must be painted black over the old white.
    ps.quake.x_offset = 16;
    ps.quake.y_offset = -6;
    draw_background_step(ps);
    EXPECT_EQ(pixel_at(screen_, 400, 300), 0xFF202020u);
    EXPECT_EQ(pixel_at(screen_, 5, 300), 0xFF000000u);   // left of the shifted picture
    EXPECT_EQ(pixel_at(screen_, 400, 597), 0xFF000000u); // below it
    EXPECT_EQ(pixel_at(screen_, 16, 10), 0xFF202020u);
}

TEST_F(SceneTest, ThePictureMovieKeepsOneFrameInflated) {
    std::vector<uint32_t> colours;
    // Every frame gets its own colour: the largest sum, 97 x 0x020301 = 0xC32361, stays below the
    // alpha byte.
    for (uint32_t i = 0; i < 98; ++i)
        colours.push_back(0xFF000000u | (i * 0x020301u));
    write_pictures("interface\\special\\mv08", 16, 16, colours);
    line("BG_DSP,BG_PLAIN");
    line("MOV_STA,MV08");
    // An assertion that stops the test here, since the loop below relies on 98 frames being there.
    ASSERT_EQ(ps.movie_picture.count, 98);
    // Round the whole movie and into its second turn: every frame shows in order, and only
    // the one just shown stays inflated.
    for (int shown = 0; shown < 100; ++shown) {
        // Each call shows the next frame, so calls 98 and 99 must show frames 0 and 1 again.
        draw_background_step(ps);
        EXPECT_EQ(pixel_at(screen_, 8, 8), colours[shown % 98]) << "frame " << shown;
        int inflated = 0;
        for (int i = 0; i < ps.movie_picture.count; ++i)
            inflated += ps.movie_picture.pictures[i].data != nullptr;
        EXPECT_EQ(inflated, 1) << "after frame " << shown;
    }
    line("MOV_STP");
    EXPECT_EQ(ps.movie_picture.pictures, nullptr);
}
