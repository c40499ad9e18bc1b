// Files for the fuzz targets that read through the file layer: one scratch folder per
// process, and the input written into it as a whole file.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

// The process's scratch folder under /tmp (made on the first call; the tag names it).
inline const std::string& fuzz_scratch_root(const char* tag) {
    static const std::string root = [tag] {
        std::string pattern = std::string("/tmp/orv_fuzz_") + tag + "_XXXXXX";
        const char* made = mkdtemp(pattern.data());
        return std::string(made ? made : "/tmp");
    }();
    return root;
}

// Writes the bytes as the file at the host path (which must be in an existing folder).
inline void write_fuzz_file(const std::string& path, const uint8_t* data, size_t size) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return;
    if (size) std::fwrite(data, 1, size, out);
    std::fclose(out);
}
