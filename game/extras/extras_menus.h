// The extras the title menu opens: the shortcut menu, the CG album, the music room and the
// clear list.
#pragma once

// Afterwards the screen selector is 6 when a shortcut was chosen (the current save record
// then holds the request), 3 when the player left.
void run_shortcut_menu();
void run_album();
// Stops the title music on opening; "bgm31" plays again on return.
void run_music_room();
void run_clear_list();
