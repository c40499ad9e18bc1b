#include "game/frontend/title_assets.h"

#include "game/play/message_window.h"
#include "a_lib/a_input.h"
#include "game/scene/displays.h"
#include "game/scene/effects.h"

namespace {

struct TitlePicture {
    PictureSet TitleScreen::*set;
    const char* base;
};

const TitlePicture k_title_pictures[] = {
    {&TitleScreen::background, "interface\\menu\\bg"},
    {&TitleScreen::logo, "interface\\menu\\logo"},
    {&TitleScreen::press_start, "interface\\menu\\press_start"},
    {&TitleScreen::press_down, "interface\\menu\\press_down"},
    {&TitleScreen::buttons, "interface\\menu\\button"},
    {&TitleScreen::choice_char, "interface\\menu\\choice_char"},
    {&TitleScreen::white, "interface\\bg\\bg_white"},
};

} // namespace

void load_title_assets(TitleScreen& ts) {
    for (const TitlePicture& p : k_title_pictures)
        load_picture_set(&(ts.*p.set), p.base, -1, 0);
    load_run_assets();
    // The snow starts afresh with every title.
    for (int set = 0; set < SNOW_SETS; ++set)
        start_snow_set(set);
    set_snowstorm(1, SNOWSTORM_DEFAULT_SPEED_FACTOR, 1);
    SnowState& snow = snow_state();
    snow.title_frame = 15;
    snow.title_changed = tick_clock();
}

namespace {
bool run_assets_loaded = false;
} // namespace

void load_run_assets() {
    if (run_assets_loaded) return;
    // The message window's pictures and the four fonts, the clock digits of the play
    // screen and the snow pictures.
    load_window_assets();
    load_display_pictures();
    load_snow_pictures();
    run_assets_loaded = true;
}

void free_run_assets() {
    if (!run_assets_loaded) return;
    free_window_assets();
    free_display_pictures();
    free_snow_pictures();
    run_assets_loaded = false;
}

void free_title_assets(TitleScreen& ts) {
    // A set that failed to load was reported then; freeing it would only add a second box.
    for (const TitlePicture& p : k_title_pictures) {
        PictureSet& set = ts.*p.set;
        if (set.pictures) free_picture_set(&set);
    }
}
