// The desktop backend: one SDL window showing the 800 x 600 picture through a streaming
// texture, SDL events turned into the key state and the message queue, SDL message boxes
// and the SDL audio device fed from the mixer.
//
// The window keeps its own copy of what was last presented (`image`), so that a resize,
// an exposure or a switch between windowed and full screen can be redrawn without the
// game, exactly as the system would repaint a window from its own buffer.
//
// Game controllers (hot-plugged) feed the same key state through platform/pad; F12 and the
// pad's right stick save what the window shows as a screenshot. The framed window opens at
// the largest whole multiple of the picture that fits the desktop, or where the player
// left it last time (the window settings file).
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/audio/mixer.h"
#include "platform/backend.h"
#include "platform/desktop.h"
#include "platform/pad.h"
#include "platform/sdl/viewport.h"

namespace plat::detail {

namespace {

// Windows' system-command numbers for a window minimised and restored.
constexpr uint32_t SC_MINIMIZE = 0xF020;
constexpr uint32_t SC_RESTORE = 0xF120;

struct Sdl {
    int video = 0;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Texture* texture = nullptr;
    int style = STYLE_FRAMED;
    int foreground = 0;
    int stopping = 0;
    SDL_AudioDeviceID audio = 0;
    KeyState keys;
    PadState pad;
    uint32_t pad_time = 0;
    std::string window_settings;
    bool scale_linear = true;
    // The renderer draws in software into the window's own framebuffer (see
    // present_rows_directly).
    bool software = false;
    uint64_t pumped_at = 0; // SDL_GetTicks64 of the last pump
    uint8_t image[SCREEN_W * SCREEN_H * 4] = {};
};

Sdl* s = nullptr;

void render() {
    if (!s || !s->renderer || !s->texture) return;
    int ow = 0, oh = 0;
    if (SDL_GetRendererOutputSize(s->renderer, &ow, &oh) != 0 || ow <= 0 || oh <= 0) return;
    const Viewport v = picture_viewport(ow, oh);
    const SDL_Rect dst{v.x, v.y, v.w, v.h};
    // Sharp pixels at whole multiples; at any other scale (full screen on most desktops)
    // smoothed, or kept sharp when the player asked for --scale nearest.
    const bool whole = std::fabs(v.scale - std::round(v.scale)) < 1e-9;
    SDL_SetTextureScaleMode(s->texture,
                            whole || !s->scale_linear ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    SDL_SetRenderDrawColor(s->renderer, 0, 0, 0, 255);
    SDL_RenderClear(s->renderer);
    SDL_RenderCopy(s->renderer, s->texture, nullptr, &dst);
    SDL_RenderPresent(s->renderer);
}

// Copies an area of the window image into the streaming texture (null: all of it).
void upload(const SDL_Rect* area) {
    if (!s || !s->texture) return;
    const SDL_Rect all{0, 0, SCREEN_W, SCREEN_H};
    const SDL_Rect& r = area ? *area : all;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(s->texture, &r, &pixels, &pitch) != 0) return;
    for (int y = 0; y < r.h; ++y) {
        std::memcpy(static_cast<uint8_t*>(pixels) + y * pitch,
                    s->image + ((r.y + y) * SCREEN_W + r.x) * 4, static_cast<size_t>(r.w) * 4);
    }
    SDL_UnlockTexture(s->texture);
}

// With the software renderer the window's framebuffer is the surface it draws into. When
// that is the picture's own size and layout, the changed rows are copied straight into it
// and only those rows are sent to the display: the same pixels a render of the whole
// texture gives, without clearing and copying the whole window for a small change (the
// click-wait cursor). Anything else (a scaled window, another layout) takes the render.
bool present_rows_directly(const SDL_Rect& area) {
    if (!s->software || !s->window) return false;
    SDL_Surface* surface = SDL_GetWindowSurface(s->window);
    if (!surface || !surface->pixels || surface->w != SCREEN_W || surface->h != SCREEN_H ||
        !surface->format || surface->format->format != SDL_PIXELFORMAT_RGB888)
        return false;
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
    for (int y = area.y; y < area.y + area.h; ++y) {
        std::memcpy(static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + area.x * 4,
                    s->image + (y * SCREEN_W + area.x) * 4, static_cast<size_t>(area.w) * 4);
    }
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    return SDL_UpdateWindowSurfaceRects(s->window, &area, 1) == 0;
}

int vk_of_key(const SDL_Keysym& k) {
    if (k.sym >= SDLK_a && k.sym <= SDLK_z) return 'A' + (k.sym - SDLK_a);
    if (k.sym >= SDLK_0 && k.sym <= SDLK_9) return '0' + (k.sym - SDLK_0);
    switch (k.scancode) {
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
        return VK_RETURN;
    case SDL_SCANCODE_ESCAPE:
        return VK_ESCAPE;
    case SDL_SCANCODE_SPACE:
        return VK_SPACE;
    case SDL_SCANCODE_LCTRL:
        return VK_LCONTROL;
    case SDL_SCANCODE_RCTRL:
        return VK_RCONTROL;
    case SDL_SCANCODE_LALT:
    case SDL_SCANCODE_RALT:
        return VK_MENU;
    case SDL_SCANCODE_LSHIFT:
    case SDL_SCANCODE_RSHIFT:
        return VK_SHIFT;
    case SDL_SCANCODE_TAB:
        return VK_TAB;
    case SDL_SCANCODE_UP:
        return VK_UP;
    case SDL_SCANCODE_DOWN:
        return VK_DOWN;
    case SDL_SCANCODE_LEFT:
        return VK_LEFT;
    case SDL_SCANCODE_RIGHT:
        return VK_RIGHT;
    case SDL_SCANCODE_PAGEUP:
        return VK_PRIOR;
    case SDL_SCANCODE_PAGEDOWN:
        return VK_NEXT;
    case SDL_SCANCODE_HOME:
        return VK_HOME;
    case SDL_SCANCODE_END:
        return VK_END;
    case SDL_SCANCODE_DELETE:
        return VK_DELETE;
    case SDL_SCANCODE_BACKSPACE:
        return VK_BACK;
    case SDL_SCANCODE_F1:
        return VK_F1;
    case SDL_SCANCODE_F2:
        return VK_F2;
    case SDL_SCANCODE_F3:
        return VK_F3;
    case SDL_SCANCODE_F4:
        return VK_F4;
    case SDL_SCANCODE_F5:
        return VK_F5;
    case SDL_SCANCODE_F12:
        return VK_F12;
    case SDL_SCANCODE_KP_PLUS:
        return VK_ADD;
    case SDL_SCANCODE_KP_MINUS:
        return VK_SUBTRACT;
    default:
        return -1;
    }
}

int vk_of_button(uint8_t button) {
    if (button == SDL_BUTTON_LEFT) return VK_LBUTTON;
    if (button == SDL_BUTTON_RIGHT) return VK_RBUTTON;
    return -1;
}

void post(uint32_t type, uint32_t wparam) {
    Message msg;
    msg.type = type;
    msg.wparam = wparam;
    post_message(msg);
}

// The window's place, kept for the next run (framed windows only: full screen has none).
void save_window_place() {
    if (!s->window || s->style != STYLE_FRAMED || s->window_settings.empty()) return;
    if (SDL_GetWindowFlags(s->window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_MAXIMIZED)) return;
    WindowPlace p;
    SDL_GetWindowPosition(s->window, &p.x, &p.y);
    SDL_GetWindowSize(s->window, &p.w, &p.h);
    const std::string text = format_window_place(p);
    const std::string tmp = s->window_settings + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            std::remove(tmp.c_str());
            return;
        }
    }
    if (std::rename(tmp.c_str(), s->window_settings.c_str()) != 0) std::remove(tmp.c_str());
}

WindowPlace load_window_place() {
    if (s->window_settings.empty()) return {};
    std::ifstream in(s->window_settings, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    WindowPlace p = parse_window_place(text.str());
    if (!p.valid) return {};
    // A place on a display that is no longer there is forgotten.
    const SDL_Point corner{p.x + p.w / 2, p.y + 16};
    for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
        SDL_Rect b;
        if (SDL_GetDisplayUsableBounds(i, &b) == 0 && SDL_PointInRect(&corner, &b)) return p;
    }
    return {};
}

void take_screenshot() {
    save_screenshot(s->image);
}

// A pad's click must land on the picture: a pointer off it moves to its centre.
void centre_pointer_if_off_picture() {
    if (!s->window || !s->foreground) return;
    int mx = 0, my = 0, ww = 0, wh = 0, px = 0, py = 0;
    SDL_GetMouseState(&mx, &my);
    SDL_GetWindowSize(s->window, &ww, &wh);
    const Viewport v = picture_viewport(ww, wh);
    window_to_picture(v, mx, my, &px, &py);
    if (pointer_on_picture(px, py) && (SDL_GetMouseFocus() == s->window)) return;
    SDL_WarpMouseInWindow(s->window, v.x + v.w / 2, v.y + v.h / 2);
}

// Moves the real pointer by the left stick's drift, in picture pixels.
void pad_move_pointer() {
    const uint32_t now = SDL_GetTicks();
    const uint32_t elapsed = now - s->pad_time;
    s->pad_time = now;
    int dx = 0, dy = 0;
    pad_pointer_step(s->pad, elapsed, &dx, &dy);
    if ((!dx && !dy) || !s->window || !s->foreground) return;
    int mx = 0, my = 0, ww = 0, wh = 0, px = 0, py = 0;
    SDL_GetMouseState(&mx, &my);
    SDL_GetWindowSize(s->window, &ww, &wh);
    const Viewport v = picture_viewport(ww, wh);
    window_to_picture(v, mx, my, &px, &py);
    px = std::clamp(px + dx, 0, SCREEN_W - 1);
    py = std::clamp(py + dy, 0, SCREEN_H - 1);
    SDL_WarpMouseInWindow(s->window, v.x + static_cast<int>((px + 0.5) * v.scale),
                          v.y + static_cast<int>((py + 0.5) * v.scale));
}

void handle(const SDL_Event& ev) {
    switch (ev.type) {
    case SDL_CONTROLLERDEVICEADDED:
        SDL_GameControllerOpen(ev.cdevice.which);
        break;
    case SDL_CONTROLLERDEVICEREMOVED: {
        SDL_GameController* c = SDL_GameControllerFromInstanceID(ev.cdevice.which);
        if (c) SDL_GameControllerClose(c);
        pad_release_all(s->pad, s->keys);
        break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
        const PadEffects fx =
            pad_button(s->pad, s->keys, ev.cbutton.button, ev.type == SDL_CONTROLLERBUTTONDOWN);
        if (fx.point_inside) centre_pointer_if_off_picture();
        if (fx.screenshot) take_screenshot();
        break;
    }
    case SDL_CONTROLLERAXISMOTION:
        pad_move_pointer();
        pad_axis(s->pad, s->keys, ev.caxis.axis, ev.caxis.value);
        break;
    case SDL_QUIT:
        // A termination signal (the window's own close box arrives as a window event).
        if (!s->stopping) {
            s->stopping = 1;
            post(MSG_CLOSE, CLOSE_CONFIRMED);
        }
        break;
    case SDL_WINDOWEVENT:
        switch (ev.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            post(MSG_CLOSE, 0);
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            render();
            post(MSG_PAINT, 0);
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            render();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            s->foreground = 1;
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            s->foreground = 0;
            // Key releases made elsewhere never reach us; forget what is held.
            s->keys.release_all();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            post(MSG_SYSCOMMAND, SC_MINIMIZE);
            break;
        case SDL_WINDOWEVENT_RESTORED:
            post(MSG_SYSCOMMAND, SC_RESTORE);
            break;
        default:
            break;
        }
        break;
    case SDL_KEYDOWN: {
        const int vk = vk_of_key(ev.key.keysym);
        if (vk < 0) break;
        if (vk == VK_F12) {
            // The screenshot key never reaches the game.
            if (!ev.key.repeat) take_screenshot();
            break;
        }
        if (vk == VK_RETURN && (ev.key.keysym.mod & KMOD_ALT)) {
            // Alt+Return is a system key: it reaches the window procedure only, so no
            // screen takes its Return for a choice.
            if (!ev.key.repeat) post(MSG_SYSKEYDOWN, static_cast<uint32_t>(vk));
            break;
        }
        if (!ev.key.repeat) s->keys.press(vk);
        post(MSG_KEYDOWN, static_cast<uint32_t>(vk));
        break;
    }
    case SDL_KEYUP: {
        const int vk = vk_of_key(ev.key.keysym);
        if (vk < 0 || vk == VK_F12) break;
        s->keys.release(vk);
        post(MSG_KEYUP, static_cast<uint32_t>(vk));
        break;
    }
    case SDL_MOUSEBUTTONDOWN: {
        const int vk = vk_of_button(ev.button.button);
        if (vk < 0) break;
        s->keys.press(vk);
        post(MSG_BUTTONDOWN, static_cast<uint32_t>(vk));
        break;
    }
    case SDL_MOUSEBUTTONUP: {
        const int vk = vk_of_button(ev.button.button);
        if (vk < 0) break;
        s->keys.release(vk);
        post(MSG_BUTTONUP, static_cast<uint32_t>(vk));
        break;
    }
    case SDL_MOUSEMOTION:
        post(MSG_MOUSEMOVE, 0);
        break;
    case SDL_MOUSEWHEEL: {
        int notches = ev.wheel.y;
        if (ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
        if (notches == 0) break;
        // One message per event, 120 a notch, as a 16-bit value: toward the player
        // is 65416 for one notch.
        const uint32_t value = static_cast<uint32_t>(notches * 120) & 0xFFFF;
        post(MSG_MOUSEWHEEL, value << 16);
        break;
    }
    default:
        break;
    }
}

// Whether the renderer draws through OpenGL that is itself rendered in software (Mesa's
// llvmpipe or softpipe, as under Xvfb or on a machine without a GPU driver). Every present
// then costs a software GL pass over the whole window, several times what copying the
// changed rows into the window's own framebuffer costs.
bool renders_through_software_gl(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name ||
        std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned int GL_RENDERER_NAME = 0x1F01;
    const unsigned char* name = get_string ? get_string(GL_RENDERER_NAME) : nullptr;
    if (!name) return false;
    const char* text = reinterpret_cast<const char*>(name);
    return std::strstr(text, "llvmpipe") || std::strstr(text, "softpipe");
}

void destroy_window_objects() {
    save_window_place();
    if (s->texture) SDL_DestroyTexture(s->texture);
    if (s->renderer) SDL_DestroyRenderer(s->renderer);
    if (s->window) SDL_DestroyWindow(s->window);
    s->texture = nullptr;
    s->renderer = nullptr;
    s->window = nullptr;
    s->foreground = 0;
    s->software = false;
}

// ---------------------------------------------------------------------------------------
// The table

int d_init(const Options& options) {
    s = new Sdl;
    s->window_settings = options.window_settings;
    s->scale_linear = options.scale_linear;
    // The game decides about closing itself (the close prompt), and keeps the screen saver
    // off while it runs.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        std::fprintf(stderr, "game: cannot open a display (%s); --headless runs without one\n",
                     SDL_GetError());
        delete s;
        s = nullptr;
        return 0;
    }
    s->video = 1;
    SDL_DisableScreenSaver();
    // Without controllers the game runs as before; those plugged in now or later arrive
    // as device events.
    SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
    s->pad_time = SDL_GetTicks();
    return 1;
}

void d_audio_close();

void d_shutdown() {
    if (!s) return;
    d_audio_close();
    destroy_window_objects();
    SDL_Quit();
    delete s;
    s = nullptr;
}

uint32_t d_tick_count() {
    return static_cast<uint32_t>(SDL_GetTicks64());
}

void d_pump() {
    if (!s) return;
    s->pumped_at = SDL_GetTicks64();
    SDL_Event ev;
    while (SDL_PollEvent(&ev))
        handle(ev);
    pad_move_pointer();
}

void d_sleep(uint32_t ms) {
    SDL_Delay(ms);
    d_pump();
}

void d_wait() {
    SDL_WaitEventTimeout(nullptr, 10);
    d_pump();
}

void d_idle_wait(uint32_t ms) {
    // Wakes for any event (a key, the mouse, the close box), so that input is seen as soon
    // as it would be by a loop spinning on the clock.
    SDL_WaitEventTimeout(nullptr, static_cast<int>(ms));
    d_pump();
}

// The game asks for keys, the pointer and the focus many times a pass (about a hundred
// pumps a frame while it waits at a message), and every pump reads the display connection.
// Asked again within the same millisecond, the events read by the last pump are the
// answer; nothing is lost, a later pump reads what has come since.
void pump_for_query() {
    if (SDL_GetTicks64() != s->pumped_at) d_pump();
}

int16_t d_async_key_state(int vk) {
    pump_for_query();
    return s->keys.query(vk);
}

void d_cursor_pos(int* x, int* y) {
    *x = 0;
    *y = 0;
    if (!s->window) return;
    pump_for_query();
    // The global position also counts when the cursor has left the window, so a button
    // released outside the picture is seen there.
    int gx = 0, gy = 0, wx = 0, wy = 0, ww = 0, wh = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    SDL_GetWindowPosition(s->window, &wx, &wy);
    SDL_GetWindowSize(s->window, &ww, &wh);
    window_to_picture(picture_viewport(ww, wh), gx - wx, gy - wy, x, y);
}

int d_window_is_foreground() {
    if (!s->window) return 0;
    pump_for_query();
    return s->foreground || (SDL_GetWindowFlags(s->window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

void d_show_cursor(int show) {
    SDL_ShowCursor(show ? SDL_ENABLE : SDL_DISABLE);
}

int d_window_create(const std::string& caption, int, int, int, int, int style) {
    destroy_window_objects();
    s->style = style == STYLE_POPUP ? STYLE_POPUP : STYLE_FRAMED;
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = SCREEN_W, h = SCREEN_H;
    if (s->style == STYLE_FRAMED) {
        const WindowPlace saved = load_window_place();
        SDL_Rect usable;
        if (saved.valid) {
            x = saved.x;
            y = saved.y;
            w = saved.w;
            h = saved.h;
        } else if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
            const int n = window_multiple(usable.w, usable.h);
            w = SCREEN_W * n;
            h = SCREEN_H * n;
        }
    } else {
        flags = SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_BORDERLESS | SDL_WINDOW_ALLOW_HIGHDPI;
        // The popup is made at the desktop's size from the start: without a window
        // manager to enlarge it, a full-screen window keeps the size it was made with.
        SDL_Rect bounds;
        if (SDL_GetDisplayBounds(0, &bounds) == 0) {
            x = bounds.x;
            y = bounds.y;
            w = bounds.w;
            h = bounds.h;
        }
    }
    s->window = SDL_CreateWindow(caption.c_str(), x, y, w, h, flags);
    if (!s->window) {
        std::fprintf(stderr, "game: cannot create the window (%s)\n", SDL_GetError());
        return 0;
    }
    SDL_SetWindowMinimumSize(s->window, SCREEN_W / 4, SCREEN_H / 4);
    s->renderer = SDL_CreateRenderer(s->window, -1, 0);
    // Where the GL is software anyway, the software renderer into the window's own
    // framebuffer does the same work for a fraction of the time. A driver the player chose
    // (SDL_RENDER_DRIVER) is kept.
    if (s->renderer && !SDL_GetHint(SDL_HINT_RENDER_DRIVER) &&
        renders_through_software_gl(s->renderer)) {
        SDL_DestroyRenderer(s->renderer);
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
        s->renderer = nullptr;
    }
    if (!s->renderer) s->renderer = SDL_CreateRenderer(s->window, -1, SDL_RENDERER_SOFTWARE);
    SDL_RendererInfo info;
    s->software = s->renderer && SDL_GetRendererInfo(s->renderer, &info) == 0 &&
                  (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (s->renderer) {
        s->texture = SDL_CreateTexture(s->renderer, SDL_PIXELFORMAT_RGB888,
                                       SDL_TEXTUREACCESS_STREAMING, SCREEN_W, SCREEN_H);
    }
    if (!s->renderer || !s->texture) {
        std::fprintf(stderr, "game: cannot draw into the window (%s)\n", SDL_GetError());
        destroy_window_objects();
        return 0;
    }
    SDL_RaiseWindow(s->window);
    upload(nullptr);
    render();
    return 1;
}

void d_window_destroy() {
    destroy_window_objects();
}
int d_window_exists() {
    return s && s->window ? 1 : 0;
}

void d_window_rect(int* left, int* top, int* right, int* bottom) {
    if (!s->window) {
        *left = *top = *right = *bottom = 0;
        return;
    }
    style_window_rect(s->style, left, top, right, bottom);
}

void d_desktop_rect(int* left, int* top, int* right, int* bottom) {
    SDL_DisplayMode mode;
    int index = s->window ? SDL_GetWindowDisplayIndex(s->window) : 0;
    if (index < 0) index = 0;
    *left = 0;
    *top = 0;
    if (SDL_GetDesktopDisplayMode(index, &mode) == 0) {
        *right = mode.w;
        *bottom = mode.h;
    } else {
        *right = SCREEN_W;
        *bottom = SCREEN_H;
    }
}

// Full screen is the popup window covering the desktop in its own mode, with the picture
// letterboxed; the monitor's mode is never changed, so setting the mode only makes sure a
// popup covers the screen, and restoring it has nothing to undo (the framed window that
// replaces the popup is a window like any other).
int d_set_display_mode(int, int, int) {
    if (!s->window || s->style != STYLE_POPUP) return 1;
    return SDL_SetWindowFullscreen(s->window, SDL_WINDOW_FULLSCREEN_DESKTOP) == 0 ? 1 : 0;
}

int d_restore_display_mode() {
    return 1;
}

void d_present(const PresentRect* rects, int count, int dx, int dy) {
    int l = SCREEN_W, t = SCREEN_H, r = 0, b = 0;
    const uint8_t* src = back_buffer();
    for (int i = 0; i < count; ++i) {
        // Clip to the screen and to where the source lies inside the back buffer.
        const int x0 = std::max({rects[i].x, 0, -dx});
        const int y0 = std::max({rects[i].y, 0, -dy});
        const int x1 = std::min({rects[i].x + rects[i].w, SCREEN_W, SCREEN_W - dx});
        const int y1 = std::min({rects[i].y + rects[i].h, SCREEN_H, SCREEN_H - dy});
        if (x0 >= x1 || y0 >= y1) continue;
        // Only rows that differ from what the window shows are copied and uploaded: a
        // frame redrawn the same as the last one costs a comparison, not a render.
        int changed_top = y1, changed_bottom = y0;
        const size_t row_bytes = static_cast<size_t>(x1 - x0) * 4;
        for (int y = y0; y < y1; ++y) {
            uint8_t* shown = s->image + (y * SCREEN_W + x0) * 4;
            const uint8_t* drawn = src + ((y + dy) * SCREEN_W + x0 + dx) * 4;
            if (std::memcmp(shown, drawn, row_bytes) == 0) continue;
            std::memcpy(shown, drawn, row_bytes);
            changed_top = std::min(changed_top, y);
            changed_bottom = y + 1;
        }
        if (changed_top >= changed_bottom) continue;
        l = std::min(l, x0);
        t = std::min(t, changed_top);
        r = std::max(r, x1);
        b = std::max(b, changed_bottom);
    }
    if (l >= r || t >= b) return;
    const SDL_Rect area{l, t, r - l, b - t};
    upload(&area); // the texture stays what a later full render (an exposure) shows
    if (!present_rows_directly(area)) render();
}

int d_message_box(const std::string& text, const std::string& caption, unsigned flags) {
    const bool yes_no = (flags & 0xF) == MB_YESNO;
    SDL_MessageBoxButtonData buttons[2];
    int count = 0;
    if (yes_no) {
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, IDYES, "是"};
        buttons[1] = {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, IDNO, "否"};
        count = 2;
    } else {
        buttons[0] = {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT |
                          SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT,
                      IDOK, "確定"};
        count = 1;
    }
    const unsigned icon = flags & 0xF0;
    Uint32 kind = SDL_MESSAGEBOX_INFORMATION;
    if (icon == MB_ICONERROR)
        kind = SDL_MESSAGEBOX_ERROR;
    else if (icon == MB_ICONWARNING)
        kind = SDL_MESSAGEBOX_WARNING;
    SDL_MessageBoxData data{};
    data.flags = kind;
    data.window = s ? s->window : nullptr;
    data.title = caption.c_str();
    data.message = text.c_str();
    data.numbuttons = count;
    data.buttons = buttons;
    int pressed = -1;
    if (SDL_ShowMessageBox(&data, &pressed) != 0 || pressed < 0) {
        std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
        return yes_no ? IDNO : IDOK;
    }
    // Keys and buttons used on the box must not count as input to the game.
    if (s) s->keys.release_all();
    return pressed;
}

void audio_callback(void*, Uint8* stream, int len) {
    mixer_render(reinterpret_cast<int16_t*>(stream), len / (MIX_CHANNELS * 2));
}

int d_audio_open() {
    if (s->audio) return 1;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
    SDL_AudioSpec want{};
    want.freq = MIX_RATE;
    want.format = AUDIO_S16SYS;
    want.channels = MIX_CHANNELS;
    want.samples = 1024;
    want.callback = audio_callback;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device really takes.
    s->audio = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!s->audio) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return 0;
    }
    SDL_PauseAudioDevice(s->audio, 0);
    return 1;
}

void d_audio_close() {
    if (!s || !s->audio) return;
    SDL_CloseAudioDevice(s->audio);
    s->audio = 0;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int d_exit_status() {
    return 0;
}
int d_stop_requested() {
    return s ? s->stopping : 0;
}

} // namespace

const Backend sdl_backend = {
    "sdl",
    d_init,
    d_shutdown,
    d_tick_count,
    d_tick_count,
    d_sleep,
    d_pump,
    d_wait,
    d_idle_wait,
    d_async_key_state,
    d_cursor_pos,
    d_window_is_foreground,
    d_show_cursor,
    d_window_create,
    d_window_destroy,
    d_window_exists,
    d_window_rect,
    d_desktop_rect,
    d_set_display_mode,
    d_restore_display_mode,
    d_present,
    d_message_box,
    d_audio_open,
    d_audio_close,
    d_exit_status,
    d_stop_requested,
};

} // namespace plat::detail
