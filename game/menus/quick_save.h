// Quick saves: the current save record with a thumbnail, in the series "save\\%d.qsv".
#pragma once

#include "a_lib/a_graph.h"

// Writes the current save record to the next free quick-save file, with a 200 x 150
// thumbnail of the 800 x 600 scene picture (a plain create: no "save" folder is made, no
// file replaced; with all 99 numbers in use nothing is written).
void write_quick_save(const Surface& scene);
