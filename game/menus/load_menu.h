// The load menus of the front end and the quick-save series they read.
#pragma once

#include "game/state/slot_file.h" // delete_quick_saves, which the title's end calls

// The regular slots. Afterwards the screen selector is 6 when a slot was copied into the
// load buffer, 3 when the player left without a choice.
void run_load_menu();
// The same over the quick saves.
void run_quick_load_menu();
