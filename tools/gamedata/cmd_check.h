// The content checker behind `gamedata check GAME_DIR`, callable by the game-folder build.
#pragma once

#include <map>
#include <string>

struct CheckOptions {
    // Where a game file came from ("MACRO\\big5\\PR_01.CPP" -> "content/scripts/PR_01.txt"),
    // so that problems point at the line the author edits; the line numbers are the same.
    std::map<std::string, std::string> source_of;
    bool quiet = false; // no summary line
    // Only the scripts and what they name, not the fonts, pictures, tables and music the
    // program's own screens load (small fixture folders that hold one scene).
    bool scripts_only = false;
};

struct CheckReport {
    int scripts = 0;
    int lines = 0;
    int errors = 0;
    int warnings = 0;
};

// Checks the game folder: prints "file:line: message" for each problem (warnings as
// "file:line: warning: message") to stderr, and the summary line to stdout. 1 when there
// is no error.
int check_game_folder(const std::string& game_dir, const CheckOptions& options,
                      CheckReport* report);
