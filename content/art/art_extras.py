# The extras screens: the CG album (category buttons, locked cell, cursor frame, viewed
# mark), the music room (slideshow frame, state icon, button row), the menu background and
# arrows they share with the option menu, the screen titles, the movie posters the album's
# thumbnails are made from, and the hundred-year album's plates.
#
# The album's thumbnails ("interface\special\album") are not drawn here: the game-folder
# build scales them down from each entry's first picture ("interface/ev/<name>" for the
# pictures, "album_movies/<name>.svg" below for the movies).
import os

from art_common import (AMBER, AMBER2, AMBER3, CJK, DUSK, ICE, LATIN, NIGHT0, NIGHT1, NIGHT2,
                        NIGHT3, ROOT, SNOW, SNOW2, SNOW3, WOOD0, WOOD1, WOOD2, WOOD3,
                        PictureSet, Svg, circle, line, path, poly, rect, seeded, snowflake,
                        text)
from art_places import (falling_snow, forest, ground, lamp_glow, lodge, moon, mountains, sky,
                        stars, vignette, window)

TITLES = ['ＣＧ鑑賞', '通關紀錄', '捷徑選單', 'ＴＩＰＳ辭典', '音樂鑑賞']


def screen_title(label):
    s = Svg(320, 44)
    s.add(rect(0, 2, 320, 40, s.lingrad([(0, NIGHT0, 0), (0.2, NIGHT2, 0.8), (0.8, NIGHT2, 0.8),
                                         (1, NIGHT0, 0)], 0, 0, 1, 0)))
    s.add(line(20, 2.5, 300, 2.5, AMBER3, 1, 'stroke-opacity="0.8"'))
    s.add(line(20, 41.5, 300, 41.5, AMBER3, 1, 'stroke-opacity="0.8"'))
    for x in (34, 286):
        s.add(snowflake(x, 22, 11, SNOW, 1.6))
    s.add(text(162, 34, label, 28, '#000000', CJK, extra='fill-opacity="0.6"'))
    s.add(text(160, 32, label, 28, SNOW, CJK, extra='letter-spacing="3"'))
    return s


def titles():
    p = PictureSet('interface/special/special_title',
                   'Titles of the extras screens, 320 x 44, drawn at x 240: 0 the CG album, 1 the '
                   'clear list,\n2 the shortcut menu, 3 the tips list, 4 the music room.')
    for i, label in enumerate(TITLES):
        p.picture('%d.svg' % i, screen_title(label), note=label)
    p.write()


# ---------------------------------------------------------------------------------------
# The CG album

CATEGORIES = [('VAMERE篇', '第一部　鐘樓下的七日', 'va'), ('DORMEK篇', '第二部　調查員的七日', 'do'),
              ('特別收錄', '明信片．百年畫冊．影片', 'sp')]


def category_button(label, sub, kind):
    s = Svg(580, 105)
    rng = seeded('al_menu' + kind)
    s.add(rect(1, 1, 578, 103, s.lingrad([(0, NIGHT2), (1, NIGHT0)]),
               'rx="6" stroke="%s" stroke-width="2"' % AMBER2))
    # A window of the category's mood on the left: the tower, the cable car, the album.
    s.add(rect(14, 12, 150, 81, s.lingrad([(0, NIGHT1), (1, DUSK)]), 'rx="3"'))
    stars(s, rng, 14, 60)
    if kind == 'va':
        s.add(rect(74, 30, 26, 63, '#1b2340'))
        s.add(poly([(70, 30), (104, 30), (87, 14)], '#1b2340'))
        s.add(circle(87, 44, 8, AMBER3, 'fill-opacity="0.85"'))
    elif kind == 'do':
        s.add(line(14, 30, 164, 58, SNOW3, 1.5))
        s.add(rect(70, 46, 34, 26, '#b8452e', 'rx="3"'))
        s.add(rect(76, 52, 22, 9, AMBER3))
    else:
        s.add(rect(50, 26, 78, 56, SNOW2, 'rx="2" transform="rotate(-6 89 54)"'))
        s.add(rect(58, 32, 62, 40, '#5a6f9c', 'transform="rotate(-6 89 54)"'))
    s.add(rect(14, 12, 150, 81, 'none', 'rx="3" stroke="%s" stroke-width="1.5"' % SNOW3))
    s.add(snow_line(rng, 580))
    s.add(text(372, 54, label, 38, '#000000', CJK, extra='fill-opacity="0.6"'))
    s.add(text(370, 52, label, 38, SNOW, CJK, extra='letter-spacing="4"'))
    s.add(text(370, 84, sub, 20, AMBER3, CJK))
    return s


def snow_line(rng, w):
    out = []
    for _ in range(24):
        out.append(circle(rng.uniform(180, w - 10), rng.uniform(8, 97), rng.uniform(0.8, 2.0),
                          SNOW, 'fill-opacity="%.2f"' % rng.uniform(0.2, 0.6)))
    return ''.join(out)


def album_none():
    s = Svg(148, 111)
    s.add(rect(0.5, 0.5, 147, 110, s.lingrad([(0, '#1d2f57'), (1, NIGHT0)]),
               'stroke="%s" stroke-width="1" stroke-opacity="0.7"' % SNOW3))
    s.add(snowflake(74, 50, 30, ICE, 1.6, 'stroke-opacity="0.45"'))
    # The padlock.
    s.add(path('M64 52 v-8 a10 10 0 0 1 20 0 v8', 'none',
               'stroke="%s" stroke-width="3"' % SNOW3))
    s.add(rect(60, 52, 28, 22, AMBER2, 'rx="3"'))
    s.add(circle(74, 61, 3, NIGHT0))
    s.add(text(74, 100, '？？？', 14, SNOW3, CJK))
    return s


def album_mark():
    s = Svg(30, 30)
    s.add(circle(15, 15, 13, NIGHT0, 'fill-opacity="0.75" stroke="%s" stroke-width="2"' % AMBER))
    s.add(path('M8 15 l5 6 l10 -12', 'none',
               'stroke="%s" stroke-width="3" stroke-linecap="round" stroke-linejoin="round"'
               % AMBER3))
    return s


def album_part():
    s = Svg(156, 119)
    glow = s.blur(2.5)
    s.add(rect(2.5, 2.5, 151, 114, 'none',
               'rx="4" stroke="%s" stroke-width="4" filter="%s"' % (AMBER, glow)))
    s.add(rect(2.5, 2.5, 151, 114, 'none', 'rx="4" stroke="%s" stroke-width="1.5"' % AMBER3))
    return s


def album_sets():
    p = PictureSet('interface/special/al_menu',
                   'The album\'s three category buttons, 580 x 105, at (110, 100), (110, 250) and '
                   '(110, 400):\n0 VAMERE (pages 1-2), 1 DORMEK (pages 3-4), 2 the specials and '
                   'movies (pages 5-6).')
    for i, (label, sub, kind) in enumerate(CATEGORIES):
        p.picture('%d.svg' % i, category_button(label, sub, kind), kind='opaque', note=label)
    p.write()
    p = PictureSet('interface/special/album_none',
                   'A locked cell of the album grid, 148 x 111 (the size of a thumbnail).')
    p.picture('0.svg', album_none(), kind='opaque')
    p.write()
    p = PictureSet('interface/special/album_mark',
                   'The viewed mark, 30 x 30, drawn 5 pixels into the cell\'s top-left corner.')
    p.picture('0.svg', album_mark())
    p.write()
    p = PictureSet('interface/special/album_part',
                   'The frame of the cursor\'s cell, 156 x 119, drawn 4 pixels up and left of the '
                   'cell.')
    p.picture('0.svg', album_part())
    p.write()


# Movie posters: the album's thumbnail of a movie entry is scaled down from its poster, as
# the other thumbnails are from their event pictures.
MOVIES = [('MOV_OP', '開場動畫'), ('MV01', '纜車上山'), ('MV02', '三點十七分的鐘聲'),
          ('MV03', '雪崩'), ('MV04', '停電之夜'), ('MV05', '鐘樓頂的救援'), ('MV06', '救援直升機'),
          ('MV08', 'DORMEK篇開場'), ('MV09', '冰湖'), ('MV12', '對決'), ('MV13', '火災的真相'),
          ('MV14', '鐘聲再響'), ('MVED1', 'VAMERE篇片尾'), ('MVED2', 'DORMEK篇片尾'),
          ('MVED3', '尾聲片尾')]


def movie_poster(name, caption):
    s = Svg(800, 600)
    rng = seeded('poster' + name)
    sky(s, 'night')
    stars(s, rng, 80, 300)
    moon(s, rng.uniform(120, 680), rng.uniform(90, 160), 26)
    mountains(s, rng, 'night', 400, [(rng.uniform(60, 200), 230, 0.8),
                                     (rng.uniform(420, 700), 250, 0.7)],
              [(rng.uniform(250, 450), 300, 0.6)])
    ground(s, 'night', 430)
    forest(s, rng, 'night', 450, 18, 40, 90, -20, 820)
    falling_snow(s, rng, 140)
    # The film strip above and below, and the caption on a band.
    for y in (0, 540):
        s.add(rect(0, y, 800, 60, '#05070f'))
        for x in range(12, 800, 48):
            s.add(rect(x, y + 18, 26, 24, '#c9d3e6', 'rx="3" fill-opacity="0.85"'))
    s.add(rect(0, 380, 800, 110, NIGHT0, 'fill-opacity="0.7"'))
    family = LATIN if caption.isascii() else CJK
    s.add(text(400, 460, caption, 72, AMBER3, family, extra='letter-spacing="4"'))
    s.add(poly([(370, 220), (370, 320), (455, 270)], SNOW, 'fill-opacity="0.85"'))
    s.add(circle(405, 270, 80, 'none', 'stroke="%s" stroke-width="6" stroke-opacity="0.85"' % SNOW))
    return s


def movie_posters():
    folder = os.path.join(ROOT, 'album_movies')
    os.makedirs(folder, exist_ok=True)
    names = set()
    for name, caption in MOVIES:
        file = name.lower() + '.svg'
        names.add(file)
        body = movie_poster(name, caption).text()
        p = os.path.join(folder, file)
        if not os.path.exists(p) or open(p).read() != body:
            with open(p, 'w') as f:
                f.write(body)
    for old in os.listdir(folder):
        if old.endswith('.svg') and old not in names:
            os.remove(os.path.join(folder, old))


# ---------------------------------------------------------------------------------------
# The hundred-year album: old sepia plates of the lodge, shown only in the CG album. Some
# are larger than the screen (panoramas and tall plates), which the viewer pans.

SEPIA0 = '#2b2118'
SEPIA1 = '#5b4632'
SEPIA2 = '#8e7355'
SEPIA3 = '#c8b08a'
SEPIA4 = '#efe2c6'

# name: (subject, width, height)
PLATES = {
    'ORVN01': ('外觀．正面', 1400, 600), 'ORVN02': ('外觀．雪中', 800, 600),
    'ORVN03': ('外觀．落成', 800, 600), 'ORVN04': ('大廳', 1200, 600),
    'ORVN05': ('大廳的吊燈', 800, 900), 'ORVN06': ('大廳的暖爐', 800, 600),
    'ORVN07': ('餐廳', 1200, 600), 'ORVN08': ('廚房', 800, 600), 'ORVN09': ('食器櫃', 800, 600),
    'ORVN10': ('客房', 800, 600), 'ORVN11': ('客房的窗', 800, 600), 'ORVN12': ('走廊', 800, 900),
    'ORVN13': ('交誼廳', 1200, 600), 'ORVN14': ('棋盤', 800, 600), 'ORVN15': ('留聲機', 800, 600),
    'ORVN16': ('圖書室', 1000, 750), 'ORVN17': ('書架', 800, 1000), 'ORVN18': ('閱讀燈', 800, 600),
    'ORVN19': ('鐘樓', 800, 1200), 'ORVN20': ('鐘面', 800, 600), 'ORVN21': ('鐘樓的齒輪', 800, 600),
    'ORVN22': ('庭園', 1400, 600), 'ORVN23': ('溫室', 800, 600), 'ORVN24': ('冰湖', 1200, 600),
    'ORVN25': ('春', 800, 600), 'ORVN26': ('夏', 800, 600), 'ORVN27': ('秋', 800, 600),
    'ORVN28': ('冬', 800, 600), 'ORVN29': ('開館紀念', 1200, 600), 'ORVN30': ('鐘錶匠們', 800, 600),
    'ORVN31': ('雪橇隊', 800, 600), 'ORVN32': ('五十週年', 800, 600),
    'ORVN33': ('百年的鐘', 800, 900), 'ORVN34': ('最後的冬天', 800, 600),
    'ORVN35': ('春日', 1400, 600),
}


def plate(name, subject, w, h):
    s = Svg(w, h)
    rng = seeded('plate' + name)
    n = int(name[4:])
    s.add(rect(0, 0, w, h, s.lingrad([(0, SEPIA3), (0.6, SEPIA2), (1, SEPIA1)])))
    base = h * 0.72
    # Hills behind, then the subject: the lodge for the outside plates, a room otherwise.
    pts = [(0, base)]
    for i in range(21):
        x = w * i / 20
        pts.append((x, base - h * (0.18 + 0.12 * abs(((i * 7 + n) % 9) - 4) / 4)))
    pts.append((w, base))
    s.add(poly(pts, SEPIA2, 'fill-opacity="0.8"'))
    s.add(rect(0, base, w, h - base, SEPIA4, 'fill-opacity="0.55"'))
    outside = n in (1, 2, 3, 19, 22, 23, 24, 25, 26, 27, 28, 29, 31, 34, 35)
    if outside:
        k = min(w, h * 4 / 3) / 800
        lodge_sepia(s, w / 2, base, k, n)
        for i in range(int(w / 90)):
            x = 40 + i * 90 + rng.uniform(-20, 20)
            if abs(x - w / 2) > 230 * k:
                tree_sepia(s, x, base + 10, rng.uniform(90, 160) * k)
    else:
        room_sepia(s, w, h, rng, n)
    # Snow or dust on the old glass, the plate's worn edge, its caption.
    for _ in range(int(w * h / 6000)):
        s.add(circle(rng.uniform(0, w), rng.uniform(0, h), rng.uniform(0.6, 2.2), SEPIA4,
                     'fill-opacity="%.2f"' % rng.uniform(0.2, 0.6)))
    s.add(rect(0, 0, w, h, s.radgrad([(0, '#000000', 0), (0.75, '#000000', 0.05),
                                      (1, '#000000', 0.55)])))
    s.add(rect(8, 8, w - 16, h - 16, 'none', 'stroke="%s" stroke-width="3"' % SEPIA4))
    year = 1926 + (n - 1) * 100 // 35
    s.add(rect(w - 300, h - 64, 270, 40, SEPIA0, 'fill-opacity="0.55"'))
    s.add(text(w - 165, h - 36, '%s　%d' % (subject, year), 22, SEPIA4, CJK))
    return s


def lodge_sepia(s, cx, base, k, n):
    body = SEPIA1
    s.add(rect(cx - 200 * k, base - 150 * k, 400 * k, 150 * k, body))
    s.add(poly([(cx - 220 * k, base - 150 * k), (cx + 220 * k, base - 150 * k),
                (cx, base - 250 * k)], SEPIA0))
    s.add(poly([(cx - 220 * k, base - 150 * k), (cx + 220 * k, base - 150 * k),
                (cx + 150 * k, base - 178 * k), (cx - 150 * k, base - 178 * k)], SEPIA4,
               'fill-opacity="0.8"'))
    # The clock tower with its face stopped at seventeen past three.
    s.add(rect(cx + 120 * k, base - 330 * k, 60 * k, 180 * k, SEPIA0))
    s.add(poly([(cx + 110 * k, base - 330 * k), (cx + 190 * k, base - 330 * k),
                (cx + 150 * k, base - 390 * k)], SEPIA0))
    s.add(circle(cx + 150 * k, base - 290 * k, 18 * k, SEPIA4))
    s.add(line(cx + 150 * k, base - 290 * k, cx + 162 * k, base - 284 * k, SEPIA0, 2.5 * k))
    s.add(line(cx + 150 * k, base - 290 * k, cx + 148 * k, base - 306 * k, SEPIA0, 2 * k))
    for i in range(6):
        x = cx - 170 * k + i * 58 * k
        lit = (i + n) % 3 == 0
        s.add(rect(x, base - 110 * k, 30 * k, 40 * k, SEPIA4 if lit else SEPIA2))
    s.add(rect(cx - 25 * k, base - 70 * k, 50 * k, 70 * k, SEPIA0))


def tree_sepia(s, x, base, h):
    for i in range(3):
        top = base - h + i * h * 0.25
        ww = h * (0.18 + 0.1 * i)
        s.add(poly([(x, top), (x + ww, top + h * 0.4), (x - ww, top + h * 0.4)], SEPIA0))
        s.add(poly([(x, top + 3), (x + ww * 0.5, top + h * 0.22), (x - ww * 0.4, top + h * 0.25)],
                   SEPIA4, 'fill-opacity="0.7"'))


def room_sepia(s, w, h, rng, n):
    # A room seen from its doorway: back wall, floor, a window and a lamp.
    bx0, by0, bx1, by1 = w * 0.2, h * 0.16, w * 0.8, h * 0.7
    s.add(rect(0, 0, w, h, SEPIA2))
    s.add(poly([(0, h), (w, h), (bx1, by1), (bx0, by1)], SEPIA1))
    s.add(poly([(0, 0), (w, 0), (bx1, by0), (bx0, by0)], SEPIA1, 'fill-opacity="0.7"'))
    s.add(rect(bx0, by0, bx1 - bx0, by1 - by0, SEPIA3))
    for i in range(int((bx1 - bx0) / 60)):
        x = bx0 + 20 + i * 60
        s.add(line(x, by1, x - (w / 2 - x) * 0.6, h, SEPIA0, 1.5, 'stroke-opacity="0.35"'))
    wx = bx0 + (bx1 - bx0) * (0.15 + 0.5 * ((n * 37) % 10) / 10)
    s.add(rect(wx, by0 + 40, 110, 140, SEPIA4))
    s.add(line(wx + 55, by0 + 40, wx + 55, by0 + 180, SEPIA0, 4))
    s.add(line(wx, by0 + 110, wx + 110, by0 + 110, SEPIA0, 4))
    s.add(rect(wx - 6, by0 + 34, 122, 152, 'none', 'stroke="%s" stroke-width="6"' % SEPIA0))
    # Furniture: a long table, shelves or a hearth, by the plate's number.
    kind = n % 3
    if kind == 0:
        for i in range(int((bx1 - bx0) / 46)):
            x = bx0 + 10 + i * 46
            s.add(rect(x, by0 + 200, 30, by1 - by0 - 200, SEPIA0, 'fill-opacity="0.8"'))
    elif kind == 1:
        s.add(rect(w * 0.3, by1 - 30, w * 0.4, 26, SEPIA0))
        for i in range(5):
            s.add(rect(w * 0.32 + i * w * 0.08, by1 - 4, 10, 60, SEPIA0))
    else:
        s.add(rect(w / 2 - 90, by1 - 140, 180, 140, SEPIA0))
        s.add(rect(w / 2 - 60, by1 - 100, 120, 100, '#f3c98a', 'fill-opacity="0.7"'))
    s.add(circle(w * 0.7, by0 + 60, 60, s.radgrad([(0, SEPIA4, 0.8), (1, SEPIA4, 0)])))
    s.add(line(w * 0.7, 0, w * 0.7, by0 + 50, SEPIA0, 2))


def plates():
    for name, (subject, w, h) in PLATES.items():
        p = PictureSet('interface/ev/' + name.lower(),
                       'Plate %s of the hundred-year album: %s (%d x %d), shown only by the CG '
                       'album%s.' % (name, subject, w, h,
                                     ', which pans it' if (w, h) != (800, 600) else ''))
        p.picture('0.svg', plate(name, subject, w, h), kind='opaque')
        p.write()


# ---------------------------------------------------------------------------------------
# The music room

def music_bg():
    s = Svg(800, 600)
    band = s.lingrad([(0, NIGHT0, 0.92), (0.8, NIGHT0, 0.75), (1, NIGHT0, 0)])
    s.add(rect(0, 0, 800, 84, band))
    s.add(line(40, 72, 760, 72, AMBER2, 1, 'stroke-opacity="0.7"'))
    low = s.lingrad([(0, NIGHT0, 0), (0.25, NIGHT0, 0.75), (1, NIGHT0, 0.92)])
    s.add(rect(0, 440, 800, 160, low))
    s.add(line(40, 502, 760, 502, AMBER2, 1, 'stroke-opacity="0.5"'))
    s.add(snowflake(60, 520, 14, SNOW, 1.4, 'stroke-opacity="0.7"'))
    s.add(rect(0, 0, 800, 600, s.radgrad([(0, '#000000', 0), (0.8, '#000000', 0),
                                          (1, '#000000', 0.45)])))
    return s


def play_icon(state):
    # It stands left of the header's number (x 50): 20 wide.
    s = Svg(20, 26)
    if state == 'play':
        s.add(poly([(4, 4), (4, 22), (18, 13)], AMBER, 'stroke="%s" stroke-width="1"' % AMBER3))
    elif state == 'pause':
        s.add(rect(3, 4, 5, 18, AMBER3))
        s.add(rect(12, 4, 5, 18, AMBER3))
    else:
        s.add(rect(4, 6, 13, 13, SNOW3, 'rx="1.5"'))
    return s


def part_button(w, label, symbol=None, lit=False):
    s = Svg(w, 28)
    fill = s.lingrad([(0, NIGHT3 if lit else NIGHT2), (1, NIGHT0)])
    s.add(rect(1, 1, w - 2, 26, fill, 'rx="4" stroke="%s" stroke-width="1.2"' %
               (AMBER if lit else SNOW3)))
    colour = AMBER3 if lit else SNOW
    x = w / 2
    if symbol:
        s.add(symbol(x, colour))
    if label:
        s.add(text(x + (10 if symbol else 0), 20, label, 14 if len(label) > 2 else 15, colour,
                   CJK))
    return s


def sym_play(x, c):
    return poly([(x - 29, 7), (x - 29, 21), (x - 18, 14)], c)


def sym_pause(x, c):
    return rect(x - 29, 7, 4, 14, c) + rect(x - 22, 7, 4, 14, c)


def sym_stop(x, c):
    return rect(x - 29, 8, 11, 11, c)


def sym_back(x, c):
    return path('M%g 9 l-7 5 l7 5 M%g 14 h9' % (x - 18, x - 25), 'none',
                'stroke="%s" stroke-width="2"' % c)


def sym_prev(x, c):
    return rect(x - 31, 7, 3, 14, c) + poly([(x - 18, 7), (x - 18, 21), (x - 27, 14)], c)


def sym_next(x, c):
    return poly([(x - 31, 7), (x - 31, 21), (x - 22, 14)], c) + rect(x - 21, 7, 3, 14, c)


# music_part: the button row at y 557. x 80 play / pause, 160 stop (leave when nothing
# plays), 240 previous, 320 next, 400 the play mode, 480 the view label, 610 the view mode.
MUSIC_PARTS = [
    (70, '播放', sym_play, False), (70, '暫停', sym_pause, True), (70, '停止', sym_stop, True),
    (70, '返回', sym_back, False), (70, '上一首', sym_prev, False), (70, '下一首', sym_next, False),
    (70, '順序', None, False), (70, '一輪', None, False), (70, '循環', None, False),
    (124, '畫面 ▸', None, False), (70, '', None, False), (70, '', None, False),
    (120, '只有曲目', None, False), (120, '看過的CG', None, False), (120, '全部的CG', None, False),
]


def music_sets():
    p = PictureSet('interface/special/music_bg',
                   'The music room\'s slideshow frame, 800 x 600, drawn with opacity 200 over the '
                   'album picture:\ndark bands behind the title line (y 30) and the role and '
                   'credit lines (y 470, 510).')
    p.picture('0.svg', music_bg())
    p.write()
    p = PictureSet('interface/special/music_play',
                   'The music room\'s state icon at (28, 98), 20 x 26: 0 playing, 1 paused, '
                   '2 nothing playing.')
    for i, st in enumerate(('play', 'pause', 'stop')):
        p.picture('%d.svg' % i, play_icon(st), note=st)
    p.write()
    p = PictureSet('interface/special/music_part',
                   'The music room\'s button row at y 557 (28 high): 0 play, 1 pause, 2 stop, 3 '
                   'leave,\n4 previous, 5 next, 6-8 the play modes, 9 the view label, 10-11 '
                   'spare, 12-14 the view modes.')
    for i, (w, label, sym, lit) in enumerate(MUSIC_PARTS):
        p.picture('%02d.svg' % i, part_button(w, label, sym, lit), note=label or 'spare')
    p.write()


def build():
    titles()
    album_sets()
    movie_posters()
    plates()
    music_sets()


__all__ = ['build', 'MOVIES', 'PLATES']
