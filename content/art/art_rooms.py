# The rooms of the lodge (the A set of backgrounds): each is drawn once by a function
# draw(s, L) that takes its light (art_light.Light), so one drawing gives every variant
# code of the room. The functions return the spots their light comes from.
from art_common import (AMBER, AMBER2, AMBER3, LATIN, SNOW, WOOD0, WOOD1, WOOD2, WOOD3, circle,
                        ellipse, line, path, poly, rect, seeded, snowflake, text)
from art_light import storm_streaks
from art_places import (bed, falling_snow, forest, ground, lamp_glow, lodge, moon, mountains,
                        room_box, sky, stars, window)


def outside(L, seed, lodge_at=None, snow=True):
    """What a window shows in the light L: mountains, snow, the sky of the hour."""
    def view(s):
        rng = seeded('view' + seed)
        mood = {'storm': 'grey'}.get(L.view, L.view)
        sky(s, mood)
        if mood == 'night':
            stars(s, rng, 40, 300)
            if L.glow == 'moon':
                moon(s, 600, 120, 18)
        mountains(s, rng, mood, 330, [(200, 150, 0.9), (640, 120, 0.8)], [(460, 230, 0.6)])
        ground(s, mood, 330)
        forest(s, rng, mood, 360, 14, 40, 100)
        if lodge_at:
            lodge(s, lodge_at[0], lodge_at[1], lodge_at[2], mood)
        if L.view == 'storm':
            s.add(rect(0, 0, 800, 600, '#e9eef5', 'fill-opacity="0.55"'))
            storm_streaks(s, seed, 60, '#ffffff')
        elif snow:
            falling_snow(s, rng, 40, 0.8, 2.2)
    return view


def _wall_lamp(s, x, y, lit):
    s.add(rect(x - 3, y, 6, 16, '#2a2a2a'))
    s.add(path('M%g %g L%g %g L%g %g L%g %g Z' % (x - 12, y + 16, x + 12, y + 16, x + 8, y - 6,
                                                   x - 8, y - 6), AMBER3 if lit else '#d9cfb8'))


def _chandelier(s, x, y, lit):
    s.add(line(x, 0, x, y - 10, '#2a2a2a', 3))
    s.add(ellipse(x, y, 60, 14, '#b08a4a'))
    for k in range(-2, 3):
        s.add(circle(x + k * 24, y - 8, 5, AMBER3 if lit else '#e9e0c8'))


def _rope(s, x0, y0, x1, y1):
    """A cord strung across a place after the event, with a paper tag."""
    s.add(path('M%g %g Q%g %g %g %g' % (x0, y0, (x0 + x1) / 2, max(y0, y1) + 40, x1, y1), 'none',
               'stroke="#c8b060" stroke-width="4"'))
    mx, my = (x0 + x1) / 2, max(y0, y1) + 20
    s.add(rect(mx - 30, my, 60, 34, '#f3eedd', 'stroke="#7a2b2b" stroke-width="2"'))
    s.add(text(mx, my + 23, '勿入', 18, '#7a2b2b'))


def lobby(s, L):
    room_box(s, '#6a4a34', WOOD1, '#5a3e2c', '#5a3e2c', '#3a281c', 150, 80, 650, 420)
    for x in range(160, 650, 60):
        s.add(rect(x, 300, 50, 110, '#5a3a26', 'stroke="%s" stroke-width="2"' % WOOD0))
    window(s, 330, 110, 150, 170, outside(L, 'lobby'), WOOD0, (2, 3), sill=False)
    for i in range(9):
        y = 420 - i * 26
        s.add(rect(500 + i * 16, y - 26, 150 - i * 16, 26, WOOD2 if i % 2 else WOOD3,
                   'stroke="%s" stroke-width="1.5"' % WOOD0))
    s.add(line(500, 330, 644, 120, WOOD0, 8))
    for i in range(9):
        s.add(line(506 + i * 16, 394 - i * 26, 506 + i * 16, 330 - i * 24, WOOD0, 3))
    # The glass cabinet with the twin dolls; after the second night the younger is gone.
    s.add(rect(180, 200, 110, 200, '#3a2416'))
    s.add(rect(188, 210, 94, 180, '#a9c3d9', 'fill-opacity="0.45"'))
    for k, dx in enumerate((210, 250)):
        if k == 1 and (L.after or L.view == 'night'):
            s.add(rect(dx - 12, 306, 24, 6, '#5a3a26'))
            continue
        s.add(circle(dx, 260, 10, '#f3d6bd'))
        s.add(path('M%d 270 L%d 310 L%d 310 Z' % (dx, dx - 14, dx + 14), '#8a2f3a'))
        s.add(path('M%d 252 Q%d 244 %d 252' % (dx - 10, dx, dx + 10), 'none',
                   'stroke="#2c201e" stroke-width="5"'))
    s.add(rect(188, 312, 94, 6, '#3a2416'))
    s.add(rect(0, 380, 150, 120, WOOD2, 'stroke="%s" stroke-width="3"' % WOOD0))
    s.add(rect(0, 372, 160, 12, WOOD3))
    s.add(ellipse(400, 520, 260, 50, '#7a2b2b'))
    s.add(ellipse(400, 520, 220, 38, 'none', 'stroke="%s" stroke-width="4"' % AMBER2))
    _chandelier(s, 400, 60, L.lit)
    if L.view == 'day':
        lamp_glow(s, 400, 60, 260, AMBER, 0.3)
    s.add(rect(40, 350, 20, 22, '#efe6cf'))
    return dict(lamps=[(400, 60, 300), (60, 340, 120)], candles=[(50, 352), (235, 190), (420, 470)],
                windows=[(330, 110, 150, 170)], focus=(235, 290))


def dining(s, L):
    room_box(s, '#7a5a40', WOOD1, '#6a4a34', '#6a4a34', '#3a281c', 140, 90, 660, 400)
    for x in range(150, 660, 52):
        s.add(rect(x, 300, 44, 96, '#5e4030', 'stroke="%s" stroke-width="2"' % WOOD0))
    for wx in (190, 470):
        window(s, wx, 120, 140, 160, outside(L, 'dining%d' % wx), WOOD0, (2, 2), sill=False)
    # A portrait between the windows and the long table down the middle.
    s.add(rect(362, 130, 76, 96, '#c9a23a', 'stroke="%s" stroke-width="3"' % WOOD0))
    s.add(rect(370, 138, 60, 80, '#3a4a6a'))
    s.add(circle(400, 168, 14, '#f0d2b8'))
    s.add(path('M382 218 Q400 180 418 218 Z', '#e9e3d6'))
    s.add(poly([(250, 420), (550, 420), (700, 560), (100, 560)], '#f3eedf'))
    s.add(poly([(100, 560), (700, 560), (700, 584), (100, 584)], '#d9d0bb'))
    for k in range(5):
        t = k / 4
        x0 = 260 + 280 * t
        for side, dy in ((-1, 0), (1, 0)):
            pass
        s.add(ellipse(x0 - 30 + 60 * t, 470 + 40 * abs(t - 0.5), 22, 8, SNOW, 'stroke="#b9b0a0"'))
    for x in (120, 200, 600, 680):
        s.add(rect(x - 20, 500, 40, 90, WOOD0, 'rx="4"'))
    candles = [(330, 440), (470, 440), (400, 500)]
    for (x, y) in candles:
        s.add(rect(x - 10, y + 14, 20, 8, '#c9a23a'))
    if L.after:
        s.add(ellipse(560, 520, 20, 8, '#7a2b2b', 'fill-opacity="0.6"'))
    _chandelier(s, 400, 70, L.lit)
    return dict(lamps=[(400, 70, 320), (150, 220, 100), (650, 220, 100)], candles=candles,
                windows=[(190, 120, 140, 160), (470, 120, 140, 160)], focus=(400, 470))


def kitchen(s, L):
    room_box(s, '#d9d2c0', '#6a6058', '#c9c0ac', '#c9c0ac', '#8a7a66', 150, 90, 650, 400)
    # Tiles behind the range, the iron stove, the hanging pans.
    for y in range(220, 400, 20):
        for x in range(150, 650, 20):
            s.add(rect(x, y, 19, 19, '#eef0ea', 'stroke="#c0c4bc" stroke-width="0.8"'))
    window(s, 200, 110, 140, 100, outside(L, 'kitchen'), '#6a5a48', (2, 1), sill=False)
    s.add(rect(380, 280, 200, 120, '#2e2e34', 'stroke="#111" stroke-width="3"'))
    s.add(rect(380, 270, 200, 14, '#4a4a52'))
    for x in (420, 540):
        s.add(rect(x - 24, 320, 48, 48, '#1a1a20', 'rx="4"'))
    s.add(rect(470, 100, 20, 170, '#3a3a40'))
    s.add(line(360, 120, 640, 120, '#3a3a40', 4))
    for k, x in enumerate((390, 440, 600)):
        s.add(line(x, 120, x, 150, '#3a3a40', 2))
        s.add(circle(x, 170, 18 + k * 3, '#b87a4a', 'stroke="#5a3a22" stroke-width="3"'))
    # The big table in front with a cutting board and the steel door of the cold store.
    s.add(poly([(80, 470), (520, 470), (600, 560), (0, 560)], WOOD3))
    s.add(rect(0, 560, 600, 40, WOOD1))
    s.add(rect(180, 480, 150, 50, '#c9a070', 'rx="4"'))
    s.add(rect(660, 160, 140, 440, '#9aa2ae', 'stroke="#5a6270" stroke-width="4"'))
    s.add(rect(680, 330, 14, 60, '#3a3a40', 'rx="4"'))
    s.add(rect(620, 80, 40, 20, '#2a2a2a'))
    return dict(lamps=[(640, 90, 260), (300, 200, 160)], candles=[(260, 470), (480, 270)],
                windows=[(200, 110, 140, 100)], focus=(250, 500))


def corridor(s, L):
    room_box(s, '#7a5e48', WOOD1, '#6a4e3a', '#6a4e3a', '#4a3628', 330, 200, 470, 360)
    window(s, 360, 220, 80, 100, outside(L, 'corridor', snow=False), WOOD0, (2, 2), sill=False)
    for i, t in enumerate((0.08, 0.38, 0.62)):
        for sgn, xs, num in ((-1, 0, 201 + 2 * i), (1, 800, 202 + 2 * i)):
            xb = 330 if sgn < 0 else 470
            x0 = xs + (xb - xs) * t
            x1 = xs + (xb - xs) * (t + 0.18)
            ytop0, ybot0 = 0 + 200 * t + 60 * (1 - t), 600 - 240 * t
            ytop1, ybot1 = 0 + 200 * (t + 0.18) + 60 * (1 - t - 0.18), 600 - 240 * (t + 0.18)
            s.add(poly([(x0, ytop0 + 30), (x1, ytop1 + 30), (x1, ybot1 - 4), (x0, ybot0 - 4)],
                       WOOD0, 'stroke="#2a1a10" stroke-width="2"'))
            if i < 2:
                xm = (x0 + x1) / 2
                ym = (ytop0 + ytop1) / 2 + 50
                s.add(text(xm, ym, str(num), max(10, 22 * (1 - t)), AMBER3, LATIN))
    s.add(poly([(330 + 40, 360), (470 - 40, 360), (560, 600), (240, 600)], '#7a2b2b'))
    s.add(poly([(330 + 50, 360), (470 - 50, 360), (540, 600), (260, 600)], 'none',
               'stroke="%s" stroke-width="3"' % AMBER2))
    lamps = [(90, 170, 16), (710, 170, 16), (260, 200, 9), (540, 200, 9)]
    for x, y, r in lamps:
        s.add(circle(x, y, r, AMBER3 if L.view == 'day' or L.lit else '#d9cfb8'))
        if L.view == 'day':
            lamp_glow(s, x, y, r * 7, AMBER, 0.35)
    return dict(lamps=[(x, y, r * 9) for x, y, r in lamps], candles=[(400, 420)],
                windows=[(360, 220, 80, 100)], focus=(400, 380))


def guest_room(tag, cover1, cover2, wall):
    """Room 203 (two beds) or 207 (one bed, a desk of papers and coffee cups)."""
    def draw(s, L):
        dusk = L.glow == 'dusk'
        room_box(s, wall[0], WOOD2, wall[1], wall[1], wall[2], 140, 90, 660, 410)
        window(s, 250, 120, 300, 220, outside(L, tag, lodge_at=(560, 350, 0.7)), WOOD1, (2, 2))
        s.add(rect(146, 150, 40, 34, WOOD1))
        s.add(rect(149, 153, 34, 28, '#c9c4b0'))
        s.add(poly([(149, 181), (161, 163), (169, 172), (175, 166), (183, 181)], '#8e9a8c'))
        for x, sgn in ((230, -1), (570, 1)):
            s.add(path('M%d 100 C%d 200 %d 300 %d 360 L%d 360 C%d 300 %d 200 %d 100 Z' %
                       (x, x + sgn * 10, x - sgn * 6, x + sgn * 4, x + sgn * 40, x + sgn * 44,
                        x + sgn * 36, x + sgn * 40), '#7a2b2b' if not dusk else '#6a2222'))
        bed(s, 40, 470, 230, cover1)
        if cover2:
            bed(s, 540, 470, 230, cover2)
        else:
            # DORMEK's desk: papers, a case file and three coffee cups.
            s.add(rect(520, 430, 260, 16, WOOD1))
            s.add(rect(540, 446, 12, 150, WOOD0))
            s.add(rect(750, 446, 12, 150, WOOD0))
            s.add(poly([(560, 428), (640, 420), (660, 428), (580, 436)], '#f1ead8'))
            s.add(rect(670, 410, 40, 20, '#d9c9a0', 'stroke="%s"' % WOOD0))
            for k, x in enumerate((600, 730, 760)):
                s.add(rect(x - 10, 404 + k * 2, 20, 24, '#efe6d2', 'stroke="#3a3a44"'))
            s.add(rect(60, 380, 110, 60, '#4a3a2e', 'rx="6"'))
        s.add(rect(330, 430, 140, 70, WOOD1))
        s.add(rect(370, 400, 14, 30, '#2a2a30'))
        s.add(poly([(355, 404), (400, 404), (392, 384), (363, 384)],
                   AMBER3 if L.lit else '#efe0bc'))
        if L.after:
            s.add(rect(120, 430, 80, 50, '#b59c78', 'transform="rotate(-12 160 455)"'))
        if dusk:
            s.add(poly([(250, 340), (550, 340), (700, 600), (120, 600)], '#ffb36a',
                       'fill-opacity="0.25"'))
        elif L.view == 'day':
            lamp_glow(s, 400, 220, 380, '#ffffff', 0.15)
        return dict(lamps=[(377, 392, 240)], candles=[(400, 420)],
                    windows=[(250, 120, 300, 220)], focus=(160, 430))
    return draw


def lounge(s, L):
    room_box(s, '#6e4e3a', '#5a3a26', '#5e4232', '#5e4232', '#3a281c', 130, 80, 670, 410)
    # The big stone stove in the middle of the back wall, its fire seen through the door.
    s.add(rect(320, 170, 160, 240, '#7a7068', 'stroke="#3a3430" stroke-width="3"'))
    for y in range(180, 410, 26):
        for x in range(320 + (y // 26 % 2) * 20, 480, 40):
            s.add(rect(x, y, 38, 24, 'none', 'stroke="#5a524a" stroke-width="1.5"'))
    s.add(rect(370, 0, 60, 170, '#6a6058'))
    s.add(rect(350, 300, 100, 80, '#1a1010', 'rx="8"'))
    fire = L.view != 'storm' or L.lit
    if fire:
        s.add(path('M360 378 C370 340 390 350 392 318 C404 344 420 330 426 310 C432 340 444 350 '
                   '440 378 Z', AMBER2))
        s.add(path('M378 378 C384 356 398 360 400 340 C408 360 420 356 424 378 Z', AMBER3))
        lamp_glow(s, 400, 350, 260, AMBER2, 0.45)
    window(s, 170, 120, 110, 180, outside(L, 'lounge'), WOOD0, (1, 3), sill=False)
    window(s, 520, 120, 110, 180, outside(L, 'lounge2'), WOOD0, (1, 3), sill=False)
    # Sofa, armchairs, a low table with a chessboard, a rug.
    s.add(ellipse(400, 520, 300, 60, '#4a5a7a'))
    s.add(ellipse(400, 520, 260, 46, 'none', 'stroke="%s" stroke-width="4"' % AMBER3))
    s.add(rect(40, 400, 190, 90, '#7a2b2b', 'rx="18"'))
    s.add(rect(30, 380, 40, 120, '#6a2222', 'rx="14"'))
    s.add(rect(590, 410, 170, 80, '#7a2b2b', 'rx="18"'))
    s.add(rect(740, 390, 40, 110, '#6a2222', 'rx="14"'))
    s.add(rect(320, 470, 160, 20, WOOD2))
    for i in range(4):
        for j in range(4):
            s.add(rect(350 + i * 10 + j * 6, 462 - j * 4, 10, 4,
                       '#f3eedd' if (i + j) % 2 else '#2a1a10'))
    if L.after:
        s.add(rect(460, 440, 40, 30, '#3a3a44'))
    return dict(lamps=[(400, 350, 280), (120, 240, 140), (680, 240, 140)],
                candles=[(340, 460), (470, 460), (200, 380)],
                windows=[(170, 120, 110, 180), (520, 120, 110, 180)], focus=(400, 470))


def library(s, L):
    room_box(s, '#4a3426', '#3a2a1e', '#3e2c20', '#3e2c20', '#2a1e16', 120, 70, 680, 420)
    rng = seeded('library')
    cols = ('#7a2b2b', '#2b4a6a', '#4a6a3a', '#a07a3a', '#5a4a6a', '#c9b89c', '#3a2a4a')
    for x0, x1 in ((120, 330), (470, 680)):
        for y in range(90, 420, 55):
            s.add(rect(x0, y + 44, x1 - x0, 8, WOOD1))
            x = x0 + 4
            while x < x1 - 8:
                w = rng.uniform(8, 15)
                h = rng.uniform(30, 44)
                s.add(rect(x, y + 44 - h, w, h, rng.choice(cols)))
                x += w + 1
    # Between the shelves the window; on the right one bookcase stands a little out of line
    # (the turning bookcase).
    window(s, 350, 110, 100, 180, outside(L, 'library'), WOOD0, (1, 2), sill=False)
    s.add(poly([(620, 80), (690, 96), (690, 430), (620, 420)], '#2a1a10', 'fill-opacity="0.55"'))
    s.add(line(620, 80, 620, 420, '#1a100a', 4))
    # The reading table with its green-shaded lamp, a ladder on the left.
    s.add(poly([(200, 470), (600, 470), (680, 560), (120, 560)], WOOD2))
    s.add(rect(120, 560, 560, 20, WOOD0))
    s.add(rect(390, 420, 8, 50, '#2a2a2a'))
    s.add(path('M366 430 L422 430 L410 406 L378 406 Z', '#2e6a4a'))
    s.add(rect(300, 480, 70, 20, '#e9e0c8', 'transform="rotate(-8 335 490)"'))
    for x in (60, 100):
        s.add(line(x, 70, x + 30, 560, WOOD3, 6))
    for y in range(120, 560, 50):
        s.add(line(62 + (y - 70) * 30 / 490, y, 102 + (y - 70) * 30 / 490, y, WOOD3, 5))
    if L.after:
        s.add(poly([(620, 80), (700, 60), (700, 440), (620, 420)], '#0a0606'))
    return dict(lamps=[(394, 420, 220), (400, 40, 200)], candles=[(394, 460), (240, 470)],
                windows=[(350, 110, 100, 180)], focus=(640, 260))


def cellar(s, L):
    room_box(s, '#5a5650', '#3e3a36', '#4a4640', '#4a4640', '#2e2c2a', 160, 100, 640, 400)
    rng = seeded('cellar')
    for y in range(100, 400, 30):
        for x in range(160 + (y // 30 % 2) * 25, 640, 50):
            s.add(rect(x, y, 48, 28, 'none', 'stroke="#3a3632" stroke-width="1.5"'))
    # Shelves of jars and crates on the left, barrels, the frosted steel door of the freezer.
    for y in (200, 280, 360):
        s.add(rect(170, y, 200, 8, WOOD1))
        for k in range(8):
            s.add(rect(178 + k * 24, y - 26, 16, 26, rng.choice(('#c9a070', '#a05a3a', '#e9d9a0',
                                                                  '#7a8a5a')), 'rx="3"'))
    for x in (90, 180):
        s.add(ellipse(x, 520, 50, 70, WOOD2, 'stroke="%s" stroke-width="3"' % WOOD0))
        s.add(line(x - 48, 500, x + 48, 500, '#3a3a3a', 4))
    s.add(rect(430, 150, 180, 250, '#a9b4c0', 'stroke="#5a6270" stroke-width="5"'))
    s.add(rect(580, 250, 16, 60, '#3a3a40', 'rx="4"'))
    for k in range(12):
        x = 430 + rng.uniform(0, 180)
        s.add(snowflake(x, 150 + rng.uniform(0, 250), rng.uniform(5, 12), '#ffffff', 1.2,
                        'stroke-opacity="0.7"'))
    s.add(text(520, 190, '冷凍庫', 22, '#3a4450'))
    # The stair down from the kitchen, the bare bulb.
    for i in range(6):
        s.add(rect(640 + i * 10, 400 - i * 40, 160, 40, WOOD1 if i % 2 else WOOD2))
    s.add(line(400, 0, 400, 60, '#2a2a2a', 2))
    s.add(circle(400, 70, 10, AMBER3 if L.lit else '#d9cfb8'))
    if L.after:
        _rope(s, 420, 160, 620, 160)
    return dict(lamps=[(400, 70, 300)], candles=[(300, 330)], windows=[], focus=(520, 300))


def tower_stair(s, L):
    s.add(rect(0, 0, 800, 600, '#4a4440'))
    rng = seeded('stair')
    for y in range(0, 600, 34):
        for x in range((y // 34 % 2) * 30, 800, 60):
            s.add(rect(x, y, 58, 32, 'none', 'stroke="#36302c" stroke-width="2"'))
    # The stair winds up round a central post: treads as wedges, fewer toward the top.
    s.add(rect(380, 0, 40, 600, WOOD0))
    for i in range(12):
        y = 560 - i * 46
        left = i % 2 == 0
        x0, x1 = (100, 380) if left else (420, 700)
        s.add(poly([(x0, y), (x1, y - 10), (x1, y + 8), (x0, y + 20)], WOOD2 if i % 3 else WOOD3,
                   'stroke="%s" stroke-width="2"' % WOOD0))
    s.add(path('M100 560 C300 500 500 470 700 420 C500 380 300 330 100 280 C300 220 500 190 700 140',
               'none', 'stroke="%s" stroke-width="6"' % WOOD1))
    # A slit window with the weather, a wall lamp.
    window(s, 610, 220, 40, 120, outside(L, 'stair', snow=False), '#36302c', (1, 1), sill=False)
    _wall_lamp(s, 200, 180, L.lit)
    s.add(rect(120, 420, 10, 180, '#5a524a'))
    if L.after:
        s.add(rect(300, 540, 120, 30, '#3a3a44', 'transform="rotate(8 360 555)"'))
    return dict(lamps=[(200, 180, 220), (400, 480, 160)], candles=[(220, 500)],
                windows=[(610, 220, 40, 120)], focus=(300, 520))


def gear(cx, cy, r, teeth, fill, stroke='#2a2018', hub=True, rot=0):
    """A toothed wheel with spokes."""
    import math
    pts = []
    for k in range(teeth * 2):
        a = math.pi * k / teeth + rot
        rr = r if k % 2 == 0 else r * 0.86
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    out = [poly(pts, fill, 'stroke="%s" stroke-width="2"' % stroke),
           circle(cx, cy, r * 0.7, '#2a2420', 'fill-opacity="0.5"')]
    for k in range(4 if r > 40 else 3):
        a = math.pi * 2 * k / (4 if r > 40 else 3) + rot
        out.append(line(cx, cy, cx + r * 0.72 * math.cos(a), cy + r * 0.72 * math.sin(a), fill,
                        max(3, r * 0.12)))
    if hub:
        out.append(circle(cx, cy, r * 0.14, '#1a1410'))
    return ''.join(out)


def clock_room(s, L):
    s.add(rect(0, 0, 800, 600, '#3a3430'))
    for x in range(0, 800, 80):
        s.add(rect(x, 0, 74, 600, '#443c36'))
    # The back of the great dial: glass with the numerals reversed, the weather behind it.
    cx, cy, r = 400, 200, 170
    cid = s.uid('dial')
    s.defn('<clipPath id="%s"><circle cx="%d" cy="%d" r="%d"/></clipPath>' % (cid, cx, cy, r))
    s.add('<g clip-path="url(#%s)">' % cid)
    outside(L, 'dial', snow=False)(s)
    s.add(circle(cx, cy, r, '#f3eedd', 'fill-opacity="0.55"'))
    s.add('</g>')
    s.add(circle(cx, cy, r, 'none', 'stroke="#2a2018" stroke-width="12"'))
    for k, numeral in enumerate(('XII', 'I', 'II', 'III', 'IIII', 'V', 'VI', 'VII', 'VIII',
                                 'IX', 'X', 'XI')):
        import math
        a = -k * math.pi / 6
        x, y = cx + math.sin(a) * r * 0.82, cy - math.cos(a) * r * 0.82
        s.add(text(x, y + 8, numeral, 22, '#2a2018', LATIN,
                   extra='transform="translate(%g,0) scale(-1,1) translate(%g,0)"' % (x, -x)))
    # Hands seen from behind, stopped at 3:17 (mirrored: the hour hand points left).
    s.add(line(cx, cy, cx - 80, cy + 12, '#1a1410', 9, 'stroke-linecap="round"'))
    s.add(line(cx, cy, cx - 120, cy + 120, '#1a1410', 6, 'stroke-linecap="round"'))
    # Gears, the drive shaft, the pendulum and the hammer.
    s.add(gear(170, 430, 110, 22, '#8a6a3a'))
    s.add(gear(320, 500, 70, 16, '#a07a3a', rot=0.2))
    s.add(gear(600, 440, 90, 20, '#8a6a3a', rot=0.1))
    s.add(gear(470, 540, 50, 12, '#b08a4a'))
    s.add(line(cx, cy, cx, 380, '#2a2018', 10))
    s.add(line(700, 260, 700, 560, '#2a2018', 5))
    s.add(circle(700, 560, 26, '#a07a3a', 'stroke="#2a2018" stroke-width="3"'))
    s.add(rect(0, 560, 800, 40, '#2a2420'))
    if L.after:
        _rope(s, 60, 330, 300, 330)
    return dict(lamps=[(90, 120, 200), (720, 120, 200)], candles=[(640, 330)],
                windows=[(cx - r, cy - r, 2 * r, 2 * r)], focus=(250, 460))


def bath(s, L):
    room_box(s, '#c9b89c', '#8a7a66', '#b3a284', '#b3a284', '#8a7a60', 150, 90, 650, 380)
    for y in range(380, 600, 24):
        s.add(line(0, y, 800, y, '#7a6a56', 1.5, 'stroke-opacity="0.6"'))
    window(s, 230, 110, 340, 170, outside(L, 'bath', lodge_at=None), WOOD1, (3, 1), sill=False)
    # The big wooden tub full of steaming water, buckets, a stool.
    s.add(poly([(80, 400), (720, 400), (760, 560), (40, 560)], WOOD3, 'stroke="%s" '
               'stroke-width="4"' % WOOD0))
    s.add(poly([(100, 410), (700, 410), (730, 470), (70, 470)], '#7ab0c8'))
    s.add(poly([(100, 410), (700, 410), (730, 470), (70, 470)], '#ffffff',
               'fill-opacity="0.18"'))
    rng = seeded('steam')
    for _ in range(10):
        x = rng.uniform(120, 680)
        s.add(path('M%.1f 410 C%.1f 360 %.1f 330 %.1f 280' % (x, x - 30, x + 30, x), 'none',
                   'stroke="#ffffff" stroke-opacity="0.3" stroke-width="16" '
                   'stroke-linecap="round"'))
    for x in (620, 690):
        s.add(poly([(x, 560), (x + 50, 560), (x + 44, 600), (x + 6, 600)], WOOD2))
    return dict(lamps=[(400, 80, 260)], candles=[(120, 390), (680, 390)],
                windows=[(230, 110, 340, 170)], focus=(400, 440))


def study(s, L):
    room_box(s, '#5a3e30', '#4a3022', '#4e3628', '#4e3628', '#2e2018', 140, 80, 660, 410)
    rng = seeded('study')
    for y in range(100, 400, 60):
        s.add(rect(150, y + 50, 120, 8, WOOD1))
        x = 154
        while x < 266:
            w = rng.uniform(8, 14)
            s.add(rect(x, y + 50 - rng.uniform(30, 44), w, 44, rng.choice(('#7a2b2b', '#2b4a6a',
                                                                           '#a07a3a', '#3a2a4a'))))
            x += w + 1
    window(s, 450, 110, 170, 200, outside(L, 'study'), WOOD0, (2, 2), sill=False)
    # ODALYN's portrait over the desk.
    s.add(rect(300, 110, 110, 140, '#c9a23a', 'stroke="%s" stroke-width="3"' % WOOD0))
    s.add(rect(310, 120, 90, 120, '#2b3a5a'))
    s.add(circle(355, 164, 18, '#f0d2b8'))
    s.add(path('M337 150 Q355 126 373 150 L376 180 L334 180 Z', '#3a2a20'))
    s.add(path('M330 240 Q355 190 380 240 Z', '#e9e3d6'))
    # The desk, the leather chair, a safe in the corner, a briefcase.
    s.add(poly([(200, 420), (600, 420), (660, 520), (140, 520)], WOOD1))
    s.add(rect(140, 520, 520, 60, WOOD0))
    s.add(rect(240, 400, 8, 22, '#2a2a2a'))
    s.add(path('M222 406 L266 406 L258 386 L230 386 Z', '#2e6a4a'))
    s.add(rect(380, 300, 110, 120, '#6a2222', 'rx="20"'))
    s.add(rect(690, 420, 90, 100, '#3a3a44', 'stroke="#1a1a20" stroke-width="3"'))
    s.add(circle(735, 470, 12, '#9aa2ae'))
    if not L.after:
        s.add(rect(470, 440, 90, 56, '#2a1a10', 'rx="4"'))
        s.add(rect(500, 432, 30, 10, '#2a1a10', 'rx="3"'))
    return dict(lamps=[(244, 396, 200), (400, 40, 200)], candles=[(300, 440), (560, 430)],
                windows=[(450, 110, 170, 200)], focus=(500, 460))


def hall_corridor(s, L):
    """C03: a long corridor of the hospital and the court below the mountain."""
    room_box(s, '#d9dde2', '#9aa2ae', '#c9ced6', '#c9ced6', '#b9bec6', 320, 190, 480, 370)
    for t in (0.1, 0.4, 0.65):
        for xs, xb in ((0, 320), (800, 480)):
            x0 = xs + (xb - xs) * t
            x1 = xs + (xb - xs) * (t + 0.12)
            s.add(poly([(x0, 80 + 140 * t), (x1, 80 + 140 * (t + 0.12)),
                        (x1, 600 - 230 * (t + 0.12)), (x0, 600 - 230 * t)], '#7a8a9a'))
    for k in range(4):
        y = 40 + k * 40
        s.add(rect(330 + k * 10, y, 140 - k * 20, 8, '#ffffff' if L.view == 'day' or L.lit
                   else '#c9ced6'))
    for x in (60, 720):
        s.add(rect(x, 430, 40, 90, '#4a5a6a', 'rx="6"'))
    s.add(rect(360, 210, 80, 40, '#3f7a5a'))
    s.add(text(400, 237, '出口', 18, SNOW))
    return dict(lamps=[(400, 60, 300)], candles=[(400, 420)], windows=[], focus=(400, 380))


ROOMS = {
    'a01': (lobby, '大廳'), 'a02': (dining, '餐廳'), 'a03': (kitchen, '廚房'),
    'a04': (corridor, '二樓走廊'),
    'a05': (guest_room('203', '#efe6d2', '#d9c6a8', ('#b39878', '#a08466', '#7a6048')),
            '客房203'),
    'a06': (guest_room('207', '#c9d2dd', None, ('#8e9aa6', '#7a8692', '#5a6672')), '客房207'),
    'a07': (lounge, '交誼廳'), 'a08': (library, '圖書室'), 'a09': (cellar, '地下倉庫與冷凍庫'),
    'a10': (tower_stair, '鐘樓螺旋梯'), 'a11': (clock_room, '鐘樓機房'), 'a12': (bath, '浴場'),
    'a13': (study, '館主書房'), 'c03': (hall_corridor, '山下的醫院與法院走廊'),
}
