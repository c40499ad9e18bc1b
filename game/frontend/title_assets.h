// What the title screen loads when it starts: its own pictures (freed when it ends), and
// the message window's pictures, the fonts and the snow pictures that stay loaded for the
// whole run (the entry point frees those).
#pragma once

#include "game/frontend/title_screen.h"

void load_title_assets(TitleScreen& ts);
// The pictures and fonts that stay loaded for the whole run (message window, clock digits,
// snow), loaded once: by the first title screen, or before a game started with --warp.
void load_run_assets();
// Frees them at shut-down (nothing when they were never loaded).
void free_run_assets();
void free_title_assets(TitleScreen& ts);
