// The SDL-free desktop rules (see desktop.h).
#include "platform/desktop.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace plat::detail {

// Accepts a value only when it begins with '/', so unset, empty and relative settings all come
// back as "" and callers need to test only for empty.
static std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v && *v == '/' ? std::string(v) : std::string();
}

static std::string home() {
    const char* v = std::getenv("HOME");
    return v && *v ? std::string(v) : std::string("/tmp");
}

WindowPlace parse_window_place(const std::string& text) {
    WindowPlace p;
    std::istringstream in(text);
    int seen = 0;
    for (std::string line; std::getline(in, line);) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(line.c_str() + eq + 1, &end, 10);
        // A trailing carriage return is allowed, so "w=800\r" from a file with CRLF line ends
        // still parses.
        const bool rest_blank = *end == '\0' || (*end == '\r' && end[1] == '\0');
        // When no digits follow the '=', strtol leaves end at the start of the value; errno
        // catches numbers too large for a long.
        if (errno || end == line.c_str() + eq + 1 || !rest_blank || v < -100000 || v > 100000)
            return {};
        // Each key sets its own bit, so 15 (1+2+4+8) means all four were present; a repeated key
        // overwrites the value without counting twice.
        if (key == "x")
            p.x = static_cast<int>(v), seen |= 1;
        else if (key == "y")
            p.y = static_cast<int>(v), seen |= 2;
        else if (key == "w")
            p.w = static_cast<int>(v), seen |= 4;
        else if (key == "h")
            p.h = static_cast<int>(v), seen |= 8;
    }
    // For the 800 x 600 picture this admits sizes from 200 x 150 up to 12800 x 9600.
    p.valid = seen == 15 && p.w >= SCREEN_W / 4 && p.h >= SCREEN_H / 4 && p.w <= SCREEN_W * 16 &&
              p.h <= SCREEN_H * 16;
    return p.valid ? p : WindowPlace{};
}

std::string format_window_place(const WindowPlace& p) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "x=%d\ny=%d\nw=%d\nh=%d\n", p.x, p.y, p.w, p.h);
    return buf;
}

std::string screenshot_name(int year, int month, int day, int hour, int minute, int second,
                            int attempt) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "Orvinel_%04d-%02d-%02d_%02d-%02d-%02d", year, month, day, hour,
                  minute, second);
    std::string name = buf;
    // Attempt 1 keeps the plain name; attempt 2 gives "..._2.png".
    if (attempt > 1) {
        char number[16];
        std::snprintf(number, sizeof number, "_%d", attempt);
        name += number;
    }
    name += ".png";
    return name;
}

} // namespace plat::detail

namespace plat {

using detail::env;
using detail::home;

std::string player_data_folder() {
    const std::string xdg = env("XDG_DATA_HOME");
    return (xdg.empty() ? home() + "/.local/share" : xdg) + "/orvinel";
}

// XDG_PICTURES_DIR as the desktop's user-dirs.dirs names it ("$HOME/Pictures"), or "".
static std::string user_dirs_pictures() {
    const std::string config = env("XDG_CONFIG_HOME");
    std::ifstream in((config.empty() ? home() + "/.config" : config) + "/user-dirs.dirs");
    for (std::string line; std::getline(in, line);) {
        const std::string key = "XDG_PICTURES_DIR=\"";
        // compare stops at the end of a shorter line, so short lines simply fail to match.
        if (line.compare(0, key.size(), key) != 0) continue;
        std::string value = line.substr(key.size());
        const size_t quote = value.find('"');
        if (quote == std::string::npos) return "";
        value.resize(quote);
        // Dropping only the five characters of "$HOME" keeps the slash: "$HOME/Pictures" becomes
        // the home folder plus "/Pictures".
        if (value.compare(0, 6, "$HOME/") == 0) value = home() + value.substr(5);
        return !value.empty() && value[0] == '/' ? value : "";
    }
    return "";
}

// The environment wins over user-dirs.dirs, and the Pictures folder under home is the last resort.
std::string screenshot_folder() {
    std::string xdg = env("XDG_PICTURES_DIR");
    if (xdg.empty()) xdg = user_dirs_pictures();
    return (xdg.empty() ? home() + "/Pictures" : xdg) + "/Orvinel";
}

int make_folders(const std::string& path) {
    if (path.empty()) return 0;
    // Starting at 1 skips a leading '/', and running to size() includes the last component: "/a/b"
    // makes "/a", then "/a/b".
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/') continue;
        const std::string prefix = path.substr(0, at);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return 0;
    }
    // EEXIST is also reported for a plain file, so only this check proves that the path ends in a
    // folder.
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) ? 1 : 0;
}

} // namespace plat
