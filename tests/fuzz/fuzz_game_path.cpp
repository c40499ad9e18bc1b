// Game paths from outside bytes (scripts and save files name files): whatever a path says,
// what it resolves to is a plain path below the game folder, with no "." or ".." step and,
// once links are followed, nowhere outside the folder.
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "a_lib/a_file.h"

namespace {

namespace fs = std::filesystem;

// A game folder with a folder, a file, a folder named by a lone Big5 lead byte, a link to
// a file inside and a link to a folder outside.
// The name is never destroyed: the exit handler that removes the folder runs after the
// destructors of statics made before it was registered.
const std::string& game_root() {
    static const std::string& root = *new std::string([] {
        char tmpl[] = "/tmp/orv_fuzz_path_XXXXXX";
        const char* made = mkdtemp(tmpl);
        const fs::path r = made ? made : "/tmp/orv_fuzz_path";
        const fs::path outside = r.string() + "_outside";
        std::error_code ec;
        fs::create_directories(r / "in" / "\xA4", ec);
        fs::create_directories(outside, ec);
        std::ofstream(r / "in" / "ok.txt") << "ok";
        std::ofstream(outside / "secret.txt") << "secret";
        fs::create_directory_symlink(outside, r / "escape", ec);
        fs::create_symlink(r / "in" / "ok.txt", r / "inner.txt", ec);
        if (made) std::atexit([] {
            std::error_code e;
            fs::remove_all(game_root(), e);
            fs::remove_all(game_root() + "_outside", e);
        });
        return fs::canonical(r).string();
    }());
    return root;
}

void check(const std::string& root, const std::string& resolved) {
    if (resolved.empty()) return;
    if (resolved.compare(0, root.size() + 1, root + "/") != 0) std::abort();
    size_t start = root.size() + 1;
    for (;;) {
        const size_t slash = resolved.find('/', start);
        const std::string step = resolved.substr(start, slash - start);
        if (step.empty() || step == "." || step == "..") std::abort();
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    // Links followed, whatever exists of the path stays inside.
    fs::path existing = resolved;
    std::error_code ec;
    while (!fs::exists(fs::symlink_status(existing, ec)) && existing.has_parent_path())
        existing = existing.parent_path();
    char real[PATH_MAX];
    if (!realpath(existing.c_str(), real)) return; // a dangling link: opening it fails
    const std::string r = real;
    if (r != root && r.compare(0, root.size() + 1, root + "/") != 0) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string& root = game_root();
    set_file_root(root.c_str());
    const std::string path(reinterpret_cast<const char*>(data), size);
    check(root, resolve_game_path(path.c_str(), false));
    check(root, resolve_game_path(path.c_str(), true));
    return 0;
}
