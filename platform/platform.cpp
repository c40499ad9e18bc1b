// The backend-independent half of the platform layer: backend choice, the message queue
// and window procedure, message boxes, the trace, the state dump and the back buffer.
#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <ctime>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <vector>

#include "platform/backend.h"
#include "platform/desktop.h"

namespace plat {

namespace {

using detail::Backend;
using detail::Bootstrap;

// This test and the next are opposites, so any set of options matches just one row of the table
// below.
bool wants_sdl(const Options& options) {
    return !options.headless;
}
bool wants_headless(const Options& options) {
    return options.headless;
}

// Tried in order; the headless backend serves only a run that asks for it.
const Bootstrap k_bootstraps[] = {
    {"sdl", wants_sdl, &detail::sdl_backend},
    {"headless", wants_headless, &detail::headless_backend},
    {nullptr, nullptr, nullptr},
};

// Null before platform_init and after platform_shutdown. The public calls test it and then do
// nothing or return a neutral value, so they may be made at any time.
const Backend* g_backend = nullptr;

// The back buffer outlives every window: static storage, cleared by platform_init.
alignas(16) uint8_t g_back_buffer[SCREEN_W * SCREEN_H * 4];
// Taken from the options at start; while it is empty, save_screenshot refuses.
std::string g_screenshot_dir;

// A real window's queue holds at most 10000 messages; input beyond that is lost.
constexpr size_t k_queue_limit = 10000;
std::deque<Message> g_queue;
// The quit request is a flag and not a queue entry, so it takes no room in the queue and can be
// held back until the queue is empty.
bool g_quit_posted = false;
uint32_t g_quit_code = 0;

WindowProc g_window_proc = nullptr;
// Supplies the members of a JSON object without the braces around them; write_state_dump adds
// those.
StateDumpFn g_state_dump = nullptr;
AwaitProbeFn g_await_probe = nullptr;
// UTF-8 text of the last message box answered. It outlives platform_shutdown and is cleared by the
// next platform_init.
std::string g_last_box;
// Null while tracing is off.
FILE* g_trace = nullptr;

// Control characters would break the one-event-a-line trace.
void flatten_line(std::string& s) {
    for (char& c : s) {
        // The cast is needed where char is signed: bytes of multi-byte UTF-8 characters would be
        // negative there and turn into spaces.
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    }
}

} // namespace

// ---------------------------------------------------------------------------------------
// Start and stop

int platform_init(const Options& options) {
    if (g_backend) platform_shutdown();
    // The shared state is cleared before the backend starts, so whatever its init draws or posts
    // is kept.
    std::memset(g_back_buffer, 0, sizeof g_back_buffer);
    g_queue.clear();
    g_quit_posted = false;
    g_last_box.clear();
    const Backend* chosen = nullptr;
    for (const Bootstrap* b = k_bootstraps; b->name; ++b) {
        if (b->wanted(options)) {
            chosen = b->backend;
            break;
        }
    }
    if (!chosen) {
        std::fprintf(stderr, "platform: no backend serves these options\n");
        return 0;
    }
    // Set before init runs, so calls that init makes back into this layer reach the chosen
    // backend. Each failure below must set it back to null.
    g_backend = chosen;
    g_screenshot_dir = options.screenshot_dir;
    // The trace opens before the backend so that init can already write to it. A trace that was
    // asked for but cannot be opened stops the start.
    if (!options.trace.empty() && !detail::trace_open(options.trace)) {
        g_backend = nullptr;
        return 0;
    }
    // The backend's shutdown is not called after a failed init, so init has to release what it had
    // acquired itself.
    if (!chosen->init(options)) {
        detail::trace_close();
        g_backend = nullptr;
        return 0;
    }
    return 1;
}

// Does nothing without a backend. The backend stops first, while the trace is open and g_backend
// still gives trace lines their time; messages it posts while stopping are then dropped. The
// window procedure, the state dump and the await probe stay registered for a later start.
void platform_shutdown() {
    if (!g_backend) return;
    g_backend->shutdown();
    detail::trace_close();
    g_queue.clear();
    g_quit_posted = false;
    g_backend = nullptr;
}

// Ask before platform_shutdown: afterwards there is no backend and the answer is 0.
int platform_exit_status() {
    return g_backend ? g_backend->exit_status() : 0;
}
int platform_stop_requested() {
    return g_backend ? g_backend->stop_requested() : 0;
}

// ---------------------------------------------------------------------------------------
// Clock and input

uint32_t tick_count() {
    return g_backend ? g_backend->tick_count() : 0;
}
void sleep(uint32_t ms) {
    if (g_backend) g_backend->sleep(ms);
}
void idle_wait(uint32_t ms) {
    // A wait of zero never reaches the backend, unlike sleep above, which passes zero on.
    if (g_backend && ms > 0) g_backend->idle_wait(ms);
}

int16_t async_key_state(int vk) {
    // Codes outside 0 to VK_KEY_COUNT - 1 read as not pressed, so backends get only codes in
    // range.
    if (!g_backend || vk < 0 || vk >= VK_KEY_COUNT) return 0;
    return g_backend->async_key_state(vk);
}

void cursor_pos(int* x, int* y) {
    // The backend always gets two valid pointers, so a caller may pass null for a coordinate it
    // does not need.
    int cx = 0, cy = 0;
    if (g_backend) g_backend->cursor_pos(&cx, &cy);
    if (x) *x = cx;
    if (y) *y = cy;
}

int window_is_foreground() {
    return g_backend ? g_backend->window_is_foreground() : 0;
}
void show_cursor(int show) {
    if (g_backend) g_backend->show_cursor(show);
}

// ---------------------------------------------------------------------------------------
// Window and display mode

int window_create(const char* caption_big5, int x, int y, int w, int h, int style) {
    if (!g_backend) return 0;
    // The caption comes in as Big5 and backends get UTF-8; a null caption becomes an empty one.
    return g_backend->window_create(big5_to_utf8(caption_big5 ? caption_big5 : ""), x, y, w, h,
                                    style);
}

void window_destroy() {
    if (!g_backend || !g_backend->window_exists()) return;
    // The procedure hears of it first, while the window still exists, as DestroyWindow
    // sends its message before the window goes away.
    Message msg;
    msg.type = MSG_DESTROY;
    // Called directly and not queued, so the procedure has finished before the window goes. It
    // must not answer MSG_DESTROY with window_destroy: the window still exists here, and the calls
    // would recurse.
    dispatch_message(msg);
    g_backend->window_destroy();
}

int window_exists() {
    return g_backend ? g_backend->window_exists() : 0;
}

namespace {

using RectFn = void (*)(int*, int*, int*, int*);

// A backend rectangle for callers that may pass null for the sides they do not need; all
// zero without a backend.
void backend_rect(RectFn get, int* left, int* top, int* right, int* bottom) {
    int l = 0, t = 0, r = 0, b = 0;
    if (get) get(&l, &t, &r, &b);
    if (left) *left = l;
    if (top) *top = t;
    if (right) *right = r;
    if (bottom) *bottom = b;
}

} // namespace

void window_rect(int* left, int* top, int* right, int* bottom) {
    backend_rect(g_backend ? g_backend->window_rect : nullptr, left, top, right, bottom);
}

void desktop_rect(int* left, int* top, int* right, int* bottom) {
    backend_rect(g_backend ? g_backend->desktop_rect : nullptr, left, top, right, bottom);
}

int set_display_mode(int width, int height, int bits_per_pixel) {
    return g_backend ? g_backend->set_display_mode(width, height, bits_per_pixel) : 0;
}
int restore_display_mode() {
    return g_backend ? g_backend->restore_display_mode() : 0;
}

// ---------------------------------------------------------------------------------------
// Back buffer and present

uint8_t* back_buffer() {
    return g_back_buffer;
}

void present(const PresentRect* rects, int count) {
    present_shifted(rects, count, 0, 0);
}

// Null rects are accepted with a count of 0, and that call still reaches the backend; a negative
// count, or null with a positive count, is ignored.
void present_shifted(const PresentRect* rects, int count, int source_dx, int source_dy) {
    if (!g_backend || count < 0 || (count > 0 && !rects)) return;
    g_backend->present(rects, count, source_dx, source_dy);
}

// ---------------------------------------------------------------------------------------
// Messages

void set_window_proc(WindowProc proc) {
    g_window_proc = proc;
}

// Lets the backend deliver new input first, then looks at the queue. With remove at 0 the message
// stays and the next call can return it again. msg may be null to ask only whether something is
// waiting.
int peek_message(Message* msg, int remove) {
    if (g_backend) g_backend->pump();
    if (!g_queue.empty()) {
        if (msg) *msg = g_queue.front();
        if (remove) g_queue.pop_front();
        return 1;
    }
    // The quit message comes only once the queue is otherwise empty.
    if (g_quit_posted) {
        if (msg) {
            msg->type = MSG_QUIT;
            msg->wparam = g_quit_code;
        }
        // Once removed, the quit message is not seen again until post_quit_message is called anew.
        if (remove) g_quit_posted = false;
        return 1;
    }
    return 0;
}

// Blocks until there is a message, and returns 0 only for the quit message, so it can be the
// condition of a message loop.
int get_message(Message* msg) {
    Message m;
    while (!peek_message(&m, 1)) {
        // Without a backend there is nothing to wait on, so a quit message is made up to let the
        // caller's loop end.
        if (!g_backend) {
            m = Message{};
            m.type = MSG_QUIT;
            break;
        }
        // Waking up does not promise a message; the loop peeks again and waits once more if there
        // is none.
        g_backend->wait();
    }
    if (msg) *msg = m;
    return m.type == MSG_QUIT ? 0 : 1;
}

intptr_t dispatch_message(const Message& msg) {
    if (g_window_proc) return g_window_proc(msg);
    return default_window_proc(msg);
}

// Closing leads to window_destroy, which sends MSG_DESTROY through the procedure. Nothing here
// posts a quit message, so a program that ends with its window must call post_quit_message itself.
intptr_t default_window_proc(const Message& msg) {
    if (msg.type == MSG_CLOSE) window_destroy();
    return 0;
}

// A second call before the message is read replaces the code. The code travels unsigned, so -1
// arrives as 4294967295.
void post_quit_message(int code) {
    g_quit_posted = true;
    g_quit_code = static_cast<uint32_t>(code);
}

namespace detail {

// Input may be merged or dropped and repaints are held to one, but other messages are appended
// even past k_queue_limit, so a flood of input cannot push out something like a close request.
void post_message(const Message& msg) {
    if (is_input_message(msg.type)) {
        // Only a move at the very back is replaced, so moves never pass a click: move, click, move
        // stays three messages, while move, move becomes the later one. Since this comes before
        // the limit check, a full queue still follows the pointer.
        if (msg.type == MSG_MOUSEMOVE && !g_queue.empty() && g_queue.back().type == MSG_MOUSEMOVE) {
            g_queue.back() = msg;
            return;
        }
        if (g_queue.size() >= k_queue_limit) return;
    } else if (msg.type == MSG_PAINT) {
        // One pending repaint covers any number of exposures.
        for (const Message& m : g_queue) {
            if (m.type == MSG_PAINT) return;
        }
    }
    g_queue.push_back(msg);
}

// Drops a pending quit request too, not just the queue.
void clear_messages() {
    g_queue.clear();
    g_quit_posted = false;
}

// Counts what peek_message could still hand out: three queued messages and a pending quit give 4.
int queued_message_count() {
    return static_cast<int>(g_queue.size()) + (g_quit_posted ? 1 : 0);
}

// The reference is to the live string, so the next message box changes what it reads; copy it to
// keep it.
const std::string& last_box_text() {
    return g_last_box;
}

} // namespace detail

// ---------------------------------------------------------------------------------------
// Message boxes

int message_box(const char* text_big5, const char* caption_big5, unsigned flags) {
    const std::string text = big5_to_utf8(text_big5 ? text_big5 : "");
    const std::string caption = big5_to_utf8(caption_big5 ? caption_big5 : "");
    // The low four bits select the set of buttons; higher bits play no part here and are only
    // passed on to the backend.
    const bool yes_no = (flags & 0xF) == MB_YESNO;
    // Without a backend nobody can answer, so the text goes to stderr and the box counts as
    // answered with No or OK.
    int answer = yes_no ? IDNO : IDOK;
    if (g_backend) {
        answer = g_backend->message_box(text, caption, flags);
    } else {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    }
    // Callers see only three results. In a yes/no box anything but IDYES counts as No, and every
    // other box gives OK whatever the backend returned.
    if (yes_no && answer != IDYES) answer = IDNO;
    if (!yes_no) answer = IDOK;
    // Set only after the box is answered, so a state dump written while it is open still shows the
    // previous text.
    g_last_box = text;
    if (g_trace) {
        // A line reads, for example, "1200 box Save? [Game] -> yes", with the trace time in front.
        std::string line = text + " [" + caption + "] -> " +
                           (answer == IDYES  ? "yes"
                            : answer == IDNO ? "no"
                                             : "ok");
        flatten_line(line);
        std::fprintf(g_trace, "%u box %s\n", g_backend ? g_backend->trace_time() : 0u,
                     line.c_str());
        // Flushed after each line, so the trace is complete up to the last event even if the
        // program then crashes.
        std::fflush(g_trace);
    }
    return answer;
}

// ---------------------------------------------------------------------------------------
// Audio device

int audio_open() {
    return g_backend ? g_backend->audio_open() : 0;
}
void audio_close() {
    if (g_backend) g_backend->audio_close();
}

// ---------------------------------------------------------------------------------------
// Trace and state dump

namespace detail {

int trace_open(const std::string& host_path) {
    // Closes an earlier trace first, so its handle is not lost; the "w" mode then empties a file
    // that already exists.
    trace_close();
    g_trace = std::fopen(host_path.c_str(), "w");
    if (!g_trace) {
        std::fprintf(stderr, "trace: cannot write %s\n", host_path.c_str());
        return 0;
    }
    return 1;
}

void trace_close() {
    if (g_trace) std::fclose(g_trace);
    g_trace = nullptr;
}

int write_state_dump(const std::string& host_path) {
    std::string body = "{";
    if (g_state_dump) {
        std::string members = g_state_dump();
        // The separator is added only after real members, as a leading comma would not be valid
        // JSON. Members of "hp": 5 and a last box of Hi give {"hp": 5, "last_box": "Hi"}.
        if (!members.empty()) body += members + ", ";
    }
    body += "\"last_box\": \"" + json_escape(g_last_box) + "\"}\n";
    FILE* f = std::fopen(host_path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "dump: cannot write %s\n", host_path.c_str());
        return 0;
    }
    const bool ok = std::fwrite(body.data(), 1, body.size(), f) == body.size();
    // fclose stands first so that the file is closed even after a short write. Its result counts
    // as well, because buffered data may fail to reach the disk only then.
    return (std::fclose(f) == 0 && ok) ? 1 : 0;
}

int write_back_buffer_png(const std::string& host_path) {
    return write_picture_png(host_path, g_back_buffer);
}

int save_screenshot(const uint8_t* pixels) {
    if (g_screenshot_dir.empty() || !make_folders(g_screenshot_dir)) {
        std::fprintf(stderr, "screenshot: cannot make the folder %s\n", g_screenshot_dir.c_str());
        return 0;
    }
    std::time_t now = std::time(nullptr);
    std::tm t{};
    localtime_r(&now, &t);
    // Two shots in one second get numbered names; an existing file is never replaced.
    for (int attempt = 1; attempt < 100; ++attempt) {
        // tm_year counts from 1900 and tm_mon from 0, so 100 and 0 become year 2000 and month 1.
        const std::string path = g_screenshot_dir + "/" +
                                 screenshot_name(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                                                 t.tm_hour, t.tm_min, t.tm_sec, attempt);
        // O_EXCL makes the check and the creation one step, so the name is claimed even if another
        // process is saving too. The empty file is closed again, and write_picture_png reopens it
        // by name.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            // Only a taken name is worth another attempt; any other error would meet the next name
            // as well, so it goes to the message below.
            if (errno == EEXIST) continue;
            break;
        }
        ::close(fd);
        if (!write_picture_png(path, pixels)) {
            // Removes the claimed file, which may be empty or half written.
            unlink(path.c_str());
            return 0;
        }
        trace("screenshot", "%s", path.c_str());
        return 1;
    }
    std::fprintf(stderr, "screenshot: cannot write into %s\n", g_screenshot_dir.c_str());
    return 0;
}

// pixels must hold SCREEN_H rows of SCREEN_W four-byte pixels with no padding between rows. An
// existing file is overwritten, and after a failure a partial one may remain for the caller to
// remove.
int write_picture_png(const std::string& host_path, const uint8_t* pixels) {
    FILE* f = std::fopen(host_path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "capture: cannot write %s\n", host_path.c_str());
        return 0;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!png || !info) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return 0;
    }
    // The row buffer lives outside the setjmp scope so that a longjmp cannot skip its
    // destructor.
    std::vector<uint8_t> row(SCREEN_W * 3);
    // libpng reports errors by jumping back here, where setjmp then returns nonzero. It has to
    // stand before the first call that writes, and the cleanup covers a failure in any of them.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        std::fprintf(stderr, "capture: cannot write %s\n", host_path.c_str());
        return 0;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, SCREEN_W, SCREEN_H, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // The back buffer's fourth byte is not shown on screen, so the picture is opaque.
    for (int y = 0; y < SCREEN_H; ++y) {
        const uint8_t* src = pixels + y * SCREEN_W * 4;
        for (int x = 0; x < SCREEN_W; ++x) {
            // The source holds blue, green, red and an unused byte, while PNG wants red first: 10,
            // 20, 30, 0 is written as 30, 20, 10.
            row[x * 3 + 0] = src[x * 4 + 2];
            row[x * 3 + 1] = src[x * 4 + 1];
            row[x * 3 + 2] = src[x * 4 + 0];
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(f) == 0 ? 1 : 0;
}

// Names match exactly and in upper case; -1 means the name is unknown.
int key_code_by_name(const std::string& name) {
    struct Named {
        const char* name;
        int vk;
    };
    static const Named k_names[] = {
        {"RETURN", VK_RETURN},
        {"ESCAPE", VK_ESCAPE},
        {"SPACE", VK_SPACE},
        {"CONTROL", VK_CONTROL},
        {"RCONTROL", VK_RCONTROL},
        {"LCONTROL", VK_LCONTROL},
        {"MENU", VK_MENU},
        {"SHIFT", VK_SHIFT},
        {"TAB", VK_TAB},
        {"UP", VK_UP},
        {"DOWN", VK_DOWN},
        {"LEFT", VK_LEFT},
        {"RIGHT", VK_RIGHT},
        {"PRIOR", VK_PRIOR},
        {"NEXT", VK_NEXT},
        {"HOME", VK_HOME},
        {"END", VK_END},
        {"DELETE", VK_DELETE},
        {"BACK", VK_BACK},
        {"F1", VK_F1},
        {"F2", VK_F2},
        {"F3", VK_F3},
        {"F4", VK_F4},
        {"F12", VK_F12},
        {"F5", VK_F5},
        {"ADD", VK_ADD},
        {"SUBTRACT", VK_SUBTRACT},
    };
    for (const Named& n : k_names) {
        if (name == n.name) return n.vk;
    }
    // The virtual key codes of letters and digits equal their ASCII values, so "A" gives 65
    // without a table row. Lower-case letters are not accepted.
    if (name.size() == 1) {
        const char c = name[0];
        if (c >= 'A' && c <= 'Z') return c;
        if (c >= '0' && c <= '9') return c;
    }
    return -1;
}

} // namespace detail

void trace(const char* kind, const char* format, ...) {
    if (!g_trace || !kind || !format) return;
    va_list args;
    va_start(args, format);
    va_list copy;
    // The first vsnprintf only measures, but it uses up its argument list, so it gets a copy and
    // args stays fresh for the second.
    va_copy(copy, args);
    const int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string details;
    if (n > 0) {
        // vsnprintf also writes a terminator, so the string is one longer for the call and is then
        // trimmed: "hp 12" needs 6 bytes and ends with 5.
        details.resize(static_cast<size_t>(n) + 1);
        std::vsnprintf(details.data(), details.size(), format, args);
        details.resize(static_cast<size_t>(n));
    }
    va_end(args);
    std::string line = big5_to_utf8(details);
    flatten_line(line);
    std::fprintf(g_trace, "%u %s %s\n", g_backend ? g_backend->trace_time() : 0u, kind,
                 line.c_str());
    std::fflush(g_trace);
}

// Lets callers skip preparing costly details, since arguments to trace are evaluated even when it
// writes nothing.
int trace_enabled() {
    return g_trace ? 1 : 0;
}

// Passing null removes the function, and the dump then holds only the last box.
void set_state_dump(StateDumpFn fn) {
    g_state_dump = fn;
}

void set_await_probe(AwaitProbeFn fn) {
    g_await_probe = fn;
}

namespace detail {

// Without a registered probe the answer is 0. The probe never gets a null arg, and any nonzero
// answer becomes 1.
int await_probe(const char* what, const char* arg) {
    return g_await_probe && g_await_probe(what, arg ? arg : "") ? 1 : 0;
}

} // namespace detail

std::string json_escape(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size() + 8);
    // Read as unsigned so that UTF-8 bytes from 0x80 up fail the control character test below and
    // are copied unchanged.
    for (unsigned char c : utf8) {
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

} // namespace plat
