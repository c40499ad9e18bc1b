#include "game/frontend/start_screen.h"

// Until the start screen exists it returns at once, as if the player had skipped it.
void run_start_screen() {}
