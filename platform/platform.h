// The operating-system services the engine and the game call. This is the only interface
// between them and SDL / FFmpeg; no file above platform/ includes those headers.
//
// The engine was designed around a Windows-style frame: asynchronous key state, a message
// queue pumped a few messages per frame, modal message boxes, a back buffer copied to the
// window, and a millisecond tick count. The functions below offer exactly those meanings.
//
// Two backends implement them (platform/sdl and platform/headless). One is chosen once by
// platform_init(); nothing above this header ever asks which one runs.
//
// Coordinates: the picture is 800 x 600. The "screen" coordinates this layer reports place
// the picture's top-left corner at the client origin the engine computes from window_rect():
// in windowed mode window_rect() reports left = -4, top = -25, so that left + 4 and top + 25
// are 0; in full screen it reports 0, 0. cursor_pos() therefore yields picture coordinates
// once the engine subtracts the client origin, whatever the real window's size or scaling.
//
// Text: every string crossing this header is Big5 (the program's own encoding); the layer
// converts to UTF-8 where the outside world wants it (captions, message boxes, the trace).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/keys.h"

namespace plat {

// ---------------------------------------------------------------------------------------
// Start and stop

struct Options {
    bool headless = false;
    std::string game_dir;     // the game folder ("" = working directory)
    std::string replay;       // headless input file ("" = none)
    std::string capture_dir;  // where relative capture/dump paths go ("" = working directory)
    std::string trace;        // trace file ("" = no trace)
    uint32_t max_ms = 0;      // headless: stop when the virtual clock passes this (0 = never)
    std::string audio_out;    // headless: WAV file of everything mixed ("" = none)
    std::string screenshot_dir;   // where F12 writes its PNGs ("" = no screenshots)
    std::string window_settings;  // host path of the window's size and place ("" = none)
    bool scale_linear = true;     // full screen and odd window sizes: smooth, else nearest
};

// Picks and starts the backend. Returns 1, or 0 with a message on stderr.
int platform_init(const Options& options);
// Stops the backend (closes the window, the audio device, the trace and the audio file).
void platform_shutdown();
// The exit status the program should return: 0 normally, 3 when a headless run reached
// --max-ms without an `end`.
int platform_exit_status();
// 1 while the headless run has hit its --max-ms limit or its replay said `end`: the
// backend then behaves as if the player had confirmed closing (see wnd messages below).
int platform_stop_requested();

// ---------------------------------------------------------------------------------------
// The player's folders (host paths)

// $XDG_DATA_HOME/orvinel (default ~/.local/share/orvinel): where an installed game, whose
// folder is read-only, writes its own files.
std::string player_data_folder();
// $XDG_PICTURES_DIR/Orvinel (default ~/Pictures/Orvinel): where screenshots go.
std::string screenshot_folder();
// Creates a folder and its missing parents (mode 0700 for new ones). 1 when it exists.
int make_folders(const std::string& path);

// ---------------------------------------------------------------------------------------
// Clock

// Milliseconds since an arbitrary origin, unsigned, wrapping (GetTickCount semantics).
// Headless: a virtual clock that moves only through sleep(), and by 1 ms each time it has
// been read 32 times with no sleep in between.
uint32_t tick_count();
// Sleeps ms milliseconds; sleep(0) yields (headless: moves the clock by 1 ms).
void sleep(uint32_t ms);
// The caller has nothing to do for up to ms milliseconds but goes on reading the clock
// and the keys afterwards. The desktop blocks until then or until input or a window event
// arrives, instead of letting the caller spin; headless moves the virtual clock to the
// wake time, or to the next replay event when that comes first.
void idle_wait(uint32_t ms);

// ---------------------------------------------------------------------------------------
// Input

// High bit (0x8000) while the key is down; low bit (0x0001) when it was pressed since the
// last query of that key. VK_LBUTTON / VK_RBUTTON report the mouse buttons.
int16_t async_key_state(int vk);
// Cursor position in screen coordinates (see the top of this file).
void cursor_pos(int* x, int* y);
// 1 when the game's window is the foreground window.
int window_is_foreground();
void show_cursor(int show);

// ---------------------------------------------------------------------------------------
// Window and display mode

enum WindowStyle { STYLE_FRAMED = 0, STYLE_POPUP = 1 };

// Creates (or re-creates) the one main window. x, y, w, h are the outer rectangle the
// engine computed for its style; the SDL backend centres a resizable window and scales
// the picture into it, or covers the desktop with letterboxing for STYLE_POPUP.
// Returns 1, or 0 when no window could be made.
int window_create(const char* caption_big5, int x, int y, int w, int h, int style);
// Destroys the main window; a MSG_DESTROY is delivered to the window procedure.
void window_destroy();
int window_exists();
void window_rect(int* left, int* top, int* right, int* bottom);
void desktop_rect(int* left, int* top, int* right, int* bottom);
// Full-screen mode changes: the SDL backend switches the window to desktop full screen
// instead of changing the monitor's mode. Both return 1 on success.
int set_display_mode(int width, int height, int bits_per_pixel);
int restore_display_mode();

// ---------------------------------------------------------------------------------------
// Back buffer and present

constexpr int SCREEN_W = 800;
constexpr int SCREEN_H = 600;

// The 800 x 600 BGRA back buffer, top-down rows, pitch 3200 bytes. Lives from platform_init
// to platform_shutdown and survives window changes.
uint8_t* back_buffer();

struct PresentRect {
    int x, y, w, h;
};
// Copies the given rectangles of the back buffer to the screen. Headless: fulfils pending
// `capture` requests with the back buffer as it stands after this present.
void present(const PresentRect* rects, int count);
// The same, with the screen pixel (x, y) of each rectangle taken from the back-buffer
// pixel (x + source_dx, y + source_dy) (a copy from another source position); parts whose
// source lies outside the back buffer are left as they were.
void present_shifted(const PresentRect* rects, int count, int source_dx, int source_dy);

// ---------------------------------------------------------------------------------------
// Messages

enum MessageType : uint32_t {
    MSG_NONE = 0,
    MSG_CLOSE,        // the window's close box
    MSG_DESTROY,      // the window is being destroyed
    MSG_PAINT,        // the window needs repainting from the back buffer
    MSG_MOUSEWHEEL,   // wparam: the wheel value in the high 16 bits (120 away, 65416 toward)
    MSG_QUIT,         // posted by post_quit_message
    MSG_SYSCOMMAND,   // wparam: SC_SCREENSAVE, SC_MONITORPOWER or other
    MSG_KEYDOWN,      // input messages: dropped by the engine's message flush
    MSG_KEYUP,
    MSG_CHAR,
    MSG_SYSKEYDOWN,   // wparam: a key pressed with Alt held (VK_RETURN: Alt+Return)
    MSG_MOUSEMOVE,
    MSG_BUTTONDOWN,
    MSG_BUTTONUP,
};
constexpr uint32_t SC_SCREENSAVE = 0xF140;
constexpr uint32_t SC_MONITORPOWER = 0xF170;

struct Message {
    uint32_t type = MSG_NONE;
    uint32_t wparam = 0;
};

// wparam of a MSG_CLOSE that needs no confirmation: the run is ending anyway (a headless
// replay's `end` or --max-ms, a termination signal on the desktop). The window procedure
// treats it as a close the player has already confirmed.
constexpr uint32_t CLOSE_CONFIRMED = 1;

// True for the messages the engine's message flush drops unseen.
inline bool is_input_message(uint32_t type) {
    return type >= MSG_KEYDOWN && type <= MSG_BUTTONUP;
}

// The engine's window procedure. Returns the message result.
using WindowProc = intptr_t (*)(const Message& msg);
void set_window_proc(WindowProc proc);

// 1 and the message when one is waiting; removes it when remove is 1.
int peek_message(Message* msg, int remove);
// Waits for a message; 0 when it is MSG_QUIT, else 1.
int get_message(Message* msg);
// Hands the message to the window procedure.
intptr_t dispatch_message(const Message& msg);
// What the system does with a message the window procedure does not handle:
// MSG_CLOSE destroys the window (which dispatches MSG_DESTROY), the rest do nothing.
intptr_t default_window_proc(const Message& msg);
void post_quit_message(int code);

// ---------------------------------------------------------------------------------------
// Message boxes

constexpr unsigned MB_OK = 0x0;
constexpr unsigned MB_YESNO = 0x4;
constexpr unsigned MB_ICONERROR = 0x10;
constexpr unsigned MB_ICONQUESTION = 0x20;
constexpr unsigned MB_ICONWARNING = 0x30;
constexpr unsigned MB_ICONINFORMATION = 0x40;
constexpr int IDOK = 1;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// Modal box with Big5 text and caption. Returns IDOK, IDYES or IDNO. Headless: answered
// by the replay's next `answer` (unanswered: IDNO for Yes/No, IDOK for OK), traced as `box`.
int message_box(const char* text_big5, const char* caption_big5, unsigned flags);

// ---------------------------------------------------------------------------------------
// Audio device

// Opens the audio device and starts feeding it from the mixer (platform/audio/mixer.h).
// Returns 0 when no device can be opened; the game then runs silent. Headless: always 1,
// mixing by virtual time.
int audio_open();
void audio_close();

// ---------------------------------------------------------------------------------------
// Trace and state dump (test and authoring aids)

// One trace line "TIME KIND DETAILS" when --trace is set; details are Big5 and converted to
// UTF-8. Kinds: line, request, screen, box, sound, music, movie, save, load.
void trace(const char* kind, const char* format, ...) __attribute__((format(printf, 2, 3)));
int trace_enabled();

// The game registers the writer of the state dump: it returns the JSON members (without the
// braces) of everything but "last_box", which the platform adds itself.
using StateDumpFn = std::string (*)();
void set_state_dump(StateDumpFn fn);
// The game registers what a headless replay's `await` asks about: for "choice" the
// play screen shows a choice list of two or more rows that takes the player's pick, for
// "screen" (with the screen's name as `arg`) that screen is the current one. 1 when it
// holds now, 0 when not. It must not read the clock (reading a virtual clock moves it).
using AwaitProbeFn = int (*)(const char* what, const char* arg);
void set_await_probe(AwaitProbeFn fn);
// The body of a JSON string (without the quotes) holding this UTF-8 text.
std::string json_escape(const std::string& utf8);

// ---------------------------------------------------------------------------------------
// Text encoding at the edges

// Big5 to UTF-8 and back through iconv's BIG5 table. Bytes that do not convert are kept
// as "?" in the result; the functions never fail.
std::string big5_to_utf8(const std::string& big5);
std::string utf8_to_big5(const std::string& utf8);

// The strict forms, for text that must convert exactly (the content tool's tables, scripts
// and data texts): every character converts through the table with no substitute, the
// game's own codes 0xC6A1-0xC8FE are neither produced nor accepted, and a NUL byte is
// refused. 1, or 0 with *problem (when given) naming the first character that did not
// convert; *out then holds the conversion of the text before it.
struct EncodingProblem {
    size_t offset = 0; // byte offset of the character in the input
    int column = 0;    // its 1-based position, counted in characters
    std::string message;
};
int utf8_to_big5_strict(const std::string& utf8, std::string* big5, EncodingProblem* problem);
int big5_to_utf8_strict(const std::string& big5, std::string* utf8, EncodingProblem* problem);

// 1 for the double-byte codes the game keeps for its own special characters.
int is_reserved_big5(unsigned code);

}  // namespace plat
