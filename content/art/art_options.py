# The option menu's sets: the menu background, the menu page titles, the category icons
# (large and small), the slider pieces, the row marker and the arrows.
import math

from art_common import (AMBER, AMBER2, AMBER3, CJK, DUSK, EMBER, ICE, LATIN, NIGHT0, NIGHT1,
                        NIGHT2, NIGHT3, SNOW, SNOW2, SNOW3, PictureSet, Svg, circle, line, path,
                        poly, rect, seeded, snow_dots, snowflake, text)


def background():
    s = Svg(800, 600)
    s.add(rect(0, 0, 800, 600, s.lingrad([(0, NIGHT1), (0.6, NIGHT0), (1, '#04081a')])))
    # A soft lamp glow behind the icon ring, a cold one behind the boxes.
    s.add(rect(0, 0, 800, 600, s.radgrad([(0, AMBER2, 0.22), (1, AMBER2, 0)], 0.14, 0.38, 0.3)))
    s.add(rect(0, 0, 800, 600, s.radgrad([(0, ICE, 0.12), (1, ICE, 0)], 0.6, 0.4, 0.6)))
    rng = seeded('option_bg')
    s.add(snow_dots(rng, 800, 600, 140, 0.6, 2.2, SNOW, (0.15, 0.55)))
    for x, y, r in ((720, 520, 46), (640, 575, 22), (30, 560, 30), (770, 110, 18)):
        s.add(snowflake(x, y, r, SNOW3, 1.6, 'stroke-opacity="0.25"'))
    # The arc the icon ring turns on.
    s.add(path('M150 70 Q40 230 150 390', 'none', 'stroke="%s" stroke-width="1.5" '
               'stroke-opacity="0.35"' % ICE))
    s.add(line(40, 78, 760, 78, AMBER2, 1, 'stroke-opacity="0.45"'))
    return s


# Titles of the menu pages, in image order: 0 save, 1 load, 2 options, 3 the system menu,
# 4 quick load, 5 shortcut, 6 message log, 7 tips.
TITLES = [('SAVE', '儲存進度'), ('LOAD', '讀取進度'), ('OPTION', '系統設定'), ('MENU', '系統選單'),
          ('QUICK LOAD', '快速讀取'), ('SHORTCUT', '捷徑選單'), ('MESSAGE LOG', '訊息記錄'),
          ('TIPS', 'ＴＩＰＳ辭典')]
TITLE_W, TITLE_H = 520, 58
# The screens draw a title at (40, 20) or (75, 10) with a box from y 60 or 65 on, and the
# slot menus their clock from x 430: everything stands in the top 44 rows, and the longest
# title a slot menu shows (QUICK LOAD) ends before the clock. The Chinese name follows the
# capitals at once; their width comes from the advances of the bold serif's capitals (in
# em), so the two never run into each other.
TITLE_SIZE, TITLE_SPACING, TITLE_CJK_SIZE = 32, 2, 17
CAPITAL_ADVANCE = {
    'A': 0.776, 'B': 0.845, 'C': 0.796, 'D': 0.867, 'E': 0.762, 'F': 0.71, 'G': 0.854,
    'H': 0.945, 'I': 0.468, 'J': 0.473, 'K': 0.869, 'L': 0.703, 'M': 1.107, 'N': 0.914,
    'O': 0.871, 'P': 0.752, 'Q': 0.871, 'R': 0.831, 'S': 0.722, 'T': 0.744, 'U': 0.872,
    'V': 0.776, 'W': 1.123, 'X': 0.776, 'Y': 0.714, 'Z': 0.73, ' ': 0.348}


def title_width(latin):
    return sum(CAPITAL_ADVANCE[c] * TITLE_SIZE + TITLE_SPACING for c in latin)


def title(latin, cjk):
    s = Svg(TITLE_W, TITLE_H)
    glow = s.blur(3)
    for dx, fill, extra in ((0, ICE, 'filter="%s" fill-opacity="0.7"' % glow),
                            (2, '#000000', 'fill-opacity="0.6"'), (0, SNOW, '')):
        s.add(text(4 + dx, 34 + dx, latin, TITLE_SIZE, fill, LATIN, 'start',
                   extra + ' font-weight="bold" letter-spacing="%d"' % TITLE_SPACING))
    cjk_x = 4 + title_width(latin) + 8
    s.add(text(cjk_x + 2, 36, cjk, TITLE_CJK_SIZE, '#000000', CJK, 'start', 'fill-opacity="0.6"'))
    s.add(text(cjk_x, 34, cjk, TITLE_CJK_SIZE, AMBER3, CJK, 'start'))
    end = cjk_x + TITLE_CJK_SIZE * len(cjk)
    s.add(line(4, 41, end, 41, AMBER, 1.5, 'stroke-opacity="0.8"'))
    return s


assert 75 + 4 + title_width('QUICK LOAD') + 8 + TITLE_CJK_SIZE * 4 < 430


# ---------------------------------------------------------------------------------------
# Category icons: one medallion per picture, drawn on a 100 x 100 plane and scaled to the
# large (76) and small (32) sets. Strokes are thick so that the small icons still read.

W = 'stroke="%s" stroke-width="%g" stroke-linecap="round" stroke-linejoin="round"'


def stroke(colour, width=6):
    return W % (colour, width)


def medallion(ring):
    return (circle(50, 50, 47, NIGHT0, 'fill-opacity="0.9"') +
            circle(50, 50, 44, 'url(#med)', '') +
            circle(50, 50, 44, 'none', 'stroke="%s" stroke-width="5"' % ring))


def level_pips(n, total=4, y=80):
    """n of total pips lit in a row: how far a setting is turned up."""
    out = []
    x0 = 50 - (total - 1) * 9
    for i in range(total):
        lit = i < n
        out.append(rect(x0 + 18 * i - 6, y - 5, 12, 10, AMBER if lit else NIGHT3,
                        'rx="2" stroke="%s" stroke-width="1.5"' % (AMBER3 if lit else SNOW3)))
    return ''.join(out)


def chevrons(n, y=50, colour=AMBER):
    out = []
    x0 = 50 - (n - 1) * 7 - 5
    for i in range(n):
        x = x0 + 14 * i
        out.append(path('M%g %g L%g %g L%g %g' % (x, y - 11, x + 10, y, x, y + 11), 'none',
                        stroke(colour, 6)))
    return ''.join(out)


def window_shape(fill_opacity):
    return (rect(24, 30, 52, 38, SNOW, 'fill-opacity="%g" rx="3"' % fill_opacity) +
            rect(24, 30, 52, 38, 'none', 'rx="3" ' + stroke(SNOW, 5)) +
            line(24, 40, 76, 40, SNOW, 4))


def icon_window_mode():
    # A screen with its corners pushed outward: full screen or the window.
    g = rect(22, 26, 56, 40, NIGHT2, 'rx="3" ' + stroke(SNOW, 5))
    g += rect(44, 66, 12, 8, SNOW) + rect(34, 74, 32, 5, SNOW, 'rx="2"')
    for sx, sy in ((1, 1), (-1, 1), (1, -1), (-1, -1)):
        cx, cy = 50 + sx * 17, 46 + sy * 11
        g += path('M%g %g L%g %g L%g %g' % (cx - sx * 9, cy, cx, cy, cx, cy - sy * 7), 'none',
                  stroke(AMBER, 5))
    return g


def icon_position():
    g = rect(34, 38, 32, 24, SNOW, 'fill-opacity="0.35" rx="2" ' + stroke(SNOW, 4))
    for a in (0, 90, 180, 270):
        g += ('<g transform="rotate(%d 50 50)">%s</g>' %
              (a, poly([(50, 12), (60, 25), (40, 25)], AMBER)))
    return g


def icon_opacity(v):
    # A window over a snowflake: the more opaque, the less of the flake shows through.
    g = snowflake(50, 49, 22, ICE, 5)
    g += rect(24, 30, 52, 36, '#dde7f5', 'fill-opacity="%g" rx="3"' % (0.25 * (v + 1)))
    g += rect(24, 30, 52, 36, 'none', 'rx="3" ' + stroke(SNOW, 4))
    return g + level_pips(v + 1, y=81)


def icon_volumes():
    g = poly([(22, 40), (34, 40), (50, 26), (50, 74), (34, 60), (22, 60)], SNOW)
    for r, o in ((8, 1), (15, 0.85), (22, 0.7)):
        g += path('M%g %g A%g %g 0 0 1 %g %g' % (56, 50 - r, r, r, 56, 50 + r), 'none',
                  stroke(AMBER, 5) + ' stroke-opacity="%g"' % o)
    return g


def icon_message_speed(v):
    # A page of text with the reveal running faster: one to four chevrons.
    g = rect(18, 22, 34, 44, SNOW2, 'rx="3"')
    for i, w in enumerate((24, 20, 24, 14)):
        g += rect(23, 30 + 9 * i, w, 4, NIGHT1, 'rx="1"')
    g += ('<g transform="translate(16,-6)">%s</g>' % chevrons(v + 1, 50 + 6, AMBER)
          if v < 3 else '<g transform="translate(16,-6)">%s</g>' % chevrons(4, 56, AMBER3))
    return g + level_pips(v + 1, y=82)


def icon_auto_speed(v):
    # A clock with its hand and one to four pips: how soon the page turns by itself.
    g = circle(50, 44, 25, NIGHT2, stroke(SNOW, 5))
    g += line(50, 44, 50, 26, SNOW, 5) + line(50, 44, 50 + 12, 44 + 8, AMBER, 5)
    g += path('M%g %g A27 27 0 0 1 %g %g' % (26, 28, 74, 28), 'none', stroke(AMBER, 4))
    g += poly([(74, 20), (80, 32), (68, 31)], AMBER)
    return g + level_pips(v + 1, y=82)


def choice_rows(marked):
    g = ''
    for i in range(3):
        y = 27 + 16 * i
        colour = AMBER if (marked and i == 1) else SNOW2
        g += rect(22, y, 44, 11, colour, 'rx="3"')
    return g


def icon_mark_read(v):
    g = choice_rows(v == 1)
    if v == 1:
        g += path('M62 66 L70 75 L84 56', 'none', stroke(AMBER3, 6))
    else:
        g += line(64, 58, 82, 76, SNOW3, 5) + line(82, 58, 64, 76, SNOW3, 5)
    return g


def icon_skip(v):
    # Fast forward over read text only (a page with a tick) or over everything.
    if v == 0:
        g = rect(18, 24, 28, 36, SNOW2, 'rx="3"') + path('M24 43 L30 50 L40 34', 'none',
                                                          stroke(NIGHT1, 5))
        g += poly([(50, 30), (66, 42), (50, 54)], SNOW) + poly([(64, 30), (80, 42), (64, 54)],
                                                               SNOW)
        return g + level_pips(1, 2, y=76)
    g = poly([(18, 28), (36, 42), (18, 56)], AMBER) + poly([(38, 28), (56, 42), (38, 56)], AMBER)
    g += poly([(58, 28), (76, 42), (58, 56)], AMBER) + rect(78, 28, 6, 28, AMBER)
    return g + level_pips(2, 2, y=76)


def icon_start_mode(v):
    # A start flag and the mode play begins in: a hand, the auto clock, fast forward.
    g = line(22, 20, 22, 80, SNOW, 5) + poly([(24, 20), (44, 27), (24, 34)], AMBER)
    if v == 0:
        g += path('M52 70 L52 36 Q52 30 57 30 Q62 30 62 36 L62 50 L74 52 Q80 54 79 62 L76 74 '
                  'L56 76 Z', SNOW2, 'stroke="%s" stroke-width="2"' % NIGHT1)
    elif v == 1:
        g += circle(62, 54, 17, NIGHT2, stroke(SNOW, 5))
        g += line(62, 54, 62, 43, SNOW, 4) + line(62, 54, 70, 58, AMBER, 4)
    else:
        g += poly([(44, 40), (60, 54), (44, 68)], SNOW) + poly([(60, 40), (76, 54), (60, 68)],
                                                               SNOW)
    return g + level_pips(v + 1, 3, y=86)


def floppy(x, y, size):
    k = size / 40.0
    return (path('M%g %g h%g l%g %g v%g h%g Z' % (x, y, 32 * k, 8 * k, 8 * k, 32 * k, -40 * k),
                 SNOW2) +
            rect(x + 8 * k, y, 20 * k, 12 * k, NIGHT2) + rect(x + 6 * k, y + 22 * k, 28 * k,
                                                              16 * k, NIGHT1, 'rx="1"'))


def icon_auto_save(v):
    g = floppy(14, 20, 42)
    if v == 0:
        g += circle(70, 62, 15, 'none', stroke(EMBER, 5)) + line(60, 72, 80, 52, EMBER, 5)
        return g
    if v in (1, 3):
        # A fork of the story: a choice.
        g += path('M62 80 L62 64 L52 52 M62 64 L74 50', 'none', stroke(AMBER, 5))
        g += circle(52, 50, 4, AMBER) + circle(74, 48, 4, AMBER)
    if v in (2, 3):
        # An open book: the next script.
        bx = 64 if v == 2 else 72
        by = 58 if v == 2 else 74
        g += path('M%g %g q-9 -5 -16 0 v14 q7 -5 16 0 q9 -5 16 0 v-14 q-7 -5 -16 0 Z' %
                  (bx, by - 8, ), ICE, 'stroke="%s" stroke-width="2"' % NIGHT1)
        g += line(bx, by - 8, bx, by + 6, NIGHT1, 2)
    return g


def icon_defaults():
    g = path('M72 34 A26 26 0 1 0 76 56', 'none', stroke(SNOW, 7))
    g += poly([(64, 22), (82, 30), (66, 42)], AMBER)
    g += circle(50, 50, 6, AMBER)
    return g


def icon_back():
    g = path('M70 72 L70 46 Q70 32 56 32 L30 32', 'none', stroke(SNOW, 7))
    g += poly([(18, 32), (34, 20), (34, 44)], AMBER)
    return g


# Image i of the icon sets: (ring colour, symbol). The variant table adds the chosen value
# to the category's first image, so the icons of 2 and 4-9 show the setting.
ICONS = ([(ICE, icon_position())] +
         [(ICE, icon_opacity(v)) for v in range(4)] +
         [(AMBER, icon_volumes())] +
         [(SNOW3, icon_message_speed(v)) for v in range(4)] +
         [(SNOW3, icon_auto_speed(v)) for v in range(4)] +
         [(AMBER3, icon_mark_read(v)) for v in range(2)] +
         [(AMBER2, icon_skip(v)) for v in range(2)] +
         [(DUSK, icon_start_mode(v)) for v in range(3)] +
         [(AMBER, icon_auto_save(v)) for v in range(4)] +
         [(EMBER, icon_defaults()), (EMBER, icon_back()), (ICE, icon_window_mode())])
ICON_NAMES = (['position'] + ['opacity%d' % v for v in range(4)] + ['volumes'] +
              ['message_speed%d' % v for v in range(4)] + ['auto_speed%d' % v for v in range(4)] +
              ['mark_read%d' % v for v in range(2)] + ['skip%d' % v for v in range(2)] +
              ['start_mode%d' % v for v in range(3)] + ['auto_save%d' % v for v in range(4)] +
              ['defaults', 'back', 'window_mode'])
assert len(ICONS) == 28 and len(ICON_NAMES) == 28


def icon(size, ring, symbol):
    s = Svg(size, size)
    s.defn('<radialGradient id="med" cx="0.35" cy="0.3" r="0.8"><stop offset="0" '
           'stop-color="%s"/><stop offset="1" stop-color="%s"/></radialGradient>' %
           (NIGHT3, NIGHT1))
    s.add('<g transform="scale(%g)">%s%s</g>' % (size / 100.0, medallion(ring), symbol))
    return s


def icon_sets():
    for set_name, size in (('option_part_b', 76), ('option_part_s', 32)):
        p = PictureSet('interface/menu/' + set_name,
                       'Category icons of the option menu, %d x %d (%s): image base + value,\n'
                       'base 27 window mode, 0 position, 1 opacity (4), 5 volumes, 6 message '
                       'speed (4),\n10 auto speed (4), 14 mark read (2), 16 skip (2), 18 start '
                       'mode (3), 21 automatic\nquick save (4), 25 defaults, 26 back.' %
                       (size, size, 'the large icon at (74, 190)' if size == 76 else
                        'the ring'))
        for i, ((ring, symbol), name) in enumerate(zip(ICONS, ICON_NAMES)):
            p.picture('%02d_%s.svg' % (i, name), icon(size, ring, symbol), note=name)
        p.write()


# ---------------------------------------------------------------------------------------
# Sliders: caps 13 x 24 and 800-wide tracks, of which the menu shows at most 320 pixels.

CAP_W, BAR_H = 13, 24


def cap(right, filled):
    s = Svg(CAP_W, BAR_H)
    fill = s.lingrad([(0, AMBER3), (0.5, AMBER), (1, AMBER2)]) if filled else \
        s.lingrad([(0, NIGHT3), (1, NIGHT0)])
    d = ('M0 4 H1 A10 10 0 0 1 1 20 H0 Z' if right else 'M13 4 H12 A10 10 0 0 0 12 20 H13 Z')
    s.add(path(d, fill, 'stroke="%s" stroke-width="1.2"' % (AMBER3 if filled else SNOW3)))
    return s


def track(filled):
    s = Svg(800, BAR_H)
    if filled:
        s.add(rect(0, 4, 800, 16, s.lingrad([(0, AMBER3), (0.45, AMBER), (1, AMBER2)])))
        s.add(rect(0, 6, 800, 3, '#ffffff', 'fill-opacity="0.35"'))
        # Notches every 40 pixels: the steps can be counted.
        for x in range(40, 800, 40):
            s.add(rect(x - 1, 4, 1, 16, AMBER2, 'fill-opacity="0.7"'))
    else:
        s.add(rect(0, 4, 800, 16, s.lingrad([(0, '#050a1c'), (1, NIGHT2)])))
        for x in range(40, 800, 40):
            s.add(rect(x - 1, 8, 1, 8, SNOW3, 'fill-opacity="0.35"'))
    s.add(rect(0, 4, 800, 1, SNOW3 if not filled else AMBER3, 'fill-opacity="0.8"'))
    s.add(rect(0, 19, 800, 1, SNOW3 if not filled else AMBER3, 'fill-opacity="0.8"'))
    return s


def sliders():
    p = PictureSet('interface/menu/choice_bar',
                   'The slider pieces of the option menu (volumes and speeds): 0 left cap and '
                   '1 right cap\nempty (13 x 24), 2 the empty track (800 x 24, shown cut to '
                   'at most 320), 3 left cap and\n4 right cap filled, 5 the filled track.')
    p.picture('0_left.svg', cap(False, False))
    p.picture('1_right.svg', cap(True, False))
    p.picture('2_track.svg', track(False))
    p.picture('3_left_on.svg', cap(False, True))
    p.picture('4_right_on.svg', cap(True, True))
    p.picture('5_track_on.svg', track(True))
    p.write()


def marker(on):
    s = Svg(24, 24)
    s.add(circle(12, 12, 10, NIGHT0, 'fill-opacity="0.8" stroke="%s" stroke-width="2"' %
                 (AMBER3 if on else SNOW3)))
    if on:
        s.add(circle(12, 12, 6.5, AMBER))
        s.add(circle(10, 10, 2.2, '#ffffff', 'fill-opacity="0.8"'))
    return s


def arrow(direction):
    # Drawn centred on the point the screens give (offset -11, -11).
    s = Svg(22, 22)
    pts = [(11, 2), (20, 18), (2, 18)]
    s.add('<g transform="rotate(%d 11 11)">%s%s</g>' %
          ({'left': -90, 'right': 90, 'up': 0, 'down': 180}[direction],
           poly(pts, NIGHT0, 'fill-opacity="0.7" transform="translate(1,1)"'),
           poly(pts, AMBER, 'stroke="%s" stroke-width="1.5" stroke-linejoin="round"' % AMBER3)))
    return s


def build():
    p = PictureSet('interface/menu/option_bg', 'The background of the option menu and the '
                   'other menu pages (800 x 600).')
    p.picture('bg.svg', background(), kind='opaque')
    p.write()
    p = PictureSet('interface/menu/option_title', 'Menu page titles drawn at (40, 20), %d x %d: '
                   '0 save, 1 load, 2 options, 3 system menu,\n4 quick load, 5 shortcut, 6 '
                   'message log, 7 tips.' % (TITLE_W, TITLE_H))
    for i, (latin, cjk) in enumerate(TITLES):
        p.picture('%d.svg' % i, title(latin, cjk), note=latin.lower())
    p.write()
    icon_sets()
    sliders()
    p = PictureSet('interface/menu/choice', 'The row marker of the option menu at (260, row y), '
                   '24 x 24: 0 not chosen, 1 chosen.')
    p.picture('off.svg', marker(False))
    p.picture('on.svg', marker(True))
    p.write()
    p = PictureSet('interface/menu/option_arrow', 'Arrows, 22 x 22, centred on the point given: '
                   '0 left, 1 right, 2 up, 3 down.')
    for d in ('left', 'right', 'up', 'down'):
        p.picture(d + '.svg', arrow(d), x=-11, y=-11)
    p.write()
