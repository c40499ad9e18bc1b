// The start screen: the two pictures and the "SDR" movie shown once per run before the
// title.
#pragma once

void run_start_screen();
