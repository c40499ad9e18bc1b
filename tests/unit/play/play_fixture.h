// A play-screen test: a temporary game folder as the file root, the headless backend on a
// replay given by the test (a window in front, the virtual clock at 0), an 800 x 600
// screen, the options at their creation values and the marks cleared.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "a_lib/a_graph.h"
#include "game/play/play_records.h"

class PlayTest : public ::testing::Test {
  protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the backend on the replay text (call once, before anything uses the clock).
    void start(const std::string& replay = "");
    // Writes MACRO/big5/NAME.CPP with CR LF line ends.
    void write_script(const std::string& name, const std::vector<std::string>& lines);
    // A set of opaque 32-bit pictures, each w x h of one colour.
    void write_pictures(const std::string& base, int w, int h, const std::vector<uint32_t>& colours,
                        int alpha = 0);
    // Passes of the play loop until the clock has moved past `ms` from now.
    void run_for(PlayScreen& ps, uint32_t ms);
    std::string trace() const;

    std::string dir_;
    Surface screen_;
    bool started_ = false;
};

uint32_t pixel_at(const Surface& s, int x, int y);
