// Message texts with their control codes (%C colours, %FE/%FS, %K, %LC/%LR, %N, %O/%P,
// %TS…%TE keywords, %T waits, %X gaps, speaker names before the bracket) shown in the
// message window and drawn into the screen in memory: the window and full-screen text, the
// reveal begun, stepped and cut short, keywords selected and pointed at. A page is drawn
// where a reader sees it: at a key wait, before a page end clears it, and at the end.
// The first byte picks the mode (bit 0 full-screen text, bit 1 fast forward, bits 2-3 the
// message speed, bits 4-5 the window style, bit 6 a speaker name, bit 7 the window's
// opening drawn); the rest is cut at line feeds into up to 8 messages, shown in turn.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/script/script_line.h"
#include "platform/platform.h"
#include "tests/fuzz/fuzz_window.h"

namespace {

// A page as a reader sees it (fuzz_draw_page), then with its keywords selected.
void draw_page(PlayScreen& ps) {
    fuzz_draw_page(ps);
    if (ps.keyword_spots.empty()) return;
    // Keyword mode: every spot pointed at in turn, the selection stepped both ways.
    for (KeywordSpot* spot : ps.keyword_spots) {
        InputState& in = input_state();
        in.mouse_x = ps.full_screen_text ? 14 * spot->drawn_column + 40 : 48 + 14 * spot->drawn_column + 4;
        in.mouse_y = ps.full_screen_text ? 42 * spot->row + 20 : 430 + 37 * spot->row;
        keyword_pointing(ps);
        select_next_keyword(ps);
        select_previous_keyword(ps);
    }
    ps.keyword_mode = 1;
    draw_message_step(ps);
    ps.keyword_mode = 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    fuzz_window_ready("message");
    fuzz_window_reset();
    const uint8_t mode = data[0];
    option_settings.message_speed = (mode >> 2) & 3;
    tips_opened[mode % TIPS_COUNT] = 1;

    PlayScreen ps;
    ps.full_screen_text = mode & 1;
    ps.fast_forward = (mode >> 1) & 1;
    ps.window_style = (mode >> 4) % 3;
    if (!(mode & 0x80)) ps.open_close_step = 0; // open at once, else the opening is drawn
    size_t start = 1;
    for (int n = 0; n < 8 && start <= size; ++n) {
        size_t end = start;
        while (end < size && data[end] != '\n')
            ++end;
        const std::string text(reinterpret_cast<const char*>(data) + start,
                               std::min<size_t>(end - start, SCRIPT_LINE_SIZE));
        if (mode & 0x40) {
            copy_big5(ps.speaker_name, SPEAKER_NAME_SIZE, text.c_str());
            ps.name_changed = 1;
        }
        const bool last = end >= size || n == 7;
        if (ps.clear_message_next && !ps.message_lines.empty()) draw_page(ps); // before it goes
        show_message(ps, text.c_str());
        const MessageLine& line = ps.message_lines.back();
        if (std::strlen(line.display_text) > 255 || std::strlen(line.full_text) > 255 ||
            std::strlen(line.name) >= sizeof(line.name))
            std::abort();
        if (line.key_wait || last) draw_page(ps);
        ps.waiting = 0;
        start = end + 1;
    }
    return 0;
}
