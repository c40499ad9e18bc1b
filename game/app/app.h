// The application frame: start-up and shut-down, the main window and its procedure.
#pragma once

#include <cstdint>
#include <string>

#include "platform/platform.h"

// The close prompt's text and caption, Big5.
extern const char CLOSE_PROMPT_TEXT[];
extern const char CLOSE_PROMPT_CAPTION[];

// The main window's procedure.
intptr_t window_procedure(const plat::Message& msg);

// Creates the window for the current display mode and the back buffer, and shows the
// back buffer white. 1, or 0 when no window was made.
int create_main_window(int width, int height, int x0, int y0, plat::WindowProc proc);
void init_frame();
// Returns the wparam of the last message taken.
uint32_t shut_down_frame();

// The front end: runs until the quit flag is set.
void run_front_end();
// The story author's --load: the front end starts by playing that saved game ("N" for
// slot N, "qN" for quick save N).
void set_load_target(const char* save);
// Frees the pictures the front end keeps loaded for the whole run.
void free_front_end_assets();

// The state dump's members: selector, screen, script, line, every flag by name.
std::string app_state_dump();
// What a headless replay's `await` asks: "choice" (the play screen waits for a pick) or
// "screen" NAME (the current screen).
int app_await_probe(const char* what, const char* arg);

// The command line.
struct AppOptions {
    plat::Options platform;
    std::string warp_script;
    std::string warp_label;
    std::string load_save;
    bool print_paths = false;
};
// Parses argv into options, with every path of the command line made absolute against
// the working directory (the game folder is entered afterwards). 1, or 0 with a message on
// stderr.
int parse_command_line(int argc, char** argv, AppOptions* out);

// Where the files live (paths.cpp).
// The game folder of an installed program: "../share/orvinel" beside the executable when
// that folder holds a game, else "" (the working directory).
std::string installed_game_folder();
// Run in the game folder: when it is not writable, the game's own files go to the player's
// folder ($XDG_DATA_HOME/orvinel); sets the file layer's write root and the platform's
// screenshot folder and window settings file. 1, or 0 with a message.
int choose_write_root(AppOptions* options);
// `--print-paths`: the game folder, the write folder and the screenshot folder.
void print_paths(const AppOptions& options);
