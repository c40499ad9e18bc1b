// The extras the title menu opens: the shortcut menu, the CG album, the music room and the
// clear list.
#pragma once

#include "game/extras/album.h"
#include "game/extras/clear_list.h"
#include "game/extras/music_room.h"
#include "game/extras/shortcut_menu.h"
