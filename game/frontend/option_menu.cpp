#include "game/frontend/option_menu.h"

// Until the option menu exists it returns at once, as if the player had left without
// changing anything.
void run_option_menu() {}
