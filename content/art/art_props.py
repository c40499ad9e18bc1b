# Things of the story, drawn round (0, 0) at about 200 pixels across; place(x, y, k, body)
# puts one on a picture. The item pictures show them close; the event pictures use them in
# their scenes.
import math

from art_common import (AMBER, AMBER2, AMBER3, CJK, LATIN, SNOW, SNOW2, WOOD0, WOOD1, WOOD2,
                        WOOD3, circle, ellipse, line, path, poly, rect, snowflake, text)
from art_places import clock_face

INK = '#1b1226'


def place(x, y, k, body, rot=0):
    return '<g transform="translate(%g,%g) rotate(%g) scale(%g)">%s</g>' % (x, y, rot, k, body)


def _s(d, fill, w=2.4):
    return path(d, fill, 'stroke="%s" stroke-width="%g" stroke-linejoin="round"' % (INK, w))


def pocket_watch(burned=False, open_lid=False, initial=None, time=(3, 17)):
    case = '#5a4a3a' if burned else '#c9a23a'
    out = [line(0, -96, 0, -130, case, 6), circle(0, -136, 10, 'none',
                                                  'stroke="%s" stroke-width="5"' % case)]
    if open_lid:
        out.append(circle(0, -190, 80, case, 'stroke="%s" stroke-width="3"' % INK))
        out.append(circle(0, -190, 66, '#e9dcb8' if not burned else '#6a5a4a'))
        if initial:
            out.append(text(0, -166, initial, 64, '#5a3a22', LATIN, extra='font-style="italic"'))
    out.append(circle(0, 0, 96, case, 'stroke="%s" stroke-width="3"' % INK))
    out.append(clock_face(0, 0, 80, time[0], time[1]))
    if burned:
        out.append(circle(0, 0, 96, '#1a1008', 'fill-opacity="0.45"'))
        for a in (0.4, 1.9, 3.6, 5.1):
            out.append(path('M%.1f %.1f l%.1f %.1f' % (60 * math.cos(a), 60 * math.sin(a),
                                                       30 * math.cos(a + 0.5), 30 * math.sin(a + 0.5)),
                            'none', 'stroke="#0a0604" stroke-width="3"'))
        if initial and not open_lid:
            out.append(text(0, 130, initial, 40, '#c9a23a', LATIN, extra='font-style="italic"'))
    return ''.join(out)


def key(ornate=True, cord=False):
    out = []
    if cord:
        out.append(path('M-20 -200 C-60 -120 -40 -80 -20 -70 M20 -200 C60 -120 40 -80 20 -70',
                        'none', 'stroke="#7a2b2b" stroke-width="5"'))
    out.append(circle(0, -50, 40, '#b08a4a', 'stroke="%s" stroke-width="3"' % INK))
    out.append(circle(0, -50, 18, '#2a2018'))
    if ornate:
        out.append(snowflake(0, -50, 30, '#e9dcb8', 2))
    out.append(rect(-8, -12, 16, 150, '#b08a4a', 'stroke="%s" stroke-width="3"' % INK))
    out.append(_s('M8 100 L40 100 L40 116 L26 116 L26 126 L8 126 Z', '#b08a4a'))
    out.append(_s('M8 60 L30 60 L30 76 L8 76 Z', '#b08a4a'))
    return ''.join(out)


def pill_bottle(half=False):
    out = [_s('M-50 -60 L50 -60 L50 110 Q50 120 40 120 L-40 120 Q-50 120 -50 110 Z', '#a86a2a'),
           rect(-56, -96, 112, 38, '#f3f7ff', 'stroke="%s" stroke-width="2.4" rx="6"' % INK),
           rect(-40, -10, 80, 70, '#f3eedd', 'stroke="%s" stroke-width="1.5"' % INK),
           text(0, 20, '安眠', 22, '#2a1a10'), text(0, 48, 'MIRDAN', 12, '#5a3a22', LATIN)]
    level = 80 if half else 0
    out.append(rect(-44, -50 + level, 88, 160 - level, '#ffffff', 'fill-opacity="0.25"'))
    if half:
        for k in range(5):
            out.append(ellipse(-70 + k * 34, 150, 10, 6, '#f3f7ff', 'stroke="#9aa2ae"'))
    return ''.join(out)


def cup(drink='coffee', steam=True, mark=False):
    colour = {'coffee': '#3a2416', 'cocoa': '#6a3a22'}[drink]
    out = [ellipse(0, 100, 110, 22, '#efe6d2', 'stroke="%s" stroke-width="2"' % INK),
           _s('M-70 -20 L70 -20 L58 90 Q0 108 -58 90 Z', '#f3eedd'),
           path('M70 10 C120 10 120 70 62 70', 'none', 'stroke="%s" stroke-width="10"' % INK),
           path('M70 10 C112 10 112 64 62 64', 'none', 'stroke="#f3eedd" stroke-width="6"'),
           ellipse(0, -20, 70, 14, colour, 'stroke="%s" stroke-width="2"' % INK)]
    if drink == 'cocoa':
        out.append(ellipse(-10, -22, 30, 6, '#f3eedd', 'fill-opacity="0.8"'))
    if mark:
        # The fourth cup: a pale ring of powder on the rim.
        out.append(ellipse(0, -20, 70, 14, 'none', 'stroke="#ffffff" stroke-width="4" '
                           'stroke-dasharray="6 8"'))
    if steam:
        for dx in (-24, 0, 24):
            out.append(path('M%d -40 C%d -70 %d -90 %d -130' % (dx, dx - 16, dx + 16, dx), 'none',
                            'stroke="#ffffff" stroke-opacity="0.55" stroke-width="6" '
                            'stroke-linecap="round"'))
    return ''.join(out)


def glove(missing=True, burned=True, inside=False):
    leather = '#4a2e1e' if burned else '#7a4a2a'
    fingers = [(-46, -100), (-18, -130), (10, -126), (38, -100)]
    out = []
    for k, (fx, top) in enumerate(fingers):
        if missing and k == 2:
            out.append(_s('M%d -40 L%d -58 Q%d -66 %d -58 L%d -40 Z' % (fx - 11, fx - 11, fx,
                                                                      fx + 11, fx + 11), leather))
            continue
        out.append(_s('M%d -40 L%d %d Q%d %d %d %d L%d -40 Z' % (fx - 12, fx - 12, top + 12, fx,
                                                               top - 4, fx + 12, top + 12,
                                                               fx + 12), leather))
    out.append(_s('M-62 -40 L62 -40 L70 60 L50 110 L-50 110 L-70 40 Z', leather))
    out.append(_s('M-62 0 C-100 -10 -110 -50 -96 -70 L-70 -40 Z', leather))
    if burned:
        for x, y, r in ((-20, 20, 26), (30, -10, 18), (0, 80, 20)):
            out.append(circle(x, y, r, '#0e0804', 'fill-opacity="0.7"'))
    if inside:
        out.append(path('M-30 40 C-10 20 20 50 40 30', 'none', 'stroke="#c9a070" stroke-width="5"'))
        out.append(text(0, 96, '疤痕', 18, '#e9dcb8'))
    return ''.join(out)


def newspaper(photo=False):
    out = [rect(-170, -220, 340, 440, '#e9e0c8', 'stroke="#b9ae94" stroke-width="2"'),
           text(0, -180, '白棘嶺日報', 30, '#2a1a10'),
           line(-160, -166, 160, -166, '#2a1a10', 2),
           text(0, -130, '霜鐘館東館大火', 28, '#2a1a10', extra='font-weight="bold"'),
           text(0, -100, '館主夫人不幸罹難', 20, '#2a1a10'),
           text(0, -76, '鐘錶學徒提燈起火？下落不明', 16, '#3a2a1a')]
    for k in range(9):
        out.append(line(-160, -50 + k * 18, 40 if photo else 160, -50 + k * 18, '#8a7e66', 6,
                        'stroke-opacity="0.6"'))
    if photo:
        out.append(rect(60, -56, 100, 130, '#5a5248', 'stroke="#2a1a10" stroke-width="2"'))
        out.append(circle(110, -10, 26, '#9a9288'))
        out.append(path('M70 74 Q110 20 150 74 Z', '#7a7268'))
        out.append(text(110, 94, 'HALDREN', 14, '#2a1a10', LATIN))
    for k in range(6):
        out.append(line(-160, 120 + k * 16, 160, 120 + k * 16, '#8a7e66', 6,
                        'stroke-opacity="0.6"'))
    out.append(text(150, 205, '二十年前', 14, '#5a4a3a', anchor='end'))
    return ''.join(out)


def sketchbook(open_spread=False, pages=None):
    if not open_spread:
        return (rect(-130, -170, 260, 340, '#2b3a5a', 'stroke="%s" stroke-width="3" rx="6"' % INK) +
                rect(-140, -170, 20, 340, '#1d2a4f', 'rx="4"') +
                rect(-60, -40, 140, 50, '#efe6d2', 'rx="4"') +
                text(10, -8, 'SKETCH', 20, '#2b3a5a', LATIN) +
                line(110, -170, 160, 160, '#1a1a1a', 10, 'stroke-linecap="round"'))
    out = [rect(-300, -170, 600, 340, '#f3eedd', 'stroke="%s" stroke-width="3"' % INK),
           line(0, -170, 0, 170, '#c9bca6', 3)]
    for k, draw in enumerate(pages or ()):
        cx, cy = (-150 if k % 2 == 0 else 150), (-80 if k < 2 else 80)
        out.append(place(cx, cy, 0.32, draw))
    return ''.join(out)


def plan(passage=False):
    out = [rect(-240, -170, 480, 340, '#e9e0c8', 'stroke="#b9ae94" stroke-width="2"'),
           text(0, -140, '霜鐘館　平面圖', 22, '#2a1a10')]
    rooms = [(-220, -110, 120, 80, '大廳'), (-90, -110, 110, 80, '餐廳'), (30, -110, 90, 80, '廚房'),
             (130, -110, 90, 130, '書房'), (-220, -20, 120, 90, '交誼廳'), (-90, -20, 110, 90, '圖書室'),
             (30, -20, 90, 90, '浴場'), (130, 30, 90, 120, '鐘樓')]
    for x, y, w, h, name in rooms:
        out.append(rect(x, y, w, h, 'none', 'stroke="#3a2a1a" stroke-width="3"'))
        out.append(text(x + w / 2, y + h / 2 + 6, name, 16, '#3a2a1a'))
    out.append(rect(-220, 80, 240, 70, 'none', 'stroke="#3a2a1a" stroke-width="2" '
                    'stroke-dasharray="8 6"'))
    out.append(text(-100, 122, '舊東館（燒毀）', 16, '#7a2b2b'))
    if passage:
        out.append(path('M-35 40 L-35 110 L100 110 L150 90', 'none',
                        'stroke="#c8382e" stroke-width="6" stroke-dasharray="12 8"'))
        out.append(circle(-35, 40, 10, 'none', 'stroke="#c8382e" stroke-width="4"'))
    return ''.join(out)


def menu_card():
    out = [rect(-150, -210, 300, 420, '#f6efdf', 'stroke="#c9a23a" stroke-width="6"'),
           text(0, -160, '百年紀念宴', 30, '#5a3a22'), line(-100, -140, 100, -140, '#c9a23a', 2)]
    for k, dish in enumerate(('雪原蔬菜湯', '黑鮪魚生魚片', '白棘嶺燉肉', '烤栗子麵包', '熱可可與蛋糕')):
        out.append(text(0, -90 + k * 50, dish, 22, '#2a1a10'))
    out.append(clock_face(0, 170, 20, 12, 0))
    return ''.join(out)


def tuna(k_len=1.0):
    L = 300 * k_len
    return (_s('M%g 0 C%g -70 %g -80 0 -70 C%g -60 %g -40 %g 0 C%g 40 %g 60 0 64 C%g 70 %g 60 %g 0 Z'
               % (-L, -L * 0.6, -L * 0.2, L * 0.4, L * 0.7, L * 0.85, L * 0.7, L * 0.4, -L * 0.2,
                  -L * 0.6, -L), '#2a3248') +
            _s('M%g 0 L%g -50 L%g 0 L%g 50 Z' % (L * 0.85, L * 1.05, L * 0.95, L * 1.05),
               '#2a3248') +
            path('M%g 20 C%g 40 %g 40 %g 20' % (-L * 0.8, -L * 0.2, L * 0.4, L * 0.7), 'none',
                 'stroke="#c9d2dd" stroke-width="8"') +
            circle(-L * 0.75, -14, 9, '#e9eef5') + circle(-L * 0.75, -14, 4, INK) +
            ''.join(snowflake(-L * 0.3 + i * 70, -30 + (i % 2) * 30, 10, '#ffffff', 1.2)
                    for i in range(6)))


def dolls(missing=False, keyhole=False):
    out = [rect(-150, -10, 300, 20, WOOD1, 'stroke="%s" stroke-width="2"' % INK)]
    for k, dx in enumerate((-60, 60)):
        if missing and k == 1:
            out.append(ellipse(dx, -10, 40, 8, WOOD0))
            if keyhole:
                out.append(circle(dx, 2, 6, '#0a0604'))
                out.append(poly([(dx - 3, 4), (dx + 3, 4), (dx + 5, 14), (dx - 5, 14)], '#0a0604'))
            continue
        colour = '#8a2f3a' if k == 0 else '#2f4a8a'
        out.append(_s('M%d -130 L%d -10 L%d -10 Z' % (dx, dx - 50, dx + 50), colour))
        out.append(_s('M%d -110 L%d -60 L%d -60 Z' % (dx, dx - 24, dx + 24), '#f3eedd', 1.5))
        out.append(circle(dx, -150, 28, '#f3d6bd', 'stroke="%s" stroke-width="2"' % INK))
        out.append(path('M%d -160 C%d -190 %d -190 %d -160 L%d -130 L%d -150 L%d -130 Z' %
                        (dx - 30, dx - 20, dx + 20, dx + 30, dx + 26, dx, dx - 26), '#2c201e'))
        for sx in (-9, 9):
            out.append(circle(dx + sx, -148, 4, '#2a3a6a'))
        out.append(path('M%d -136 Q%d -132 %d -136' % (dx - 5, dx, dx + 5), 'none',
                        'stroke="#b4524a" stroke-width="2"'))
    return ''.join(out)


def palm(big=1.0, lines=True, four=False, skin='#f3d6bd'):
    fingers = [(-45, 120), (-15, 150), (15, 144), (45, 116)]
    out = []
    for k, (fx, L) in enumerate(fingers):
        if four and k == 2:
            out.append(rect(fx - 13, -100, 26, 26, skin, 'stroke="%s" stroke-width="2.4" rx="12"'
                            % INK))
            continue
        out.append(rect(fx - 13, -70 - L, 26, L + 10, skin, 'stroke="%s" stroke-width="2.4" '
                        'rx="13"' % INK))
    out.append(_s('M-70 -70 L70 -70 C80 20 60 110 0 120 C-60 110 -80 20 -70 -70 Z', skin))
    out.append(_s('M-68 10 C-120 -10 -140 -60 -120 -90 L-70 -40 Z', skin))
    if lines:
        for d in ('M-60 -30 C-20 -10 30 -30 64 -46', 'M-66 10 C-20 20 20 10 50 40',
                  'M-30 100 C-40 40 -30 -10 -10 -50'):
            out.append(path(d, 'none', 'stroke="#b07a5a" stroke-width="3"'))
    return '<g transform="scale(%g)">%s</g>' % (big, ''.join(out))


def bread():
    return (_s('M-150 40 C-160 -60 -60 -90 0 -90 C60 -90 160 -60 150 40 Z', '#c98a4a') +
            ''.join(path('M%d -70 L%d 0' % (x, x + 20), 'none', 'stroke="#8a5a2a" stroke-width="5"')
                    for x in (-80, -20, 40)) +
            rect(-170, 40, 340, 20, WOOD1, 'rx="6"'))


def candle(lit=True, holder=True):
    out = []
    if holder:
        out.append(_s('M-60 120 L60 120 L40 100 L10 96 L10 40 L-10 40 L-10 96 L-40 100 Z',
                      '#c9a23a'))
        out.append(ellipse(0, 40, 40, 10, '#c9a23a', 'stroke="%s" stroke-width="2"' % INK))
    out.append(rect(-16, -80, 32, 120, '#f3eedd', 'stroke="%s" stroke-width="2"' % INK))
    out.append(path('M-16 -74 C-8 -60 -4 -40 -10 -20', 'none', 'stroke="#e9e0c8" stroke-width="6"'))
    if lit:
        out.append(path('M0 -80 C-14 -100 -6 -120 0 -140 C6 -120 14 -100 0 -80 Z', AMBER3))
        out.append(path('M0 -84 C-6 -96 -2 -108 0 -116 C2 -108 6 -96 0 -84 Z', '#ffffff'))
    return ''.join(out)


def small_gear(initial=False, back=False):
    from art_rooms import gear
    out = [gear(0, 0, 110, 18, '#b08a4a')]
    if initial and not back:
        out.append(text(0, 26, 'H', 70, '#3a2416', LATIN, extra='font-style="italic"'))
    if back:
        out.append(text(0, 16, '霜．1926', 26, '#3a2416'))
    return ''.join(out)


def wire(chewed=True):
    out = [path('M-300 -20 C-150 -40 -60 30 60 0 C160 -24 220 30 300 10', 'none',
                'stroke="%s" stroke-width="18" stroke-linecap="round"' % '#2a2a2a'),
           path('M-300 -20 C-150 -40 -60 30 60 0 C160 -24 220 30 300 10', 'none',
                'stroke="#7a2b2b" stroke-width="10" stroke-linecap="round"')]
    if chewed:
        for x in (-40, -20, 0):
            out.append(ellipse(x, 6 - x * 0.1, 10, 7, '#1a1a1a'))
        out.append(path('M-30 10 l-6 16 M-18 12 l2 18 M-6 10 l6 14', 'none',
                        'stroke="#d9a03a" stroke-width="3"'))
    return ''.join(out)


def register_book(signature=False):
    out = [rect(-280, -170, 560, 340, '#f3eedd', 'stroke="%s" stroke-width="3"' % INK),
           line(0, -170, 0, 170, '#c9bca6', 3), text(-140, -130, '住宿登記簿', 24, '#2a1a10')]
    names = ['VAMERE', 'EZA', 'DORMEK', 'MIRDAN', 'DAVEIR', 'WENDLE', 'SELMAR', 'MAROSK']
    for k, n in enumerate(names):
        y = -90 + k * 32
        out.append(line(20, y + 8, 260, y + 8, '#c9bca6', 1))
        col = '#7a2b2b' if signature and n == 'MAROSK' else '#2a2a4a'
        out.append(text(40, y, n, 20, col, "'DejaVu Serif',serif", 'start',
                        'font-style="italic"'))
        out.append(text(230, y, '12/%d' % (10 + (k > 2)), 14, '#5a4a3a', LATIN, 'end'))
    if signature:
        out.append(ellipse(110, 134, 100, 22, 'none', 'stroke="#c8382e" stroke-width="3"'))
        out.append(text(-140, 60, '左手寫的字', 20, '#7a2b2b'))
    return ''.join(out)


def letter(lines_, title, sign='', paper='#f6efdf', ink='#2a1a10', size=20):
    out = [rect(-190, -240, 380, 480, paper, 'stroke="#b9ae94" stroke-width="2"'),
           text(0, -190, title, 28, ink)]
    for k, t in enumerate(lines_):
        out.append(text(-160, -130 + k * 38, t, size, ink, CJK, 'start'))
    if sign:
        out.append(text(160, 200, sign, 20, ink, CJK, 'end'))
    return ''.join(out)


def envelope(seal=True):
    out = [rect(-200, -120, 400, 240, '#e9dcc0', 'stroke="#b59c78" stroke-width="2"'),
           poly([(-200, -120), (0, 20), (200, -120)], 'none', 'stroke="#b59c78" stroke-width="2"')]
    if seal:
        out.append(circle(0, 20, 24, '#2a2a2a'))
    out.append(text(0, 90, '給GOSWIN', 22, '#2a1a10'))
    return ''.join(out)


def photo(fire=False, back=False):
    if back:
        return (rect(-200, -140, 400, 280, '#e9e0c8', 'stroke="#b9ae94" stroke-width="2"') +
                text(0, -30, '東館落成．正午', 24, '#3a2a1a') +
                text(0, 20, '給PRAV，願鐘聲常在。', 20, '#3a2a1a') +
                text(150, 100, 'ODALYN', 18, '#3a2a1a', "'DejaVu Serif',serif", 'end',
                     'font-style="italic"'))
    out = [rect(-200, -140, 400, 280, '#f3eedd', 'stroke="#b9ae94" stroke-width="2"'),
           rect(-180, -120, 360, 220, '#8a8070')]
    out.append(rect(-160, -40, 320, 120, '#5a5248'))
    out.append(poly([(-170, -40), (0, -100), (170, -40)], '#3a3430'))
    out.append(rect(-20, -110, 40, 70, '#4a443e'))
    out.append(clock_face(0, -80, 14, 12, 0))
    for k in range(6):
        out.append(rect(-140 + k * 50, -10, 24, 34, '#2a2622'))
    out.append(rect(-180, -120, 360, 220, '#c9a070', 'fill-opacity="0.25"'))
    out.append(text(0, 126, '東館．火災之前', 16, '#5a4a3a'))
    return ''.join(out)


def recorder(tape=False):
    out = [rect(-160, -90, 320, 180, '#b9c0ca', 'stroke="%s" stroke-width="3" rx="10"' % INK),
           rect(-120, -60, 240, 80, '#2a2a30', 'rx="6"')]
    for dx in (-60, 60):
        out.append(circle(dx, -20, 28, '#e9eef5', 'stroke="%s" stroke-width="2"' % INK))
        out.append(circle(dx, -20, 10, INK))
    for k in range(4):
        out.append(rect(-110 + k * 60, 40, 46, 26, '#4a4a52', 'rx="4"'))
    out.append(circle(130, 54, 8, '#c8382e'))
    if tape:
        out.append(rect(-100, 110, 200, 110, '#2a2a30', 'stroke="%s" stroke-width="2" rx="6"' % INK))
        out.append(rect(-80, 120, 160, 40, '#f3eedd'))
        out.append(text(0, 148, '12/11 夜', 20, '#2a1a10'))
    return ''.join(out)


def handkerchief():
    return (poly([(-140, -120), (150, -100), (130, 130), (-150, 110)], '#1a1a20',
                 'stroke="#3a3a44" stroke-width="3"') +
            path('M-120 -90 L120 -80 L110 100 L-130 90 Z', 'none',
                 'stroke="#5a5a64" stroke-width="2" stroke-dasharray="6 6"') +
            text(90, 80, 'M', 30, '#8a8a94', LATIN, extra='font-style="italic"'))


def chessboard():
    out = [rect(-200, -200, 400, 400, WOOD0, 'stroke="%s" stroke-width="3"' % INK)]
    for i in range(8):
        for j in range(8):
            out.append(rect(-180 + i * 45, -180 + j * 45, 45, 45,
                            '#e9dcb8' if (i + j) % 2 == 0 else '#6a4428'))
    for (i, j, c) in ((3, 0, '#f3f7ff'), (4, 7, '#1a1a20'), (2, 5, '#f3f7ff'), (6, 2, '#1a1a20'),
                      (5, 5, '#1a1a20'), (1, 1, '#f3f7ff')):
        x, y = -158 + i * 45, -150 + j * 45
        out.append(_s('M%d %d L%d %d L%d %d L%d %d Z' % (x - 14, y + 16, x + 14, y + 16, x + 8,
                                                         y - 10, x - 8, y - 10), c, 1.5))
        out.append(circle(x, y - 16, 8, c, 'stroke="%s" stroke-width="1.5"' % INK))
    return ''.join(out)


def snowboard():
    return (_s('M-60 -260 C-60 -290 60 -290 60 -260 L60 260 C60 290 -60 290 -60 260 Z', '#1f8a8a') +
            path('M-40 -200 L40 200', 'none', 'stroke="#f3f7ff" stroke-width="14"') +
            rect(-50, -90, 100, 30, '#2a2a30', 'rx="6"') + rect(-50, 60, 100, 30, '#2a2a30', 'rx="6"') +
            text(0, -150, 'SELMAR', 18, '#f3f7ff', LATIN, extra='transform="rotate(90 0 -150)"'))


def basket(glove_in=True):
    out = [_s('M-180 -40 L180 -40 L150 130 L-150 130 Z', '#c9a070')]
    for k in range(8):
        out.append(line(-170 + k * 48, -40, -140 + k * 40, 130, '#8a6a3a', 3))
    for y in (0, 40, 80):
        out.append(line(-170, y, 170, y, '#8a6a3a', 3))
    out.append(path('M-150 -40 C-120 -90 -40 -70 0 -90 C60 -80 120 -100 160 -40 Z', '#e9e6df',
                    'stroke="%s" stroke-width="2"' % INK))
    if glove_in:
        out.append(place(40, -70, 0.6, glove(True, True), rot=-30))
    return ''.join(out)


def postcard():
    return (rect(-220, -150, 440, 300, '#f6efdf', 'stroke="#b9ae94" stroke-width="2"') +
            rect(-200, -130, 200, 260, '#9cc4ef') +
            poly([(-200, 60), (-140, -40), (-90, 20), (-50, -30), (0, 60)], '#f3f7ff') +
            rect(-120, 0, 20, 60, '#6f5848') + rect(140, -120, 60, 70, '#c8552e') +
            line(20, -20, 200, -20, '#8a7e66', 2) + line(20, 30, 200, 30, '#8a7e66', 2) +
            line(20, 80, 200, 80, '#8a7e66', 2) + text(110, -40, '給EZA', 20, '#2a1a10'))


def passport(photo_face='#f0d2b8'):
    return (rect(-220, -150, 440, 300, '#2b3a5a', 'stroke="%s" stroke-width="3" rx="8"' % INK) +
            rect(-200, -130, 400, 260, '#e9e6d8') + rect(-180, -100, 140, 180, '#9aa2ae') +
            circle(-110, -20, 44, photo_face) + path('M-170 80 Q-110 20 -50 80 Z', '#3a3a44') +
            ellipse(-158, -20, 8, 14, photo_face, 'stroke="%s" stroke-width="1.5"' % INK) +
            text(80, -60, 'MAROSK', 26, '#2a2a4a', "'DejaVu Serif',serif") +
            ''.join(line(-20, y, 180, y, '#8a8a94', 3) for y in (-20, 10, 40, 70)))


__all__ = ['place', 'pocket_watch', 'key', 'pill_bottle', 'cup', 'glove', 'newspaper',
           'sketchbook', 'plan', 'menu_card', 'tuna', 'dolls', 'palm', 'bread', 'candle',
           'small_gear', 'wire', 'register_book', 'letter', 'envelope', 'photo', 'recorder',
           'handkerchief', 'chessboard', 'snowboard', 'basket', 'postcard', 'passport',
           'AMBER', 'AMBER2', 'SNOW', 'SNOW2', 'WOOD2', 'WOOD3', 'ellipse']
