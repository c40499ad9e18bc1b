// Files for the fuzz targets that read through the file layer: one scratch folder per
// process for what is written once, and inputs handed to the readers from memory
// (memory_files.h), so that an input costs no write and no read of the disk.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "a_lib/a_file.h"
#include "a_lib/a_util.h"
#include "a_lib/memory_files.h"
#include "platform/platform.h"

// No log under fuzzing: every refused input would add a line to log.txt.
inline const bool fuzz_log_off = (set_log_enabled(0), true);

// The process's scratch folder, in memory under /dev/shm where there is one (what a reader
// writes back, such as a rebuilt .ch1, then costs no disk), else under /tmp (made on the
// first call; the tag names it, and it is removed when the process exits normally).
inline const std::string& fuzz_scratch_root(const char* tag) {
    static const std::string root = [tag] {
        const char* parent = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
        std::string pattern = std::string(parent) + "/orv_fuzz_" + tag + "_XXXXXX";
        const char* made = mkdtemp(pattern.data());
        return std::string(made ? made : "/tmp");
    }();
    static const bool cleaned = [] {
        if (root != "/tmp") std::atexit([] { std::filesystem::remove_all(root); });
        return true;
    }();
    (void)cleaned;
    return root;
}

// Keeps a file written under the file root in memory from now on (memory_files.h): the
// fixed files a target reads for every input.
inline void keep_fuzz_file_in_memory(const char* game_path) {
    FileHandle f;
    if (!f.OpenRO(game_path)) return;
    std::string bytes(size_t(f.Size()), '\0');
    const int got = bytes.empty() ? 0 : f.Read(bytes.data(), int(bytes.size()));
    f.Close();
    set_memory_file(game_path, bytes.data(), size_t(got > 0 ? got : 0));
}

// The headless platform with no replay, started once: code that waits on the clock (the
// picture cache's eviction) sees the virtual clock move as it reads it, as in a game.
inline void fuzz_start_headless() {
    static const bool started = [] {
        plat::Options o;
        o.headless = true;
        return plat::platform_init(o) != 0;
    }();
    (void)started;
}
