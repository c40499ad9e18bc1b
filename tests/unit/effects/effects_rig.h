// A play screen with its effect surfaces, a screen surface to draw on, a clock the test
// moves by hand, and a temporary game folder for the pictures the effects load.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "a_lib/a_file.h"
#include "a_lib/a_pic.h"
#include "game/play/play_records.h"
#include "game/scene/displays.h"
#include "game/scene/effects.h"
#include "game/scene/scene.h"
#include "game/script/interpreter.h"
#include "game/script/script_reader.h"
#include "game/script/script_services.h"
#include "game/state/flag_store.h"
#include "game/state/system_data.h"
#include "newlib/graph.h"

uint32_t& rig_clock();

class EffectsRig : public ::testing::Test {
  protected:
    std::filesystem::path root;
    PlayScreen ps;
    Surface screen;

    void SetUp() override;
    void TearDown() override;

    // Runs one script line through the interpreter, as the dispatcher does.
    DisplayRequest exec(const std::string& text);
    // The whole screen in one colour, as the background step would leave it.
    void clear_screen(uint32_t colour) {
        screen.SetClip(nullptr);
        screen.FillRect(0, 0, 800, 600, colour);
    }
    // Ends the step reported that let the script go on (the play frame reads a line for each).
    int reports = 0;
    // Counts and clears what the last step reported.
    void take_reports();
    // One effect step on the screen surface (everything redrawn).
    void frame();
    // The screen pixel as 0xAARRGGBB.
    uint32_t pixel(int x, int y) const;
    // A one-picture set of a single colour under the game folder (base as the game names
    // it, e.g. "interface\\cal\\cal_a00").
    void write_solid_set(const std::string& base, int w, int h, uint32_t colour);
    // A set of soft round flakes of growing size, `count` pictures (alpha, 32 bits).
    void write_flake_set(const std::string& base, int count, int smallest, int largest);
};

uint32_t pixel_of(const Surface& s, int x, int y);

// Writes the surface as a PNG when ORV_EFFECTS_PNG_DIR names a folder (for looking at the
// effects by eye); does nothing otherwise.
void look_at(const Surface& s, const std::string& name);
