// Files for the fuzz targets that read through the file layer: one scratch folder per
// process, and the input written into it as a whole file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "a_lib/a_util.h"
#include "platform/platform.h"

// No log under fuzzing: every refused input would add a line to log.txt.
inline const bool fuzz_log_off = (set_log_enabled(0), true);

// The process's scratch folder under /tmp (made on the first call; the tag names it, and
// it is removed when the process exits normally).
inline const std::string& fuzz_scratch_root(const char* tag) {
    static const std::string root = [tag] {
        std::string pattern = std::string("/tmp/orv_fuzz_") + tag + "_XXXXXX";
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

// Writes the bytes as the file at the host path (which must be in an existing folder).
inline void write_fuzz_file(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return;
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);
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
