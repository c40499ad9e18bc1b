// The start screen: the two pictures and the "SDR" movie shown once per run before the
// title. The two pictures rise and fall on white (16 steps of 100 ms, held 1 s); 500 ms
// after the second one has gone the movie plays. Space ends it at once, without the movie.
#pragma once

void run_start_screen();
// The run has started elsewhere (a story author's --warp): the title that follows shows
// no start screen.
void skip_start_screen();
