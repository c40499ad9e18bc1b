// The full-screen movie started by the script.
#include "game/script/command_handlers.h"
#include "game/script/script_services.h"
#include "game/state/content_tables.h"

SCRIPT_COMMAND(cmd_mov_ply) {
    if (!line.given(1)) return;
    script_services().stop_music();
    picture_seen(line.arg(1), 1, 1);
    play_full_screen_movie(line.arg(1));
}
