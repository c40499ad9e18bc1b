// gamedata subcommands register themselves: each tools/gamedata/cmd_*.cpp defines its
// commands with a static GamedataCommand, and main() looks them up by name.
#pragma once

#include <string>
#include <vector>

struct GamedataCommand {
    using Run = int (*)(const std::vector<std::string>& args);  // args after the name
    GamedataCommand(const char* name, const char* usage, const char* summary, Run run);
    const char* name;
    const char* usage;
    const char* summary;
    Run run;
};

// Prints "gamedata NAME: message" to stderr and returns 1 (for `return fail(...)`).
int gamedata_fail(const char* command, const std::string& message);
