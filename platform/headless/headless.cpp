// The test backend: no window, no audio device, a virtual clock and scripted input.
//
// The clock moves only when the program sleeps (by the time asked, at least 1 ms), and by
// 1 ms each time it has been read 32 times without a sleep, so that loops which spin on
// the clock end in virtual time as they do in real time. Replay events are applied when
// the clock reaches them; a run is fully deterministic. An `await` holds the events after
// it until the game shows what it waits for (a new choice list, a screen), and those
// events then take their times relative to that moment.
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/mixer.h"
#include "platform/audio/wav_header.h"
#include "platform/backend.h"
#include "platform/pad.h"

namespace plat::detail {

namespace {

enum EventKind {
    EV_KEY_DOWN,
    EV_KEY_UP,
    EV_MOVE,
    EV_WHEEL,
    EV_CLOSE,
    EV_ANSWER,
    EV_FOCUS,
    EV_CAPTURE,
    EV_DUMP,
    EV_END,
    EV_PAD_BUTTON,
    EV_PAD_AXIS,
    EV_AWAIT,
    EV_CAPTURES,
};

// What an `await` waits for, asked of the game's probe under these names.
enum AwaitKind { AWAIT_CHOICE, AWAIT_SCREEN, AWAIT_KINDS };
const char* const k_await_names[AWAIT_KINDS] = {"choice", "screen"};

struct Event {
    uint32_t time = 0;
    uint64_t seq = 0; // file order among events of the same time
    EventKind kind = EV_END;
    int code = 0;     // virtual key, wheel value, answer, focus, pad button or axis, await kind
    int value = 0;    // pad: 1 down / 0 up, or the axis value
    int x = 0, y = 0; // move
    std::string path; // capture, dump; the screen name of `await screen`
    int line = 0;     // of the replay file (await)
    // A tap's key: its release follows k_tap_ms after the key really went down.
    bool tap = false;
    // A click's press: held until the program has read the cursor since it moved (or, for
    // a screen that never reads it, k_click_hold_ms), so that the press lands in a later
    // poll than the move, as a hand's click does; its release follows k_tap_ms after the
    // press really happened.
    bool after_cursor_read = false;
};

bool event_before(const Event& a, const Event& b) {
    return a.time != b.time ? a.time < b.time : a.seq < b.seq;
}

// After a stop the program gets this much virtual time to unwind; a run still going then
// is hung and is ended from here.
constexpr uint32_t k_stop_grace_ms = 10000;
// The replay's press-and-release actions hold the key or button this long.
constexpr uint32_t k_tap_ms = 60;
// The longest a click's press waits for the program to read the moved cursor: longer than
// any pass of a screen's loop, so a screen that reads the cursor always sees it first.
constexpr uint32_t k_click_hold_ms = 50;

struct Headless {
    uint32_t now = 0;
    uint32_t reads = 0;
    uint32_t max_ms = 0;
    std::string capture_dir;

    std::vector<Event> events; // sorted, applied from `next`
    size_t next = 0;
    uint64_t seq = 0;    // of the last event scheduled
    // The releases of taps and clicks, scheduled when their press happened: never held by
    // an await, since the press they end has been applied.
    std::vector<Event> releases;
    size_t next_release = 0;

    // The game's choice lists, counted as they appear (polled at every move of the clock
    // while the replay has an await), and the count when an `await choice` was last met:
    // the next one wants a new list.
    bool awaits = false;
    int choice_shown = 0;
    uint32_t choices_appeared = 0;
    uint32_t choices_met = 0;

    // `captures`: a capture every capture_every ms of virtual time from capture_next on,
    // named by the prefix and the time; awaits do not hold them.
    uint32_t capture_every = 0;
    uint32_t capture_next = 0;
    std::string capture_prefix;
    int cursor_read = 1; // the cursor was read since the last move

    KeyState keys;
    PadState pad;
    uint32_t pad_time = 0; // when the stick last moved the pointer
    int screenshots = 0;   // screenshots asked for, taken at the next present
    int cursor_x = 0, cursor_y = 0;
    int foreground = 1;
    int window = 0;
    int style = STYLE_FRAMED;

    std::deque<int> answers;
    std::vector<std::string> captures;

    int stopping = 0;
    uint32_t stop_time = 0;
    int ended = 0;   // the replay said `end`
    int max_hit = 0; // --max-ms came first

    int audio = 0;
    uint32_t audio_start = 0;
    uint64_t audio_frames = 0;
    FILE* wav = nullptr;
    std::string wav_path;
    uint64_t wav_bytes = 0;
};

Headless g;

std::string host_path(const std::string& path) {
    if (path.empty() || path[0] == '/' || g.capture_dir.empty()) return path;
    return g.capture_dir + "/" + path;
}

// Keeps the sorted order; among events of one time the file order holds.
void schedule(std::vector<Event>& events, uint64_t* seq, Event e) {
    e.seq = ++*seq;
    auto at = std::upper_bound(events.begin(), events.end(), e, event_before);
    events.insert(at, e);
}

// ---------------------------------------------------------------------------------------
// The WAV file of --audio-out

// The RIFF sizes are 32-bit: the data stops growing short of that.
constexpr uint64_t k_wav_data_limit = 0xFFFFFFFFull - 64;

void wav_close() {
    if (!g.wav) return;
    uint8_t h[WAV_HEADER_SIZE];
    write_wav_header(h, MIX_CHANNELS, MIX_RATE, static_cast<uint32_t>(g.wav_bytes));
    std::fseek(g.wav, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof h, g.wav);
    if (std::fclose(g.wav) != 0)
        std::fprintf(stderr, "audio-out: cannot write %s\n", g.wav_path.c_str());
    g.wav = nullptr;
}

// Mixes everything the virtual clock has played since the device opened.
void pull_audio() {
    if (!g.audio) return;
    const uint64_t target = static_cast<uint64_t>(g.now - g.audio_start) * MIX_RATE / 1000;
    int16_t buf[1024 * MIX_CHANNELS];
    while (g.audio_frames < target) {
        const int frames = static_cast<int>(std::min<uint64_t>(1024, target - g.audio_frames));
        mixer_render(buf, frames);
        g.audio_frames += static_cast<uint64_t>(frames);
        if (g.wav) {
            const uint64_t bytes = static_cast<uint64_t>(frames) * MIX_CHANNELS * 2;
            if (g.wav_bytes + bytes <= k_wav_data_limit) {
                // Samples are written little-endian whatever the host.
                uint8_t le[sizeof buf];
                for (int i = 0; i < frames * MIX_CHANNELS; ++i) {
                    const uint16_t v = static_cast<uint16_t>(buf[i]);
                    le[2 * i] = static_cast<uint8_t>(v);
                    le[2 * i + 1] = static_cast<uint8_t>(v >> 8);
                }
                std::fwrite(le, 1, bytes, g.wav);
                g.wav_bytes += bytes;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// Events

void request_stop() {
    if (g.stopping) return;
    g.stopping = 1;
    g.stop_time = g.now;
    Message msg;
    msg.type = MSG_CLOSE;
    msg.wparam = CLOSE_CONFIRMED;
    post_message(msg);
}

void move_cursor(int x, int y) {
    g.cursor_x = x;
    g.cursor_y = y;
    g.cursor_read = 0;
    Message msg;
    msg.type = MSG_MOUSEMOVE;
    post_message(msg);
}

// The left stick drifts the pointer over the picture by virtual time.
void pad_pointer(uint32_t now) {
    const uint32_t elapsed = now - g.pad_time;
    g.pad_time = now;
    int dx = 0, dy = 0;
    pad_pointer_step(g.pad, elapsed, &dx, &dy);
    if (!dx && !dy) return;
    move_cursor(std::clamp(g.cursor_x + dx, 0, SCREEN_W - 1),
                std::clamp(g.cursor_y + dy, 0, SCREEN_H - 1));
}

void schedule_release(Event e) {
    // Releases come in the order of their presses, each k_tap_ms late: appending keeps the
    // order, once the applied ones are gone.
    g.releases.erase(g.releases.begin(), g.releases.begin() + static_cast<long>(g.next_release));
    g.next_release = 0;
    e.seq = ++g.seq;
    g.releases.push_back(e);
}

void apply(const Event& e) {
    Message msg;
    switch (e.kind) {
    case EV_PAD_BUTTON: {
        const PadEffects fx = pad_button(g.pad, g.keys, e.code, e.value != 0);
        if (fx.point_inside && !pointer_on_picture(g.cursor_x, g.cursor_y))
            move_cursor(SCREEN_W / 2, SCREEN_H / 2);
        if (fx.screenshot) ++g.screenshots;
        break;
    }
    case EV_PAD_AXIS:
        pad_pointer(g.now);
        pad_axis(g.pad, g.keys, e.code, e.value);
        break;
    case EV_KEY_DOWN:
        if (e.code == VK_F12) {
            // The screenshot key belongs to the platform layer, as on the desktop.
            ++g.screenshots;
            break;
        }
        if (e.after_cursor_read || e.tap) {
            Event release = e;
            release.kind = EV_KEY_UP;
            release.time = g.now + k_tap_ms;
            release.after_cursor_read = false;
            release.tap = false;
            schedule_release(release);
        }
        if (e.code == VK_RETURN && g.keys.down[VK_MENU]) {
            // Alt+Return is a system key, as on the desktop: the window procedure gets it,
            // the key state does not.
            msg.type = MSG_SYSKEYDOWN;
            msg.wparam = static_cast<uint32_t>(e.code);
            post_message(msg);
            break;
        }
        g.keys.press(e.code);
        msg.type = (e.code == VK_LBUTTON || e.code == VK_RBUTTON) ? MSG_BUTTONDOWN : MSG_KEYDOWN;
        msg.wparam = static_cast<uint32_t>(e.code);
        post_message(msg);
        break;
    case EV_KEY_UP:
        if (e.code == VK_F12) break;
        g.keys.release(e.code);
        msg.type = (e.code == VK_LBUTTON || e.code == VK_RBUTTON) ? MSG_BUTTONUP : MSG_KEYUP;
        msg.wparam = static_cast<uint32_t>(e.code);
        post_message(msg);
        break;
    case EV_MOVE:
        move_cursor(e.x, e.y);
        break;
    case EV_WHEEL:
        msg.type = MSG_MOUSEWHEEL;
        msg.wparam = static_cast<uint32_t>(e.code & 0xFFFF) << 16;
        post_message(msg);
        break;
    case EV_CLOSE:
        msg.type = MSG_CLOSE;
        post_message(msg);
        break;
    case EV_ANSWER:
        g.answers.push_back(e.code);
        break;
    case EV_FOCUS:
        g.foreground = e.code;
        break;
    case EV_CAPTURE:
        g.captures.push_back(host_path(e.path));
        break;
    case EV_DUMP:
        write_state_dump(host_path(e.path));
        break;
    case EV_END:
        g.ended = 1;
        request_stop();
        break;
    case EV_AWAIT:
        break;
    case EV_CAPTURES:
        g.capture_every = static_cast<uint32_t>(e.value);
        g.capture_next = g.now;
        g.capture_prefix = e.path;
        break;
    }
}

// Counts the choice lists as they appear.
void poll_game() {
    const int shown = await_probe("choice", "");
    if (shown && !g.choice_shown) ++g.choices_appeared;
    g.choice_shown = shown;
}

bool await_met(const Event& e) {
    if (e.code == AWAIT_SCREEN) return await_probe("screen", e.path.c_str()) != 0;
    if (!g.choice_shown || g.choices_appeared == g.choices_met) return false;
    g.choices_met = g.choices_appeared;
    return true;
}

void hung() {
    std::fprintf(stderr,
                 "headless: the program was still running %u ms of virtual time after it was "
                 "told to stop (at %u ms); ending it\n",
                 k_stop_grace_ms, g.stop_time);
    wav_close();
    trace_close();
    std::fflush(nullptr);
    _exit(3);
}

void advance(uint32_t ms) {
    g.now += ms;
    if (g.awaits) poll_game();
    while (g.next_release < g.releases.size() && g.releases[g.next_release].time <= g.now)
        apply(g.releases[g.next_release++]);
    while (g.next < g.events.size() && g.events[g.next].time <= g.now) {
        // A click's press waits for the poll that reads the new cursor; what comes after it
        // waits too, so the replay's order holds.
        const Event& due = g.events[g.next];
        if (due.after_cursor_read && !g.cursor_read && g.now - due.time < k_click_hold_ms) break;
        if (due.kind == EV_AWAIT) {
            if (!await_met(due)) break;
            // The events after it keep their distances to it, from now on.
            const uint32_t late = g.now - due.time;
            for (size_t i = ++g.next; i < g.events.size(); ++i)
                g.events[i].time += late;
            continue;
        }
        // Applying may schedule more events (a click's release); copy first.
        const Event e = g.events[g.next++];
        apply(e);
    }
    if (g.capture_every && g.now >= g.capture_next) {
        char name[32];
        std::snprintf(name, sizeof name, "_%08u.png", g.capture_next);
        g.captures.push_back(host_path(g.capture_prefix + name));
        g.capture_next += g.capture_every * ((g.now - g.capture_next) / g.capture_every + 1);
    }
    pad_pointer(g.now);
    if (g.max_ms && g.now > g.max_ms && !g.stopping) {
        g.max_hit = 1;
        if (g.next < g.events.size() && g.events[g.next].kind == EV_AWAIT &&
            g.events[g.next].time <= g.now) {
            const Event& e = g.events[g.next];
            std::fprintf(stderr, "headless: --max-ms reached while line %d of the replay (at %u ms) "
                         "was awaiting %s%s%s\n",
                         e.line, e.time, k_await_names[e.code], e.path.empty() ? "" : " ",
                         e.path.c_str());
        }
        request_stop();
    }
    pull_audio();
    if (g.stopping && g.now - g.stop_time > k_stop_grace_ms) hung();
}

// ---------------------------------------------------------------------------------------
// The replay file

struct Parser {
    std::string file;
    int line = 0;
    std::string error;
    std::vector<Event> events;
    uint64_t seq = 0;

    bool fail(const std::string& what) {
        error = file + ":" + std::to_string(line) + ": " + what;
        return false;
    }
};

bool parse_int(const std::string& s, long lo, long hi, long* out) {
    if (s.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(s.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < lo || v > hi) return false;
    *out = v;
    return true;
}

int button_code(const std::string& name) {
    if (name == "left") return VK_LBUTTON;
    if (name == "right") return VK_RBUTTON;
    return -1;
}

bool parse_line(Parser& p, const std::string& raw) {
    std::string text = raw.substr(0, raw.find('#'));
    std::istringstream in(text);
    std::string time_word, action;
    if (!(in >> time_word)) return true; // blank or comment
    long time = 0;
    if (!parse_int(time_word, 0, 0xFFFFFFFFL, &time)) return p.fail("bad time '" + time_word + "'");
    if (!(in >> action)) return p.fail("missing action");
    std::vector<std::string> args;
    for (std::string w; in >> w;)
        args.push_back(w);

    Event e;
    e.time = static_cast<uint32_t>(time);
    auto add = [&](Event ev) { schedule(p.events, &p.seq, ev); };
    auto want = [&](size_t lo, size_t hi) {
        if (args.size() < lo || args.size() > hi) {
            return p.fail(
                "'" + action + "' takes " +
                (lo == hi ? std::to_string(lo) : std::to_string(lo) + "-" + std::to_string(hi)) +
                " argument(s)");
        }
        return true;
    };

    if (action == "key") {
        if (!want(2, 2)) return false;
        const int vk = key_code_by_name(args[0]);
        if (vk < 0) return p.fail("unknown key '" + args[0] + "'");
        if (args[1] != "down" && args[1] != "up") return p.fail("key state must be down or up");
        e.kind = args[1] == "down" ? EV_KEY_DOWN : EV_KEY_UP;
        e.code = vk;
        add(e);
    } else if (action == "tap") {
        if (!want(1, 1)) return false;
        const int vk = key_code_by_name(args[0]);
        if (vk < 0) return p.fail("unknown key '" + args[0] + "'");
        e.kind = EV_KEY_DOWN;
        e.code = vk;
        e.tap = true; // schedules its own release
        add(e);
    } else if (action == "await") {
        if (args.empty()) return p.fail("'await' takes choice or screen NAME");
        int k = 0;
        while (k < AWAIT_KINDS && args[0] != k_await_names[k])
            ++k;
        if (k == AWAIT_KINDS) return p.fail("'await' takes choice or screen NAME");
        if (!want(k == AWAIT_SCREEN ? 2 : 1, k == AWAIT_SCREEN ? 2 : 1)) return false;
        e.kind = EV_AWAIT;
        e.code = k;
        e.line = p.line;
        if (k == AWAIT_SCREEN) e.path = args[1];
        add(e);
    } else if (action == "move" || action == "click") {
        if (!want(2, action == "click" ? 3 : 2)) return false;
        long x = 0, y = 0;
        if (!parse_int(args[0], -100000, 100000, &x) || !parse_int(args[1], -100000, 100000, &y)) {
            return p.fail("bad coordinates");
        }
        e.kind = EV_MOVE;
        e.x = static_cast<int>(x);
        e.y = static_cast<int>(y);
        add(e);
        if (action == "click") {
            const int b = button_code(args.size() > 2 ? args[2] : "left");
            if (b < 0) return p.fail("button must be left or right");
            Event press = e;
            press.kind = EV_KEY_DOWN;
            press.code = b;
            press.after_cursor_read = true; // schedules its own release
            add(press);
        }
    } else if (action == "press" || action == "release") {
        if (!want(1, 1)) return false;
        const int b = button_code(args[0]);
        if (b < 0) return p.fail("button must be left or right");
        e.kind = action == "press" ? EV_KEY_DOWN : EV_KEY_UP;
        e.code = b;
        add(e);
    } else if (action == "wheel") {
        if (!want(1, 1)) return false;
        long v = 0;
        if (!parse_int(args[0], -32768, 65535, &v)) return p.fail("bad wheel value");
        e.kind = EV_WHEEL;
        e.code = static_cast<int>(v & 0xFFFF);
        add(e);
    } else if (action == "pad") {
        if (!want(2, 2)) return false;
        const int b = pad_button_by_name(args[0]);
        if (b < 0) return p.fail("unknown pad button '" + args[0] + "'");
        if (args[1] != "down" && args[1] != "up") return p.fail("pad state must be down or up");
        e.kind = EV_PAD_BUTTON;
        e.code = b;
        e.value = args[1] == "down";
        add(e);
    } else if (action == "pad-axis") {
        if (!want(2, 2)) return false;
        const int a = pad_axis_by_name(args[0]);
        if (a < 0) return p.fail("unknown pad axis '" + args[0] + "'");
        long v = 0;
        if (!parse_int(args[1], -32768, 32767, &v)) return p.fail("bad axis value");
        e.kind = EV_PAD_AXIS;
        e.code = a;
        e.value = static_cast<int>(v);
        add(e);
    } else if (action == "captures") {
        if (!want(2, 2)) return false;
        long every = 0;
        if (!parse_int(args[0], 1, 0x7FFFFFFFL, &every)) return p.fail("bad capture period");
        e.kind = EV_CAPTURES;
        e.value = static_cast<int>(every);
        e.path = args[1];
        add(e);
    } else if (action == "close" || action == "end") {
        if (!want(0, 0)) return false;
        e.kind = action == "close" ? EV_CLOSE : EV_END;
        add(e);
    } else if (action == "answer") {
        if (!want(1, 1)) return false;
        if (args[0] == "yes")
            e.code = IDYES;
        else if (args[0] == "no")
            e.code = IDNO;
        else if (args[0] == "ok")
            e.code = IDOK;
        else
            return p.fail("answer must be yes, no or ok");
        e.kind = EV_ANSWER;
        add(e);
    } else if (action == "focus") {
        if (!want(1, 1)) return false;
        if (args[0] != "on" && args[0] != "off") return p.fail("focus must be on or off");
        e.kind = EV_FOCUS;
        e.code = args[0] == "on";
        add(e);
    } else if (action == "capture" || action == "dump") {
        // The rest of the line is the file name, spaces included.
        const size_t at = text.find(action, text.find(time_word) + time_word.size());
        std::string path = text.substr(at + action.size());
        const size_t b = path.find_first_not_of(" \t\r");
        const size_t l = path.find_last_not_of(" \t\r");
        path = b == std::string::npos ? "" : path.substr(b, l - b + 1);
        if (path.empty()) return p.fail("'" + action + "' needs a file name");
        e.kind = action == "capture" ? EV_CAPTURE : EV_DUMP;
        e.path = path;
        add(e);
    } else {
        return p.fail("unknown action '" + action + "'");
    }
    return true;
}

bool parse_replay(const char* data, size_t size, const std::string& name, Parser* p) {
    p->file = name;
    size_t at = 0;
    while (at < size) {
        const char* nl = static_cast<const char*>(std::memchr(data + at, '\n', size - at));
        const size_t end = nl ? static_cast<size_t>(nl - data) : size;
        ++p->line;
        std::string line(data + at, end - at);
        // A NUL cannot be part of any action; the line is cut there as text would be.
        line = line.substr(0, line.find('\0'));
        if (!parse_line(*p, line)) return false;
        at = end + 1;
    }
    return true;
}

bool load_replay(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "replay: cannot read %s\n", path.c_str());
        return false;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Parser p;
    if (!parse_replay(text.data(), text.size(), path, &p)) {
        std::fprintf(stderr, "replay: %s\n", p.error.c_str());
        return false;
    }
    g.events = std::move(p.events);
    g.seq = p.seq;
    g.next = 0;
    g.awaits = std::any_of(g.events.begin(), g.events.end(),
                           [](const Event& e) { return e.kind == EV_AWAIT; });
    return true;
}

// ---------------------------------------------------------------------------------------
// The table

int h_init(const Options& options) {
    g = Headless{};
    g.max_ms = options.max_ms;
    g.capture_dir = options.capture_dir;
    if (!options.replay.empty() && !load_replay(options.replay)) return 0;
    if (!options.audio_out.empty()) {
        g.wav_path = options.audio_out;
        g.wav = std::fopen(g.wav_path.c_str(), "wb");
        if (!g.wav) {
            std::fprintf(stderr, "audio-out: cannot write %s\n", g.wav_path.c_str());
            return 0;
        }
        uint8_t h[WAV_HEADER_SIZE];
        write_wav_header(h, MIX_CHANNELS, MIX_RATE, 0);
        std::fwrite(h, 1, sizeof h, g.wav);
    }
    advance(0); // events at time 0
    return 1;
}

void h_shutdown() {
    pull_audio();
    g.audio = 0;
    wav_close();
    for (const std::string& c : g.captures) {
        std::fprintf(stderr, "headless: capture %s was not written (no present after it)\n",
                     c.c_str());
    }
    g.captures.clear();
}

uint32_t h_tick_count() {
    if (++g.reads >= 32) {
        g.reads = 0;
        advance(1);
    }
    return g.now;
}

uint32_t h_trace_time() {
    return g.now;
}

void h_sleep(uint32_t ms) {
    g.reads = 0;
    advance(ms == 0 ? 1 : ms);
}

void h_pump() {}
void h_wait() {
    h_sleep(1);
}
// The clock moves straight to the wake time, or to the next replay event when that comes
// first (the desktop wakes on input too), instead of the caller spinning on it. An event
// that is due but held back (a click waiting for the pointer to be read) wakes at once.
void h_idle_wait(uint32_t ms) {
    if (ms == 0) return;
    if (g.next < g.events.size()) {
        const int32_t until = static_cast<int32_t>(g.events[g.next].time - g.now);
        if (until <= 0) return;
        ms = std::min(ms, static_cast<uint32_t>(until));
    }
    g.reads = 0;
    advance(ms);
}

int16_t h_async_key_state(int vk) {
    return g.keys.query(vk);
}

void h_cursor_pos(int* x, int* y) {
    // Replay positions are picture coordinates; the picture's corner is the client origin,
    // which sits at screen 0, 0 in both window styles (see window_rect).
    *x = g.cursor_x;
    *y = g.cursor_y;
    g.cursor_read = 1;
}

int h_window_is_foreground() {
    return g.window && g.foreground;
}
void h_show_cursor(int) {}

int h_window_create(const std::string&, int, int, int, int, int style) {
    g.window = 1;
    g.style = style == STYLE_POPUP ? STYLE_POPUP : STYLE_FRAMED;
    return 1;
}

void h_window_destroy() {
    g.window = 0;
}
int h_window_exists() {
    return g.window;
}

void h_window_rect(int* left, int* top, int* right, int* bottom) {
    if (!g.window) {
        *left = *top = *right = *bottom = 0;
        return;
    }
    style_window_rect(g.style, left, top, right, bottom);
}

void h_desktop_rect(int* left, int* top, int* right, int* bottom) {
    *left = 0;
    *top = 0;
    *right = 1024;
    *bottom = 768;
}

int h_set_display_mode(int, int, int) {
    return 1;
}
int h_restore_display_mode() {
    return 1;
}

void h_present(const PresentRect*, int, int, int) {
    for (const std::string& c : g.captures)
        write_back_buffer_png(c);
    g.captures.clear();
    for (; g.screenshots > 0; --g.screenshots)
        save_screenshot(back_buffer());
}

int h_message_box(const std::string&, const std::string&, unsigned flags) {
    int answer = (flags & 0xF) == MB_YESNO ? IDNO : IDOK;
    if (!g.answers.empty()) {
        answer = g.answers.front();
        g.answers.pop_front();
    }
    return answer;
}

int h_audio_open() {
    if (!g.audio) {
        g.audio = 1;
        g.audio_start = g.now;
        g.audio_frames = 0;
    }
    return 1;
}

void h_audio_close() {
    pull_audio();
    g.audio = 0;
}

int h_exit_status() {
    return g.max_hit && !g.ended ? 3 : 0;
}
int h_stop_requested() {
    return g.stopping;
}

} // namespace

int check_replay_text(const char* data, size_t size, std::string* error) {
    Parser p;
    const bool ok = parse_replay(data, size, "replay", &p);
    if (!ok && error) *error = p.error;
    return ok ? static_cast<int>(p.events.size()) : -1;
}

const Backend headless_backend = {
    "headless",
    h_init,
    h_shutdown,
    h_tick_count,
    h_trace_time,
    h_sleep,
    h_pump,
    h_wait,
    h_idle_wait,
    h_async_key_state,
    h_cursor_pos,
    h_window_is_foreground,
    h_show_cursor,
    h_window_create,
    h_window_destroy,
    h_window_exists,
    h_window_rect,
    h_desktop_rect,
    h_set_display_mode,
    h_restore_display_mode,
    h_present,
    h_message_box,
    h_audio_open,
    h_audio_close,
    h_exit_status,
    h_stop_requested,
};

} // namespace plat::detail
