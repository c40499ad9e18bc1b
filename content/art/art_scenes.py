# Backgrounds, event pictures and character sets.
import art_backgrounds
import art_events
from art_events import fig
from art_chars import CAST, EXPRESSIONS, figure
from art_common import (AMBER, AMBER3, CJK, NIGHT1, SNOW, SNOW2, WOOD0, WOOD1, WOOD2, WOOD3,
                        PictureSet, Svg, circle, ellipse, line, path, poly, rect, seeded,
                        snowflake, text)
from art_places import (clock_face, falling_snow, forest, ground, lamp_glow, lodge, moon,
                        mountains, planks, room_box, sky, stars, vignette, window)
from art_title import title_bg


def town_view(night):
    """City rooftops under snow, seen from the studio's window."""
    def view(s):
        rng = seeded('town%d' % night)
        sky(s, 'night' if night else 'grey')
        if night:
            stars(s, rng, 40, 200)
        for layer, (base, hmin, hmax, col) in enumerate(((330, 60, 140, '#5a6684'),
                                                        (360, 40, 110, '#3d4866'))):
            if night:
                col = ('#1a2444', '#111a34')[layer]
            x = 60
            while x < 760:
                w = rng.uniform(40, 80)
                h = rng.uniform(hmin, hmax)
                s.add(rect(x, base - h, w, h + 200, col))
                s.add(poly([(x - 4, base - h), (x + w / 2, base - h - 24), (x + w + 4, base - h)],
                           SNOW2 if not night else '#8e9cc0'))
                for wy in range(int(base - h + 14), int(base), 22):
                    for wx in range(int(x + 8), int(x + w - 10), 16):
                        if rng.random() < (0.35 if night else 0.15):
                            s.add(rect(wx, wy, 7, 10, AMBER if night else '#e8eef6',
                                       'fill-opacity="0.85"'))
                x += w + rng.uniform(2, 12)
        falling_snow(s, rng, 60, 0.8, 2.2)
    return view


def studio(night):
    s = Svg(800, 600)
    wall = '#2a2740' if night else '#c9b89c'
    wall2 = '#221f36' if night else '#b3a184'
    room_box(s, wall, '#3a2a22' if night else WOOD2, wall2, wall2, '#1c1a2c' if night else '#a8977c',
             120, 90, 680, 430)
    planks(s, 430, 600, WOOD0, 10, 120, 680)
    window(s, 170, 130, 250, 200, town_view(night), frame=WOOD1 if not night else '#3a2a22',
           panes=(2, 2))
    # Slanted attic beam and shelves.
    s.add(poly([(0, 0), (800, 0), (800, 40), (0, 70)], '#1a1626' if night else '#8c7a60'))
    s.add(rect(470, 140, 180, 10, WOOD1))
    s.add(rect(470, 210, 180, 10, WOOD1))
    rng = seeded('books%d' % night)
    for shelf_y in (140, 210):
        x = 474
        while x < 640:
            w = rng.uniform(8, 16)
            h = rng.uniform(34, 56)
            col = rng.choice(('#7a2b2b', '#2b4a6a', '#4a6a3a', '#a07a3a', '#5a4a6a', '#c9b89c'))
            s.add(rect(x, shelf_y - h, w, h, col, 'fill-opacity="%g"' % (0.55 if night else 1)))
            x += w + 1
    # Easel with a canvas of the mountain.
    s.add(line(560, 300, 520, 520, WOOD0, 7))
    s.add(line(610, 300, 650, 520, WOOD0, 7))
    s.add(line(585, 280, 585, 540, WOOD0, 6))
    s.add(rect(510, 250, 150, 120, '#f4efe4' if not night else '#8d8aa0'))
    s.add(poly([(520, 350), (570, 280), (600, 320), (630, 290), (650, 350)], '#8da3c4'
               if not night else '#4a5a7a'))
    s.add(poly([(560, 294), (570, 280), (580, 294)], SNOW))
    s.add(rect(505, 368, 160, 8, WOOD1))
    # Desk with papers and a lamp.
    s.add(rect(150, 420, 300, 16, WOOD1))
    s.add(rect(160, 436, 12, 130, WOOD0))
    s.add(rect(428, 436, 12, 130, WOOD0))
    s.add(poly([(200, 420), (290, 408), (320, 418), (230, 430)], '#f1ead8'))
    s.add(poly([(300, 421), (372, 412), (386, 419), (312, 427)], '#e7dcc4'))
    s.add(line(400, 420, 410, 340, '#2a2a30', 4))
    s.add(poly([(392, 346), (430, 336), (424, 318), (398, 322)], '#3a3a44'))
    if night:
        lamp_glow(s, 412, 360, 220, AMBER, 0.55)
        s.add(ellipse(380, 420, 70, 10, AMBER3, 'fill-opacity="0.5"'))
        s.add(rect(0, 0, 800, 600, '#0a0f26', 'fill-opacity="0.25"'))
        vignette(s, 0.6)
    else:
        lamp_glow(s, 295, 230, 300, '#ffffff', 0.18)
        vignette(s, 0.25)
    return s


def cabin(night):
    s = Svg(800, 600)
    rng = seeded('cabin%d' % night)

    def outside(s2):
        if night:
            sky(s2, 'night')
            falling_snow(s2, rng, 90, 0.8, 2.6, (0.4, 0.9))
            forest(s2, rng, 'night', 360, 22, 60, 150, dark='#0c1430')
            for _ in range(18):
                s2.add(circle(rng.uniform(80, 720), rng.uniform(300, 335), 1.6, AMBER3,
                              'fill-opacity="0.8"'))
        else:
            sky(s2, 'grey')
            mountains(s2, rng, 'grey', 420, [(400, 150, 0.8), (700, 200, 0.7)],
                      [(200, 300, 0.6)])
            forest(s2, rng, 'grey', 350, 24, 50, 150)
            s2.add(rect(0, 80, 800, 60, '#ffffff', 'fill-opacity="0.35"'))
    body = '#2a2e3e' if night else '#6a7488'
    s.add(rect(0, 0, 800, 600, body))
    window(s, 60, 70, 680, 270, outside, frame='#3a3f50' if not night else '#1e2230',
           panes=(3, 1), sill=False)
    s.add(rect(0, 0, 800, 40, '#22252f'))
    s.add(line(0, 58, 800, 58, '#9aa2b4', 6))  # hand rail
    for x in (120, 280, 520, 680):
        s.add(line(x, 58, x, 90, '#9aa2b4', 3))
        s.add(ellipse(x, 98, 10, 12, 'none', 'stroke="#9aa2b4" stroke-width="3"'))
    # Benches facing each other.
    seat = '#8a2f2a' if not night else '#5a1f1e'
    s.add(rect(0, 380, 800, 220, '#3a3e4c' if not night else '#1c1f2a'))
    s.add(rect(30, 400, 320, 70, seat, 'rx="10"'))
    s.add(rect(450, 400, 320, 70, seat, 'rx="10"'))
    s.add(rect(30, 470, 320, 26, '#2a2c36'))
    s.add(rect(450, 470, 320, 26, '#2a2c36'))
    s.add(rect(0, 540, 800, 60, '#24262e'))
    if night:
        s.add(rect(330, 12, 140, 16, AMBER3, 'rx="6"'))
        lamp_glow(s, 400, 30, 420, AMBER, 0.35)
        vignette(s, 0.5)
    else:
        vignette(s, 0.3)
    return s


def whiteout():
    s = Svg(800, 600)
    s.add(rect(0, 0, 800, 600, s.lingrad([(0, '#eef2f8'), (0.5, '#f8fafd'), (1, '#e6ecf4')])))
    rng = seeded('whiteout')
    for _ in range(40):
        x, y = rng.uniform(-100, 800), rng.uniform(0, 600)
        s.add(path('M%.1f %.1f q120 40 260 30' % (x, y), 'none',
                   'stroke="#c9d4e4" stroke-opacity="%.2f" stroke-width="%.1f" '
                   'stroke-linecap="round"' % (rng.uniform(0.15, 0.4), rng.uniform(2, 8))))
    s.add(rect(0, 0, 800, 600, s.radgrad([(0.4, '#ffffff', 0), (1, '#b9c6da', 0.5)], r=0.8)))
    return s


BACKGROUNDS = {
    'bg_00': (whiteout, '全白（雪盲）'),
    'bg_c02a': (lambda: studio(False), 'VAMERE的畫室（城裡）．白天'),
    'bg_c02n': (lambda: studio(True), 'VAMERE的畫室．夜'),
    'bg_99': (lambda: title_bg(0), '標題畫面的背景'),
    'bg_b05a1': (lambda: cabin(False), '纜車車廂．白天'),
    'bg_b05n1': (lambda: cabin(True), '纜車車廂．夜．有燈'),
}


# --- Event pictures -----------------------------------------------------------------------

def ev_invitation():
    s = Svg(800, 600)
    s.add(rect(0, 0, 800, 600, WOOD1))
    for y in range(0, 600, 46):
        s.add(line(0, y, 800, y + 8, WOOD0, 2, 'stroke-opacity="0.5"'))
    lamp_glow(s, 560, 160, 520, AMBER, 0.45)
    # The letter, slightly turned, with the lodge's crest.
    s.add('<g transform="rotate(-6 400 300)">')
    s.add(rect(210, 70, 380, 470, '#000000', 'fill-opacity="0.35" transform="translate(8,10)"'))
    s.add(rect(210, 70, 380, 470, '#f6efdf'))
    s.add(circle(400, 130, 30, 'none', 'stroke="#7a2b2b" stroke-width="3"'))
    s.add(clock_face(400, 130, 22))
    s.add(text(400, 200, '霜鐘館', 30, '#3a2416'))
    s.add(text(400, 236, '百年紀念畫冊　委託函', 20, '#5a3a22'))
    lines = ['VAMERE小姐：', '　本館將於明年春天迎來一百週年。', '　誠摯邀請您上山，以畫筆記下',
             '霜鐘館的四季與人們。', '　纜車十二月十一日午後開行，', '恭候大駕。']
    for i, t in enumerate(lines):
        s.add(text(240, 290 + i * 34, t, 19, '#2a1a10', CJK, 'start'))
    s.add(text(560, 512, '館主　GOSWIN', 20, '#2a1a10', CJK, 'end'))
    s.add('</g>')
    # Envelope with a wax seal and the charcoal stick beside it.
    s.add('<g transform="translate(40,50) rotate(10 640 470)">')
    s.add(rect(560, 400, 200, 130, '#e9dcc0', 'stroke="#b59c78" stroke-width="2"'))
    s.add(poly([(560, 400), (660, 470), (760, 400)], 'none', 'stroke="#b59c78" stroke-width="2"'))
    s.add(circle(660, 470, 16, '#8a2020'))
    s.add(snowflake(660, 470, 10, '#e8b0a0', 1.5))
    s.add('</g>')
    s.add(line(120, 500, 250, 440, '#1a1a1a', 10, 'stroke-linecap="round"'))
    vignette(s, 0.5)
    return s


def ev_cable_three():
    s = cabin(False)
    s.add(fig('za', '02', 'e', 40, 150, 0.9))
    s.add(fig('mr', '02', 'a', 250, 130, 0.95))
    s.add(fig('dk', '02', 'a', 500, 140, 0.95, flip=True))
    s.add(rect(0, 500, 800, 100, '#2a2c36'))
    vignette(s, 0.35)
    return s


def ev_first_view():
    s = Svg(800, 600)
    rng = seeded('firstview')
    sky(s, 'grey')
    s.add(rect(0, 0, 800, 600, s.radgrad([(0, '#ffffff', 0.45), (1, '#ffffff', 0)], 0.3, 0.25,
                                          0.6)))
    mountains(s, rng, 'grey', 360, [(90, 90, 0.9), (740, 110, 0.9)], [(420, 250, 0.55)])
    forest(s, rng, 'grey', 420, 34, 50, 130)
    ground(s, 'grey', 410)
    lodge(s, 420, 420, 1.15, 'grey')
    forest(s, rng, 'grey', 600, 10, 160, 260, -60, 200, '#2f3850')
    forest(s, rng, 'grey', 600, 8, 160, 240, 650, 860, '#2f3850')
    falling_snow(s, rng, 120, 1.0, 3.2)
    vignette(s, 0.4)
    return s


def ev_tower_window(figure_on_clock):
    s = Svg(800, 600)
    rng = seeded('tower%d' % figure_on_clock)
    sky(s, 'day' if not figure_on_clock else 'grey')
    mountains(s, rng, 'day', 420, [(650, 160, 0.8)], [(150, 300, 0.6)])
    # The tower close, its clock face large.
    s.add(rect(300, 60, 200, 600, '#6f5848'))
    s.add(poly([(280, 60), (400, -60), (520, 60)], '#4a3a3a'))
    s.add(poly([(280, 60), (400, -60), (520, 60), (500, 66), (400, -40), (300, 66)], SNOW))
    s.add(clock_face(400, 230, 80))
    s.add(rect(340, 360, 120, 160, '#120e18'))
    if figure_on_clock:
        # A dark figure leans on the dial's rim, too small to tell who it is.
        s.add(path('M470 300 C466 282 486 280 484 298 L492 350 L464 350 Z', '#0a0810'))
        s.add(circle(476, 280, 8, '#0a0810'))
        s.add(rect(0, 0, 800, 600, '#1a2030', 'fill-opacity="0.25"'))
    # The window of room 203 frames the view.
    s.add(rect(0, 0, 80, 600, WOOD1))
    s.add(rect(720, 0, 80, 600, WOOD1))
    s.add(rect(0, 0, 800, 40, WOOD1))
    s.add(rect(0, 520, 800, 80, WOOD1))
    s.add(rect(0, 420, 800, 12, WOOD1))
    s.add(rect(0, 512, 800, 10, SNOW2))
    for y in range(60, 520, 120):
        s.add(path('M80 %d Q120 %d 160 %d' % (y + 40, y + 20, y + 46), 'none',
                   'stroke="#ffffff" stroke-opacity="0.3" stroke-width="6"'))
    falling_snow(s, rng, 40, 0.8, 2.0)
    vignette(s, 0.35)
    return s


def ev_dormek_cable(view_of_two):
    s = cabin(False)
    if view_of_two:
        s.add(fig('mr', '02', 'c', 120, 130, 0.95))
        s.add(fig('za', '02', 'a', 400, 150, 0.9))
    else:
        s.add(fig('dk', '02', 'a', 200, 90, 1.1))
        # His paper cup of coffee steams in the cold cabin.
        s.add(rect(470, 470, 40, 54, '#efe6d2', 'stroke="#3a3a44" stroke-width="2"'))
        s.add(rect(470, 486, 40, 12, '#7a2b2b'))
        s.add(path('M482 466 C472 440 500 430 488 404', 'none',
                   'stroke="#ffffff" stroke-opacity="0.6" stroke-width="4"'))
    s.add(rect(0, 540, 800, 60, '#24262e'))
    vignette(s, 0.4)
    return s


EVENTS = {
    'ev_pr03a': (ev_invitation, 'GOSWIN的邀請函'),
    'ev_pr01a': (ev_cable_three, '纜車上的三人'),
    'ev_pr02a': (ev_first_view, '初見霜鐘館'),
    'ev_va01a': (lambda: ev_tower_window(False), '窗外的鐘樓'),
    'ev_va01b': (lambda: ev_tower_window(True), '窗外的鐘樓（另一幕）'),
    'ev_do01a': (lambda: ev_dormek_cable(False), '纜車上的調查員'),
    'ev_do01b': (lambda: ev_dormek_cable(True), '纜車上的調查員（VAMERE與EZA）'),
}


# --- Writers ------------------------------------------------------------------------------

# The character pictures the scenes show: every costume of every member of the cast.
CHARACTERS = [(code, costume) for code in CAST for costume in sorted(CAST[code]['costumes'])]
FIG_X, FIG_Y = 230, 50   # the figure box on the 800 x 570 canvas below the slot's y = 30


def build_backgrounds():
    # The places of the lodge and the mountain, one drawing per place in every light its
    # codes name; the pictures above are the places drawn only once.
    backgrounds = dict(BACKGROUNDS)
    for code in art_backgrounds.codes():
        backgrounds['bg_' + code.lower()] = (lambda c=code: art_backgrounds.make(c),
                                             art_backgrounds.note(code))
    for name, (make, note) in sorted(backgrounds.items()):
        p = PictureSet('interface/bg/' + name, 'Background %s: %s (800 x 600).' % (name, note))
        p.picture('0.svg', make(), kind='opaque')
        p.write()


# A set that shows the picture of another set names that set's SVG file (relative to its
# own folder) instead of holding a copy: interface/<a>/<b>/ -> interface/<folder>/<name>/.
SHARED = '../../%s/%s/0.svg'
SHARED_CHAR = '../../../%s/%s/0.svg'   # from interface/char/<a>/<b>/


def crop(svg, x, w):
    """The strip of an 800 x 600 picture from x, w wide, as a picture of its own."""
    s = Svg(w, 600)
    s.defs = list(svg.defs)
    s.body = ['<g transform="translate(%d,0)">' % -x] + svg.body + ['</g>']
    return s


def build_events():
    events = dict(EVENTS)
    events.update(art_events.EVENTS)
    for name, (make, note) in sorted(events.items()):
        svg = make()
        p = PictureSet('interface/char/ev/' + name,
                       'Event picture %s: %s. 800 x 600, shown on a character slot (drawn 20 '
                       'pixels down,\nso the offset lifts it back to the top of the screen).'
                       % (name, note))
        p.picture('0.svg', svg, x=0, y=-20)
        p.write()
        # The CG album's viewer shows the same picture from its own folder, at 0, 0.
        p = PictureSet('interface/ev/' + name,
                       'Event picture %s: %s, as the CG album shows it (800 x 600).' % (name, note))
        p.picture(SHARED % ('char/ev', name), None)
        p.write()
    # The dinner's long table: 0 the whole; 1-3 its left, middle and right thirds, which the
    # scene draws side by side, keyed on black, white and #DE8B69 (so the middle third
    # holds no pure white and the left none pure black).
    svg = art_events.dinner()
    p = PictureSet('interface/char/ev/ev_va06a1',
                   'Event picture ev_va06a1: 晚餐會（長桌的三段構圖）. 0 the whole 800 x 600;\n'
                   '1-3 the left, middle and right thirds of the long table, drawn side by side.')
    p.picture('0.svg', svg, x=0, y=-20)
    for k, (x, w, guard) in enumerate(((0, 267, '#ffffff'), (267, 266, '#000000'),
                                       (533, 267, None))):
        part = crop(svg, x, w)
        if guard:
            part.add(rect(0, 0, w, 600, guard, 'fill-opacity="0.03"'))
        p.picture('part%d.svg' % (k + 1), part, x=x, y=-20)
    p.write()
    p = PictureSet('interface/ev/ev_va06a1',
                   'Event picture ev_va06a1: 晚餐會（長桌的三段構圖）, as the CG album shows it.')
    p.picture(SHARED % ('char/ev', 'ev_va06a1'), None)
    p.write()


def build_items():
    """Item pictures, in both ways a scene can show them: as a background (BG_DSP) from
    interface/it/, and on a character slot (CHR_DSP) from interface/char/it/ with its five
    frames the same picture (a thing does not blink), lifted to the top of the screen."""
    for name, (make, note) in sorted(art_events.ITEMS.items()):
        svg = make()
        low = name.lower()
        p = PictureSet('interface/it/' + low, 'Item picture %s: %s (800 x 600).' % (name, note))
        p.picture('0.svg', svg, kind='opaque')
        p.write()
        p = PictureSet('interface/char/it/' + low,
                       'Item picture %s: %s, on a character slot (drawn at y = 30): five equal '
                       'frames,\nlifted back to the top of the screen. 800 x 600.' % (name, note))
        for _ in range(5):
            p.picture(SHARED_CHAR % ('it', low), None, x=0, y=-30)
        p.write()


def build_album_pages():
    """The postcards (shown in the good endings, so also in both forms a scene uses) and the
    plates of the hundred-year album, which only the CG album shows."""
    for name, (source, caption) in sorted(art_events.POSTCARDS.items()):
        svg = art_events.postcard_picture(source, caption)
        note = 'Postcard %s: %s' % (name.upper(), caption)
        p = PictureSet('interface/po/' + name, note + ' (800 x 600).')
        p.picture('0.svg', svg, kind='opaque')
        p.write()
        p = PictureSet('interface/ev/' + name, note + ', as the CG album shows it (800 x 600).')
        p.picture(SHARED % ('po', name), None)
        p.write()
        p = PictureSet('interface/char/po/' + name,
                       note + ', on a character slot: five equal frames lifted to the top.')
        for _ in range(5):
            p.picture(SHARED_CHAR % ('po', name), None, x=0, y=-30)
        p.write()
    # The hundred-year album's plates ORVN01 ... ORVN35 are drawn by art_extras.py.


def build_event_backgrounds():
    for n, (draw, note, letters) in sorted(art_events.EBG.items()):
        for letter in letters:
            name = 'ebg%02d%s' % (n, letter.lower())
            p = PictureSet('interface/eb/' + name,
                           'Event background %s: %s (%s) (800 x 600).' %
                           (name.upper(), note, {'A': '白天', 'B': '黃昏', 'C': '夜',
                                                 'D': '暴風雪', 'E': '特寫'}[letter]))
            p.picture('0.svg', art_events.event_background(n, letter), kind='opaque')
            p.write()


def build_characters():
    for code, costume in CHARACTERS:
        for expr in CAST[code].get('expressions', EXPRESSIONS):
            name = '%s%s%s' % (code, costume, expr)
            p = PictureSet('interface/char/%s/%s' % (code, name),
                           'Character picture %s: five frames on an 800-wide canvas drawn at the '
                           'slot position, y = 30.\n0 the picture, 1 and 2 the same, 3 eyes half '
                           'shut, 4 eyes shut (the blink). Box 340 x 520.' % name)
            for f, blink in (('open', 0), ('half', 1), ('shut', 2)):
                s = Svg(340, 520)
                s.add(figure(code, costume, expr, blink))
                p.files[f + '.svg'] = s.text()
            for frame, f in enumerate(('open', 'open', 'open', 'half', 'shut')):
                p.picture(f + '.svg', None, x=FIG_X, y=FIG_Y)
            p.write()


def build():
    build_backgrounds()
    build_events()
    build_items()
    build_event_backgrounds()
    build_album_pages()
    build_characters()


__all__ = ['build', 'figure', 'fig', 'CAST', 'AMBER', 'AMBER3', 'CJK', 'NIGHT1', 'WOOD3',
           'line', 'moon', 'stars', 'sky', 'mountains', 'lodge', 'forest', 'ground']
