#include "game/menus/load_menu.h"

#include "game/state/system_data.h"

// Until the slot menus exist, both return at once as if the player had left without a
// choice.
void run_load_menu() {
    screen_selector = 3;
}

void run_quick_load_menu() {
    screen_selector = 3;
}
