/*
 * Carries out the script's background and character requests and draws the resulting scene frame
 * by frame. A request sets state in SceneState: pictures are loaded, targets and step counts are
 * set, and orders are left for the message window. background_transition_step then moves one
 * shared step counter on, and both draw steps read it to place the background and the characters
 * between their current and target values. The background is drawn before the characters, since it
 * covers the screen. build_scene_snapshot composes the same state into a surface instead. The
 * scene's surfaces must be created before these steps can show anything.
 */
#include "game/scene/scene.h"

#include <cstdio>
#include <cstring>

#include "a_lib/a_input.h"
#include "game/scene/displays.h"
#include "game/scene/effects.h"
#include "game/script/script_line.h"
#include "game/state/content_tables.h"
#include "game/state/flag_store.h"
#include "game/state/save_record.h"
#include "game/state/system_data.h"

namespace {

// The picture movie keeps only the frame it shows inflated: each frame is loaded when it
// comes up and the one before it is freed, so its frames never sit in memory together.
void show_movie_frame(SceneState& ps) {
    PictureSet& set = ps.movie_picture;
    const int f = ps.movie_frame;
    if (f >= 0 && f < set.count && !set.pictures[f].data)
        load_picture(f, MOVIE_PICTURE_BASE, &set.pictures[f]);
    draw_set_picture(f, &set, 0, 0);
    // The frame before wraps round: in a set of 98 pictures, frame 0 frees picture 97. A set of
    // one picture is left alone, because the frame before would be the one just drawn.
    if (f >= 0 && f < set.count && set.count > 1)
        set.pictures[(f + set.count - 1) % set.count].Free();
}

// Character surfaces are filled with this key before a frame is drawn into them, so that
// scaled drawing leaves the empty parts of the canvas out.
constexpr uint32_t LAYER_KEY = 0x0000FF00;

// The three-part event picture: its frames 1-3 are drawn over colours of their own.
constexpr const char* THREE_PART_PICTURE = "ev_va06a1";
// Entry f - 1 belongs to frame f. decode_frame also makes the value the colour key of that frame's
// surface.
constexpr uint32_t THREE_PART_FILL[3] = {0x000000, 0xFFFFFF, 0xDE8B69};

// The parts are wider than a byte because one row holds 256, which a byte cannot.
struct TintRow {
    uint32_t red, green, blue, strength;
};
// Indexed by the group that tint_group_of returns for a background's name.
constexpr TintRow TINT_COLOURS[8] = {
    {180, 180, 180, 128}, {254, 236, 236, 128}, {150, 180, 150, 128}, {108, 108, 108, 128},
    {64, 96, 64, 128},    {84, 84, 84, 128},    {256, 256, 256, 64},  {0, 0, 0, 128},
};

// A 448-line height on the 600-line screen.
int32_t scale_height(int h) {
    // Adding a fourteenth turns 448 into 480, and 5/4 of that is 600. Both divisions drop the
    // remainder: 440 gives 440 + 31 = 471, then 588.
    return clamp32((static_cast<int64_t>(h) + h / 14) * 5 / 4);
}
// a + (b - a) x current / total, multiplied first.
int32_t lerp(int32_t a, int32_t b, int32_t current, int32_t total) {
    // Without steps the move counts as finished, which also keeps the division away from zero.
    // From 0 to 800, step 3 of 30 gives 80.
    if (total <= 0) return b;
    return clamp32(a + (static_cast<int64_t>(b) - a) * current / total);
}

// Null counts as empty text. The lowered name goes into paths, the tint lookup and the exact
// comparison in three_part, so these see one spelling whatever case the script used.
void lower_copy(char* out, int size, const char* text) {
    copy_big5(out, size, text ? text : "");
    for (char* c = out; *c; ++c) {
        if (*c >= 'A' && *c <= 'Z') *c = static_cast<char>(*c - 'A' + 'a');
    }
}

// "interface\\%c%c\\%s" with the name's first two characters as the folder (char
// pictures one folder deeper). 0 for a name too short to name a folder or too long.
int picture_path(const char* prefix, const char* lower_name, char* out, int size) {
    // The folder takes two characters of the name, so a shorter name is refused here, before they
    // are read. With the character prefix, ev_va06a1 lands in the folder ev.
    if (std::strlen(lower_name) < 2) return 0;
    int n =
        std::snprintf(out, size, "%s%c%c\\%s", prefix, lower_name[0], lower_name[1], lower_name);
    // snprintf returns the length the whole path needed, so a value of size or more means the path
    // was cut. The callers then load nothing.
    return n > 0 && n < size;
}

// Checked access to a frame: null for an unloaded set or an index outside it. The drawing code
// relies on that null to skip frames a picture does not have.
const Picture* picture_of(const PictureSet& set, int i) {
    return set.pictures && i >= 0 && i < set.count ? &set.pictures[i] : nullptr;
}

// ---------------------------------------------------------------------------------------
// Drawing on the screen through the clipping rule

struct SurfaceDraw {
    // Borrowed, like the record itself, which lives on the caller's stack and is valid just until
    // draw_clipped returns.
    const Surface* src;
    int dx, dy, dw, dh;
    int sx, sy, sw, sh;
    int stretch;
};

// Callback for draw_clipped, which hands the SurfaceDraw back as its context. It leaves the record
// unchanged, so it can be called repeatedly with the same one.
void surface_once(Surface* screen, void* context) {
    const SurfaceDraw* d = static_cast<const SurfaceDraw*>(context);
    if (d->stretch)
        screen->StretchBlit(d->dx, d->dy, d->dw, d->dh, d->src, d->sx, d->sy, d->sw, d->sh);
    else
        screen->Blit(d->dx, d->dy, d->src, d->sx, d->sy, d->sw, d->sh);
}

// Copies the whole surface unscaled. The rectangle for draw_clipped holds edges, not a width and a
// height.
void draw_surface_at(const Surface& src, int x, int y) {
    if (!src.pixels) return;
    SurfaceDraw d{&src, x, y, src.width, src.height, 0, 0, src.width, src.height, 0};
    draw_clipped(Rect{x, y, x + src.width, y + src.height}, surface_once, &d);
}

// The source rectangle (clipped to the source) scaled into the destination rectangle.
void draw_surface_scaled(const Surface& src, int sx, int sy, int sw, int sh, int dx, int dy, int dw,
                         int dh) {
    if (!src.pixels || sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) return;
    // A destination larger than the stretch limits is dropped whole; it is not cut down to fit.
    if (dw > STRETCH_MAX_COLUMNS || dh > STRETCH_MAX_ROWS) return;
    // The source is cut to the surface but the destination keeps its size, so what remains is
    // stretched over all of it. On a surface 800 wide, sx 700 with sw 200 leaves sw 100, still
    // drawn dw wide.
    if (sx < 0) sx = 0;
    if (sy < 0) sy = 0;
    if (sx + sw > src.width) sw = src.width - sx;
    if (sy + sh > src.height) sh = src.height - sy;
    if (sw <= 0 || sh <= 0) return;
    SurfaceDraw d{&src, dx, dy, dw, dh, sx, sy, sw, sh, 1};
    draw_clipped(Rect{dx, dy, dx + dw, dy + dh}, surface_once, &d);
}

// ---------------------------------------------------------------------------------------
// Backgrounds

// The scene surface made at the background picture's size and the picture drawn into it.
void rebuild_scene_surface(SceneState& ps) {
    const Picture* p = picture_of(ps.background_picture, 0);
    // The screen's size is the least, so a small or missing picture still leaves a full surface,
    // black where nothing is drawn. A 1600 x 600 picture keeps its size; 640 x 480 gets 800 x 600.
    int w = p && p->width >= 800 ? p->width : 800;
    int h = p && p->height >= 600 ? p->height : 600;
    // The surface is made again only when the size changes. If that fails, scene_dirty stays as it
    // was.
    if (ps.scene_surface.width != w || ps.scene_surface.height != h) {
        if (!ps.scene_surface.Create(w, h, 32)) return;
    }
    ps.scene_surface.SetClip(nullptr);
    ps.scene_surface.FillRect(0, 0, w, h, 0xFF000000);
    if (p) p->Draw(&ps.scene_surface, -p->x_offset, -p->y_offset);
    ps.scene_dirty = 0;
}

// The part common to every background command; the message lines go with the old
// background (the play code drops them on the order left here).
void change_background(SceneState& ps, const char* name) {
    picture_seen(name ? name : "", 1, 1);
    char lower[64];
    lower_copy(lower, sizeof(lower), name);
    char path[SCRIPT_PATH_SIZE];
    // A name that gives no path leaves an empty one: the old picture is still freed, nothing is
    // loaded, and rebuild_scene_surface then paints plain black.
    if (!picture_path("interface\\", lower, path, sizeof(path))) path[0] = '\0';
    copy_big5(ps.background_path, sizeof(ps.background_path), path);
    // The save record gets the full path with its folder, the form that restore_background takes.
    copy_big5(current_save_record.background_path, sizeof(current_save_record.background_path),
              path);
    if (ps.background_picture.pictures) free_picture_set(&ps.background_picture);
    if (path[0]) load_picture_set(&ps.background_picture, path, -1, 0);
    ps.window_orders |= WINDOW_DROP_LINES;
    // Characters go with the old background, but their pictures stay loaded. Since visible is now
    // 0, the next show_character places the slot afresh even when it is told to keep the position.
    for (SceneLayer& layer : ps.layers) {
        layer.visible = 0;
        layer.scaled = 0;
    }
    // The tint follows the new background's name and has to be set before characters are shown,
    // because show_character decodes with the tint in force. tint_of leaves the colour untouched
    // when there is no tint, so it is cleared separately.
    ps.tint_active = static_cast<uint8_t>(tint_of(lower, &ps.tint_colour));
    if (!ps.tint_active) ps.tint_colour = 0;
}

// Sets the current window on the scene surface, in scene pixels. The target fields are separate
// and stay as they are.
void set_viewport(BackgroundView& step, int x, int y, int w, int h) {
    step.view_x = x;
    step.view_y = y;
    step.view_w = w;
    step.view_h = h;
}

// When true, the scene surface is drawn as it is; otherwise the window's stretched copy in the
// viewport surface stands in for it.
bool full_viewport(const BackgroundView& s) {
    return s.view_x == 0 && s.view_y == 0 && s.view_w == 800 && s.view_h == 600;
}

// ---------------------------------------------------------------------------------------
// Characters

// Creates surface s at the frame's size over the fill colour (which becomes its key) and
// draws the frame into it, tinted when a tint is given.
void decode_frame(Surface& s, const Picture* p, uint32_t fill, int tinted, uint32_t tint) {
    s.Destroy();
    // A missing frame still gets a 1 x 1 surface, so that pixels is set and the slot counts as
    // decoded in need_layer_surfaces.
    int w = p && p->width > 0 ? p->width : 1;
    int h = p && p->height > 0 ? p->height : 1;
    if (!s.Create(w, h, 32)) return;
    // The fill has to cover the surface before the frame is drawn: whatever the frame leaves open
    // keeps the key colour and stays transparent in scaled drawing.
    s.FillRect(0, 0, w, h, fill);
    s.SetColorKey(static_cast<int32_t>(fill));
    if (!p) return;
    // The negated offsets put the frame at the surface's corner. draw_scaled_surface adds the
    // offsets back when it places the surface on the screen.
    if (tinted)
        p->DrawTinted(&s, -p->x_offset, -p->y_offset, tint);
    else
        p->Draw(&s, -p->x_offset, -p->y_offset);
}

// Placeholder for a frame with nothing to show: its single pixel is the key colour, so drawing it
// leaves the screen as it is.
void one_pixel(Surface& s) {
    s.Destroy();
    if (s.Create(1, 1, 32)) {
        s.FillRect(0, 0, 1, 1, LAYER_KEY);
        s.SetColorKey(static_cast<int32_t>(LAYER_KEY));
    }
}

// show_character stores the name in lower case, so an exact comparison is enough. Such a slot
// shows frames 1 to 3 together instead of one current frame.
bool three_part(const SceneLayer& layer) {
    return std::strcmp(layer.name, THREE_PART_PICTURE) == 0;
}

// Decodes the five frames of a slot into its surfaces, the non-event frames tinted when a
// tint is given (event pictures are always decoded untinted).
void decode_layer_surfaces(SceneLayer& layer, int tinted, uint32_t tint) {
    if (is_event_picture(layer)) {
        decode_frame(layer.surfaces[0], picture_of(layer.picture, 0), LAYER_KEY, 0, 0);
        if (three_part(layer)) {
            for (int f = 1; f <= 3; ++f)
                decode_frame(layer.surfaces[f], picture_of(layer.picture, f),
                             THREE_PART_FILL[f - 1], 0, 0);
            one_pixel(layer.surfaces[4]);
        } else {
            // blink holds an event picture at frame 0, so the other four frames need no canvas of
            // their own.
            for (int f = 1; f <= 4; ++f)
                one_pixel(layer.surfaces[f]);
        }
    } else {
        for (int f = 0; f < 5; ++f)
            decode_frame(layer.surfaces[f], picture_of(layer.picture, f), LAYER_KEY, tinted, tint);
    }
}

int natural_height(int h) {
    // Rounds up to whole screen heights: 0 and 600 give 600, while 601 and 1201 give 1200. Scaled
    // drawing divides by the same value, so a slot at its natural height is drawn at its own
    // vertical scale.
    return h / 601 * 600 + 600;
}

struct LayerOffsets {
    int sx = 0, sy = 0; // scroll (sway)
    int qx = 0, qy = 0; // quake, for slots that shake
};

// draw_slot_still subtracts these offsets while the full-size background adds them, so characters
// and background move against each other.
LayerOffsets offsets_of(const SceneState& ps, int slot) {
    LayerOffsets o;
    o.sx = ps.scroll_x;
    o.sy = ps.scroll_y;
    // The quake part applies just while a quake runs, and to the slots marked to shake; the scroll
    // applies to every slot.
    if (ps.quake.wait && slot >= 0 && slot < LAYER_COUNT && ps.quake.shake_slot[slot]) {
        o.qx = ps.quake.x_offset;
        o.qy = ps.quake.y_offset;
    }
    return o;
}

// Unscaled drawing applies the tint at each draw. The scaled surfaces carry the tint they were
// decoded with.
void draw_frame_picture(const SceneState& ps, const SceneLayer& layer, int frame, int x, int y) {
    if (ps.tint_active)
        draw_set_picture_tinted(frame, &layer.picture, x, y, ps.tint_colour);
    else
        draw_set_picture(frame, &layer.picture, x, y);
}

// Scaled drawing of one surface of a slot (frame f of the picture gives the offsets).
void draw_scaled_surface(const SceneLayer& layer, int f, int width, int height, int x, int y) {
    if (f < 0 || f > 4) return;
    need_layer_surfaces(layer);
    const Surface& s = layer.surfaces[f];
    const Picture* p = picture_of(layer.picture, f);
    const Picture* p0 = picture_of(layer.picture, 0);
    if (!s.pixels || !p || !p0) return;
    // The height that counts as scale 1, the same value natural_height gives; for the width it is
    // 800. A 200 x 300 frame in a 600-high picture, shown at 400 x 300, is drawn 100 x 150.
    const int H0 = (p0->height / 601 + 1) * 600;
    const int dw = clamp32(static_cast<int64_t>(s.width) * width / 800);
    const int dh = clamp32(static_cast<int64_t>(s.height) * height / H0);
    // The x offset is added whole because x_correction already holds the change that the scale
    // makes to it, worked out at the end of draw_slot_moving. The y offset has no such correction
    // and is scaled here, by the width.
    const int dx = x + layer.x_correction + p->x_offset;
    const int dy = y + clamp32(static_cast<int64_t>(width) * p->y_offset / 800);
    draw_surface_scaled(s, 0, 0, s.width, s.height, dx, dy, dw, dh);
}

void draw_slot_still(const SceneState& ps, const SceneLayer& layer, const LayerOffsets& o) {
    const int x = layer.x - o.sx - o.qx, y = layer.y - o.sy - o.qy;
    if (!layer.scaled) {
        if (three_part(layer)) {
            for (int f = 1; f <= 3; ++f)
                draw_set_picture(f, &layer.picture, layer.x, layer.y);
        } else {
            draw_frame_picture(ps, layer, layer.frame, x, y);
        }
        return;
    }
    if (three_part(layer)) {
        for (int f = 1; f <= 3; ++f)
            draw_scaled_surface(layer, f, layer.display_width, layer.display_height, x, y);
    } else {
        draw_scaled_surface(layer, layer.frame, layer.display_width, layer.display_height, x, y);
    }
}

// A slot while the background transition runs: moving toward its target, and when scaled
// and not yet done, growing or shrinking toward the target size.
void draw_slot_moving(SceneState& ps, SceneLayer& layer) {
    const BackgroundView& step = background_view(ps);
    // A transition without steps would divide by zero, so the divisor is at least 1.
    const int cur = step.current_step, total = step.total_steps > 0 ? step.total_steps : 1;
    // layer.x and layer.y keep the starting point until the last step, so each frame is worked out
    // afresh and rounding does not add up. From 0 to 100 in 50 steps, step 10 gives 20.
    const int dx = clamp32((static_cast<int64_t>(layer.target_x) - layer.x) * cur / total);
    const int dy = clamp32((static_cast<int64_t>(layer.target_y) - layer.y) * cur / total);
    const int f = three_part(layer) ? 1 : layer.frame;
    // Decoded even if no frame ends up being drawn, since the last step below reads the width of
    // surface 0.
    if (layer.scaled) need_layer_surfaces(layer);
    if (!layer.scaled) {
        if (three_part(layer)) {
            for (int k = 1; k <= 3; ++k)
                draw_set_picture(k, &layer.picture, layer.x + dx, layer.y + dy);
        } else {
            draw_frame_picture(ps, layer, layer.frame, layer.x + dx, layer.y + dy);
        }
    } else if (layer.move_done) {
        // The size was reached in an earlier transition, so just the position moves now.
        // set_character_size clears move_done to start another resize.
        int last = three_part(layer) ? 3 : f;
        for (int k = f; k <= last; ++k)
            draw_scaled_surface(layer, k, layer.display_width, layer.display_height, layer.x + dx,
                                layer.y + dy);
    } else {
        int last = three_part(layer) ? 3 : f;
        const Picture* p0 = picture_of(layer.picture, 0);
        for (int k = f; k <= last && k >= 0 && k <= 4; ++k) {
            const Surface& s = layer.surfaces[k];
            const Picture* p = picture_of(layer.picture, k);
            if (!s.pixels || !p || !p0) continue;
            const int64_t u = s.width, hp = s.height;
            const int64_t H0 = (p0->height / 601 + 1) * 600;
            const int64_t W = layer.display_width, Wt = layer.target_width;
            const int64_t ox = p->x_offset, oy = p->y_offset;
            // L is the width lost so far. For a frame 200 wide going from 800 to 400, the full
            // loss is 100, so step 10 of 20 gives 50 and the frame is drawn 150 wide.
            const int64_t L = cur * (u * (W - Wt) / 800) / total;
            // N is how far the x offset has shrunk so far. An offset of 300 going from 800 to 400
            // loses 150 in all, so 75 halfway.
            const int64_t N = cur * ((W - Wt) * ox / 800) / total;
            // A is the height lost so far, measured against the natural height. A frame 300 high
            // in a 600-high picture, going from 600 to 300, has lost 75 halfway and is drawn 225
            // high.
            const int64_t A =
                cur *
                ((static_cast<int64_t>(layer.display_height) - layer.target_height) * hp / H0) /
                total;
            // Half the lost width is added on the left, which keeps the frame centred while it
            // shrinks. In the example above, x moves by 25 + 300 - 75 = 250 halfway and by 200 at
            // the end.
            const int64_t x = layer.x + layer.x_correction + L / 2 + ox + dx - N;
            const int64_t w = W * u / 800 - L;
            // The y offset follows the width reached so far: a loss of 50 pixels on a frame 200
            // wide is 200 of the 800, so oy is scaled by 600 / 800. An empty surface would divide
            // by zero and takes 0.
            const int64_t y = layer.y + dy + (u > 0 ? (W - L * 800 / u) * oy / 800 : 0);
            const int64_t h = hp * layer.display_height / H0 - A;
            draw_surface_scaled(s, 0, 0, s.width, s.height, clamp32(x), clamp32(y), clamp32(w),
                                clamp32(h));
        }
    }
    // The targets become the current values after the last step has been drawn, so the next frame
    // starts from them with nothing left to move.
    if (cur >= step.total_steps) {
        if (!layer.move_done && layer.scaled) {
            layer.move_done = 1;
            if (layer.target_width == 800 && layer.target_height == 600) {
                layer.x_correction = 0;
            } else {
                const Picture* p0 = picture_of(layer.picture, 0);
                const int64_t ox = p0 ? p0->x_offset : 0;
                const int64_t diff = static_cast<int64_t>(layer.display_width) - layer.target_width;
                // Needs the old and the new width, so it runs before display_width is replaced.
                // From 800 to 400, with surface 0 200 wide and an x offset of 300, it adds 50 -
                // 150 = -100; the slot then rests at x + 200, where the last moving step drew it.
                layer.x_correction = clamp32(
                    layer.x_correction + layer.surfaces[0].width * diff / 1600 - ox * diff / 800);
            }
        }
        layer.x = layer.target_x;
        layer.y = layer.target_y;
        layer.display_width = layer.target_width;
        layer.display_height = layer.target_height;
    }
}

// Eye animation of a slot. The long pause at frame 0 is followed by frames 3 and 4, then 0 again.
// The unsigned difference of the ticks stays right when the clock wraps round.
void blink(SceneLayer& layer, uint32_t now) {
    if (is_event_picture(layer)) {
        layer.frame = 0;
        return;
    }
    if (layer.frame >= 1 && now - layer.blink_timer >= 201) {
        layer.frame = static_cast<int16_t>((layer.frame + 1) % 5);
        layer.blink_timer = now;
    } else if (layer.frame == 0 && now - layer.blink_timer >= 4001) {
        // Jumps straight to frame 3. Frames 1 and 2 are stepped through if a slot is at one of
        // them, but this pause does not lead there.
        layer.frame = 3;
        layer.blink_timer = now;
    }
}

int arg_number(const DisplayRequest& req, int i) {
    return script_atoi(req.text(i));
}

// Returns -1 for a slot outside the table; the callers then leave the request without effect.
int slot_of(const DisplayRequest& req, int i) {
    int slot = arg_number(req, i);
    return slot >= 0 && slot < LAYER_COUNT ? slot : -1;
}

// The three arguments are indexes into the request, not values. A name that was not given leaves
// its slot as it is, so a request for two characters can change just one.
void character_from(SceneState& ps, const DisplayRequest& req, int slot_arg, int name_arg,
                    int pos_arg) {
    int slot = slot_of(req, slot_arg);
    if (slot < 0 || !req.a[name_arg]) return;
    show_character(ps, slot, req.text(name_arg), req.text(pos_arg));
}

} // namespace

// The surfaces of a slot are a decoded copy of its picture, read only when the slot is
// drawn scaled (and for its width then); unscaled drawing reads the picture itself. The
// surfaces are a cache, so a slot reached through a const path may fill them.
void need_layer_surfaces(const SceneLayer& layer) {
    // Surface 0 stands for the whole set, so surfaces left from an earlier picture must be
    // destroyed before this is called. No tint is passed because show_character decodes at once
    // when a tint is on.
    if (!layer.surfaces[0].pixels && layer.picture.pictures)
        decode_layer_surfaces(const_cast<SceneLayer&>(layer), 0, 0);
}

// From the script's 640-wide coordinates to the 800-wide screen: 640 becomes 800. The fraction is
// cut toward zero, so 3 stays 3.
int32_t scale54(int n) {
    return clamp32(static_cast<int64_t>(n) * 5 / 4);
}

// ---------------------------------------------------------------------------------------
// Positions and tints

int position_value(const char* text) {
    static const struct {
        const char* name;
        int value;
    } names[] = {{"CHR_LEFT_O", 128},
                 {"CHR_LEFT", 176},
                 {"CHR_CENTER", 320},
                 {"CHR_RIGHT", 464},
                 {"CHR_RIGHT_O", 512}};
    if (!text) return 0;
    // Names must match exactly, case included. Other text is read as a number on the same scale,
    // where 320 is the middle.
    for (const auto& n : names) {
        if (std::strcmp(text, n.name) == 0) return n.value;
    }
    return script_atoi(text);
}

int position_x(int position) {
    // The same as (position - 320) x 5 / 4, so the middle gives 0 and the picture stands where its
    // own offsets put it. 176 gives -180 and 464 gives 180.
    return clamp32((static_cast<int64_t>(position) * 5 - 1600) / 4);
}

// Returns 0 and leaves the colour alone when the name has no tint group. The first row packs to
// 0x80B4B4B4; the row with three parts of 256 and strength 64 gives 0x41010100.
int tint_of(const char* lower_name, uint32_t* colour) {
    int group = tint_group_of(lower_name);
    if (group < 0 || group >= 8) return 0;
    const TintRow& r = TINT_COLOURS[group];
    // Each part is added at its byte position; 256 carries into the next byte, as stored.
    *colour = (r.strength << 24) + (r.red << 16) + (r.green << 8) + r.blue;
    return 1;
}

// ---------------------------------------------------------------------------------------
// Executors of the scene's requests

int execute_scene_request(SceneState& ps, ScriptWait& wait, const DisplayRequest& req) {
    // The calendar, the clock and the title pass on their own result. The other requests return 1
    // at once, and so does a code that is not listed.
    switch (req.code) {
    case REQ_SCR_DSP:
        // The background has to come first: it hides every slot and sets the tint the character is
        // decoded with. Taking overlay_b away at the end uncovers the new scene.
        show_background(ps, req.text(1));
        if (req.a[2]) show_character(ps, 0, req.text(2), req.text(3));
        ps.overlay_b = 0;
        return 1;
    case REQ_SCR_DSPW:
        show_background(ps, req.text(1));
        // Both names come before both positions, so the position is two arguments after its name.
        if (req.a[2]) show_character(ps, 0, req.text(2), req.text(4));
        if (req.a[3]) show_character(ps, 1, req.text(3), req.text(5));
        ps.overlay_b = 0;
        return 1;
    case REQ_BG_DSP:
        show_background(ps, req.text(0));
        return 1;
    case REQ_BG_DSPEX:
        show_background_ex(ps, req.text(0), arg_number(req, 3), arg_number(req, 4),
                           arg_number(req, 5), arg_number(req, 6));
        return 1;
    case REQ_BG_PAN_L:
    case REQ_BG_PAN_R:
        start_pan(ps, req.text(0), req.text(1), req.code == REQ_BG_PAN_R);
        return 1;
    case REQ_CALENDAR:
        return show_calendar(ps, wait, req.text(0), req.text(1));
    case REQ_CHR_ONE:
        character_from(ps, req, 0, 1, 2);
        return 1;
    case REQ_CHR_TWO:
        character_from(ps, req, 0, 2, 4);
        character_from(ps, req, 1, 3, 5);
        return 1;
    case REQ_CHR_THREE:
        // The arguments come in three groups of slots, names and positions: character 1 uses
        // arguments 1, 4 and 7.
        for (int k = 0; k < 3; ++k)
            character_from(ps, req, k, 3 + k, 6 + k);
        return 1;
    case REQ_CHR_TARGET_POS: {
        int slot = slot_of(req, 0);
        // An invalid slot is dropped here, but the request still counts as carried out.
        if (slot >= 0) set_character_target(ps, slot, arg_number(req, 1), arg_number(req, 2));
        return 1;
    }
    case REQ_CHR_TARGET_SIZE: {
        int slot = slot_of(req, 0);
        if (slot >= 0) set_character_size(ps, slot, arg_number(req, 1), arg_number(req, 2));
        return 1;
    }
    case REQ_CLOCK:
        return show_clock(ps, arg_number(req, 0), arg_number(req, 1));
    case REQ_TITLE:
        return show_title(ps);
    default:
        return 1;
    }
}

// ---------------------------------------------------------------------------------------
// Surfaces

int create_scene_surfaces(SceneState& ps) {
    // The results are gathered with &= so that each Create is tried even after one has failed; a
    // failure still shows in the result.
    int ok = 1;
    ok &= ps.scene_surface.Create(800, 600, 32);
    ok &= ps.viewport_surface.Create(800, 600, 32);
    ok &= ps.fade_surface.Create(800, 600, 32);
    // The filter and the veil are drawn only once a command (or a restored game) has filled
    // them, and the veil is refilled before it is drawn when its colour differs: made of
    // zero bytes instead of filled, they take no memory in a scene that never uses them.
    ok &= ps.filter_surface.CreateZeroed(800, 600, 32);
    ok &= ps.effect_surface.CreateZeroed(800, 600, 32);
    ps.scene_surface.FillRect(0, 0, 800, 600, 0xFF000000);
    ps.viewport_surface.FillRect(0, 0, 800, 600, 0xFF000000);
    ps.fade_surface.FillRect(0, 0, 800, 600, ps.fade_colour);
    // These placeholders have pixels, so need_layer_surfaces would take them for decoded frames.
    // show_character destroys them before it relies on that test.
    for (SceneLayer& layer : ps.layers) {
        for (Surface& s : layer.surfaces)
            one_pixel(s);
    }
    return ok;
}

void free_scene_surfaces(SceneState& ps) {
    for (Surface* s : {&ps.scene_surface, &ps.viewport_surface, &ps.fade_surface,
                       &ps.filter_surface, &ps.effect_surface})
        s->Destroy();
    // A set without pictures was not loaded, or has been freed already, and is passed over.
    for (PictureSet* set : {&ps.background_picture, &ps.movie_picture, &ps.white_picture}) {
        if (set->pictures) free_picture_set(set);
    }
    for (SceneLayer& layer : ps.layers) {
        if (layer.picture.pictures) free_picture_set(&layer.picture);
        for (Surface& s : layer.surfaces)
            s.Destroy();
    }
}

// ---------------------------------------------------------------------------------------
// Background commands

void rebuild_viewport_surface(SceneState& ps) {
    // Copies from the scene surface, so that has to be rebuilt first, as show_background_ex does.
    const BackgroundView& s = background_view(ps);
    if (!ps.viewport_surface.pixels || !ps.scene_surface.pixels) return;
    ps.viewport_surface.SetClip(nullptr);
    // Painted black first, so a window that lies wholly outside the scene gives a black view and
    // not the old one.
    ps.viewport_surface.FillRect(0, 0, 800, 600, 0xFF000000);
    int sx = s.view_x, sy = s.view_y, sw = s.view_w, sh = s.view_h;
    if (sx < 0) sx = 0;
    if (sy < 0) sy = 0;
    if (sx + sw > ps.scene_surface.width) sw = ps.scene_surface.width - sx;
    if (sy + sh > ps.scene_surface.height) sh = ps.scene_surface.height - sy;
    if (sw <= 0 || sh <= 0) return;
    ps.viewport_surface.StretchBlit(0, 0, 800, 600, &ps.scene_surface, sx, sy, sw, sh);
}

void show_background(SceneState& ps, const char* name) {
    change_background(ps, name);
    // With the window at the full screen size the scene surface is drawn directly, so the viewport
    // surface need not be rebuilt here.
    set_viewport(background_view(ps), 0, 0, 800, 600);
    rebuild_scene_surface(ps);
}

void show_background_ex(SceneState& ps, const char* name, int x, int y, int w, int h) {
    change_background(ps, name);
    // The height has a scale of its own, because 448 script lines fill the screen where 640
    // columns do. A window of 320 x 224 at x 64 becomes 400 x 300 at x 80.
    set_viewport(background_view(ps), scale54(x), scale54(y), scale54(w), scale_height(h));
    rebuild_scene_surface(ps);
    rebuild_viewport_surface(ps);
}

void restore_background(SceneState& ps, const char* path) {
    // Unlike change_background, this leaves the characters, the window orders and the save record
    // alone; it brings back the picture, its tint and the full window.
    copy_big5(ps.background_path, sizeof(ps.background_path), path ? path : "");
    if (ps.background_picture.pictures) free_picture_set(&ps.background_picture);
    if (ps.background_path[0]) load_picture_set(&ps.background_picture, ps.background_path, -1, 0);
    // The name after the last backslash; a Big5 character's second byte is no separator.
    const char* name = ps.background_path;
    for (const char* c = ps.background_path; *c; ++c) {
        // Testing c[1] keeps a lone lead byte at the end from carrying the loop past the
        // terminator.
        if (static_cast<unsigned char>(*c) >= 0x80 && c[1])
            ++c;
        else if (*c == '\\')
            name = c + 1;
    }
    char lower[64];
    lower_copy(lower, sizeof(lower), name);
    ps.tint_active = static_cast<uint8_t>(tint_of(lower, &ps.tint_colour));
    if (!ps.tint_active) ps.tint_colour = 0;
    set_viewport(background_view(ps), 0, 0, 800, 600);
    rebuild_scene_surface(ps);
}

void start_pan(SceneState& ps, const char* name, const char* length, int to_right) {
    // The viewport surface keeps the old scene while the window closes and the fade runs.
    if (ps.viewport_surface.pixels && ps.scene_surface.pixels) {
        ps.viewport_surface.SetClip(nullptr);
        ps.viewport_surface.Blit(0, 0, &ps.scene_surface, 0, 0, 800, 600);
    }
    // The new picture overwrites the scene surface from here on, which is why the copy of the old
    // scene had to be made first.
    change_background(ps, name);
    rebuild_scene_surface(ps);
    BackgroundView& step = background_view(ps);
    // The farthest left edge that still fills the screen: 800 for a picture 1600 wide, 0 for one
    // no wider than the screen, which then does not move.
    const int far = ps.scene_surface.width - 800 > 0 ? ps.scene_surface.width - 800 : 0;
    if (!to_right) {
        set_viewport(step, 0, 0, 800, 600);
        step.target_x = far;
    } else {
        set_viewport(step, far, 0, 800, 600);
        step.target_x = 0;
    }
    step.target_y = 0;
    step.target_w = 800;
    step.target_h = 600;
    // A missing length counts as 0 before script_steps turns it into the number of steps.
    const int n = length ? script_atoi(length) : 0;
    step.total_steps = script_steps(n);
    step.current_step = 1;
    // Zero keeps background_transition_step from starting a fade in mid-pan, since its next step
    // is at least 2. It also lets the end of the first phase reach the pan branch there.
    set_flag("LR_M14", 0);
    // Marks the first phase of the pan as still to come. The transition itself is not started here
    // but in start_pan_change.
    ps.pan_pending = 1;
    ps.viewport_move_set = 0;
    ps.window_orders |= WINDOW_CLOSE;
    ps.window_close_time = tick_clock();
    // Without a length text the fade keeps the length, counter and colour it had.
    if (length && length[0]) {
        ps.fade_length = static_cast<int16_t>(script_steps(n));
        ps.fade_counter = 0;
        set_fade_colour_value(ps, 0xFFFFFFFF);
    }
}

// Starts the first phase: the transition and the fade out run side by side. When the steps are
// used up, background_transition_step sees pan_pending and begins the second phase.
void start_pan_change(SceneState& ps) {
    ps.background_transition = 1;
    ps.fade_out = 1;
    ps.fade_in = 0;
    ps.step_time = tick_clock();
}

// ---------------------------------------------------------------------------------------
// Character commands

void show_character(SceneState& ps, int slot, const char* name, const char* position) {
    if (slot < 0 || slot >= LAYER_COUNT) return;
    SceneLayer& layer = ps.layers[slot];
    // Read before visible is set below; it decides whether POSITION_KEEP can be honoured.
    const uint8_t was_visible = layer.visible;
    lower_copy(layer.name, sizeof(layer.name), name);
    if (layer.picture.pictures) free_picture_set(&layer.picture);
    char path[SCRIPT_PATH_SIZE];
    if (picture_path("interface\\char\\", layer.name, path, sizeof(path)))
        load_picture_set(&layer.picture, path, -1, 0);
    const bool event = is_event_picture(layer);
    // A character shown untinted leaves its surfaces to be decoded when it is first drawn
    // scaled (most never are; they would hold about as much again as the picture), with
    // the same pixels as now. Tinted, they are decoded with the tint of this moment.
    for (Surface& s : layer.surfaces)
        s.Destroy();
    // Without pictures need_layer_surfaces would do nothing, so a slot whose load failed gets its
    // 1 x 1 surfaces here.
    if (!layer.picture.pictures || event || ps.tint_active)
        decode_layer_surfaces(layer, ps.tint_active, ps.tint_colour);
    const int pos = position_value(position);
    // A visible slot told to keep its position also keeps its size, its correction and an
    // unfinished move; just the picture changes. A hidden slot has nothing to keep and is placed
    // afresh.
    if (!was_visible || pos != POSITION_KEEP) {
        const Picture* p0 = picture_of(layer.picture, 0);
        // The target equals the start, so a transition leaves the character in place until a
        // target is set.
        layer.x = layer.target_x = position_x(pos);
        layer.y = layer.target_y = event ? 20 : 30;
        layer.display_width = layer.target_width = 800;
        layer.display_height = layer.target_height = natural_height(p0 ? p0->height : 0);
        layer.x_correction = 0;
        layer.scaled = 0;
        layer.move_done = 0;
    }
    layer.visible = 1;
    layer.frame = 0;
    layer.blink_timer = tick_clock();
}

void set_character_target(SceneState& ps, int slot, int x, int y) {
    if (slot < 0 || slot >= LAYER_COUNT) return;
    SceneLayer& layer = ps.layers[slot];
    // Sets the target alone; the slot travels while a background transition runs. y counts upward
    // from the resting line: 16 puts an ordinary character at 30 - 20 = 10.
    layer.target_x = position_x(x);
    layer.target_y = clamp32((is_event_picture(layer) ? 20 : 30) - static_cast<int64_t>(y) * 5 / 4);
}

void set_character_size(SceneState& ps, int slot, int width, int value) {
    if (slot < 0 || slot >= LAYER_COUNT) return;
    SceneLayer& layer = ps.layers[slot];
    const int32_t w = scale54(width);
    // A width of 0 has no aspect; it counts as one unit of height.
    const int64_t units = width != 0 ? static_cast<int64_t>(value) / width + 1 : 1;
    // Each unit is one screen height at this width, in the ratio 4 to 3. Width 640 with value 480
    // gives 1 unit, so 800 x 600; value 960 gives 960 / 640 + 1 = 2 units, so 800 x 1200.
    layer.target_width = w;
    layer.target_height = clamp32(units * (static_cast<int64_t>(w) * 3 / 4));
    // From now on the slot is drawn from its surfaces, at the old size until a transition carries
    // it to the new one.
    layer.scaled = 1;
    layer.move_done = 0;
}

// ---------------------------------------------------------------------------------------
// Background transition

void background_transition_step(SceneState& ps, ScriptWait& wait, bool fast_forward) {
    if (!ps.background_transition) return;
    BackgroundView& step = background_view(ps);
    // The end is handled one call after the last step, so that step is still drawn. With 30 steps
    // from 1, the counter goes 3, 5 ... 29, 30, and the next call ends the transition.
    if (step.current_step >= step.total_steps) {
        // The window rests at its target from here on, so the viewport surface is rebuilt to match
        // it.
        if (ps.viewport_move_set) {
            set_viewport(step, step.target_x, step.target_y, step.target_w, step.target_h);
            ps.viewport_move_set = 0;
            rebuild_viewport_surface(ps);
        }
        ps.background_transition = 0;
        wait.stepping = 1;
        // A fade started at the step in LR_M14 is still running, so the end of the transition is
        // not reported here.
        if (get_flag("LR_M14") != 0 && (ps.fade_in || ps.fade_out)) {
            ps.fading = 1;
        } else if (ps.pan_pending) {
            // Second phase of the pan: the new scene through the moving viewport, fading in
            // from a counter at the transition's total steps (whatever the fade's length).
            ps.fade_in = 1;
            ps.fade_out = 0;
            // The fade counter has 16 bits, so a longer transition is capped at the largest value
            // it can hold.
            ps.fade_counter = static_cast<int16_t>(step.total_steps > INT16_MAX ? INT16_MAX : step.total_steps);
            step.current_step = 1;
            ps.background_transition = 1;
            // With viewport_move_set on and pan_pending off, draw_background_step changes from the
            // old scene's copy to the moving window. The next end then takes the last branch and
            // reports the transition.
            ps.viewport_move_set = 1;
            ps.pan_pending = 0;
            wait.stepping = 0;
        } else {
            wait.finished |= FINISHED_TRANSITION;
        }
    } else {
        // The same step as fade_step_size: 2 normally, 4 with auto speed 0 and 8 with auto speed 2
        // while fast forwarding.
        const int ff = fast_forward ? option_settings.auto_speed + 1 : 0;
        int next = step.current_step + 2 + 2 * ff;
        // Stopping exactly at the total makes the interpolation end on the target and not past it.
        if (next > step.total_steps) next = step.total_steps;
        step.current_step = next;
        const int m14 = get_flag("LR_M14");
        // LR_M14 holds the step at which a fade begins. The counter moves by 2 in normal play, so
        // a range of two steps catches odd and even values: with 10, step 9 leaves 1 and starts
        // it.
        if (m14 - next >= 0 && m14 - next < 2) {
            if (get_flag("LF_M03")) {
                // A fade in starts with its counter at the full length, a fade out at 0.
                ps.fade_in = 1;
                ps.fade_out = 0;
                ps.fade_counter = ps.fade_length;
            } else {
                ps.fade_out = 1;
                ps.fade_in = 0;
                ps.fade_counter = 0;
            }
        }
    }
    ps.step_time = tick_clock();
}

// ---------------------------------------------------------------------------------------
// Draw steps

void draw_background_step(SceneState& ps) {
    // The cases are tried in order and the first that fits draws the whole background: pan, moving
    // window, picture movie, partial window, full screen.
    const BackgroundView& s = background_view(ps);
    const int cur = s.current_step, total = s.total_steps;
    const bool bg_quake = ps.quake.wait && ps.quake.shake_background;
    const int qx = bg_quake ? ps.quake.x_offset : 0, qy = bg_quake ? ps.quake.y_offset : 0;
    if (ps.pan_pending && ps.background_transition) {
        int x = lerp(s.view_x, s.target_x, cur, total), y = lerp(s.view_y, s.target_y, cur, total);
        // The window's position is negated: as the window moves right, the picture moves left.
        draw_surface_at(ps.viewport_surface, -x, -y);
        return;
    }
    if (ps.background_transition && ps.viewport_move_set) {
        int x = lerp(s.view_x, s.target_x, cur, total), y = lerp(s.view_y, s.target_y, cur, total);
        int w = lerp(s.view_w, s.target_w, cur, total), h = lerp(s.view_h, s.target_h, cur, total);
        // Read straight from the scene surface, because the window changes each frame and the
        // viewport surface holds just one fixed view.
        draw_surface_scaled(ps.scene_surface, x, y, w, h, 0, 0, 800, 600);
        return;
    }
    if (ps.picture_movie && ps.movie_picture.pictures) {
        show_movie_frame(ps);
        // Moves on one picture per call and starts over after frame 97.
        ps.movie_frame = static_cast<int16_t>((ps.movie_frame + 1) % 98);
        return;
    }
    if (!full_viewport(s)) {
        const EffectSlot* sway = nullptr;
        for (const EffectSlot& e : ps.effects) {
            if (e.active && e.kind == EFFECT_SWAY) sway = &e;
        }
        if (bg_quake) {
            // The source is drawn in by the amplitude on every side, so a shift up to that
            // amplitude stays inside the window. A window from 100 to 500 with amplitude 10 reads
            // 110 to 490.
            int ax = ps.quake.width, ay = ps.quake.vertical_amplitude;
            draw_surface_scaled(ps.scene_surface, s.view_x + ax + qx, s.view_y + ay + qy,
                                s.view_w - 2 * ax, s.view_h - 2 * ay, 0, 0, 800, 600);
        } else if (sway) {
            // The source is 15 pixels smaller each way, so a scroll of 0 to 15 does not leave the
            // window.
            draw_surface_scaled(ps.scene_surface, s.view_x + ps.scroll_x, s.view_y + ps.scroll_y,
                                s.view_w - 15, s.view_h - 15, 0, 0, 800, 600);
        } else if (ps.pan_pending) {
            draw_surface_at(ps.viewport_surface, -s.view_x, -s.view_y);
        } else {
            draw_surface_at(ps.viewport_surface, 0, 0);
        }
        return;
    }
    // A shaken or scrolled background leaves strips of the screen it does not cover; they
    // are drawn black, or the last frame's pixels would stay there as a seam.
    const int bx = ps.scroll_x + qx, by = ps.scroll_y + qy;
    const int bw = ps.scene_surface.width, bh = ps.scene_surface.height;
    // The rectangles are given as edges. With a scene 800 wide, bx = 6 blackens columns 0 to 5 and
    // bx = -6 columns 794 to 799; a wider scene may still cover the right side.
    if (bx > 0) fill_screen_rect(0, 0, bx, 600, 0xFF000000u);
    if (bx + bw < 800) fill_screen_rect(bx + bw, 0, 800, 600, 0xFF000000u);
    if (by > 0) fill_screen_rect(0, 0, 800, by, 0xFF000000u);
    if (by + bh < 600) fill_screen_rect(0, by + bh, 800, 600, 0xFF000000u);
    draw_surface_at(ps.scene_surface, bx, by);
}

void draw_layer_step(SceneState& ps) {
    draw_back_particles(ps);
    // One clock reading serves all slots, so characters shown at the same tick blink together.
    const uint32_t now = tick_clock();
    for (int i = 0; i < LAYER_COUNT; ++i) {
        // layer_order lists slots from back to front, since later ones are drawn over earlier
        // ones. Entries outside the table are skipped.
        int slot = ps.layer_order[i];
        if (slot < 0 || slot >= LAYER_COUNT) continue;
        SceneLayer& layer = ps.layers[slot];
        if (!layer.visible) continue;
        blink(layer, now);
        if (!layer.picture.pictures) continue;
        // While a transition runs the slots follow their targets, and the sway and quake offsets
        // are not applied to them.
        if (!ps.background_transition)
            draw_slot_still(ps, layer, offsets_of(ps, slot));
        else
            draw_slot_moving(ps, layer);
    }
}

void build_scene_snapshot(SceneState& ps, Surface* out, bool with_cover) {
    // A surface that already has the right format is reused. If a new one cannot be made, the
    // function returns without drawing.
    if (out->width != 800 || out->height != 600 || out->bits != 32) {
        if (!out->Create(800, 600, 32)) return;
    }
    out->SetClip(nullptr);
    out->FillRect(0, 0, 800, 600, 0xFF000000);
    const BackgroundView& s = background_view(ps);
    // The scene at rest: the quake, the sway and the steps of a running transition are left out.
    if (full_viewport(s))
        out->Blit(0, 0, &ps.scene_surface, 0, 0, 800, 600);
    else
        out->Blit(0, 0, &ps.viewport_surface, 0, 0, 800, 600);
    for (int i = 0; i < LAYER_COUNT; ++i) {
        int slot = ps.layer_order[i];
        if (slot < 0 || slot >= LAYER_COUNT) continue;
        const SceneLayer& layer = ps.layers[slot];
        if (!layer.visible || !layer.picture.pictures) continue;
        // Unscaled characters are taken from picture 0, whatever frame the blink has reached.
        // Scaled ones below use the current frame.
        if (!layer.scaled) {
            if (three_part(layer)) {
                for (int f = 1; f <= 3; ++f) {
                    if (const Picture* p = picture_of(layer.picture, f))
                        p->Draw(out, layer.x, layer.y);
                }
            } else if (const Picture* p = picture_of(layer.picture, 0)) {
                if (ps.tint_active)
                    p->DrawTinted(out, layer.x, layer.y, ps.tint_colour);
                else
                    p->Draw(out, layer.x, layer.y);
            }
            continue;
        }
        need_layer_surfaces(layer);
        const Picture* p0 = picture_of(layer.picture, 0);
        int first = three_part(layer) ? 1 : layer.frame, last = three_part(layer) ? 3 : first;
        for (int f = first; f <= last && f >= 0 && f <= 4; ++f) {
            const Surface& sf = layer.surfaces[f];
            const Picture* p = picture_of(layer.picture, f);
            if (!sf.pixels || !p || !p0) continue;
            // The same geometry as draw_scaled_surface, drawn into out instead of the screen. A
            // change to one has to be made in the other, or the still will not line up with the
            // live scene.
            const int H0 = (p0->height / 601 + 1) * 600;
            out->StretchBlit(
                layer.x + layer.x_correction + p->x_offset,
                layer.y + clamp32(static_cast<int64_t>(layer.display_width) * p->y_offset / 800),
                clamp32(static_cast<int64_t>(sf.width) * layer.display_width / 800),
                clamp32(static_cast<int64_t>(sf.height) * layer.display_height / H0), &sf, 0, 0,
                sf.width, sf.height);
        }
    }
    // The filter lies over background and characters alike, so it comes after both. The opaque
    // cover goes last and hides everything under it, so callers that want the scene itself pass
    // with_cover as false.
    if (ps.overlay_a) out->BlitAlpha(0, 0, &ps.filter_surface, 0, 0, 800, 600);
    if (with_cover && ps.overlay_b) out->Blit(0, 0, &ps.fade_surface, 0, 0, 800, 600);
}
