// gamedata sound build CONTENT_DIR GAME_DIR — the game folder's sounds, music and movies.
#include <string>
#include <vector>

#include "tools/gamedata/command.h"
#include "tools/gamedata/sound_build.h"

namespace {

// Hands the content and game folders to build_sounds and turns its outcome into the command's exit
// code: 0 on success, otherwise what gamedata_fail returns for the usage text or for the message
// build_sounds left in error.
int run_sound_build(const std::vector<std::string>& args) {
    if (args.size() != 2)
        return gamedata_fail("sound build", "usage: gamedata sound build CONTENT_DIR GAME_DIR");
    std::string error;
    if (!build_sounds(args[0], args[1], &error)) return gamedata_fail("sound build", error);
    return 0;
}

const GamedataCommand sound_build_command("sound build", "CONTENT_DIR GAME_DIR",
                                          "sounds, music and movies from content/sound recipes",
                                          run_sound_build);

} // namespace
