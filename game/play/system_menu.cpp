#include "game/play/system_menu.h"

void run_system_menu(const Surface&) {
    // The menu is not built yet: it closes at once, as if the player had left it.
}
