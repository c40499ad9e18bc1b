// Shared by the state tests: a scratch game folder that the file layer points at.
#pragma once

#include <string>

// Creates an empty folder under /tmp, makes it the file root and returns its path.
std::string make_scratch_root(const char* tag);
// Writes bytes to a host path, creating its folders.
void write_host_file(const std::string& path, const std::string& bytes);
std::string read_host_file(const std::string& path);
// Starts the headless backend once (a virtual clock the tests move with plat::sleep),
// tracing to state_trace_path() (removed at exit).
void use_headless_clock();
const std::string& state_trace_path();
