#include "game/menus/quick_save.h"

void write_quick_save(const Surface&) {
    // The save record does not exist yet: nothing is written.
}
