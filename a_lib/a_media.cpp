/*
 * Plays one piece of background music at a time and runs movies in a blocking loop, both read
 * through the file layer by a media source that keeps its own position. Starting a piece closes
 * the previous one, copies the new file to a scratch file and opens that through the shared music
 * window, on which the stop, pause, volume and repeat calls then act. A movie saves the back
 * buffer, draws on its own clock while handling messages and keys, then restores the screen. A
 * confirmed window close is passed back to the caller, and the by-name entry point turns it into
 * the quit flag.
 */
#include "a_lib/a_media.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "a_lib/a_dsound.h"
#include "a_lib/a_file.h"
#include "a_lib/a_input.h"
#include "platform/media/media.h"
#include "platform/platform.h"

MusicWindow g_music_window;

namespace {

// Null means no listener; a single function is held, so a later registration replaces the earlier
// one.
MusicHeardFn g_music_heard = nullptr;
// Percent volume of the current or last movie, including steps made with the keypad during play.
int g_movie_volume = 0;

// The close prompt, in Big5: "是否要結束遊玩" titled "離開".
const char MOVIE_CLOSE_TEXT[] = "\xAC\x4F\xA7\x5F\xAD\x6E\xB5\xB2\xA7\xF4\xB9\x43\xAA\xB1";
const char MOVIE_CLOSE_CAPTION[] = "\xC2\xF7\xB6\x7D";

constexpr size_t NAME_BUFFER = 128;
// The movie loop looks at the keys and messages this often; pictures come out on time
// within it.
constexpr uint32_t MOVIE_POLL_MS = 5;

// Copies at most size - 1 bytes and lowers only ASCII letters. A Big5 trail byte can have a
// letter's value: in A7 41 the 41 is half of a character, and lowering it to 61 would name a
// different file.
void fold_lower(const char* in, char* out, size_t size) {
    std::snprintf(out, size, "%s", in);
    for (size_t i = 0; out[i]; ++i) {
        unsigned char b = static_cast<unsigned char>(out[i]);
        if (b >= 0x80) { // Big5: the trail byte is no letter
            // A lead byte at the very end, for instance after truncation, has no trail byte;
            // stepping over it would carry the loop past the terminator.
            if (!out[i + 1]) break;
            ++i;
        } else if (b >= 'A' && b <= 'Z') {
            out[i] = static_cast<char>(b - 'A' + 'a');
        }
    }
}

// A music or movie file read through the file layer: its path rules hold for media as for
// every other file, and a piece may be an archive member.
class FileMediaSource : public plat::MediaSource {
public:
    int OpenRO(const char* game_path) { return file_.OpenRO(game_path); }
    ~FileMediaSource() override { file_.Close(); }
    int Read(uint8_t* buffer, int size) override {
        const int n = file_.Read(buffer, size);
        // Only bytes really delivered move the position, so end of file (0) or an error (negative)
        // leaves Tell() unchanged.
        if (n > 0) position_ += n;
        return n;
    }
    int Seek(int64_t offset) override {
        // The file layer takes an int offset, so anything outside 0..INT32_MAX is refused before
        // the cast could cut it. The position changes only after a successful seek.
        if (offset < 0 || offset > INT32_MAX || !file_.Seek(int(offset))) return 0;
        position_ = offset;
        return 1;
    }
    int64_t Tell() override { return position_; }
    int64_t Size() override { return file_.Size(); }

private:
    FileHandle file_;
    int64_t position_ = 0;
};

// The caller owns the result. Null stands for both a null path and a file that did not open.
std::unique_ptr<plat::MediaSource> open_media_file(const char* game_path) {
    auto source = std::make_unique<FileMediaSource>();
    if (!game_path || !source->OpenRO(game_path)) return nullptr;
    return source;
}

} // namespace

// ---------------------------------------------------------------------------------------
// The music window

int MusicWindow::Open(const char* game_path) {
    // Set even when the open below fails: created says that a piece was once asked for, while open
    // says that there is one to act on. The other methods test open and do nothing, or return 0,
    // without it.
    created = 1;
    auto source = open_media_file(game_path);
    open = source && plat::music_open(std::move(source)) ? 1 : 0;
    return open;
}

void MusicWindow::Play() {
    if (open) plat::music_play();
}
void MusicWindow::Stop() {
    if (open) plat::music_stop();
}
void MusicWindow::Close() {
    if (!open) return;
    plat::music_close();
    open = 0;
}
void MusicWindow::Pause() {
    if (open) plat::music_pause();
}
void MusicWindow::Resume() {
    if (open) plat::music_resume();
}
void MusicWindow::SeekStart() {
    if (open) plat::music_seek_start();
}
void MusicWindow::SetVolume(int volume) {
    if (open) plat::music_set_volume(volume);
}
int MusicWindow::GetVolume() {
    return open ? plat::music_volume() : 0;
}
void MusicWindow::SetRepeat(int repeat) {
    if (open) plat::music_set_repeat(repeat);
}
int MusicWindow::GetRepeat() {
    return open ? plat::music_repeat() : 0;
}
uint32_t MusicWindow::GetPosition() {
    return open ? plat::music_position_ms() : 0;
}
uint32_t MusicWindow::GetEnd() {
    return open ? plat::music_length_ms() : 0;
}

// ---------------------------------------------------------------------------------------
// Music

void set_music_heard_hook(MusicHeardFn fn) {
    g_music_heard = fn;
}

void play_music(const char* name, int volume, int repeat) {
    if (!sound_device_ok() || !name) return;
    char lower[NAME_BUFFER];
    fold_lower(name, lower, sizeof lower);
    char path[NAME_BUFFER + 16];
    // The longest result fits: 4 + 127 + 7 characters and the terminator make 139 of the 144
    // bytes. "Town" gives bgm\townadx.mp3.
    std::snprintf(path, sizeof path, "bgm\\%sadx.mp3", lower);

    // The window of the previous piece lets go of the scratch file before it is rewritten.
    if (g_music_window.created) {
        g_music_window.Stop();
        g_music_window.Close();
    }
    // The previous piece is already closed here, so a missing or unreadable file leaves silence
    // rather than the old music.
    if (!copy_file(path, MUSIC_SCRATCH_FILE)) {
        plat::trace("music", "missing %s", path);
    } else if (!g_music_window.Open(MUSIC_SCRATCH_FILE)) {
        plat::trace("music", "unreadable %s", path);
    } else {
        // Callers' volume steps are worth ten each, so 7 becomes 70. Volume and repeat are set
        // before Play so that the piece starts with them.
        g_music_window.SetVolume(volume * 10);
        g_music_window.SetRepeat(repeat & 0xFF); // the repeat flag travels as a byte
        g_music_window.Play();
        plat::trace("music", "play %s vol=%d repeat=%d", path, volume * 10, repeat & 0xFF);
    }
    // The listener gets the name as the caller spelled it, and is told even when the file could
    // not be played; only the early return above skips it.
    if (g_music_heard) g_music_heard(name);
}

void stop_music() {
    if (!sound_device_ok() || !g_music_window.created) return;
    if (g_music_window.open) plat::trace("music", "stop");
    g_music_window.Stop();
    g_music_window.Close();
}

void restart_music() {
    if (!sound_device_ok() || !g_music_window.created) return;
    g_music_window.Stop();
    g_music_window.SeekStart();
    g_music_window.Play();
}

void pause_music() {
    if (!sound_device_ok() || !g_music_window.created) return;
    if (g_music_window.open) plat::trace("music", "pause");
    g_music_window.Pause();
}

void resume_music() {
    if (!sound_device_ok() || !g_music_window.created) return;
    if (g_music_window.open) plat::trace("music", "resume");
    g_music_window.Resume();
}

void set_music_volume(int volume) {
    if (!sound_device_ok() || !g_music_window.created) return;
    g_music_window.SetVolume(volume * 10);
}

void music_repeat_check() {
    // A closed window reports repeat 0, which also keeps its end and position, both 0, from being
    // taken below for a piece that has finished.
    if (!g_music_window.created || !g_music_window.GetRepeat()) return;
    if (g_music_window.GetEnd() == g_music_window.GetPosition()) {
        g_music_window.Play();
        plat::trace("music", "repeat");
    }
}

// ---------------------------------------------------------------------------------------
// Movies

namespace {

// Copies a w by h picture of 4-byte pixels to the back buffer, clipped to the screen. With x = -10
// and w = 100, x0 is 0 and x1 is 90, so each row copies 90 pixels starting at source pixel 10.
void draw_picture(const uint8_t* picture, int x, int y, int w, int h) {
    uint8_t* back = plat::back_buffer();
    if (!back || !picture) return;
    int x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    int x1 = x + w > plat::SCREEN_W ? plat::SCREEN_W : x + w;
    int y1 = y + h > plat::SCREEN_H ? plat::SCREEN_H : y + h;
    if (x0 >= x1 || y0 >= y1) return;
    for (int row = y0; row < y1; ++row) {
        const uint8_t* src = picture + (static_cast<size_t>(row - y) * w + (x0 - x)) * 4;
        uint8_t* dst = back + (static_cast<size_t>(row) * plat::SCREEN_W + x0) * 4;
        std::memcpy(dst, src, static_cast<size_t>(x1 - x0) * 4);
    }
}

void present_area(int x, int y, int w, int h) {
    plat::PresentRect r{x, y, w, h};
    plat::present(&r, 1);
}

enum MovieEnd { END_NONE, END_KEY, END_CLICK, END_STOP, END_CLOSED };

const char* end_name(int reason) {
    switch (reason) {
    case END_KEY:
        return "key";
    case END_CLICK:
        return "click";
    case END_STOP:
        return "end";
    case END_CLOSED:
        return "closed";
    default:
        return "none";
    }
}

// A key pressed since its last query (or held) that ends the movie, for keys that come
// as ordinary key messages (not the mouse buttons, not Alt).
int end_key_pressed(int end_key) {
    // An end_key of -2 accepts any key asked below; another value accepts just that key code.
    int hit = 0;
    for (int vk = plat::VK_BACK; vk < plat::VK_KEY_COUNT; ++vk) {
        // Asking for the keypad keys here would use up the pressed bit that the volume steps read,
        // and with -2 they would end the movie.
        if (vk == plat::VK_ADD || vk == plat::VK_SUBTRACT || vk == plat::VK_MENU) continue;
        // Every key is asked, so that none keeps a stale "pressed" bit after the movie.
        if ((plat::async_key_state(vk) & 1) && (end_key == -2 || end_key == vk)) hit = 1;
    }
    return hit;
}

} // namespace

int movie_volume_percent() {
    return g_movie_volume;
}

// Blocks until the movie ends. Returns 1 only when the window was closed during play; a normal
// end, a key, a click, bad arguments and an unreadable file all return 0.
int play_movie_file(int x, int y, int width, int height, const char* path, int end_key,
                    int volume) {
    int closed = 0;
    if (!path || width <= 0 || height <= 0) return 0;
    g_movie_volume = volume;
    plat::trace("movie", "start %s", path);
    auto source = open_media_file(path);
    plat::Movie* movie = source ? plat::movie_open(std::move(source), width, height) : nullptr;
    if (!movie) {
        // Nothing to render: its stop and current positions are the same, it ends at once.
        plat::trace("movie", "end %s reason=unreadable", path);
        return 0;
    }
    // Maps percent to the player's scale: 100 gives 0, 50 gives -1000 and 0 gives -2000. The
    // keypad steps use the same formula.
    plat::movie_set_volume(movie, 20 * volume - 2000);

    // The movie draws over the back buffer; what was there comes back afterwards, as the
    // screen under a video window would.
    std::vector<uint8_t> saved;
    uint8_t* back = plat::back_buffer();
    if (back) saved.assign(back, back + static_cast<size_t>(plat::SCREEN_W) * plat::SCREEN_H * 4);
    // A movie covering the whole screen is scaled straight into the back buffer.
    const bool into_back = back && x == 0 && y == 0 && width == plat::SCREEN_W &&
                           height == plat::SCREEN_H;
    if (into_back) plat::movie_set_target(movie, back, plat::SCREEN_W * 4);

    plat::show_cursor(0);
    end_key_pressed(end_key); // forget keys pressed before the movie
    // end_key_pressed() does not ask for these three, so their old presses are cleared one by one.
    plat::async_key_state(plat::VK_LBUTTON);
    plat::async_key_state(plat::VK_ADD);
    plat::async_key_state(plat::VK_SUBTRACT);

    // A value of 0 or less sets no stop time; the movie then ends by running out, or by key, click
    // or close.
    int64_t stop = plat::movie_stop_position_ms(movie);
    uint32_t start = tick_clock();
    uint32_t paused_total = 0;
    uint32_t last_paint = start;
    int reason = END_NONE;
    plat::movie_set_paused(movie, 0);
    while (reason == END_NONE) {
        uint32_t now = tick_clock();
        // Movie time leaves out the time spent at the close prompt: start 1000, now 6000 and 3000
        // paused give 2000. The subtraction is done unsigned before widening, so it stays right
        // when the tick clock wraps.
        int64_t t = static_cast<int64_t>(now - start - paused_total);
        if (plat::movie_advance(movie, t)) {
            if (!into_back) draw_picture(plat::movie_picture(movie), x, y, width, height);
            present_area(x, y, width, height);
            last_paint = now;
        } else if (now - last_paint > 1000) {
            // Paint messages are dropped below, so the area is presented again after a second
            // without a new picture.
            present_area(x, y, width, height);
            last_paint = now;
        }

        plat::Message msg;
        if (plat::peek_message(&msg, 1)) {
            if (msg.type == plat::MSG_CLOSE) {
                // A close that arrives already confirmed skips the prompt. Answering no swallows
                // the message and the movie goes on from where it paused.
                int yes = msg.wparam == plat::CLOSE_CONFIRMED;
                if (!yes) {
                    plat::movie_set_paused(movie, 1);
                    uint32_t asked = tick_clock();
                    yes = plat::message_box(MOVIE_CLOSE_TEXT, MOVIE_CLOSE_CAPTION,
                                            plat::MB_ICONQUESTION | plat::MB_YESNO) == plat::IDYES;
                    paused_total += tick_clock() - asked;
                    plat::movie_set_paused(movie, 0);
                }
                if (yes) {
                    closed = 1;
                    reason = END_CLOSED;
                    plat::default_window_proc(msg); // the window goes
                    plat::post_quit_message(0);
                }
            } else if (msg.type != plat::MSG_PAINT && !plat::is_input_message(msg.type)) {
                // These go straight to the default procedure instead of being dispatched; input
                // messages are dropped, since the loop reads key states itself.
                plat::default_window_proc(msg);
            }
        }

        if (reason == END_NONE && plat::window_is_foreground()) {
            // Keypad + and - step the volume by one percent within 1..100.
            if ((plat::async_key_state(plat::VK_ADD) & 1) && g_movie_volume < 100) {
                // The key is asked before the limit is tested, so a press at 100 is used up and
                // does not act later.
                plat::movie_set_volume(movie, 20 * ++g_movie_volume - 2000);
                plat::trace("movie", "volume %d", g_movie_volume);
            }
            if ((plat::async_key_state(plat::VK_SUBTRACT) & 1) && g_movie_volume > 1) {
                plat::movie_set_volume(movie, 20 * --g_movie_volume - 2000);
                plat::trace("movie", "volume %d", g_movie_volume);
            }
            if (end_key_pressed(end_key))
                reason = END_KEY;
            else if (plat::async_key_state(plat::VK_LBUTTON) & 1)
                reason = END_CLICK;
        }
        if (reason == END_NONE) {
            // The clock is read again because handling a message may have taken time since the top
            // of the pass.
            int64_t current = static_cast<int64_t>(tick_clock() - start - paused_total);
            if ((stop > 0 && current >= stop) || plat::movie_exhausted(movie, current))
                reason = END_STOP;
        }
        if (reason == END_NONE) plat::sleep(MOVIE_POLL_MS);
    }

    // The movie may have the back buffer as its target, so it is closed before the saved pixels
    // are copied back.
    plat::movie_close(movie);
    plat::show_cursor(1);
    if (!saved.empty() && plat::back_buffer()) {
        std::memcpy(plat::back_buffer(), saved.data(), saved.size());
        present_area(0, 0, plat::SCREEN_W, plat::SCREEN_H);
    }
    plat::trace("movie", "end %s reason=%s", path, end_name(reason));
    return closed;
}

// Plays a full-screen movie that any key accepted by end_key_pressed() or a left click can end.
// The volume is doubled into percent, so 40 becomes 80, or -400 on the player's scale.
int play_movie(const char* name, int volume) {
    if (!name) return 0;
    char path[NAME_BUFFER + 16];
    std::snprintf(path, sizeof path, "mv\\%s.OVL", name);
    int closed = play_movie_file(0, 0, plat::SCREEN_W, plat::SCREEN_H, path, -2, volume * 2);
    if (closed) set_quit_flag();
    // The key or click that ended the movie is not input for the screen that follows.
    accept_input();
    return closed;
}
