// The option menu, opened from the title menu and from the play screen's system menu.
#pragma once

// On return the settings are applied (or not) and the system data file is written.
void run_option_menu();
