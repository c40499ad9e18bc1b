#include "game/menus/load_menu.h"

#include <cstdio>

#include "a_lib/a_file.h"
#include "game/state/system_data.h"

// Until the slot menus exist, both return at once as if the player had left without a
// choice.
void run_load_menu() {
    screen_selector = 3;
}

void run_quick_load_menu() {
    screen_selector = 3;
}

void delete_quick_saves() {
    char path[32];
    for (int n = 1; n <= 99; ++n) {
        std::snprintf(path, sizeof path, "save\\%d.qsv", n);
        if (file_exists(path)) delete_file(path);
    }
}
