// gamedata — the content tool: package archives, pictures, fonts, sounds, tables,
// the game-folder build and its checker. `gamedata help` lists the subcommands.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tools/gamedata/command.h"

namespace {

std::vector<const GamedataCommand*>& registry() {
    static std::vector<const GamedataCommand*> commands;
    return commands;
}

int print_help() {
    std::printf("usage: gamedata COMMAND ARGS...\n\ncommands:\n");
    for (const GamedataCommand* c : registry())
        std::printf("  %-44s %s\n", (std::string(c->name) + " " + c->usage).c_str(), c->summary);
    return 0;
}

}  // namespace

GamedataCommand::GamedataCommand(const char* n, const char* u, const char* s, Run r)
    : name(n), usage(u), summary(s), run(r) {
    registry().push_back(this);
}

int gamedata_fail(const char* command, const std::string& message) {
    std::fprintf(stderr, "gamedata %s: %s\n", command, message.c_str());
    return 1;
}

int main(int argc, char** argv) {
    if (argc < 2 || !std::strcmp(argv[1], "help") || !std::strcmp(argv[1], "--help"))
        return print_help();
    // Commands may have two words ("pic encode", "sys dump"): the longest match wins.
    const GamedataCommand* best = nullptr;
    int best_words = 0;
    for (const GamedataCommand* c : registry()) {
        std::string n = c->name;
        bool two = n.find(' ') != std::string::npos;
        std::string given = argv[1];
        if (two && argc >= 3) given += std::string(" ") + argv[2];
        if (n == given && (two ? 2 : 1) > best_words) {
            best = c;
            best_words = two ? 2 : 1;
        }
    }
    if (!best) {
        std::fprintf(stderr, "gamedata: unknown command '%s' (see 'gamedata help')\n", argv[1]);
        return 2;
    }
    std::vector<std::string> args(argv + 1 + best_words, argv + argc);
    return best->run(args);
}
