// The command vocabulary: the request every display command builds, and the state the
// other commands set.
#include "script_rig.h"

#include "game/script/command_table.h"

namespace {

using Args = std::vector<const char*>; // a0, a1, ...; nullptr = absent

// Feeds single script lines to a ScriptRig and checks what each leaves behind: a DisplayRequest,
// fields of the play screen, or outward calls recorded as text. Its exec runs a line in full,
// first execute_line, then carry_out_line, then the collection of the scene orders into calls. The
// last tests call the first two steps apart, to show what happens in each. Within one rig the
// state carries over, so later checks often rest on earlier lines; tables of independent cases
// build a new rig for every row.
struct RequestCase {
    const char* line;
    int code;
    Args args;
};

// Goes through all REQUEST_ARGS places, not just the listed ones, so a surplus argument fails too.
// An absent argument and an empty one are different results.
void expect_request(const DisplayRequest& req, const RequestCase& c) {
    EXPECT_EQ(req.code, c.code) << c.line;
    for (int i = 0; i < REQUEST_ARGS; ++i) {
        const char* want = i < static_cast<int>(c.args.size()) ? c.args[i] : nullptr;
        if (want == nullptr) {
            EXPECT_FALSE(req.a[i].has_value()) << c.line << " a" << i;
        } else {
            // The assertion leaves the function when the value is missing, so the next line never
            // reads an empty optional.
            ASSERT_TRUE(req.a[i].has_value()) << c.line << " a" << i;
            EXPECT_EQ(*req.a[i], want) << c.line << " a" << i;
        }
    }
}

TEST(ScriptRequests, EachFamilyBuildsItsRequest) {
    // The rows also fix the defaults. Without a digit CHR_DSP uses slot 0, and the digits of
    // CHR_DSPT021 send a, b and c to slots 0, 2 and 1. A missing position becomes 320 for one
    // character, 176 and 464 for two, and 128, 320 and 512 for three; an empty one, as in the
    // CHR_DSPW12 row, gets the default as well. A missing length of BG_DSP arrives as an empty
    // text, not as an absent argument.
    const RequestCase cases[] = {
        {"OVL_INIT", REQ_ENDING_START, {}},
        {"OVL_EXIT", REQ_ENDING_END, {}},
        {"SCR_DSP,x,BG_A01A,ch_va01,CHR_LEFT",
         REQ_SCR_DSP,
         {"x", "BG_A01A", "ch_va01", "CHR_LEFT"}},
        {"SCR_DSPW,x,BG,c0,c1,100,500", REQ_SCR_DSPW, {"x", "BG", "c0", "c1", "100", "500"}},
        {"BG_DSP,BG_A01A", REQ_BG_DSP, {"BG_A01A", ""}},
        {"BG_DSP,BG_A01A,30", REQ_BG_DSP, {"BG_A01A", "30"}},
        {"BG_DSPEX,BG_A02A,0,0,10,20,320,448",
         REQ_BG_DSPEX,
         {"BG_A02A", "0", "0", "10", "20", "320", "448"}},
        {"BG_DSP_PAN_L,BG_W01", REQ_BG_PAN_L, {"BG_W01", ""}},
        {"BG_DSP_PAN_R,BG_W01,60", REQ_BG_PAN_R, {"BG_W01", "60"}},
        {"CALEN_DSP,CAL_VAMERE,17", REQ_CALENDAR, {"CAL_VAMERE", "17"}},
        {"CHR_DSP,ch_va01", REQ_CHR_ONE, {"0", "ch_va01", "320"}},
        {"CHR_DSP2,ch_va01,CHR_RIGHT", REQ_CHR_ONE, {"2", "ch_va01", "CHR_RIGHT"}},
        {"CHR_DSPW,a,b", REQ_CHR_TWO, {"0", "1", "a", "b", "176", "464"}},
        {"CHR_DSPW12,a,b,10,", REQ_CHR_TWO, {"1", "2", "a", "b", "10", "464"}},
        {"CHR_DSPT,a,b,c", REQ_CHR_THREE, {"0", "1", "2", "a", "b", "c", "128", "320", "512"}},
        {"CHR_DSPT021,a,b,c,1,2,3", REQ_CHR_THREE, {"0", "2", "1", "a", "b", "c", "1", "2", "3"}},
        {"CHR_UV_SET,100", REQ_CHR_TARGET_POS, {"0", "100", "0"}},
        {"CHR2_UV_SET,100,-8", REQ_CHR_TARGET_POS, {"2", "100", "-8"}},
        {"CHR1_UV_SCL,320,240", REQ_CHR_TARGET_SIZE, {"1", "320", "240"}},
        {"SYS_WIND,caption", REQ_CAPTION, {"caption"}},
        {"MES,'hello'", REQ_MESSAGE, {"hello"}},
        {"SELECT,LR_SEL,3", REQ_SELECT, {"LR_SEL", "3"}},
        {"TIME_DSP,23,59", REQ_CLOCK, {"23", "59"}},
        {"TITLE_DSP", REQ_TITLE, {}},
        {"RSET,LR_P00,1", REQ_NONE, {}},
        {"NO_SUCH_COMMAND,1", REQ_NONE, {}},
    };
    for (const RequestCase& c : cases) {
        // A new rig for each row, because a slot or flag left by one command could change the
        // defaults of the next.
        ScriptRig rig;
        expect_request(rig.exec(c.line), c);
    }
}

// The default position depends on the slot: 320 when it is hidden, 2000 when it is shown, which
// the scene takes as keeping the place. A position written in the line wins over both.
TEST(ScriptCharacters, DefaultPositionKeepsAShownSlot) {
    ScriptRig rig;
    EXPECT_STREQ(rig.exec("CHR_DSP,ch_a").text(2), "320");
    rig.ps.layers[0].visible = 1;
    EXPECT_STREQ(rig.exec("CHR_DSP,ch_a").text(2), "2000");
    EXPECT_STREQ(rig.exec("CHR_DSP,ch_a,CHR_LEFT").text(2), "CHR_LEFT");

    // The three-character request tests the slot each name goes to: in CHR_DSPT021 the
    // second name fills slot 2.
    rig.ps.layers[0].visible = 0;
    rig.ps.layers[2].visible = 1;
    DisplayRequest req = rig.exec("CHR_DSPT021,a,b,c");
    // Arguments 6 to 8 are the positions in the order of the names. Only the second name goes to
    // the shown slot 2, so only its position becomes 2000.
    EXPECT_STREQ(req.text(6), "128");
    EXPECT_STREQ(req.text(7), "2000");
    EXPECT_STREQ(req.text(8), "512");
}

TEST(ScriptCharacters, CommandsWithoutRequests) {
    ScriptRig rig;
    rig.exec("CHR_POS1,64,8");
    // x is (64 x 5 - 1600) / 4 = -320. y is 8 x 5 / 4 = 10 and a further 10.
    EXPECT_EQ(rig.ps.layers[1].x, -320);
    EXPECT_EQ(rig.ps.layers[1].y, 20);
    // The slot's name decides the vertical offset: with an event picture in it, a y of 0 already
    // gives 20.
    std::strcpy(rig.ps.layers[2].name, "ev_va01a");
    rig.exec("CHR_POS2,320,0");
    EXPECT_EQ(rig.ps.layers[2].x, 0);
    EXPECT_EQ(rig.ps.layers[2].y, 20);

    rig.exec("CHR_PRI,0,1,2");
    // The order is stored back to front: the first argument goes to the last place, is drawn last
    // and so stands in front.
    EXPECT_EQ(rig.ps.layer_order[0], 2);
    EXPECT_EQ(rig.ps.layer_order[2], 0);
    rig.exec("CHR_PRI,0,1,7"); // a slot that does not exist changes nothing
    EXPECT_EQ(rig.ps.layer_order[0], 2);

    rig.exec("CHR_SCLC_AUTO,1,320,480");
    EXPECT_EQ(rig.ps.layers[1].target_width, 400);
    // The factor is an integer division plus one: 480 / 320 + 1 = 2, times 400 x 3 / 4 = 300. The
    // width is 320 x 5 / 4 = 400.
    EXPECT_EQ(rig.ps.layers[1].display_height, 2 * 300);
    EXPECT_EQ(rig.ps.layers[1].scaled, 1);
    EXPECT_EQ(rig.ps.layers[1].move_done, 1);
    rig.exec("CHR_SCLC_AUTO,0,0,480"); // no width: no division by zero
    EXPECT_EQ(rig.ps.layers[0].target_width, 0);

    for (SceneLayer& layer : rig.ps.layers)
        layer.visible = 1;
    rig.exec("CHR_ERSW02");
    // The weights 1, 2 and 4 put the three slots into one number; 2 means that only slot 1 is
    // still shown after slots 0 and 2 were erased.
    EXPECT_EQ(
        rig.ps.layers[0].visible + rig.ps.layers[1].visible * 2 + rig.ps.layers[2].visible * 4, 2);
    rig.exec("CHR_ERSA");
    EXPECT_EQ(rig.ps.layers[1].visible, 0);
}

// A plain quake shakes the background alone, a _CHR one a single slot with smaller values, and an
// _ALL one the background with slots. For _ALL the number of filled arguments counts, not their
// place or value: x,,y shakes slots 0 and 1, and 0,0,0 shakes all three.
TEST(ScriptQuakes, ValuesOfTheTable) {
    struct Case {
        const char* line;
        int velocity, width;
        int shake[3];
        int background;
    };
    const Case cases[] = {
        {"QUA0", 4, 15, {0, 0, 0}, 1},          {"QUA1", 5, 23, {0, 0, 0}, 1},
        {"QUA2", 6, 30, {0, 0, 0}, 1},          {"QUA0_CHR2", 4, 10, {0, 0, 1}, 0},
        {"QUA1_CHR1", 4, 15, {0, 1, 0}, 0},     {"QUA2_CHR0", 5, 20, {1, 0, 0}, 0},
        {"QUA1_ALL,x,,y", 5, 23, {1, 1, 0}, 1}, {"QUA2_ALL,0,0,0", 6, 30, {1, 1, 1}, 1},
    };
    for (const Case& c : cases) {
        ScriptRig rig;
        rig.exec(c.line);
        const QuakeState& q = rig.ps.quake;
        EXPECT_EQ(q.velocity, c.velocity) << c.line;
        EXPECT_EQ(q.width, c.width) << c.line;
        // The swing starts one velocity to the negative side, and the count is one more than the
        // width: QUA0 starts at -4 with 16 remaining.
        EXPECT_EQ(q.position, -c.velocity) << c.line;
        EXPECT_EQ(q.remaining, c.width + 1) << c.line;
        EXPECT_EQ(q.vertical_amplitude, 8) << c.line;
        for (int s = 0; s < 3; ++s)
            EXPECT_EQ(q.shake_slot[s], c.shake[s]) << c.line << s;
        EXPECT_EQ(q.shake_background, c.background) << c.line;
        EXPECT_EQ(q.wait, 1) << c.line;
    }
}

// Each colour part is given from 0 to 15 and doubled into a byte: 8 becomes 0x88 and 15 becomes
// 0xFF. The last part is the alpha. The dark and mono filters are black, here with a level of 4,
// so 0x44.
TEST(ScriptFades, FilterColours) {
    struct Case {
        const char* line;
        uint32_t colour;
    };
    const Case cases[] = {
        {"FILT_IN,FILT_COL,_,15,0,0,8", 0x88FF0000},
        {"FILT_IN,FILT_COL,_,1,2,3,15", 0xFF112233},
        {"FILT_IN,FILT_DARK", 0x44000000},
        {"FILT_IN,FILT_MONO,_,_,_,_,4", 0x44000000},
    };
    for (const Case& c : cases) {
        ScriptRig rig;
        // The command fills this surface with the colour, so it must exist first. The pixel read
        // below is the last one, which shows that the fill reaches the far corner.
        ASSERT_TRUE(rig.ps.filter_surface.Create(800, 600, 32));
        rig.exec(c.line);
        EXPECT_EQ(rig.ps.overlay_a, 1) << c.line;
        EXPECT_EQ(rig.ps.filter_colour, c.colour) << c.line;
        uint32_t pixel;
        std::memcpy(&pixel, rig.ps.filter_surface.PixelAt(799, 599), 4);
        EXPECT_EQ(pixel, c.colour) << c.line;
        EXPECT_EQ(rig.ps.scene_dirty, 1);
    }
    ScriptRig rig;
    rig.ps.filter_colour = 0x12345678;
    // An unknown filter name still switches the overlay on but leaves the old colour in place.
    rig.exec("FILT_IN,SOMETHING_ELSE");
    EXPECT_EQ(rig.ps.overlay_a, 1);
    EXPECT_EQ(rig.ps.filter_colour, 0x12345678u);
    rig.exec("FILT_OUT");
    EXPECT_EQ(rig.ps.overlay_a, 0);
}

// One rig runs the whole sequence, so each block starts from the fields the last one left, apart
// from those reset by hand. A fade in starts its counter at the full length, a fade out at 0, and
// lengths shrink by 5/6: 60 gives 50, 30 gives 25 and 6 gives 5.
TEST(ScriptFades, FadeCommandsSetCountersAndColours) {
    ScriptRig rig;
    ASSERT_TRUE(rig.ps.fade_surface.Create(800, 600, 32));
    rig.ps.overlay_b = 1;
    rig.exec("FADE_IN,60,FADE_WHITE");
    EXPECT_EQ(rig.ps.fade_in, 1);
    EXPECT_EQ(rig.ps.fade_length, 50);
    EXPECT_EQ(rig.ps.fade_counter, 50);
    EXPECT_EQ(rig.ps.fading, 1);
    EXPECT_EQ(rig.ps.overlay_b, 0);
    EXPECT_EQ(rig.ps.fade_colour, 0xFFFFFFFFu);
    uint32_t pixel;
    std::memcpy(&pixel, rig.ps.fade_surface.PixelAt(10, 10), 4);
    EXPECT_EQ(pixel, 0xFFFFFFFFu);

    // Cleared by hand to show that the _STA form, unlike FADE_IN, does not set it again. Without a
    // length the fade lasts 1 step.
    rig.ps.fading = 0;
    rig.exec("FADE_IN_STA");
    EXPECT_EQ(rig.ps.fade_length, 1);
    EXPECT_EQ(rig.ps.fading, 0);

    rig.exec("FADE_OUT,30,COL_RED");
    EXPECT_EQ(rig.ps.fade_out, 1);
    EXPECT_EQ(rig.ps.fade_in, 0);
    EXPECT_EQ(rig.ps.fade_counter, 0);
    EXPECT_EQ(rig.ps.fade_length, 25);
    EXPECT_EQ(rig.ps.fade_colour, 0xFFFF0000u);
    // A fade out to a named colour needs no copy of the scene; the one without a colour further
    // down orders a snapshot.
    EXPECT_FALSE(rig.called("snapshot"));

    rig.exec("FADE_OUT_STA,6");
    EXPECT_TRUE(rig.called("snapshot"));
    EXPECT_EQ(rig.ps.fade_length, 5);

    rig.ps.stepping = 0;
    // With no fade in running there is nothing to wait for, so FADE_IN_WAT sets stepping at once.
    rig.ps.fade_in = 0;
    rig.exec("FADE_IN_WAT");
    EXPECT_EQ(rig.ps.stepping, 1);
    // The fade out started above is still on, so FADE_OUT_WAT turns it into one that the script
    // waits for.
    rig.ps.fading = 0;
    rig.exec("FADE_OUT_WAT");
    EXPECT_EQ(rig.ps.fading, 1);

    rig.exec("VIEW_DO");
    EXPECT_EQ(rig.ps.window_style, 2);
    EXPECT_EQ(rig.ps.fade_in, 1);
    EXPECT_EQ(rig.ps.fade_counter, 50);
    EXPECT_EQ(rig.ps.fade_colour, 0xFF000000u);
    rig.exec("VIEW_STA");
    EXPECT_EQ(rig.ps.fade_out, 1);
    EXPECT_EQ(rig.ps.fade_counter, 0);
    EXPECT_EQ(rig.ps.fade_length, 50);
}

TEST(ScriptFades, ColourlessFadeOutIsLeftOutDuringASnowstorm) {
    ScriptRig rig;
    rig.exec("EFF_SNOWSTORM_L1");
    // An unusual value shows that the left out command does not touch the counter, which a fade
    // out would set to 0.
    rig.ps.fade_counter = 7;
    rig.exec("FADE_OUT,30");
    EXPECT_EQ(rig.ps.fade_out, 0);
    EXPECT_EQ(rig.ps.fade_counter, 7);
    EXPECT_FALSE(rig.called("snapshot"));
    // Once the snowstorm's slot is stopped, the same line fades and takes its snapshot.
    rig.exec("EFF_STP0");
    rig.exec("FADE_OUT,30");
    EXPECT_EQ(rig.ps.fade_out, 1);
    EXPECT_EQ(rig.ps.fading, 1);
    EXPECT_TRUE(rig.called("snapshot"));
}

// Only the first length is required; without the others there is no hold and the way back takes 4
// steps.
TEST(ScriptFades, FlashDefaults) {
    ScriptRig rig;
    rig.exec("FLASH,30");
    EXPECT_EQ(rig.ps.fade_colour, 0xFFFFFFFFu);
    EXPECT_EQ(rig.ps.fade_out, 1);
    EXPECT_EQ(rig.ps.fade_length, 25);
    EXPECT_EQ(rig.ps.fade_counter, 0);
    EXPECT_EQ(rig.ps.flash_hold, 0);
    EXPECT_EQ(rig.ps.flash_back_length, 4);
    EXPECT_EQ(rig.ps.white_fade_after_wait, 1);
    rig.exec("FLASH,30,60,12");
    // The hold is not counted in steps: 60 becomes 1000, where a step count would be 50. The way
    // back is in steps, 12 x 5 / 6 = 10.
    EXPECT_EQ(rig.ps.flash_hold, 1000);
    EXPECT_EQ(rig.ps.flash_back_length, 10);
}

TEST(ScriptWindow, StylesAndModes) {
    // Style names are matched exactly, so the lower-case name and the missing one both fall back
    // to style 0.
    const std::pair<const char*, int> styles[] = {
        {"WIN_COL,WIN_VAMERE", 1},
        {"WIN_COL,WIN_DORMEK", 2},
        {"WIN_COL,win_vamere", 0},
        {"WIN_COL", 0},
    };
    for (const auto& [line, style] : styles) {
        ScriptRig rig;
        rig.exec(line);
        EXPECT_EQ(rig.ps.window_style, style) << line;
    }
    ScriptRig rig;
    // Set to a value of its own so that the closing time can be recognised as read from the clock
    // service.
    rig.clock = 4321;
    rig.exec("WIN_OFF");
    EXPECT_EQ(rig.ps.window_closing, 1);
    EXPECT_EQ(rig.ps.open_close_step, 0);
    EXPECT_EQ(rig.ps.open_close_time, 4321u);
    rig.exec("SCRMODE,SCR_FULL");
    EXPECT_EQ(rig.ps.full_screen_text, 1);
    rig.ps.window_open = 1;
    rig.exec("SCRMODE,SCR_WIN");
    // The sum is 0 only if all three flags are 0; window_closing was still 1 from WIN_OFF.
    EXPECT_EQ(rig.ps.full_screen_text + rig.ps.window_open + rig.ps.window_closing, 0);

    rig.ps.skip_mode = 1;
    rig.exec("DIS_SKIP");
    // Forbidding the skip also ends a skip that is already running, together with the auto mode.
    EXPECT_EQ(rig.ps.skip_enabled + rig.ps.skip_mode + rig.ps.auto_mode, 0);
    EXPECT_EQ(rig.ps.icon_fade_counter, 15);
    rig.exec("DIS_MENU");
    EXPECT_EQ(rig.ps.menu_enabled, 0);
    rig.exec("DIS_KEY");
    EXPECT_EQ(rig.keys_enabled, 0);
}

// Positions and sizes take the factor 5/4, so 100 gives 125 and 8 gives 10, with no added offset
// as characters have. The height 448 stands for the full 600.
TEST(ScriptBackgrounds, TransitionFields) {
    ScriptRig rig;
    rig.exec("BG_UV_INIT,60");
    EXPECT_EQ(background_view(rig.ps).total_steps, 50);
    EXPECT_EQ(background_view(rig.ps).current_step, 1);
    rig.exec("BG_UV_SET,100,8,320,448");
    const BackgroundView& b = background_view(rig.ps);
    EXPECT_EQ(b.target_x, 125);
    EXPECT_EQ(b.target_y, 10);
    EXPECT_EQ(b.target_w, 400);
    EXPECT_EQ(b.target_h, 600);
    EXPECT_EQ(rig.ps.viewport_move_set, 1);
    // Sizes left out of the line mean the whole screen, so the width returns to 800. The reference
    // b sees this because the view is changed in place.
    rig.exec("BG_UV_SET,0");
    EXPECT_EQ(b.target_x, 0);
    EXPECT_EQ(b.target_w, 800);
    rig.exec("BG_UV_FADE,30,1,12,FADE_WHITE");
    // The first two arguments are kept in script flags, the length already turned into steps (30 x
    // 5 / 6 = 25). The third and fourth set the fade itself.
    EXPECT_EQ(get_flag("LR_M14"), 25);
    EXPECT_EQ(get_flag("LF_M03"), 1);
    EXPECT_EQ(rig.ps.fade_length, 10);
    EXPECT_EQ(rig.ps.fade_colour, 0xFFFFFFFFu);
    rig.exec("BG_UV_GO");
    EXPECT_EQ(rig.ps.background_transition, 1);
}

// The recorded call lists direction, speed and restart. R2 gives direction 1 and speed 256; run a
// second time in the same slot it gives the same values with restart 0, so the flakes do not jump.
TEST(ScriptEffects, SlotsAndSnowstorms) {
    ScriptRig rig;
    // A snowstorm preset restarts the flakes only when none runs yet.
    rig.exec("EFF_SNOWSTORM_R2");
    EXPECT_TRUE(rig.called("snowstorm 1 256 1"));
    rig.calls.clear();
    rig.exec("EFF_SNOWSTORM_R2");
    EXPECT_TRUE(rig.called("snowstorm 1 256 0"));
    EXPECT_EQ(rig.ps.effects[0].kind, EFFECT_SNOWSTORM);
    EXPECT_EQ(rig.ps.effects[0].level, 2);
    EXPECT_EQ(rig.ps.effects[0].p8, 1);

    rig.exec("EFF_SNOWSTORM_STA0,_,_,0,9,0");
    EXPECT_TRUE(rig.called("snowstorm 0 171 0"));
    EXPECT_EQ(rig.ps.effects[0].level, 4);
    EXPECT_EQ(rig.ps.effects[0].p6, 9);

    rig.exec("EFF_PAR,1,_,_,_,_,3,300");
    // The speed written in the line is passed on as it stands, and a restart is ordered although
    // slot 0 was given its own snowstorm just before.
    EXPECT_TRUE(rig.called("snowstorm 0 300 1"));
    EXPECT_EQ(rig.ps.effects[1].p7, 300);

    rig.exec("EFF_SNOW_EX_STA");
    // One command orders two snow sets, 2 and 3, yet takes up a single effect slot, where it
    // replaces the snowstorm.
    EXPECT_TRUE(rig.called("snow 2"));
    EXPECT_TRUE(rig.called("snow 3"));
    EXPECT_EQ(rig.ps.effects[1].kind, EFFECT_SNOW);
    EXPECT_EQ(rig.ps.effects[1].level, 3);

    rig.exec("EFF_QUA_PAR1,_,_,1,2,3,4,5");
    EXPECT_EQ(rig.ps.effects[1].kind, EFFECT_SWAY);
    EXPECT_EQ(rig.ps.effects[1].p[4], 5);
    // Stands for a sway caught in mid-movement; stopping the effect must bring the picture back to
    // 0.
    rig.ps.scroll_x = 7;
    rig.exec("EFF_STP1");
    EXPECT_EQ(rig.ps.effects[1].active, 0);
    EXPECT_EQ(rig.ps.scroll_x, 0);

    ASSERT_TRUE(rig.ps.effect_surface.Create(800, 600, 32));
    // The parts 15, 8, 0 and 15 are red, green, blue and alpha, each doubled into a byte, which
    // gives 0xFFFF8800.
    rig.exec("EFF_BLINK1_STA0,_,_,15,8,0,15,60");
    EXPECT_EQ(rig.ps.effects[0].kind, EFFECT_VEIL);
    EXPECT_EQ(rig.ps.effects[0].p[3], 15);
    uint32_t pixel;
    std::memcpy(&pixel, rig.ps.effect_surface.PixelAt(0, 0), 4);
    EXPECT_EQ(pixel, 0xFFFF8800u);
}

// Volumes are scaled by the option, here 40: 50 gives 40 x 50 / 100 = 20, and a missing or empty
// volume gives 31. The fade counts on another scale, where 64 already gives 20. Its time of 30 is
// passed on unchanged.
TEST(ScriptSound, EffectsMusicAndMovies) {
    ScriptRig rig;
    option_settings.se_volume = 40;
    rig.exec("SE_STA,door");
    rig.exec("SE_STA1,door,50");
    rig.exec("SE_STA2,door,");
    rig.exec("SE_VOL_STA1,64,30");
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"se door 31 0", "se door 20 1", "se door 31 2",
                                                   "fade 1 30 20"}));
    rig.calls.clear();
    // During fast forward sounds are neither started nor faded, but stops still go out, so nothing
    // keeps sounding. The digit picks the channel, and without one it is 0.
    rig.ps.fast_forward = 1;
    rig.exec("SE_STA,door");
    rig.exec("SE_VOL_STA0,64,30");
    rig.exec("SE_STP");
    rig.exec("SE_STP2");
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"stop 0", "stop 2"}));

    rig.calls.clear();
    rig.exec("BGM_STA,BGM05");
    EXPECT_STREQ(rig.ps.music_name, "BGM05");
    EXPECT_EQ(rig.ps.music_playing, 1);
    rig.exec("BGM_STP");
    EXPECT_EQ(rig.ps.music_playing, 0);
    rig.exec("MOV_PLY,MV01");
    // Fast forward is still on here, and music and movies start all the same. MOV_PLY stops the
    // music even when none is playing, and takes input again after the movie.
    EXPECT_EQ(rig.calls, (std::vector<std::string>{"music BGM05 20 1", "stop_music", "stop_music",
                                                   "movie MV01 20", "accept_input"}));
    rig.exec("MOV_STA,MV08");
    EXPECT_EQ(rig.ps.picture_movie, 1);
    EXPECT_TRUE(rig.called("load interface\\special\\mv08"));
    rig.exec("MOV_STP");
    EXPECT_EQ(rig.ps.picture_movie, 0);
}

TEST(ScriptMarks, TipsAndPictures) {
    ScriptRig rig;
    // The table is global and the rig does not reset it, so an earlier test could have left the
    // mark set.
    tips_met[7] = 0;
    rig.exec("TIPS_FLG,7");
    EXPECT_EQ(tips_met[7], 1);
    rig.exec("TIPS_FLG,110"); // past the table: nothing
    rig.exec("TIPS_FLG,-1");
    rig.exec("SET_SAVPNT");
    EXPECT_EQ(rig.ps.save_point_set, 1);
    rig.exec("CLR_SAVPNT");
    EXPECT_EQ(rig.ps.save_point_set, 0);
}

} // namespace

// A row of another module comes back from execute_line as an order and changes nothing until
// the dispatcher hands it to its owner; the script's own rows run at once.
TEST(ScriptOrders, RowsOfOtherModulesRunWhenHandedOn) {
    // The member pointer names the field that the owner will set, so one loop can check any
    // command before and after it is handed on.
    struct OrderCase {
        const char* line;
        CommandOwner owner;
        uint8_t PlayScreen::*field; // set by the owner, 0 before
    };
    const OrderCase cases[] = {
        {"FADE_IN,30", RUN_BY_SCENE, &PlayScreen::fade_in},
        {"BG_UV_GO", RUN_BY_SCENE, &PlayScreen::background_transition},
        {"WIN_OFF", RUN_BY_PLAY, &PlayScreen::window_closing},
        {"MES,'name','text'", RUN_BY_PLAY, &PlayScreen::name_changed},
    };
    for (const OrderCase& c : cases) {
        ScriptRig rig;
        // Cleared by hand so that the check for 0 after execute_line does not depend on its
        // starting value.
        rig.ps.name_changed = 0;
        std::strncpy(rig.ps.current_line, c.line, SCRIPT_LINE_SIZE);
        // Called directly instead of through exec, which would carry the order out at once and
        // hide the state between the two steps.
        DisplayRequest req = execute_line(rig.ps);
        ASSERT_NE(req.order, nullptr) << c.line;
        EXPECT_EQ(req.order->owner, c.owner) << c.line;
        EXPECT_EQ(req.code, REQ_NONE) << c.line;
        EXPECT_EQ(rig.ps.*c.field, 0) << c.line;
        carry_out_line(rig.ps, req);
        // Carrying the line out also clears the order, so the same request cannot run it a second
        // time.
        EXPECT_EQ(req.order, nullptr) << c.line;
        EXPECT_EQ(rig.ps.*c.field, 1) << c.line;
    }

    ScriptRig rig;
    std::strncpy(rig.ps.current_line, "RSET,LR_P00,7", SCRIPT_LINE_SIZE);
    // A row of the script's own leaves no order, and the flag is already 7 without carry_out_line.
    EXPECT_EQ(execute_line(rig.ps).order, nullptr);
    EXPECT_EQ(get_flag("LR_P00"), 7);
}

// The chosen line of a SWITCH that is not a CASE line but a scene row is still carried out
// after the SWITCH, and its request (a character display) is not shown.
TEST(ScriptOrders, ASceneRowInPlaceOfACaseRunsWithoutItsRequest) {
    ScriptRig rig;
    rig.write_script("S1", {"SWITCH,LR_SEL,2", "CASE,0,L0", "CHR_DSP,ch_va01", "END"});
    rig.start("S1");
    // The choice counts from 0 over the lines after SWITCH, so 1 picks the second, CHR_DSP, where
    // a CASE line would normally stand.
    rig.ps.choice_cursor = 1;
    std::memcpy(rig.ps.current_line, rig.ps.read_buffer, sizeof(rig.ps.current_line));
    // The line read from the file still holds its newline, which is cut off here as in the rig's
    // own loop.
    for (char& ch : rig.ps.current_line) {
        if (ch == '\n') ch = '\0';
    }
    DisplayRequest req = execute_line(rig.ps);
    ASSERT_NE(req.order, nullptr);
    EXPECT_STREQ(req.order->word, "CHR_DSP");
    // This mark tells carry_out_line to run the row but drop the request it builds, which is why
    // the code stays REQ_NONE below.
    EXPECT_EQ(req.order_only, 1);
    carry_out_line(rig.ps, req);
    EXPECT_EQ(req.code, REQ_NONE);
}
