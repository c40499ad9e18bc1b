# Event pictures (EV_VA…, EV_DO…), item pictures (IT…) and event backgrounds (EBG…): scenes
# put together from the places (art_backgrounds), the cast (art_chars) and the things of
# the story (art_props).
import math

import art_backgrounds
from art_chars import figure
from art_common import (AMBER, AMBER3, LATIN, SNOW, WOOD0, WOOD1, Svg, circle, ellipse, line, path,
                        poly, rect, seeded, snowflake, text)
from art_grounds import backdrop, frozen_lake, greenhouse, mood_of, old_wing, village, weather
from art_light import Light, place_picture, storm_streaks
from art_places import (MOODS, cable, clock_face, forest, ground, lamp_glow, lodge, sky, stars,
                        vignette)
from art_props import (basket, bread, candle, chessboard, cup, dolls, envelope, glove,
                       handkerchief, key, letter, menu_card, newspaper, palm, passport, photo,
                       pill_bottle, place, plan, pocket_watch, postcard, recorder, register_book,
                       sketchbook, small_gear, snowboard, tuna, wire)
from art_rooms import gear


def fig(code, costume, expr, x, y, k, blink=0, flip=False):
    """A cast figure placed with its box's top-left at (x, y), scaled by k."""
    f = ' scale(-1,1) translate(-340,0)' if flip else ''
    return '<g transform="translate(%g,%g) scale(%g)%s">%s</g>' % (x, y, k, f,
                                                                 figure(code, costume, expr, blink))


def who(name, x, k=1.0, dy=0, flip=False, blink=0, rot=0):
    """A figure by picture name ('mr01b') standing on the bottom edge, its middle at x."""
    body = fig(name[:2], name[2:4], name[4], x - 170 * k, 600 - 520 * k + dy, k, blink, flip)
    if rot:
        body = '<g transform="rotate(%g %g %g)">%s</g>' % (rot, x, 600 + dy - 260 * k, body)
    return body


def on(code, *parts, veil=None):
    """A background with figures and things over it; veil dims what was added to match.
    Without one, the figures take half the dimming of the place's own light."""
    s = art_backgrounds.make(code)
    for p in parts:
        s.add(p)
    if veil is None:
        veil = art_backgrounds.figure_veil(code)
    if veil:
        s.add(rect(0, 0, 800, 600, veil[0], 'fill-opacity="%g"' % veil[1]))
    return s


def close(code, *parts, dim=0.55, light=AMBER):
    """A thing seen close: the place behind it darkened, a lamp's pool of light on it."""
    s = art_backgrounds.make(code)
    s.add(rect(0, 0, 800, 600, '#070d22', 'fill-opacity="%g"' % dim))
    lamp_glow(s, 400, 320, 420, light, 0.35)
    for p in parts:
        s.add(p)
    vignette(s, 0.5)
    return s


def on_desk(*parts, cloth=None, light=AMBER, night=True):
    """A thing laid on the desk (or a cloth) under the lamp: the item pictures' ground."""
    s = Svg(800, 600)
    s.add(rect(0, 0, 800, 600, s.lingrad([(0, WOOD1), (1, WOOD0)])))
    for y in range(0, 600, 46):
        s.add(line(0, y, 800, y + 10, WOOD0, 2, 'stroke-opacity="0.5"'))
    if cloth:
        s.add(rect(80, 60, 640, 480, cloth, 'rx="10"'))
    lamp_glow(s, 420, 280, 460, light, 0.45 if night else 0.25)
    for p in parts:
        s.add(p)
    vignette(s, 0.55)
    return s


def on_snow(*parts, night=False):
    s = Svg(800, 600)
    s.add(rect(0, 0, 800, 600, s.lingrad([(0, '#c4d2e6' if not night else '#2a3a5e'),
                                          (1, SNOW if not night else '#6f82a8')])))
    rng = seeded('snowground%d' % night)
    for _ in range(30):
        s.add(ellipse(rng.uniform(0, 800), rng.uniform(0, 600), rng.uniform(30, 90), 10,
                      '#ffffff', 'fill-opacity="0.35"'))
    for p in parts:
        s.add(p)
    vignette(s, 0.45)
    return s


def silhouette(x, y, k, lantern=False, colour='#0a0810'):
    out = [path('M%g %g C%g %g %g %g %g %g L%g %g L%g %g Z' %
                (x - 30 * k, y, x - 34 * k, y - 120 * k, x + 34 * k, y - 120 * k, x + 30 * k, y,
                 x + 36 * k, y + 160 * k, x - 36 * k, y + 160 * k), colour),
           circle(x, y - 150 * k, 26 * k, colour)]
    if lantern:
        out.append(line(x + 40 * k, y - 20 * k, x + 50 * k, y + 20 * k, colour, 3 * k))
        out.append(rect(x + 40 * k, y + 20 * k, 22 * k, 30 * k, AMBER3))
    return ''.join(out)


def glow(x, y, r, colour=AMBER, a=0.5):
    """A pool of light as one piece of SVG text (its gradient named by its own values)."""
    gid = 'glow%s%d_%d_%d_%d' % (colour.strip('#'), x, y, r, a * 100)
    return ('<radialGradient id="%s"><stop offset="0" stop-color="%s" stop-opacity="%g"/>'
            '<stop offset="1" stop-color="%s" stop-opacity="0"/></radialGradient>' %
            (gid, colour, a, colour) + circle(x, y, r, 'url(#%s)' % gid))


def frost(x0, y0, x1, y1, n, seed):
    rng = seeded(seed)
    return ''.join(snowflake(rng.uniform(x0, x1), rng.uniform(y0, y1), rng.uniform(6, 16),
                             '#eaf4ff', 1.4, 'stroke-opacity="0.85"') for _ in range(n))


def ringing(x, y, r):
    """Sound rings round a bell or a dial."""
    return ''.join(circle(x, y, r + k * 40, 'none', 'stroke="#fff6dc" stroke-opacity="%g" '
                          'stroke-width="4"' % (0.6 - k * 0.15)) for k in range(4))


def helicopter(x, y, k):
    return place(x, y, k, ''.join([
        ellipse(0, 0, 90, 40, '#c8382e', 'stroke="#1b1226" stroke-width="3"'),
        rect(60, -12, 140, 18, '#c8382e', 'stroke="#1b1226" stroke-width="3"'),
        ellipse(-30, -6, 40, 22, '#9cc4ef'), line(-160, -56, 160, -56, '#1b1226', 6),
        line(0, -56, 0, -40, '#1b1226', 6), line(190, -30, 210, 20, '#1b1226', 5),
        line(-60, 46, 60, 46, '#1b1226', 5), line(-40, 36, -50, 46, '#1b1226', 4),
        line(40, 36, 50, 46, '#1b1226', 4)]))


def white_wave(s, rng, front=300, strength=1.0):
    """The avalanche: a boiling white mass pouring down the slope, its front at y = front."""
    s.add(rect(0, 0, 800, front - 60, '#eef2f8', 'fill-opacity="0.95"'))
    for k in range(26):
        x = rng.uniform(-60, 860)
        y = front - rng.uniform(0, 160)
        r = rng.uniform(40, 110) * strength
        s.add(circle(x, y, r, '#c9d4e4', 'fill-opacity="0.9"'))
        s.add(circle(x - r * 0.15, y - r * 0.15, r * 0.85, '#f6f8fc', 'fill-opacity="0.95"'))
    storm_streaks(s, 'wave%d' % front, 60, '#ffffff')


# --- Event backgrounds -------------------------------------------------------------------

EBG_LIGHTS = {
    'A': dict(mood='day', angle=0), 'B': dict(mood='dusk', angle=0),
    'C': dict(mood='night', angle=0, glow='moon'), 'D': dict(mood='storm', angle=0),
    'E': dict(mood='day', angle=1),
}


def eb_panorama(s, L):
    rng, m = backdrop(s, L, 'eb01', 380, [(120, 160, 0.7), (420, 60, 0.6), (720, 140, 0.7)],
                      [(260, 260, 0.5), (600, 250, 0.5)])
    ground(s, m, 440)
    lodge(s, 430, 320, 0.28, m)
    cable(s, 0, 560, 420, 320, MOODS[m]['ink'], 40)
    forest(s, rng, m, 480, 30, 30, 80)
    weather(s, L, 'eb01')
    return {}


def eb_valley(s, L):
    rng, m = backdrop(s, L, 'eb02', 300, [(150, 100, 0.8), (650, 90, 0.8)], [(400, 200, 0.5)])
    s.add(poly([(0, 600), (0, 300), (300, 420), (500, 420), (800, 300), (800, 600)],
               MOODS[m]['snow']))
    s.add(path('M300 600 C340 520 420 480 400 420', 'none', 'stroke="#7a9ac4" stroke-width="10"'))
    forest(s, rng, m, 440, 30, 30, 70)
    cable(s, -20, 80, 820, 10, '#2a2a34', 30)
    s.add(rect(0, 0, 800, 40, '#3a3f50'))
    s.add(rect(0, 560, 800, 40, '#3a3f50'))
    weather(s, L, 'eb02')
    return {}


def eb_dial(s, L):
    sky(s, mood_of(L))
    s.add(rect(0, 0, 800, 600, '#6f5848' if L.mood != 'night' else '#2c2638'))
    s.add(clock_face(400, 300, 250))
    if L.mood == 'night':
        s.add(ringing(400, 300, 260))
    weather(s, L, 'eb03')
    return {}


def eb_storm_sky(s, L):
    sky(s, 'night')
    rng = seeded('eb04' + L.code)
    for _ in range(20):
        s.add(ellipse(rng.uniform(0, 800), rng.uniform(0, 400), rng.uniform(120, 260),
                      rng.uniform(40, 80), '#2a3658', 'fill-opacity="0.6"'))
    s.add(poly([(0, 600), (0, 470), (200, 430), (400, 480), (600, 420), (800, 470), (800, 600)],
               '#0e1630'))
    storm_streaks(s, 'eb04' + L.code, 160, '#dde7f5')
    return {}


def eb_gears(s, L):
    s.add(rect(0, 0, 800, 600, '#2e2824'))
    for (x, y, r, t, rot) in ((160, 160, 150, 28, 0), (470, 120, 90, 18, 0.3), (620, 330, 170, 30,
                                                                                0.1),
                              (330, 420, 110, 22, 0.2), (90, 480, 80, 16, 0)):
        s.add(gear(x, y, r, t, '#a07a3a', rot=rot))
    s.add(line(0, 300, 800, 260, '#1a1410', 14))
    return dict(lamps=[(400, 100, 300)], focus=(400, 300))


def eb_lake(s, L):
    frozen_lake(s, L)
    s.add(rect(0, 380, 800, 220, '#dfeaf6', 'fill-opacity="0.25"'))
    return {}


def eb_table(s, L):
    s.add(rect(0, 0, 800, 600, '#1a1014'))
    s.add(poly([(300, 200), (500, 200), (800, 600), (0, 600)], '#f3eedf'))
    for k in range(5):
        t = k / 4
        for sgn in (-1, 1):
            x = 400 + sgn * (60 + 260 * t)
            y = 220 + 340 * t
            s.add(ellipse(x, y, 20 + 30 * t, 6 + 8 * t, '#e9e3d6', 'stroke="#b9b0a0"'))
        s.add(place(400, 240 + 300 * t, 0.2 + 0.5 * t, candle(True)))
        s.add(glow(400, 210 + 280 * t, 80 + 150 * t, AMBER, 0.45))
    return {}


def eb_fire(s, L):
    L.mood = 'night'
    return old_wing(s, L)


def eb_avalanche(s, L):
    rng, m = backdrop(s, L, 'eb09', 300, [(400, 60, 0.7)], [(400, 200, 0.6)])
    ground(s, m, 360)
    forest(s, rng, m, 520, 14, 80, 160)
    white_wave(s, rng, 260 if L.code != 'E' else 420)
    return {}


def eb_passage(s, L):
    s.add(rect(0, 0, 800, 600, '#3a3632'))
    s.add(poly([(0, 0), (320, 200), (320, 420), (0, 600)], '#4a4640'))
    s.add(poly([(800, 0), (480, 200), (480, 420), (800, 600)], '#46423c'))
    s.add(rect(320, 200, 160, 220, '#0a0808'))
    for k in range(7):
        t = k / 6
        s.add(line(320 * t, 200 * t, 320 * t, 600 - 180 * t, '#2a2622', 3))
        s.add(line(800 - 320 * t, 200 * t, 800 - 320 * t, 600 - 180 * t, '#2a2622', 3))
    for k in range(4):
        # Fresh scratches where something heavy was dragged along.
        s.add(line(90, 380 + k * 10, 260, 340 + k * 8, '#c9c0b0', 2))
    return dict(lamps=[(200, 300, 200)], focus=(400, 320))


def eb_flowers(s, L):
    greenhouse(s, L)
    rng = seeded('eb11')
    for _ in range(14):
        x, y = rng.uniform(60, 740), rng.uniform(300, 560)
        r = rng.uniform(24, 40)
        for a in range(6):
            ang = a * math.pi / 3
            s.add(ellipse(x + r * 0.8 * math.cos(ang), y + r * 0.8 * math.sin(ang), r * 0.7,
                          r * 0.45, '#fbfaf7', 'stroke="#c9c4b0" stroke-width="1.5" '
                          'transform="rotate(%g %g %g)"' % (ang * 57.3, x + r * 0.8 * math.cos(ang),
                                                            y + r * 0.8 * math.sin(ang))))
        s.add(circle(x, y, r * 0.3, '#f2d05a'))
    return dict(lamps=[(690, 380, 200)])


def eb_stars(s, L):
    sky(s, 'night')
    rng = seeded('eb12')
    stars(s, rng, 320, 600)
    s.add(path('M0 300 C200 200 500 260 800 100', 'none',
               'stroke="#dde7f5" stroke-opacity="0.12" stroke-width="90"'))
    s.add(poly([(0, 600), (0, 500), (180, 470), (400, 520), (620, 460), (800, 500), (800, 600)],
               '#050a1e'))
    return {}


def eb_tower_dawn(s, L):
    s.add(rect(0, 0, 800, 600, s.lingrad([(0, '#2a3f78'), (0.5, '#8b7fb0'), (0.8, '#f2b8a0'),
                                          (1, '#ffe6c0')])))
    s.add(poly([(330, 600), (470, 600), (450, 160), (350, 160)], '#2c2638'))
    s.add(poly([(330, 160), (400, 60), (470, 160)], '#1a1a2c'))
    s.add(clock_face(400, 240, 40))
    for _ in range(1):
        forest(s, seeded('eb13'), 'dawn', 600, 10, 120, 220, dark='#2a2640')
    return {}


def eb_footprints(s, L):
    rng, m = backdrop(s, L, 'eb14', 200, [(400, 100, 0.6)], [(400, 160, 0.6)])
    ground(s, m, 220)
    for k in range(10):
        t = k / 9
        x = 400 + (40 if k % 2 else -40) * (1 - t * 0.7)
        y = 580 - 330 * t
        s.add(ellipse(x, y, 34 * (1 - t * 0.75), 60 * (1 - t * 0.75), MOODS[m]['shade']))
        s.add(ellipse(x, y - 4, 26 * (1 - t * 0.75), 48 * (1 - t * 0.75), MOODS[m]['ink'],
                      'fill-opacity="0.25"'))
    weather(s, L, 'eb14')
    return {}


def eb_handprint(s, L):
    s.add(rect(0, 0, 800, 600, '#1a2444'))
    s.add(rect(0, 0, 800, 600, '#dfeaf6', 'fill-opacity="0.6"'))
    s.add(frost(0, 0, 800, 600, 60, 'eb15'))
    s.add(place(400, 330, 1.3, palm(1.0, False, True, '#40507a'), rot=4))
    return {}


def eb_newspaper(s, L):
    s.add(rect(0, 0, 800, 600, '#e9e0c8'))
    s.add(place(400, 300, 1.35, newspaper(photo=L.code == 'B')))
    return {}


def eb_freezer(s, L):
    s.add(rect(0, 0, 800, 600, '#a9b8c8'))
    s.add(poly([(0, 0), (220, 140), (220, 460), (0, 600)], '#c9d6e4'))
    s.add(poly([(800, 0), (580, 140), (580, 460), (800, 600)], '#bccadb'))
    s.add(rect(220, 140, 360, 320, '#8a9aac'))
    for y in (220, 320, 420):
        s.add(line(220, y, 580, y, '#5a6a7c', 6))
    s.add(place(400, 400, 0.5, tuna()))
    for k in range(3):
        s.add(line(300 + k * 100, 140, 300 + k * 100, 200, '#3a4450', 3))
        s.add(ellipse(300 + k * 100, 230, 26, 40, '#b86a6a'))
    s.add(frost(0, 0, 800, 600, 70, 'eb17'))
    return dict(lamps=[(400, 40, 260)])


def eb_stained(s, L):
    s.add(rect(0, 0, 800, 600, '#5a5452'))
    cols = ('#c8552e', '#4f7fbf', '#f2d05a', '#3f7a5a', '#8a2f3a', '#9cc4ef', '#6a4a8a',
            '#e9a04a')
    for k in range(16):
        a0, a1 = k * math.pi / 8, (k + 1) * math.pi / 8
        s.add(path('M400 300 L%.1f %.1f A250 250 0 0 1 %.1f %.1f Z' %
                   (400 + 250 * math.cos(a0), 300 + 250 * math.sin(a0),
                    400 + 250 * math.cos(a1), 300 + 250 * math.sin(a1)), cols[k % 8],
                   'stroke="#1a1410" stroke-width="6"'))
    s.add(circle(400, 300, 70, '#fbfaf7', 'stroke="#1a1410" stroke-width="6"'))
    s.add(snowflake(400, 300, 50, '#8a6a3a', 4))
    s.add(glow(400, 300, 300, '#ffe0a3', 0.35))
    return {}


def eb_helicopter(s, L):
    rng, m = backdrop(s, L, 'eb19', 420, [(150, 200, 0.8), (650, 180, 0.8)], [(400, 300, 0.6)])
    ground(s, m, 480)
    s.add(helicopter(430, 200, 1.0))
    return {}


def eb_melt(s, L):
    rng, m = backdrop(s, L, 'eb20', 330)
    s.add(rect(0, 360, 800, 240, s.lingrad([(0, '#b9d09a'), (1, '#7aa060')])))
    for _ in range(14):
        s.add(ellipse(rng.uniform(0, 800), rng.uniform(380, 600), rng.uniform(40, 120), 14,
                      '#f3f7ff', 'fill-opacity="0.85"'))
    s.add(path('M380 360 C360 430 460 480 420 600', 'none', 'stroke="#7ab0d8" stroke-width="14"'))
    forest(s, rng, 'day', 400, 16, 40, 90, dark='#3a6a3a')
    return {}


def eb_spring_village(s, L):
    village(s, L)
    s.add(rect(0, 470, 800, 130, '#8ab86a'))
    rng = seeded('eb21')
    for _ in range(60):
        s.add(circle(rng.uniform(0, 800), rng.uniform(480, 600), rng.uniform(2, 4),
                     rng.choice(('#fbfaf7', '#f2d05a', '#f0a0b0'))))
    return {}


def eb_bell(s, L):
    sky(s, mood_of(L))
    s.add(rect(0, 0, 800, 80, '#3a2a2a'))
    s.add(line(400, 80, 400, 130, '#1a1410', 20))
    s.add(path('M250 500 C260 300 300 150 400 130 C500 150 540 300 550 500 Z', '#8a6a3a',
               'stroke="#2a2018" stroke-width="5"'))
    s.add(rect(230, 490, 340, 30, '#7a5a2a', 'rx="8" stroke="#2a2018" stroke-width="4"'))
    for y in (220, 420):
        s.add(line(290, y, 510, y, '#5a4220', 4))
    s.add(text(400, 340, '霜鐘', 60, '#5a4220'))
    s.add(path('M300 180 C320 240 320 400 300 470', 'none',
               'stroke="#ffe0a3" stroke-opacity="0.5" stroke-width="10"'))
    if L.code in ('C', 'E'):
        s.add(ringing(400, 320, 230))
    weather(s, L, 'eb22')
    return {}


EBG = {
    1: (eb_panorama, '白棘嶺全景', 'ABCDE'), 2: (eb_valley, '纜車窗外的山谷', 'ABC'),
    3: (eb_dial, '霜鐘的鐘面特寫', 'ABCD'), 4: (eb_storm_sky, '暴風雪的夜空', 'ABC'),
    5: (eb_gears, '機芯齒輪的內部', 'ABCD'), 6: (eb_lake, '冰封的湖面', 'ABC'),
    7: (eb_table, '燭光下的長桌', 'AB'), 8: (eb_fire, '二十年前燃燒的東館', 'ABCD'),
    9: (eb_avalanche, '逼近的雪崩', 'ABCD'), 10: (eb_passage, '密道的石牆', 'ABC'),
    11: (eb_flowers, '溫室的白花', 'ABC'), 12: (eb_stars, '山頂的星空', 'ABC'),
    13: (eb_tower_dawn, '晨光中的鐘樓', 'ABCD'), 14: (eb_footprints, '雪中的腳印', 'ABC'),
    15: (eb_handprint, '結霜窗上的手印', 'AB'), 16: (eb_newspaper, '舊報紙的版面', 'AB'),
    17: (eb_freezer, '冷凍庫的內部', 'ABC'), 18: (eb_stained, '禮拜堂的彩色玻璃', 'ABC'),
    19: (eb_helicopter, '救援直升機', 'ABC'), 20: (eb_melt, '融雪的山谷', 'ABCD'),
    21: (eb_spring_village, '春天的麓原村', 'ABC'), 22: (eb_bell, '霜鐘的鐘身', 'ABCDE'),
}


# The event backgrounds that are not out under the sky take the light of their letter as
# a wash over the picture: B the warm dusk, C the night, D the grey of the storm.
INDOOR = {5, 7, 8, 10, 12, 13, 15, 17, 18}
LETTER_WASH = {'B': ('#ff9a5a', 0.2), 'C': ('#07102e', 0.45), 'D': ('#b9c6da', 0.35)}


def event_background(n, letter):
    draw, _, _ = EBG[n]
    s = Svg(800, 600)
    L = Light(letter, EBG_LIGHTS)
    place_picture(s, L, draw)
    if n in INDOOR and letter in LETTER_WASH:
        colour, alpha = LETTER_WASH[letter]
        s.add(rect(0, 0, 800, 600, colour, 'fill-opacity="%g"' % alpha))
        if letter == 'D':
            storm_streaks(s, 'ebg%d' % n, 90, '#ffffff')
    return s


# --- Item pictures -----------------------------------------------------------------------

def _sketch_pages():
    return [glove(True, True), pocket_watch(True, False, 'H'),
            ''.join([rect(-120, -100, 90, 200, '#a09a94'), rect(30, -100, 90, 200, '#a09a94')]),
            clock_face(0, 0, 110)]


ITEMS = {
    'IT01A': (lambda: on_desk(place(400, 320, 1.4, pocket_watch())), '懷錶（VAMERE的）'),
    'IT01B': (lambda: on_desk(place(400, 430, 1.1, pocket_watch(False, True, 'V'))),
              '懷錶（VAMERE的）．打開的錶蓋'),
    'IT02A': (lambda: on_desk(place(400, 300, 1.4, key(False), rot=30)), '鐘樓的鑰匙'),
    'IT03A': (lambda: on_desk(place(400, 300, 1.5, pill_bottle())), '安眠藥瓶'),
    'IT03B': (lambda: on_desk(place(400, 280, 1.4, pill_bottle(True))), '安眠藥瓶．少了一半的藥'),
    'IT04A': (lambda: on_desk(place(400, 300, 1.1, letter(
        ['VAMERE小姐：', '　本館將於明年春天', '迎來一百週年。', '　誠摯邀請您上山，',
         '以畫筆記下霜鐘館的', '四季與人們。'], '霜鐘館', '館主　GOSWIN'), rot=-4)), '邀請函'),
    'IT05A': (lambda: on_desk(place(400, 300, 1.25, newspaper())), '舊報紙剪報'),
    'IT05B': (lambda: on_desk(place(400, 300, 1.25, newspaper(True))), '舊報紙剪報．學徒HALDREN的照片'),
    'IT06A': (lambda: on_desk(place(400, 300, 1.4, sketchbook())), '素描本'),
    'IT06B': (lambda: on_desk(place(400, 300, 1.25, sketchbook(True, _sketch_pages()))),
              '素描本．攤開的速寫'),
    'IT07A': (lambda: on_desk(place(400, 300, 1.5, plan())), '館內平面圖'),
    'IT07B': (lambda: on_desk(place(400, 300, 1.5, plan(True))), '館內平面圖．標出密道的平面圖'),
    'IT08A': (lambda: on_desk(place(400, 300, 1.25, menu_card())), '百年紀念宴菜單'),
    'IT09A': (lambda: on_desk(place(400, 300, 1.1, tuna()), cloth='#c9d6e4', light='#dfeaf6'),
              '黑鮪魚'),
    'IT10A': (lambda: on_desk(place(400, 400, 1.6, dolls())), '雙子人偶'),
    'IT11A': (lambda: on_desk(place(400, 330, 1.5, bread())), '乾麵包'),
    'IT12A': (lambda: on_desk(rect(200, 60, 400, 480, '#f3eedd'),
                              place(400, 330, 1.2, palm(1.0, True, False, '#f6efdf'))), '手相圖'),
    'IT13A': (lambda: on_desk(place(400, 330, 1.6, cup('coffee'))), '咖啡杯'),
    'IT13B': (lambda: on_desk(place(400, 330, 1.6, cup('coffee', True, True))), '咖啡杯．第四杯'),
    'IT14A': (lambda: on_snow(place(400, 300, 1.0, snowboard(), rot=70)), 'SELMAR的雪板'),
    'IT15A': (lambda: on_desk(place(400, 340, 1.3, basket())), '洗衣籃'),
    'IT16A': (lambda: on_desk(place(400, 300, 1.3, chessboard(), rot=8)), '雙人棋盤'),
    'IT17A': (lambda: on_snow(place(400, 300, 1.4, handkerchief(), rot=-10)), '黑手帕'),
    'IT18A': (lambda: on_snow(place(400, 320, 1.6, glove())), '缺指的燒焦手套'),
    'IT18B': (lambda: on_desk(place(400, 320, 1.6, glove(True, True, True))),
              '缺指的燒焦手套．內側的疤痕印'),
    'IT19A': (lambda: on_desk(place(400, 330, 1.6, cup('cocoa'))), '熱可可杯'),
    'IT20A': (lambda: on_desk(place(400, 300, 1.4, recorder())), 'WENDLE的錄音機'),
    'IT20B': (lambda: on_desk(place(400, 240, 1.2, recorder(True))), 'WENDLE的錄音機．錄音帶'),
    'IT21A': (lambda: on_desk(place(400, 300, 1.4, postcard()), night=False), '明信片'),
    'IT22A': (lambda: on_desk(place(400, 300, 1.5, photo())), '火災前的東館照片'),
    'IT22B': (lambda: on_desk(place(400, 300, 1.5, photo(back=True))), '火災前的東館照片．背面的字'),
    'IT23A': (lambda: on_desk(place(400, 300, 1.1, letter(
        ['二十年前的那一夜，', '你兒子也在東館。', '簽字，或者讓所有人', '知道這件事。'],
        '致GOSWIN', 'B.', paper='#efe9dd', size=24))), 'BRAXEL的恐嚇信'),
    'IT23B': (lambda: on_desk(place(400, 300, 1.4, envelope())), 'BRAXEL的恐嚇信．信封'),
    'IT24A': (lambda: on_desk(place(400, 340, 1.7, candle())), '燭台'),
    'IT25A': (lambda: on_desk(place(400, 300, 1.8, small_gear(True))), '刻著H的小齒輪'),
    'IT25B': (lambda: on_desk(place(400, 300, 1.8, small_gear(True, True))), '刻著H的小齒輪．齒輪背面'),
    'IT26A': (lambda: on_desk(place(400, 300, 1.2, wire()), cloth='#4a4640'), '老鼠啃過的電線'),
    'IT27A': (lambda: on_desk(place(400, 300, 1.3, register_book())), '住宿登記簿'),
    'IT27B': (lambda: on_desk(place(400, 300, 1.3, register_book(True))), '住宿登記簿．MAROSK的簽名'),
    'IT28A': (lambda: on_desk(place(400, 300, 1.3, key(True), rot=-20)), '主鑰匙'),
    'IT28B': (lambda: on_desk(rect(150, 0, 500, 600, '#d8c6a4'),
                              place(400, 340, 1.2, key(True, True))), '主鑰匙．掛在頸上'),
    'IT29A': (lambda: on_desk(place(400, 430, 1.1, pocket_watch(True, True, 'H'))),
              '燒焦的懷錶（刻著H）'),
}


# --- Event pictures ----------------------------------------------------------------------

def dinner(left_mid_right=None):
    """The long table of the first night's dinner, everyone seated along it."""
    s = art_backgrounds.make('A02N')
    seats = [('mr01a', 90), ('za01b', 200), ('dk01a', 310), ('gw01a', 400), ('bx01b', 490),
             ('pv01a', 590), ('mk01a', 700)]
    for name, x in seats:
        s.add(who(name, x, 0.62, -150))
    s.add(poly([(0, 430), (800, 430), (800, 600), (0, 600)], '#f3eedf'))
    s.add(rect(0, 430, 800, 8, '#d9d0bb'))
    for x in range(60, 800, 110):
        s.add(ellipse(x, 490, 40, 12, SNOW, 'stroke="#b9b0a0"'))
        s.add(place(x + 50, 470, 0.25, candle()))
        s.add(glow(x + 50, 440, 80, AMBER, 0.35))
    s.add(place(360, 520, 0.25, tuna()))
    return s


def tower_top(night=True):
    s = art_backgrounds.make('B03NS' if night else 'B03A1')
    s.add(rect(0, 0, 800, 600, '#070d22', 'fill-opacity="0.4"'))
    s.add(path('M200 560 C210 360 260 240 400 220 C540 240 590 360 600 560 Z', '#6a5230',
               'stroke="#2a2018" stroke-width="5"'))
    return s


EVENTS = {
    'ev_va02a': (lambda: on('A03A', place(250, 500, 0.55, tuna()), who('fw01b', 560)),
                 'FORWEN與黑鮪魚'),
    'ev_va03a': (lambda: close('A11A', place(400, 300, 1.6, gear(0, 0, 120, 20, '#b08a4a')),
                               place(560, 380, 1.0, palm(1.0, False), rot=-60),
                               line(520, 300, 420, 280, '#c9c9d0', 6)), '鐘錶匠的手'),
    'ev_va03b': (lambda: close('A11A', place(400, 300, 2.0, small_gear()),
                               ''.join(line(330 + k * 12, 240, 350 + k * 12, 270, '#fff6dc', 2)
                                       for k in range(8))), '鐘錶匠的手（另一幕）'),
    'ev_va04a': (lambda: close('A01A', rect(180, 40, 440, 520, '#a9c3d9', 'fill-opacity="0.3"'),
                               place(400, 420, 1.5, dolls())), '雙子人偶'),
    'ev_va04b': (lambda: on('A01A1', place(520, 420, 0.9, dolls()), who('mr01b', 200, 1.1, 60),
                            place(260, 520, 0.5, sketchbook(), rot=-20)), '雙子人偶（另一幕）'),
    'ev_va04a1': (lambda: close('A01N', rect(180, 40, 440, 520, '#a9c3d9', 'fill-opacity="0.3"'),
                                place(400, 420, 1.5, dolls(True, True))), '雙子人偶（少了一個）'),
    'ev_va05a': (lambda: on('A07E1', who('mk01b', 560, 1.05), who('za01c', 220, 1.0),
                            place(390, 420, 0.55, palm(1.0), rot=-10)), 'MAROSK的手相'),
    'ev_va05b': (lambda: on('A07N', who('mk01a', 400, 1.5, 120)), 'MAROSK的手相（另一幕）'),
    'ev_va05a1': (lambda: close('A07N', place(330, 320, 0.9, palm(1.0), rot=20),
                                place(520, 360, 0.9, palm(1.0, False, True, '#e8c8a8'),
                                      rot=-150)), 'MAROSK的手相（VAMERE的手）'),
    'ev_va06a2': (lambda: on('A02N1', who('bx01b', 400, 1.25, 60), who('gw01d', 130, 0.8),
                             who('pv01e', 680, 0.8)), '晚餐會（BRAXEL的宣布）'),
    'ev_va06a3': (lambda: on('A02N1', who('gw01d', 360, 1.2, 40),
                             poly([(600, 170), (640, 170), (624, 220), (616, 220)], '#dde7f5',
                                  'stroke="#9aa2ae" stroke-width="2" transform="rotate(40 620 200)"'),
                             line(560, 240, 600, 215, '#fff6dc', 3),
                             who('bx01c', 660, 0.8)), '晚餐會（GOSWIN摔杯離席）'),
    'ev_va06a4': (lambda: close('A02N', ''.join(poly([(400 + dx, 420 + dy), (420 + dx, 400 + dy),
                                                      (430 + dx, 440 + dy)], '#dde7f5',
                                                     'stroke="#9aa2ae"')
                                                for dx, dy in ((-120, 20), (-40, -30), (30, 40),
                                                               (110, -10), (-80, 90), (70, 100))),
                                ellipse(400, 470, 160, 30, '#7a2b2b', 'fill-opacity="0.6"')),
                  '晚餐會（摔碎的酒杯）'),
    'ev_va07a': (lambda: on('A05NR', glow(400, 200, 360, '#fff6dc', 0.2), ringing(400, 220, 90),
                            text(400, 110, '三點十七分', 40, '#fff6dc')), '三點十七分的鐘聲'),
    'ev_va07b': (lambda: on('A05NR', who('mr03e', 470, 1.15), who('za03e', 320, 1.0, 30)),
                 '三點十七分的鐘聲（另一幕）'),
    'ev_va08a': (lambda: on('A11AR', '<g opacity="0.9">%s</g>' % who('bx01a', 430, 0.9, 0,
                                                                        blink=2, rot=-18),
                            frost(300, 150, 560, 600, 40, 'va08'),
                            place(430, 560, 1.2, gear(0, 0, 120, 22, '#8a6a3a'))),
                 '鐘樓上的BRAXEL'),
    'ev_va09a': (lambda: close('A11A2', rect(120, 160, 560, 300, '#34363e'),
                               frost(130, 170, 670, 450, 50, 'va09a'),
                               place(400, 470, 0.7, palm(1.0, False, False, '#c8d4e0'), rot=180)),
                 '凍結的屍體'),
    'ev_va09b': (lambda: on('A11AR1', who('md01a', 300, 1.05), who('mr01e', 600, 0.95)),
                 '凍結的屍體（另一幕）'),
    'ev_va10a': (lambda: on('A05AR1', who('za01e', 300, 1.1), who('mr01a', 560, 1.0)),
                 'EZA的證詞'),
    'ev_va10b': (lambda: on('A05AR1', who('za01e', 400, 1.6, 160)), 'EZA的證詞（另一幕）'),
    'ev_va10c': (lambda: on('A04N2', silhouette(330, 330, 1.0), silhouette(450, 340, 1.1),
                            veil=('#0a0f26', 0.25)), 'EZA的證詞（第三幕）'),
    'ev_va11a': (lambda: on('A07AR1', who('md01e', 560, 1.05),
                            place(260, 380, 0.9, pill_bottle(True))), '安眠藥瓶'),
    'ev_va12a': (lambda: on('A05N2', who('mr03b', 300, 1.05), who('za03b', 520, 1.0)),
                 '陪著EZA的夜'),
    'ev_va12b': (lambda: on('A05N2', who('mr03a', 350, 1.05),
                            who('za03a', 470, 1.0, 40, blink=2, rot=-12)), '陪著EZA的夜（另一幕）'),
    'ev_va13a': (lambda: on('A10N', silhouette(560, 300, 0.9, True)), '鐘樓的暗影'),
    'ev_va13b': (lambda: on('A10NR1', glow(560, 380, 120, AMBER, 0.3),
                            line(380, 560, 420, 548, '#1a1008', 4)), '鐘樓的暗影（另一幕）'),
    'ev_va14a': (lambda: on('A05N3', who('fw01b', 560, 1.0), place(260, 440, 0.8, cup('cocoa'))),
                 '熱可可'),
    'ev_va15a': (lambda: on('A01NR', silhouette(250, 360, 0.9), silhouette(540, 350, 0.95),
                            place(250, 440, 0.35, candle(True, False)),
                            place(540, 430, 0.35, candle(True, False)),
                            glow(250, 400, 140), glow(540, 390, 140)), '停電的大廳'),
    'ev_va16a': (lambda: on('B02AR', who('mr02e', 330, 1.0), who('pv02a', 560, 0.85),
                            path('M0 420 Q400 440 800 410', 'none',
                                 'stroke="#c8b060" stroke-width="8"')), '牆邊的繩索'),
    'ev_va16b': (lambda: on('B02AR', path('M0 300 Q400 330 800 290', 'none',
                                          'stroke="#c8b060" stroke-width="22"'),
                            place(400, 330, 0.9, palm(1.0, False), rot=180),
                            rect(0, 0, 800, 600, '#ffffff', 'fill-opacity="0.3"')),
                 '牆邊的繩索（另一幕）'),
    'ev_va17a': (lambda: on('A02N2', who('mr01a', 250, 0.8, -40), who('za01e', 400, 0.75, -40),
                            who('dk01a', 560, 0.8, -40),
                            poly([(0, 460), (800, 460), (800, 600), (0, 600)], '#f3eedf'),
                            ellipse(680, 510, 70, 20, SNOW, 'stroke="#b9b0a0"'),
                            ellipse(680, 505, 50, 12, '#6a3a22'),
                            place(400, 500, 0.4, candle()), glow(400, 460, 200)),
                 '燭光晚餐'),
    'ev_va18a': (lambda: on('B18A1', who('dv02b', 300, 1.0), who('pq01b', 560, 0.9)),
                 'DAVEIR與PELQUIN'),
    'ev_va18b': (lambda: on_snow(place(400, 330, 1.5, glove()),
                                 ''.join(ellipse(240 + k * 40, 520 - k * 10, 14, 10, '#b9c9e2')
                                         for k in range(5))), 'DAVEIR與PELQUIN（另一幕）'),
    'ev_va19a': (lambda: on('B10A1', who('za02e', 420, 0.45, -90)), '冰湖上的EZA'),
    'ev_va19b': (lambda: on('B10A1', who('za02b', 430, 0.95, 40, flip=True)),
                 '冰湖上的EZA（另一幕）'),
    'ev_va20a': (lambda: on('A08NR1', poly([(560, 80), (700, 40), (700, 460), (560, 430)],
                                           '#050303')), '圖書室的暗門'),
    'ev_va21a': (lambda: on('A10AR2', who('tl01e', 420, 0.9, 100, blink=2, rot=-80),
                            place(250, 560, 0.3, gear(0, 0, 60, 12, '#9cc4ef'))),
                 '倒下的TELVOR'),
    'ev_va21b': (lambda: on('A10AR2', who('tl01e', 520, 0.8, 110, blink=2, rot=-80),
                            who('md01c', 260, 1.0)), '倒下的TELVOR（另一幕）'),
    'ev_va21c': (lambda: close('A10NR2', place(400, 400, 0.8, palm(1.0, False), rot=160),
                               ellipse(560, 470, 30, 10, '#1e1e24'),
                               ellipse(560, 466, 18, 6, '#9cc4ef')), '倒下的TELVOR（第三幕）'),
    'ev_va22a': (lambda: on('A01AR3', who('pv01a', 560, 1.0), place(300, 420, 0.7, key(True),
                                                                     rot=-30)), '交給誰的鑰匙'),
    'ev_va22b': (lambda: on('A13AR2', who('mr01a', 300, 1.0), who('za01b', 560, 0.95),
                            place(430, 440, 0.5, key(True), rot=20)), '交給誰的鑰匙（另一幕）'),
    'ev_va23a': (lambda: on('A12E', who('za03e', 400, 1.05, 120),
                            rect(0, 470, 800, 130, '#7ab0c8', 'fill-opacity="0.85"'),
                            glow(400, 400, 360, '#ffffff', 0.35)), '浴場的EZA'),
    'ev_va24a': (lambda: _white_slope('va24'), '雪崩'),
    'ev_va25a': (lambda: _add(event_background(11, 'A'),
                              place(650, 520, 0.5, sketchbook(), rot=-15)), '溫室的白花'),
    'ev_va25b': (lambda: on('B14A1', who('mr01a', 300, 1.0),
                            place(480, 480, 0.5, sketchbook(), rot=30)), '溫室的白花（另一幕）'),
    'ev_va26a': (lambda: on_desk(place(400, 430, 1.0, pocket_watch(True, True, 'H')),
                                 light='#f2903a'), '燒焦的懷錶'),
    'ev_va27a': (lambda: on('A03E1', who('fw01e', 400, 1.3, 90)), 'FORWEN的眼淚'),
    'ev_va27b': (lambda: on('B14N1', who('fw01e', 300, 1.0), who('mr01e', 560, 1.0, flip=True)),
                 'FORWEN的眼淚（另一幕）'),
    'ev_va28a': (lambda: on('B16AR', ellipse(520, 590, 90, 24, '#3a2a1e')), '空的墓'),
    'ev_va28b': (lambda: close('B16A1', path('M260 560 L260 300 Q400 200 540 300 L540 560 Z',
                                             '#a09a94', 'stroke="#2a2828" stroke-width="4"'),
                               text(400, 360, 'HALDREN', 36, '#2a2828', LATIN),
                               ellipse(400, 580, 240, 40, '#2a1e16')), '空的墓（另一幕）'),
    'ev_va29a': (lambda: on('A07E1', who('mr01d', 400, 1.15, 40), who('dk01a', 120, 0.8),
                            who('mk01a', 690, 0.8, flip=True)), 'VAMERE的說明'),
    'ev_va30a': (lambda: on('B08AR', who('mr02e', 300, 0.9), who('dk02a', 540, 0.95)),
                 '雪中搜索'),
    'ev_va31a': (lambda: _tied(False), '鐘樓頂的GOSWIN'),
    'ev_va31b': (lambda: _tied(True), '鐘樓頂的GOSWIN（另一幕）'),
    'ev_va32a': (lambda: on_desk(place(400, 320, 1.2, sketchbook(True, _sketch_pages()))),
                 '速寫的拼圖'),
    'ev_va33a': (lambda: on('A11NR1', who('mk01d', 560, 1.05), who('mr01d', 220, 1.0)),
                 '齒輪之間的對峙'),
    'ev_va33b': (lambda: close('A11N', place(400, 300, 1.6, gear(0, 0, 120, 20, '#8a6a3a')),
                               place(400, 300, 1.0, palm(1.0, False, True), rot=-20)),
                 '齒輪之間的對峙（另一幕）'),
    'ev_va34a': (lambda: _white_slope('va34a', 470), '白色的浪'),
    'ev_va34b': (lambda: on('B23NS', who('mr02e', 320, 1.0, 0), who('za02e', 520, 0.9, 20),
                            storm_streaks_svg('va34b')), '白色的浪（另一幕）'),
    'ev_va34c': (lambda: on('B03A2', who('mr02a', 610, 0.7), who('za02a', 720, 0.65)),
                 '白色的浪（第三幕）'),
    'ev_va35a': (lambda: on('B20A1', helicopter(470, 180, 0.8), who('za02b', 240, 0.8),
                            who('mr02b', 380, 0.85)), '救援直升機'),
    'ev_va36a': (lambda: _on_studio(place(290, 480, 0.45, postcard(), rot=-6),
                            place(480, 490, 0.4, postcard(), rot=8),
                            place(400, 520, 0.3, letter(['表姊：', '　鐘聲又響了。'], 'EZA'),
                                  rot=-2)), '春日來信'),
    # The DORMEK route.
    'ev_do02a': (lambda: on_desk(place(300, 300, 0.9, letter(
        ['保單號碼　1926-0317', '火災保險　續約', '受益人　GOSWIN'], '保險單', '', size=18)),
        place(540, 340, 0.9, photo(), rot=6)), '保單與舊照片'),
    'ev_do03a': (lambda: on('A03A', who('dk01b', 300, 1.0), who('fw01b', 560, 0.95),
                            place(430, 470, 0.5, cup())), '第一杯咖啡'),
    'ev_do03b': (lambda: on_desk(place(400, 330, 1.4, cup('coffee', False))), '第一杯咖啡（空杯）'),
    'ev_do04a': (lambda: on('B02A1', who('dk02b', 330, 1.0), who('dv02e', 540, 0.9, 60, rot=20)),
                 '雪地相撲（DORMEK贏了）'),
    'ev_do04b': (lambda: on('B02A1', who('dv02b', 300, 0.9), who('dk02c', 540, 1.0, 80, rot=-25)),
                 '雪地相撲（DAVEIR贏了）'),
    'ev_do05a': (lambda: on('A07N', who('pq01a', 400, 1.1, 40)), '暖爐前的PELQUIN'),
    'ev_do06a': (lambda: on_snow(place(400, 320, 1.5, handkerchief(), rot=12)), '黑手帕'),
    'ev_do07a': (lambda: on('A09N', who('md01a', 200, 0.95), who('dk01a', 640, 0.95),
                            who('bx01a', 420, 0.9, 120, blink=2, rot=-90)), '驗屍'),
    'ev_do07b': (lambda: close('A09N', place(400, 300, 1.6, palm(1.0, False, False, '#c8d4e0'),
                                             rot=180),
                               ''.join(ellipse(400 + dx, 420, 10, 5, '#e8c04a',
                                               'fill-opacity="0.8"') for dx in (-72, -24, 24, 72))),
                 '驗屍（指甲縫）'),
    'ev_do08a': (lambda: _add(event_background(17, 'A'), who('dk01a', 120, 0.8)), '冷凍庫的霜'),
    'ev_do09a': (lambda: on('A06N', who('wd01a', 300, 1.0), who('dk01a', 560, 1.0),
                            place(420, 460, 0.4, recorder())), 'WENDLE的錄音機'),
    'ev_do09b': (lambda: on_desk(place(400, 150, 1.8, recorder(True))),
                 'WENDLE的錄音機（錄音帶的標籤）'),
    'ev_do10a': (lambda: on_desk(place(400, 330, 1.5, cup('coffee', True, True))), '第四杯咖啡'),
    'ev_do11a': (lambda: on('A03AR1', who('dk01a', 560, 1.0), place(300, 460, 0.7, basket())),
                 '籃子裡的手套'),
    'ev_do11b': (lambda: on_desk(place(400, 320, 1.6, glove())), '籃子裡的手套（缺了的手指）'),
    'ev_do12a': (lambda: on('B10NF', silhouette(520, 330, 0.5)), '冰湖的人影'),
    'ev_do13a': (lambda: on('A07N1', who('dk01b', 220, 0.95), who('wd01e', 580, 0.95),
                            place(400, 520, 0.45, chessboard())), '雙人棋局（DORMEK贏棋）'),
    'ev_do13b': (lambda: on('A07N1', who('dk01c', 220, 0.95), who('wd01b', 580, 0.95),
                            place(400, 520, 0.45, chessboard())), '雙人棋局（WENDLE贏棋）'),
    'ev_do14a': (lambda: on_desk(place(400, 300, 1.3, passport())), '護照的照片'),
    'ev_do15a': (lambda: on('A08NR1'), '旋轉書架'),
    'ev_do15b': (lambda: on('A08NR1', poly([(560, 80), (640, 50), (640, 450), (560, 430)],
                                           '#050303'), who('dk01c', 300, 0.9)),
                 '旋轉書架（轉到一半的書架）'),
    'ev_do16a': (lambda: _add(event_background(15, 'A'), glow(420, 330, 260, '#fff4d6', 0.45)),
                 '窗上的手印'),
    'ev_do17a': (lambda: on('A12E1', who('sm01b', 330, 1.05), place(580, 340, 0.9, snowboard())),
                 'SELMAR的雪板（SELMAR的提議）'),
    'ev_do17b': (lambda: on('B21A1', who('sm02a', 480, 0.4, -120, rot=-20)),
                 'SELMAR的雪板（滑向山谷）'),
    'ev_do18a': (lambda: on('B14N1', who('tl02e', 250, 1.0), who('mk01e', 560, 1.0, flip=True)),
                 '兄弟'),
    'ev_do19a': (lambda: on('B14E1', who('fw01a', 300, 0.9), who('mk01a', 520, 0.95)),
                 '溫室的兩人'),
    'ev_do19b': (lambda: on('B14E1', who('fw01e', 130, 0.9), who('mk01a', 690, 0.95, flip=True)),
                 '溫室的兩人（散開的兩人）'),
    'ev_do20a': (lambda: on('A06NR', who('dk01e', 300, 1.05), place(560, 460, 0.6, recorder()),
                            glow(560, 440, 160)), '錄音帶的最後一面'),
    'ev_do21a': (lambda: on_desk(place(280, 300, 0.8, passport()),
                                 place(560, 300, 0.7, newspaper()), rot_none()), '別人的名字'),
    'ev_do21b': (lambda: on_desk(place(260, 300, 0.7, passport('#e8c8a8')),
                                 place(560, 300, 0.7, passport('#f0d2b8'))), '別人的名字（兩張照片）'),
    'ev_do22a': (lambda: _gears_fire(), '齒輪與火'),
    'ev_do23a': (lambda: on('A11N2', who('mk01e', 400, 1.2, 60)), 'HALDREN的告白'),
    'ev_do23b': (lambda: close('A11N2', place(400, 300, 1.2, palm(1.0, False, True)),
                               ringing(400, 300, 140)), 'HALDREN的告白（四根手指與鐘）'),
    'ev_do24a': (lambda: on('B03A1', ringing(400, 150, 60), circle(660, 90, 40, '#fff6dc')),
                 '鐘聲再響（正午的鐘樓）'),
    'ev_do24b': (lambda: _spring_tower(), '鐘聲再響（春天的霜鐘）'),
}


def _add(s, *parts):
    for p in parts:
        s.add(p)
    return s


def _on_studio(*parts):
    from art_scenes import studio   # the studio is drawn by the scenes module(no variants)
    s = studio(False)
    for p in parts:
        s.add(p)
    return s


def rot_none():
    return ''


def storm_streaks_svg(seed):
    s = Svg(1, 1)
    storm_streaks(s, seed, 90, '#ffffff')
    return ''.join(s.body)


def _white_slope(seed, front=330):
    s = art_backgrounds.make('B09AR')
    white_wave(s, seeded(seed), front)
    return s


def _tied(reaching):
    s = tower_top()
    s.add(who('gw02e', 400, 0.85, 20))
    for y in (390, 430):
        s.add(path('M240 %d Q400 %d 560 %d' % (y, y + 30, y), 'none',
                   'stroke="#c8b060" stroke-width="7"'))
    if reaching:
        s.add(who('mr02c', 130, 1.0, 40))
        s.add(place(260, 380, 0.6, palm(1.0, False), rot=70))
    s.add(storm_streaks_svg('tied%d' % reaching))
    return s


def _gears_fire():
    s = event_background(5, 'C')
    s.add(rect(0, 0, 800, 600, '#c8552e', 'fill-opacity="0.25"'))
    s.add(glow(400, 600, 500, '#f2903a', 0.6))
    return s


def _spring_tower():
    s = art_backgrounds.make('C04A')
    s.add(ringing(343, 170, 40))
    return s


# --- Postcards ----------------------------------------------------------------------------

def nested(svg, x, y, w, h):
    """Another 800 x 600 picture drawn into the box (x, y, w, h)."""
    return ('<svg x="%g" y="%g" width="%g" height="%g" viewBox="0 0 800 600">%s%s</svg>' %
            (x, y, w, h, '<defs>%s</defs>' % ''.join(svg.defs), '\n'.join(svg.body)))


def postcard_picture(source, caption):
    """A postcard: the picture with a white border, a stamp and the card's title."""
    s = Svg(800, 600)
    s.add(rect(0, 0, 800, 600, '#3a2a22'))
    s.add(rect(40, 30, 720, 540, '#fbf8f1', 'stroke="#c9bca6" stroke-width="2"'))
    s.add(nested(source(), 60, 50, 680, 470))
    s.add(rect(640, 60, 80, 96, '#c8552e', 'stroke="#fbf8f1" stroke-width="6" '
               'stroke-dasharray="4 4"'))
    s.add(snowflake(680, 108, 24, '#fbf8f1', 2.5))
    s.add(text(400, 552, caption, 22, '#3a2a1a'))
    return s


def _bg(code):
    return lambda: art_backgrounds.make(code)


def _ev(name):
    return EVENTS[name][0]


def _item(name):
    return ITEMS[name][0]


def _eb(n, letter):
    return lambda: event_background(n, letter)


def _with(code, *names):
    return lambda: on(code, *[who(n, 220 + 360 * k, 0.95) for k, n in enumerate(names)])


POSTCARDS = {
    'post01': (_bg('B01A1'), '雪中的霜鐘館'), 'post02': (_with('B02A1', 'za02b', 'pq01b'),
                                                    'EZA與PELQUIN'),
    'post03': (_with('A11A', 'tl01b'), '鐘錶匠的工房'), 'post04': (_eb(11, 'A'), '溫室的白花'),
    'post05': (lambda: _spring_tower(), '春天的鐘樓'),
}

