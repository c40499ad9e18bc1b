// The system menu, opened over a still of the scene.
#pragma once

#include "a_lib/a_graph.h"

// Runs until the menu closes; the caller reads the screen selector afterwards.
void run_system_menu(const Surface& snapshot);
