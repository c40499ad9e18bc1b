# The message-window and play-screen interface sets: frames, fills, the special name,
# cursors, the row marker, the choice bar, the auto/skip icon, the clock digits and the two
# plain screens.
import math

from art_common import (AMBER, AMBER2, AMBER3, CJK, ICE, LATIN, NIGHT0, NIGHT1, NIGHT2, SNOW,
                        PictureSet, Svg, circle, path, poly, rect, snowflake, text)

BAND = 6      # thickness of an edge piece; the corners carry the same band on two sides
CORNER = 24   # corner pieces are CORNER x CORNER

# Frame styles: 0 plain (silver ice), 1 VAMERE (lamp amber), 2 DORMEK (steel blue).
STYLES = {
    '': ('#5d7aa8', '#e9f1ff'),
    '_red': ('#a5472c', '#ffc98a'),
    '_blue': ('#2f5e9e', '#a8d2ff'),
}


def band_colours(dark, light):
    """Colour and opacity of band rows 0 (outside) ... BAND - 1 (inside)."""
    return [('#050a1c', 0.9), (dark, 1), (light, 1), (dark, 1), (None, 0), (light, 0.4)]


def corner_svg(dark, light, flip_x, flip_y):
    s = Svg(CORNER, CORNER)
    g = []
    for p, (c, a) in enumerate(band_colours(dark, light)):
        if c is None:
            continue
        extra = 'fill-opacity="%g"' % a
        g.append(rect(p, p, CORNER - p, 1, c, extra))
        g.append(rect(p, p + 1, 1, CORNER - p - 1, c, extra))
    # The ornament sits inside the band's angle: a small ice diamond with a bright core.
    cx = cy = 13.5
    g.append(poly([(cx, cy - 5.5), (cx + 5.5, cy), (cx, cy + 5.5), (cx - 5.5, cy)], '#050a1c',
                  'fill-opacity="0.7"'))
    g.append(poly([(cx, cy - 4), (cx + 4, cy), (cx, cy + 4), (cx - 4, cy)], dark))
    g.append(poly([(cx, cy - 2.5), (cx + 2.5, cy), (cx, cy + 2.5), (cx - 2.5, cy)], light))
    tr = []
    if flip_x:
        tr.append('translate(%d,0) scale(-1,1)' % CORNER)
    if flip_y:
        tr.append('translate(0,%d) scale(1,-1)' % CORNER)
    s.add('<g shape-rendering="crispEdges" transform="%s">%s</g>' % (' '.join(tr), ''.join(g)))
    return s


def edge_svg(dark, light, side):
    """side: 0 left, 1 top, 2 right, 3 bottom; full length 600 or 800."""
    vertical = side in (0, 2)
    w, h = (BAND, 600) if vertical else (800, BAND)
    s = Svg(w, h)
    g = []
    for p, (c, a) in enumerate(band_colours(dark, light)):
        if c is None:
            continue
        q = p if side in (0, 1) else BAND - 1 - p
        extra = 'fill-opacity="%g"' % a
        g.append(rect(q, 0, 1, h, c, extra) if vertical else rect(0, q, w, 1, c, extra))
    s.add('<g shape-rendering="crispEdges">%s</g>' % ''.join(g))
    return s


def fill_svg(opacity):
    s = Svg(800, 600)
    grad = s.lingrad([(0, '#0b1738'), (0.55, '#11224c'), (1, '#1a3262')])
    s.add(rect(0, 0, 800, 600, grad, 'fill-opacity="%g"' % opacity))
    # A faint frost sheen from the upper left keeps large boxes from looking flat.
    sheen = s.radgrad([(0, '#9cc4ef', 0.10), (1, '#9cc4ef', 0)], cx=0.2, cy=0.1, r=0.9)
    s.add(rect(0, 0, 800, 600, sheen, 'fill-opacity="%g"' % opacity))
    return s


def frames():
    for suffix, (dark, light) in STYLES.items():
        a = PictureSet('interface/mes/frame_angle' + suffix,
                       'Corners of the framed text boxes, style %s: 0 top-left, 1 bottom-left,\n'
                       '2 top-right, 3 bottom-right; %d x %d, the band of the edge pieces runs '
                       'along their outer sides.' % (suffix or 'plain', CORNER, CORNER))
        for i, (fx, fy) in enumerate(((0, 0), (0, 1), (1, 0), (1, 1))):
            a.picture('%d.svg' % i, corner_svg(dark, light, fx, fy))
        a.write()
        e = PictureSet('interface/mes/frame_scale' + suffix,
                       'Edges of the framed text boxes, cut to length when drawn: 0 left and 2 '
                       'right (%d x 600),\n1 top and 3 bottom (800 x %d).' % (BAND, BAND) +
                       ('\nPictures 4-7 are the screen-sized fills behind every box, for the '
                        'window opacity\noptions 25, 50, 75 and 100 %.' if not suffix else ''))
        for i in range(4):
            e.picture('%d.svg' % i, edge_svg(dark, light, i))
        if not suffix:
            for k, op in enumerate((0.25, 0.5, 0.75, 1.0)):
                e.picture('fill%d.svg' % (k + 4), fill_svg(op), note='%d %%' % (op * 100))
        e.write()


# The special name: five invented frost runes, the second character the full-width space.
RUNES = {
    'a': 'M12 2V22M12 8L5 3M12 8L19 3M12 15L6 11M12 15L18 11',
    'c': 'M12 4A8 8 0 1 1 11.9 4M3 12H21M12 9V15',
    'd': 'M5 3V21M19 3V21M5 7L19 12L5 17',
    'e': 'M12 3L21 18H3ZM12 21.5V21.6',
    'f': 'M12 2V22M4 10H20M4 10V6M20 10V14M8 18L16 18',
}
SPECIAL = ['a', None, 'c', 'd', 'e', 'f', 'd']


def special_svg(count, shadow):
    s = Svg(28 * count, 28)
    for i, r in enumerate(SPECIAL[:count]):
        if r is None:
            continue
        x = 28 * i + 2
        if shadow:
            s.add(path(RUNES[r], 'none', 'transform="translate(%d,2)" stroke="#000000" '
                       'stroke-width="3" stroke-linecap="round" stroke-linejoin="round"' % x))
        else:
            s.add(path(RUNES[r], 'none', 'transform="translate(%d,2)" stroke="%s" '
                       'stroke-opacity="0.55" stroke-width="4" stroke-linecap="round" '
                       'stroke-linejoin="round"' % (x, ICE)))
            s.add(path(RUNES[r], 'none', 'transform="translate(%d,2)" stroke="%s" '
                       'stroke-width="2.2" stroke-linecap="round" stroke-linejoin="round"' %
                       (x, SNOW)))
    return s


def special():
    p = PictureSet('interface/mes/special',
                   'The special name, drawn from pictures because the fonts keep no glyph for '
                   'its codes:\n0-6 its first 1-7 characters (28 pixels a character), 7-13 the '
                   'same in black as their shadows.')
    for k in range(1, 8):
        p.picture('name%d.svg' % k, special_svg(k, False))
    for k in range(1, 8):
        p.picture('shadow%d.svg' % k, special_svg(k, True))
    p.write()


# Click-wait cursor: three coloured parts, frames 0-11 each. Every part runs the same life:
# 0-4 it grows in, 5-9 it shines (a glint turns round it), 10-11 it fades.
CURSOR_PARTS = {'curr': AMBER, 'curg': '#e6fff4', 'curb': ICE}


def cursor_svg(colour, f):
    s = Svg(16, 18)
    if f <= 4:
        k, a, glint = 0.45 + 0.55 * f / 4, 0.5 + 0.5 * f / 4, None
    elif f <= 9:
        k, a, glint = 1.0, 1.0, (f - 5) / 5.0
    else:
        k, a, glint = (0.8 if f == 10 else 0.6), (0.6 if f == 10 else 0.35), None
    cx, cy = 8, 9
    rx, ry = 5.5 * k, 7.5 * k
    s.add(poly([(cx, cy - ry - 1), (cx + rx + 1, cy), (cx, cy + ry + 1), (cx - rx - 1, cy)],
               '#050a1c', 'fill-opacity="%.2f"' % (0.55 * a)))
    s.add(poly([(cx, cy - ry), (cx + rx, cy), (cx, cy + ry), (cx - rx, cy)], colour,
               'fill-opacity="%.2f"' % a))
    s.add(poly([(cx, cy - ry * 0.55), (cx + rx * 0.45, cy), (cx, cy + ry * 0.1)], '#ffffff',
               'fill-opacity="%.2f"' % (0.8 * a)))
    if glint is not None:
        ang = glint * 2 * math.pi
        gx, gy = cx + math.cos(ang) * rx * 0.9, cy + math.sin(ang) * ry * 0.9
        s.add(circle(gx, gy, 1.6, '#ffffff', 'fill-opacity="0.95"'))
    return s


def cursors():
    for name, colour in CURSOR_PARTS.items():
        p = PictureSet('interface/mes/' + name,
                       'One coloured part of the click-wait cursor, frames 0-11: 0-4 growing, '
                       '5-9 shining,\n10-11 fading. 16 x 18, offset so that the part stands '
                       'above and right of its point.')
        for f in range(12):
            p.picture('%02d.svg' % f, cursor_svg(colour, f), x=0, y=-16)
        p.write()


def three_circle_svg(f):
    s = Svg(14, 14)
    base = f * 2 * math.pi / 24
    for k in range(3):
        a = base + k * 2 * math.pi / 3
        x, y = 7 + 4 * math.cos(a), 7 + 4 * math.sin(a)
        s.add(circle(x, y, 2.6, '#050a1c', 'fill-opacity="0.5"'))
        s.add(circle(x, y, 2.1, AMBER3 if k == 0 else SNOW))
    return s


def row_marker():
    p = PictureSet('interface/mes/3circle',
                   'Row marker beside the highlighted row of menus and choices: 24 frames of '
                   'three beads\nturning once round their centre (14 x 14, centred on the '
                   'drawing position).')
    for f in range(24):
        p.picture('%02d.svg' % f, three_circle_svg(f), x=-7, y=-7)
    p.write()


def sel_bar_alpha():
    s = Svg(260, 32)
    g = s.lingrad([(0, AMBER2, 0), (0.18, AMBER2, 0.55), (0.5, AMBER, 0.7), (0.82, AMBER2, 0.55),
                   (1, AMBER2, 0)], 0, 0, 1, 0)
    s.add(rect(0, 1, 260, 30, g))
    edge = s.lingrad([(0, AMBER3, 0), (0.2, AMBER3, 0.9), (0.8, AMBER3, 0.9), (1, AMBER3, 0)],
                     0, 0, 1, 0)
    s.add(rect(0, 0, 260, 1, edge))
    s.add(rect(0, 31, 260, 1, edge))
    return s


def sel_bar():
    # The bar is copied opaque into the bar surface and stretched from there, so it carries no
    # transparency: its ends fade into the window's own night blue instead.
    s = Svg(260, 40)
    s.add(rect(0, 0, 260, 40, '#132449'))
    g = s.lingrad([(0, AMBER2, 0), (0.22, AMBER2, 0.75), (0.5, AMBER, 0.9), (0.78, AMBER2, 0.75),
                   (1, AMBER2, 0)], 0, 0, 1, 0)
    s.add(rect(0, 3, 260, 34, g))
    v = s.lingrad([(0, '#ffffff', 0.3), (0.45, '#ffffff', 0), (1, '#000000', 0.25)])
    s.add(rect(0, 3, 260, 34, v))
    edge = s.lingrad([(0, AMBER3, 0), (0.25, AMBER3, 0.9), (0.75, AMBER3, 0.9), (1, AMBER3, 0)],
                     0, 0, 1, 0)
    s.add(rect(0, 2, 260, 1, edge))
    s.add(rect(0, 37, 260, 1, edge))
    p = PictureSet('interface/mes/sel_bar',
                   'The highlight bar of choices, keywords and menu rows (260 x 40, opaque): '
                   'copied into the\nbar surface and stretched to the row. 1: the option '
                   "menu's bar (260 x 32, alpha), drawn at\n(0, 4) into a clear bar surface and "
                   'stretched through its alpha.')
    p.picture('bar.svg', s, kind='opaque')
    p.picture('bar_alpha.svg', sel_bar_alpha())
    p.write()


def auto_icon_svg(label, anim, phase):
    s = Svg(112, 30)
    bg = s.lingrad([(0, NIGHT2, 0.92), (1, NIGHT0, 0.92)])
    s.add(rect(0.5, 0.5, 111, 29, bg, 'stroke="#8da6cf" stroke-width="1" rx="3"'))
    s.add(text(36, 21, label, 17, SNOW, CJK))
    if anim == 'skip':
        for k in range(3):
            lit = k == phase
            x = 70 + 11 * k
            s.add(poly([(x, 9), (x + 9, 15), (x, 21)], AMBER if lit else '#7f93b8'))
    elif anim == 'auto':
        for k in range(3):
            lit = k <= phase
            s.add(circle(76 + 10 * k, 15, 3.2 if lit else 2.4, AMBER if lit else '#7f93b8'))
    else:
        s.add(rect(78, 9, 12, 12, '#7f93b8'))
    return s


def auto_icon():
    p = PictureSet('interface/game/auto_icon',
                   'Auto and skip icon at (20, 20): 0-2 skip mode (the lit arrow runs), 3-5 '
                   'auto mode (the dots fill),\n6 spare, 7 the icon of a mode just switched off, '
                   'faded out. 112 x 30.')
    for k in range(3):
        p.picture('skip%d.svg' % k, auto_icon_svg('快進', 'skip', k))
    for k in range(3):
        p.picture('auto%d.svg' % k, auto_icon_svg('自動', 'auto', k))
    off = auto_icon_svg('停止', 'off', 0)
    p.picture('off.svg', off, note='spare')
    p.picture('off.svg', None)
    p.write()


def digit_svg(ch, w=20):
    s = Svg(w, 26)
    for dx, dy, c, op in ((1.5, 1.5, '#000000', 0.6), (0, 0, SNOW, 1)):
        s.add(text(w / 2 + dx, 22 + dy, ch, 27, c, LATIN, extra='font-weight="bold" '
                   'fill-opacity="%g"' % op))
    return s


def colon_svg():
    s = Svg(10, 26)
    for dy in (8, 18):
        s.add(circle(5.8, dy + 1.5, 2.4, '#000000', 'fill-opacity="0.6"'))
        s.add(circle(5, dy, 2.4, AMBER))
    return s


def mark_svg(label):
    s = Svg(40, 20)
    s.add(rect(0.5, 0.5, 39, 19, NIGHT0, 'fill-opacity="0.5" rx="4" stroke="%s" '
               'stroke-width="1"' % AMBER2))
    s.add(text(20, 15.5, label, 15, AMBER3, CJK))
    return s


def time_num():
    p = PictureSet('interface/game/time_num',
                   'Clock digits: 0-9 the digits (20 x 26), 10 a dash (spare), 11 the colon '
                   '(10 x 26),\n12 the mark of hours 1-12, 13 the mark of hour 0 and 13-23 '
                   '(40 x 20).')
    for d in range(10):
        p.picture('d%d.svg' % d, digit_svg(str(d)))
    p.picture('dash.svg', digit_svg('-'))
    p.picture('colon.svg', colon_svg())
    p.picture('am.svg', mark_svg('上午'))
    p.picture('pm.svg', mark_svg('下午'))
    p.write()


def plain_screens():
    for name, colour in (('bg_white', '#ffffff'), ('bg_black', '#000000')):
        s = Svg(800, 600)
        s.add(rect(0, 0, 800, 600, colour))
        p = PictureSet('interface/bg/' + name, 'A plain %s screen, 800 x 600.' % name[3:])
        p.picture('0.svg', s, kind='opaque')
        p.write()


def build():
    frames()
    special()
    cursors()
    row_marker()
    sel_bar()
    auto_icon()
    time_num()
    plain_screens()
