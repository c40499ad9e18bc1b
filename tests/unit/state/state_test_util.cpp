/*
 * Gives state tests a scratch folder under /tmp that becomes the file root, whole-file reading and
 * writing by host path, and a headless platform whose trace goes to a file named after the
 * process.
 */
#include "tests/unit/state/state_test_util.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "a_lib/a_file.h"
#include "platform/platform.h"

std::string make_scratch_root(const char* tag) {
    std::string templ = std::string("/tmp/orv_state_") + tag + "_XXXXXX";
    // The name is filled in within templ itself; if that fails, the root is empty.
    char* dir = mkdtemp(templ.data());
    std::string root = dir ? dir : "";
    set_file_root(root.c_str());
    return root;
}

void write_host_file(const std::string& path, const std::string& bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string read_host_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::string& state_trace_path() {
    static const std::string path = "/tmp/orv_state_trace_" + std::to_string(getpid()) + ".txt";
    return path;
}

void use_headless_clock() {
    static bool started = false;
    if (started) return;
    plat::Options o;
    o.headless = true;
    o.trace = state_trace_path();
    // A failed start leaves this false, so the next call tries again.
    started = plat::platform_init(o) == 1;
    std::atexit([] { std::remove(state_trace_path().c_str()); });
}
