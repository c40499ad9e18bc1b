// The folders the game reads and writes: the game folder, the player's own folder when
// the game folder is not writable, and the screenshot folder.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "a_lib/a_file.h"
#include "game/app/app.h"
#include "platform/platform.h"

std::string installed_game_folder() {
    char exe[PATH_MAX];
    const ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "";
    exe[n] = 0;
    std::string dir = exe;
    const size_t slash = dir.rfind('/');
    if (slash == std::string::npos) return "";
    dir.resize(slash); // .../bin
    const std::string folder = dir + "/../share/orvinel";
    // The archive every game folder has tells it from an unrelated folder of that name.
    const std::string marker = folder + "/MACRO/big5.apkg";
    return access(marker.c_str(), R_OK) == 0 ? folder : "";
}

namespace {

// The system lets us write there, and the folder's own mode lets someone write: a folder
// made read-only on purpose counts as read-only even for the superuser, whom the mode does
// not stop.
bool folder_writable(const char* dir) {
    struct stat st;
    if (access(dir, W_OK) != 0 || stat(dir, &st) != 0) return false;
    return (st.st_mode & 0222) != 0;
}

} // namespace

int choose_write_root(AppOptions* options) {
    plat::Options& p = options->platform;
    p.screenshot_dir = plat::screenshot_folder();
    // A game folder the player may write to (the build tree, a copied folder) keeps every
    // file in it, as it always did.
    if (!folder_writable(".")) {
        const std::string own = plat::player_data_folder();
        if (!plat::make_folders(own)) {
            std::fprintf(stderr, "game: the game folder is read-only and %s cannot be made: %s\n",
                         own.c_str(), std::strerror(errno));
            return 0;
        }
        set_write_root(own.c_str());
    }
    p.window_settings = resolve_write_path("window.ini");
    return 1;
}

void print_paths(const AppOptions& options) {
    char cwd[PATH_MAX];
    const std::string game = getcwd(cwd, sizeof cwd) ? cwd : options.platform.game_dir;
    const std::string& w = write_root();
    std::printf("game folder: %s\nwrite folder: %s\nscreenshots: %s\n", game.c_str(),
                w.empty() ? game.c_str() : w.c_str(), options.platform.screenshot_dir.c_str());
}
