# The grounds of the lodge and the mountain (the B set of backgrounds) and the places away
# from it (C): each drawn once by draw(s, L) for every light of its variant codes.
import math

from art_common import (AMBER, AMBER3, SNOW, SNOW2, WOOD0, WOOD1, WOOD2, WOOD3, circle, ellipse,
                        line, path, pine, poly, rect, seeded, text)
from art_light import storm_streaks
from art_places import (MOODS, cable, clock_face, falling_snow, forest, gondola, ground,
                        lamp_glow, lodge, moon, mountains, sign, sky, stars)
from art_rooms import gear


def mood_of(L):
    return 'grey' if L.mood == 'storm' else L.mood


def backdrop(s, L, seed, base=360, far=None, near=None):
    """Sky (with stars and moon at night), the ranges, and the snow from y = base."""
    rng = seeded(seed)
    m = mood_of(L)
    sky(s, m)
    if m == 'night':
        stars(s, rng, 90 if not L.storm else 10, base - 40)
        if L.glow == 'moon':
            moon(s, 640, 90, 26)
    mountains(s, rng, m, base, far, near)
    return rng, m


def weather(s, L, seed):
    """Snow in the air for the light: driven snow in a storm, a few flakes otherwise."""
    rng = seeded('w' + seed)
    if L.mood == 'storm':
        s.add(rect(0, 0, 800, 600, '#eef2f8', 'fill-opacity="0.45"'))
        storm_streaks(s, seed, 110, '#ffffff')
    elif not L.storm:
        falling_snow(s, rng, 40, 0.8, 2.2, (0.4, 0.85))


def exterior(s, L):
    rng, m = backdrop(s, L, 'b01', 330, [(150, 120, 0.8), (650, 90, 0.8)], [(420, 220, 0.6)])
    forest(s, rng, m, 380, 24, 50, 120)
    ground(s, m, 390)
    lodge(s, 430 if L.angle == 0 else 380, 420, 1.05, m)
    forest(s, rng, m, 600, 6, 160, 240, -60, 140, MOODS[m]['ink'])
    if L.after:
        # After the second avalanche: the snow stopped at the tower's foot.
        s.add(path('M0 600 L0 430 C120 400 180 440 230 420 L260 600 Z', '#f3f7ff'))
    weather(s, L, 'b01')
    return dict(lamps=[(430, 380, 160)], focus=(430, 380))


def courtyard(s, L):
    rng, m = backdrop(s, L, 'b02', 260, [(600, 80, 0.8)], [(200, 190, 0.6)])
    ground(s, m, 330)
    # The front of the house close on the right, the rope along its wall, the path.
    wall = {'night': '#3a3246', 'dusk': '#7a5648', 'grey': '#6e6560'}.get(m, '#8a6f5c')
    s.add(rect(460, 120, 340, 330, wall))
    s.add(poly([(440, 120), (800, 40), (800, 120)], '#2a2230'))
    s.add(poly([(440, 120), (800, 40), (800, 52), (470, 126)], MOODS[m]['snow']))
    for k in range(3):
        wx = 500 + k * 100
        s.add(rect(wx, 200, 50, 70, '#1a1420'))
        s.add(rect(wx + 4, 204, 42, 62, AMBER if m in ('night', 'dusk') or L.lit else '#f6dca8',
                   'fill-opacity="%g"' % (0.9 if m == 'night' else 0.45)))
    for k in range(6):
        x = 470 + k * 60
        s.add(rect(x, 380, 6, 80, '#3a3030'))
    s.add(path('M470 390 Q500 400 530 392 Q560 402 590 392 Q620 402 650 392 Q680 402 710 392 '
               'Q740 402 770 392', 'none', 'stroke="#c8b060" stroke-width="5"'))
    s.add(path('M0 600 C120 520 260 470 420 460 L470 470 C320 500 220 560 200 600 Z',
               MOODS[m]['shade']))
    forest(s, rng, m, 380, 10, 50, 110, -20, 420)
    s.add(rect(60, 400, 60, 40, WOOD1))
    s.add(rect(56, 392, 68, 10, MOODS[m]['snow']))
    weather(s, L, 'b02')
    return dict(lamps=[(575, 235, 200)], focus=(300, 480))


def tower_outside(s, L):
    rng, m = backdrop(s, L, 'b03', 420, [(120, 200, 0.8)], [(680, 300, 0.6)])
    ground(s, m, 470)
    wall = {'night': '#2c2638', 'dusk': '#5e4238', 'grey': '#595250'}.get(m, '#6f5848')
    # The tower seen from its foot: tall and narrowing, the dial, the belfry, the iron ladder.
    s.add(poly([(300, 600), (500, 600), (470, 110), (330, 110)], wall))
    s.add(poly([(310, 110), (400, 10), (490, 110)], '#1a1a2c'))
    s.add(poly([(310, 110), (400, 10), (490, 110), (475, 116), (400, 34), (325, 116)],
               MOODS[m]['snow']))
    s.add(rect(350, 130, 100, 60, '#120e18'))
    s.add(path('M380 186 Q400 130 420 186 Z', '#a07a3a'))
    s.add(clock_face(400, 260, 54))
    for y in range(200, 600, 24):
        s.add(line(480, y, 500, y, '#26262c', 3))
    s.add(line(482, 200, 490, 600, '#26262c', 3))
    s.add(line(498, 200, 506, 600, '#26262c', 3))
    s.add(rect(370, 470, 60, 130, '#2a1a14'))
    if L.lit or m == 'night':
        s.add(circle(440, 470, 6, AMBER3))
    s.add(rect(0, 560, 800, 40, MOODS[m]['snow']))
    forest(s, rng, m, 520, 10, 80, 150, -20, 260)
    forest(s, rng, m, 520, 8, 80, 150, 560, 820)
    if L.after:
        s.add(path('M0 600 L0 500 C200 470 260 520 300 540 L300 600 Z', '#f3f7ff'))
    weather(s, L, 'b03')
    return dict(lamps=[(440, 470, 120)], focus=(400, 300))


def top_station(s, L):
    rng, m = backdrop(s, L, 'top', 330, [(120, 120, 0.8), (700, 150, 0.9)], [(430, 240, 0.6)])
    forest(s, rng, m, 360, 20, 30, 70)
    ground(s, m, 350)
    lodge(s, 520, 350, 0.42, m)
    s.add(rect(0, 0, 800, 60, '#3a3032'))
    s.add(rect(0, 56, 800, 10, SNOW2))
    s.add(rect(40, 60, 20, 420, '#4a4048'))
    s.add(rect(740, 60, 20, 420, '#4a4048'))
    s.add(rect(0, 470, 800, 130, '#6e6a70'))
    s.add(rect(0, 470, 800, 8, '#f4d03a'))
    s.add(rect(0, 478, 800, 122, '#e9eef5', 'fill-opacity="0.6"'))
    sign(s, 300, 78, 200, 36, '白棘嶺　山頂站', 22, '#23304e', SNOW)
    weather(s, L, 'top')
    return dict(lamps=[(400, 60, 240)], focus=(400, 470))


def snowfield(s, L):
    rng, m = backdrop(s, L, 'b08', 300, [(200, 180, 0.7), (620, 160, 0.7)], [(420, 250, 0.5)])
    ground(s, m, 330)
    for k in range(5):
        s.add(ellipse(rng.uniform(0, 800), 360 + k * 50, 300, 20, MOODS[m]['shade'],
                      'fill-opacity="0.4"'))
    # A line of footprints running off toward the far edge.
    for k in range(16):
        t = k / 15
        x = 420 + 180 * math.sin(t * 2.4) * (1 - t)
        y = 590 - 250 * t
        s.add(ellipse(x + (6 if k % 2 else -6) * (1 - t), y, 9 * (1 - t * 0.8), 4 * (1 - t * 0.8),
                      MOODS[m]['shade']))
    forest(s, rng, m, 340, 8, 30, 60, 650, 820)
    weather(s, L, 'b08')
    return dict(focus=(420, 520))


def forest_trail(s, L):
    rng, m = backdrop(s, L, 'b09', 300, [(400, 160, 0.8)], [(400, 240, 0.7)])
    ground(s, m, 320)
    s.add(poly([(360, 330), (440, 330), (620, 600), (180, 600)], MOODS[m]['shade'],
               'fill-opacity="0.55"'))
    ink = MOODS[m]['ink']
    for x, h in ((40, 420), (130, 330), (210, 240), (280, 160), (520, 160), (590, 240),
                 (670, 330), (760, 420)):
        s.add(pine(x, 330 + h * 0.65, h, ink, MOODS[m]['snow']))
    # Frost on the branches on the morning of the fourth day.
    if L.mood == 'day':
        for _ in range(60):
            s.add(circle(rng.uniform(0, 800), rng.uniform(120, 500), rng.uniform(1, 3), '#ffffff',
                         'fill-opacity="0.8"'))
    weather(s, L, 'b09')
    return dict(focus=(400, 420))


def frozen_lake(s, L):
    rng, m = backdrop(s, L, 'b10', 300, [(250, 150, 0.8), (620, 130, 0.8)], [(430, 230, 0.6)])
    forest(s, rng, m, 340, 30, 40, 90)
    ground(s, m, 330)
    ice = {'night': '#2a3e66', 'dusk': '#b48aa0', 'grey': '#aab8cc'}.get(m, '#b9d4ee')
    s.add(ellipse(400, 440, 420, 110, ice))
    s.add(ellipse(400, 440, 420, 110, 'none', 'stroke="%s" stroke-width="4"' % MOODS[m]['snow']))
    for _ in range(7):
        x, y = rng.uniform(120, 680), rng.uniform(380, 500)
        s.add(path('M%.1f %.1f l%.1f %.1f l%.1f %.1f' % (x, y, rng.uniform(-40, 40),
                                                        rng.uniform(-10, 10), rng.uniform(-30, 30),
                                                        rng.uniform(-8, 8)),
                   'none', 'stroke="#ffffff" stroke-opacity="0.6" stroke-width="1.5"'))
    s.add(poly([(0, 600), (0, 520), (220, 560), (400, 600)], MOODS[m]['snow']))
    weather(s, L, 'b10')
    return dict(focus=(400, 440))


def generator_shed(s, L):
    rng, m = backdrop(s, L, 'b12', 300, [(600, 120, 0.8)], [(200, 220, 0.6)])
    ground(s, m, 360)
    forest(s, rng, m, 380, 16, 60, 140)
    s.add(rect(250, 260, 300, 200, WOOD1, 'stroke="%s" stroke-width="3"' % WOOD0))
    for x in range(260, 550, 24):
        s.add(line(x, 262, x, 458, WOOD0, 1.5, 'stroke-opacity="0.6"'))
    s.add(poly([(230, 262), (400, 190), (570, 262)], '#2a2230'))
    s.add(poly([(230, 262), (400, 190), (570, 262), (550, 268), (400, 206), (250, 268)],
               MOODS[m]['snow']))
    s.add(rect(480, 160, 18, 70, '#3a3a40'))
    s.add(rect(340, 330, 80, 130, WOOD0))
    s.add(rect(600, 400, 60, 80, '#7a2b2b', 'rx="6"'))
    s.add(ellipse(630, 400, 30, 8, '#5a1c1e'))
    s.add(text(400, 300, '發電機', 20, SNOW))
    s.add(path('M0 600 C200 520 300 470 380 460 L420 460 C380 500 360 560 360 600 Z',
               MOODS[m]['shade'], 'fill-opacity="0.6"'))
    weather(s, L, 'b12')
    return dict(lamps=[(380, 320, 120)], focus=(380, 400))


def generator_room(s, L):
    s.add(rect(0, 0, 800, 600, '#4a3e32'))
    for x in range(0, 800, 40):
        s.add(line(x, 0, x, 600, '#3a3026', 2))
    s.add(rect(0, 460, 800, 140, '#3a3430'))
    # The diesel generator on its frame, the fuel tank and the pipe between them.
    s.add(rect(200, 280, 320, 190, '#5a6a5a', 'stroke="#1a1a1a" stroke-width="4" rx="8"'))
    s.add(rect(230, 300, 120, 80, '#3a4a3a', 'rx="4"'))
    for k in range(6):
        s.add(line(240 + k * 18, 310, 240 + k * 18, 370, '#2a3a2a', 4))
    s.add(gear(440, 360, 50, 14, '#8a8a80'))
    s.add(rect(600, 180, 120, 200, '#7a2b2b', 'rx="10" stroke="#1a1a1a" stroke-width="3"'))
    # The fuel pipe: cut through, the two ends apart, a dark stain below.
    s.add(path('M600 340 C560 340 560 300 540 300', 'none', 'stroke="#2a2a2a" stroke-width="10"'))
    s.add(path('M520 320 C500 320 500 330 480 330', 'none', 'stroke="#2a2a2a" stroke-width="10"'))
    s.add(ellipse(540, 470, 70, 14, '#1a1208', 'fill-opacity="0.8"'))
    s.add(rect(60, 200, 100, 10, WOOD1))
    for k in range(4):
        s.add(rect(70 + k * 22, 160, 12, 40, ('#9aa2ae', '#c9a23a', '#7a2b2b', '#5a6a5a')[k]))
    s.add(rect(60, 100, 80, 60, '#1a1420'))
    window_view = {'day': '#c9d6e6', 'grey': '#c9d0da', 'dusk': '#f1a36a'}.get(mood_of(L),
                                                                               '#0f1c40')
    s.add(rect(64, 104, 72, 52, window_view))
    return dict(lamps=[(400, 60, 260)], focus=(530, 310))


def greenhouse(s, L):
    rng, m = backdrop(s, L, 'b14', 330)
    ground(s, m, 400)
    # Inside the glass house: the frame of panes, the white flowers in their beds, the stove.
    s.add(rect(0, 0, 800, 600, '#dff0e6', 'fill-opacity="0.25"'))
    for x in range(0, 801, 100):
        s.add(line(x, 0, x, 600, '#3a4a40', 6))
    s.add(path('M0 120 L400 20 L800 120', 'none', 'stroke="#3a4a40" stroke-width="8"'))
    for y in (120, 260):
        s.add(line(0, y, 800, y, '#3a4a40', 5))
    s.add(rect(0, 430, 800, 170, '#4a3a2a'))
    for bed_y in (450, 520):
        s.add(rect(20, bed_y, 760, 50, '#3a2a1e'))
        for k in range(22):
            x = 40 + k * 34 + (bed_y % 20)
            s.add(line(x, bed_y + 10, x + rng.uniform(-6, 6), bed_y - 26, '#3a6a3a', 3))
            for a in range(5):
                ang = a * 2 * math.pi / 5
                s.add(ellipse(x + 7 * math.cos(ang), bed_y - 30 + 7 * math.sin(ang), 6, 4,
                              '#fbfaf7', 'stroke="#c9c4b0" stroke-width="0.8"'))
            s.add(circle(x, bed_y - 30, 3, '#f2d05a'))
    s.add(rect(660, 330, 70, 100, '#2e2e34', 'rx="6"'))
    s.add(rect(685, 200, 18, 130, '#3a3a40'))
    s.add(rect(675, 370, 30, 20, '#f2903a', 'fill-opacity="0.9"'))
    for k in range(6):
        s.add(rect(600 + (k % 3) * 18, 400 + (k // 3) * 12, 16, 10, WOOD2))
    weather(s, L, 'b14')
    return dict(lamps=[(690, 380, 200), (400, 60, 220)], focus=(400, 470))




def chapel(s, L):
    rng, m = backdrop(s, L, 'b15', 330, [(640, 140, 0.8)], [(160, 230, 0.6)])
    ground(s, m, 420)
    forest(s, rng, m, 430, 14, 60, 140)
    stone = {'night': '#4a4a5a', 'dusk': '#8a7070', 'grey': '#8a8888'}.get(m, '#a09a94')
    s.add(rect(250, 250, 300, 250, stone, 'stroke="#3a3838" stroke-width="3"'))
    s.add(poly([(230, 250), (400, 140), (570, 250)], '#3a3032'))
    s.add(poly([(230, 250), (400, 140), (570, 250), (550, 256), (400, 156), (250, 256)],
               MOODS[m]['snow']))
    s.add(rect(370, 80, 60, 70, stone))
    s.add(poly([(362, 80), (400, 30), (438, 80)], '#3a3032'))
    s.add(line(400, 30, 400, 6, '#3a3032', 4))
    s.add(line(390, 16, 410, 16, '#3a3032', 4))
    # The round stained-glass window and the arched door.
    for k, col in enumerate(('#c8552e', '#4f7fbf', '#f2d05a', '#3f7a5a', '#8a2f3a', '#9cc4ef')):
        a0 = k * math.pi / 3
        s.add(path('M400 320 L%.1f %.1f A40 40 0 0 1 %.1f %.1f Z' %
                   (400 + 40 * math.cos(a0), 320 + 40 * math.sin(a0),
                    400 + 40 * math.cos(a0 + math.pi / 3), 320 + 40 * math.sin(a0 + math.pi / 3)),
                   col, 'fill-opacity="%g"' % (0.95 if m == 'night' and L.lit else 0.75)))
    s.add(circle(400, 320, 40, 'none', 'stroke="#2a2420" stroke-width="4"'))
    s.add(path('M370 500 L370 420 Q400 380 430 420 L430 500 Z', '#2a1a14'))
    s.add(rect(0, 500, 800, 100, MOODS[m]['snow']))
    weather(s, L, 'b15')
    return dict(lamps=[(400, 320, 140)], focus=(400, 440))


def graveyard(s, L):
    rng, m = backdrop(s, L, 'b16', 300, [(500, 140, 0.8)], [(200, 230, 0.6)])
    ground(s, m, 340)
    stone = {'night': '#4a4a5a', 'dusk': '#8a7070', 'grey': '#8a8888'}.get(m, '#a09a94')
    # The chapel's back wall behind, a low fence, the headstones in rows; in front the
    # two stones side by side.
    s.add(rect(540, 160, 260, 200, stone))
    s.add(poly([(520, 160), (700, 80), (800, 130), (800, 160)], '#3a3032'))
    for k in range(9):
        x = 40 + k * 60
        s.add(path('M%d 400 L%d 370 Q%d 356 %d 370 L%d 400 Z' % (x, x, x + 12, x + 24, x + 24),
                   stone, 'stroke="#3a3838" stroke-width="2"'))
    for k in range(12):
        s.add(line(k * 70, 410, k * 70, 440, '#26262c', 4))
    s.add(line(0, 418, 800, 418, '#26262c', 3))
    for x, name in ((230, 'ODALYN'), (470, 'HALDREN')):
        s.add(path('M%d 560 L%d 450 Q%d 410 %d 450 L%d 560 Z' % (x, x, x + 50, x + 100, x + 100),
                   stone, 'stroke="#2a2828" stroke-width="3"'))
        s.add(rect(x - 6, 550, 112, 16, MOODS[m]['snow']))
        s.add(text(x + 50, 490, name, 14, '#2a2828', "'DejaVu Serif',serif"))
        s.add(line(x + 30, 510, x + 70, 510, '#2a2828', 2))
    # The snow before HALDREN's stone lies smooth: no one has laid flowers there.
    s.add(ellipse(280, 575, 30, 8, '#fbfaf7'))
    weather(s, L, 'b16')
    return dict(focus=(400, 480))


def ruins(s, L):
    rng, m = backdrop(s, L, 'b17', 330, [(600, 110, 0.8)], [(260, 230, 0.6)])
    ground(s, m, 420)
    char = '#241c1c' if m != 'night' else '#120e12'
    # Blackened walls with empty windows, fallen beams under the snow.
    s.add(poly([(120, 500), (120, 250), (220, 210), (300, 260), (300, 500)], char))
    s.add(poly([(420, 500), (420, 220), (520, 200), (560, 280), (680, 260), (680, 500)], char))
    for x, y in ((150, 300), (230, 300), (450, 280), (540, 320), (620, 300)):
        s.add(rect(x, y, 40, 60, mood_sky(m)))
    for k in range(5):
        x = 160 + k * 110
        s.add(line(x, 520, x + 90, 430 + (k % 2) * 30, '#1a1410', 12))
    s.add(rect(0, 500, 800, 100, MOODS[m]['snow']))
    for _ in range(14):
        s.add(ellipse(rng.uniform(100, 700), rng.uniform(500, 580), rng.uniform(20, 60), 8,
                      MOODS[m]['shade']))
    if L.glow == 'moon' or L.mood == 'night':
        # A light that moves where no one should be.
        lamp_glow(s, 470, 300, 60, AMBER, 0.6 if L.glow == 'moon' else 0.2)
    weather(s, L, 'b17')
    return dict(focus=(470, 320))


def mood_sky(m):
    return MOODS[m]['sky'][1][1]


def back_door(s, L):
    rng, m = backdrop(s, L, 'b18', 260)
    wall = {'night': '#3a3246', 'dusk': '#7a5648', 'grey': '#6e6560'}.get(m, '#8a6f5c')
    s.add(rect(0, 100, 520, 420, wall))
    s.add(poly([(0, 100), (560, 100), (520, 60), (0, 60)], '#2a2230'))
    s.add(rect(0, 90, 560, 14, MOODS[m]['snow']))
    s.add(rect(180, 260, 110, 220, WOOD0))
    s.add(circle(272, 380, 6, '#c9a23a'))
    s.add(circle(330, 240, 8, AMBER3 if m == 'night' or L.lit else '#d9cfb8'))
    # The woodshed: a roof over stacked logs, a chopping block with an axe.
    s.add(poly([(540, 200), (800, 180), (800, 200), (560, 220)], '#3a2a2a'))
    s.add(rect(560, 220, 10, 280, WOOD0))
    for row in range(7):
        for k in range(7):
            cx = 590 + k * 30 + (row % 2) * 15
            cy = 480 - row * 30
            s.add(circle(cx, cy, 14, WOOD3, 'stroke="%s" stroke-width="2"' % WOOD0))
            s.add(circle(cx, cy, 5, WOOD2))
    ground(s, m, 500)
    s.add(path('M60 520 C90 470 160 470 200 520 Z', MOODS[m]['snow']))
    s.add(ellipse(440, 520, 34, 12, WOOD2))
    s.add(line(440, 512, 470, 470, WOOD1, 5))
    s.add(poly([(462, 466), (484, 460), (480, 480)], '#8a8a90'))
    weather(s, L, 'b18')
    return dict(lamps=[(330, 240, 160)], focus=(120, 520))


def lookout(s, L):
    rng, m = backdrop(s, L, 'b20', 420, [(120, 180, 0.8), (700, 160, 0.8)], [(400, 300, 0.5)])
    # Far below, the village of 麓原 in the valley.
    for k in range(12):
        x = 330 + k * 14
        s.add(rect(x, 410 + (k % 3) * 4, 10, 8, '#5a4a4a'))
        s.add(poly([(x - 2, 410 + (k % 3) * 4), (x + 5, 404 + (k % 3) * 4),
                    (x + 12, 410 + (k % 3) * 4)], MOODS[m]['snow']))
    ground(s, m, 470)
    # The wooden platform and its railing in front.
    s.add(rect(0, 480, 800, 120, WOOD2))
    for x in range(0, 800, 40):
        s.add(line(x, 480, x - 30, 600, WOOD0, 2))
    s.add(rect(0, 440, 800, 12, WOOD1))
    for x in range(20, 800, 90):
        s.add(rect(x, 440, 12, 50, WOOD1))
    s.add(rect(0, 436, 800, 5, MOODS[m]['snow']))
    weather(s, L, 'b20')
    return dict(focus=(400, 460))


def ski_slope(s, L):
    rng, m = backdrop(s, L, 'b21', 250, [(500, 60, 0.7)], [(300, 150, 0.6)])
    s.add(poly([(0, 260), (800, 180), (800, 600), (0, 600)], MOODS[m]['snow']))
    s.add(poly([(300, 240), (520, 210), (800, 600), (120, 600)], MOODS[m]['shade'],
               'fill-opacity="0.35"'))
    forest(s, rng, m, 300, 14, 40, 120, -20, 260)
    forest(s, rng, m, 260, 12, 40, 110, 600, 820)
    # Slalom flags and the lift line.
    for k in range(5):
        x, y = 360 + k * 70, 280 + k * 60
        s.add(line(x, y, x, y - 50, '#2a2a2a', 3))
        s.add(poly([(x, y - 50), (x + 24, y - 42), (x, y - 34)], '#c8382e' if k % 2 else
                   '#1f6ab0'))
    for x in (120, 260):
        s.add(line(x, 600, x + 20, 200, '#3a3a40', 6))
    cable(s, 140, 200, 800, 60, '#2a2a34', 20)
    weather(s, L, 'b21')
    return dict(focus=(400, 420))


def avalanche(s, L):
    rng, m = backdrop(s, L, 'b23', 300, [(400, 60, 0.7)], [(400, 200, 0.6)])
    ground(s, m, 330)
    # The chute down the mountain, the mass of broken snow across the trail, snapped trees.
    s.add(poly([(330, 200), (470, 200), (760, 600), (40, 600)], '#f6f8fc'))
    for _ in range(40):
        x, y = rng.uniform(60, 740), rng.uniform(380, 600)
        s.add(ellipse(x, y, rng.uniform(16, 40), rng.uniform(8, 18), MOODS[m]['shade'],
                      'stroke="%s" stroke-width="1.5" stroke-opacity="0.5"' % MOODS[m]['ink']))
    for x, a in ((120, -40), (200, 30), (640, -20), (700, 50)):
        s.add(line(x, 520, x + 80 * math.sin(math.radians(a)), 520 - 80 * math.cos(
            math.radians(a)), '#3a2a1e', 8))
    forest(s, rng, m, 380, 6, 60, 120, -20, 140)
    forest(s, rng, m, 380, 6, 60, 120, 660, 820)
    if not L.after:
        # Snow dust still hanging in the air.
        s.add(rect(0, 0, 800, 600, '#ffffff', 'fill-opacity="0.2"'))
    weather(s, L, 'b23')
    return dict(focus=(400, 460))


def gate(s, L):
    rng, m = backdrop(s, L, 'gate', 300, [(650, 100, 0.8)], [(150, 210, 0.6)])
    forest(s, rng, m, 360, 16, 60, 140, 0, 800)
    ground(s, m, 380)
    lodge(s, 470, 390, 0.95, m)
    for x in (60, 690):
        s.add(rect(x, 280, 50, 280, '#6e6a6a', 'stroke="#3a3838" stroke-width="3"'))
        s.add(rect(x - 6, 270, 62, 16, SNOW))
        s.add(rect(x + 13, 240, 24, 30, '#2a2a30'))
        s.add(rect(x + 16, 244, 18, 22, AMBER3))
    for x0, sgn in ((110, 1), (690, -1)):
        for i in range(7):
            xx = x0 + sgn * (10 + i * 14)
            s.add(line(xx, 330, xx + sgn * 4, 560, '#26262c', 4))
        s.add(line(x0, 340, x0 + sgn * 110, 350, '#26262c', 5))
    s.add(path('M300 600 C360 500 420 440 470 400 L500 400 C520 450 560 520 600 600 Z',
               '#d9e1ec'))
    if L.after:
        # Spring is near: the helicopter's tracks, the path trodden to the gate.
        s.add(path('M360 600 C400 520 440 460 480 410', 'none',
                   'stroke="%s" stroke-width="16" stroke-dasharray="10 14"' %
                   MOODS[m]['shade']))
    weather(s, L, 'gate')
    return dict(lamps=[(85, 255, 90), (715, 255, 90)], focus=(470, 420))


def spring(s, L):
    """C04: 白棘嶺 in spring, the snow gone from the lower slopes."""
    rng = seeded('spring')
    s.add(rect(0, 0, 800, 600, s.lingrad([(0, '#7fb0e0'), (0.6, '#c9e0f4'), (1, '#eef6fb')])))
    mountains(s, rng, 'day', 330, [(200, 120, 0.8), (620, 100, 0.8)], [(420, 220, 0.6)])
    s.add(rect(0, 330, 800, 270, s.lingrad([(0, '#9ac47a'), (1, '#5e9a52')])))
    forest(s, rng, 'day', 360, 20, 40, 100, dark='#3a6a3a')
    lodge(s, 430, 380, 0.7, 'day')
    for _ in range(90):
        x, y = rng.uniform(0, 800), rng.uniform(420, 600)
        s.add(circle(x, y, rng.uniform(2, 4), rng.choice(('#fbfaf7', '#f2d05a', '#f0a0b0'))))
    return dict(focus=(430, 380))


def village(s, L):
    """B06: 麓原村 in the valley, roofs under snow, the cable line going up."""
    rng, m = backdrop(s, L, 'b06', 300, [(600, 60, 0.85)], [(300, 200, 0.6)])
    ground(s, m, 420)
    cable(s, 560, 400, 800, 120, '#2a2a34', 10)
    for k in range(9):
        x = 20 + k * 88 + rng.uniform(-8, 8)
        h = rng.uniform(60, 100)
        wall = rng.choice(('#8a6f5c', '#7a5e48', '#6e6560', '#9a7a5a'))
        if m == 'night':
            wall = '#2c2638'
        s.add(rect(x, 470 - h, 76, h + 10, wall))
        s.add(poly([(x - 8, 470 - h), (x + 38, 430 - h), (x + 84, 470 - h)], '#3a2a2a'))
        s.add(poly([(x - 8, 470 - h), (x + 38, 430 - h), (x + 84, 470 - h), (x + 70, 474 - h),
                    (x + 38, 444 - h), (x + 6, 474 - h)], MOODS[m]['snow']))
        lit = m in ('night', 'dusk')
        s.add(rect(x + 16, 490 - h, 18, 22, AMBER if lit else '#e8eef6',
                   'fill-opacity="%g"' % (0.9 if lit else 0.7)))
    s.add(rect(0, 480, 800, 120, MOODS[m]['snow']))
    s.add(path('M0 560 C300 520 500 530 800 500', 'none',
               'stroke="%s" stroke-width="30"' % MOODS[m]['shade']))
    weather(s, L, 'b06')
    return dict(lamps=[(200, 420, 120), (600, 420, 120)], focus=(400, 480))


def cliff(s, L):
    """B22: the cliff at the ridge's edge, the drop into cloud."""
    rng, m = backdrop(s, L, 'b22', 420, [(200, 200, 0.8), (650, 230, 0.8)], [(420, 330, 0.6)])
    s.add(rect(0, 380, 800, 220, MOODS[m]['snow'], 'fill-opacity="0.35"'))
    s.add(poly([(0, 600), (0, 330), (200, 320), (330, 360), (430, 420), (470, 600)],
               MOODS[m]['snow']))
    s.add(poly([(430, 420), (470, 600), (520, 600), (460, 430)], MOODS[m]['ink']))
    for x, y in ((60, 330), (140, 326)):
        s.add(pine(x, y, 120, MOODS[m]['ink'], MOODS[m]['snow']))
    s.add(line(300, 360, 290, 300, '#5a4a3a', 5))
    s.add(rect(250, 290, 80, 26, WOOD1))
    s.add(text(290, 309, '危險', 16, SNOW))
    weather(s, L, 'b22')
    return dict(focus=(400, 430))


def old_wing(s, L):
    """C01: the east wing twenty years ago, whole by day; the night of the fire."""
    fire = L.mood == 'night'
    rng, m = backdrop(s, L, 'c01', 330)
    ground(s, m, 430)
    wall = '#6f5848' if not fire else '#2c2030'
    s.add(rect(180, 220, 440, 230, wall))
    s.add(poly([(160, 220), (400, 120), (640, 220)], '#3a2a2a'))
    for row in range(2):
        for k in range(6):
            x, y = 210 + k * 68, 260 + row * 80
            s.add(rect(x, y, 34, 44, '#1a1420'))
            s.add(rect(x + 3, y + 3, 28, 38, AMBER2_FIRE if fire else '#c9d6e6'))
    if fire:
        for k in range(9):
            x = 200 + k * 50
            h = rng.uniform(120, 240)
            s.add(path('M%d 230 C%d %d %d %d %d %d C%d %d %d %d %d 230 Z' %
                       (x - 30, x - 40, 230 - h * 0.5, x - 10, 230 - h * 0.7, x, 230 - h,
                        x + 14, 230 - h * 0.6, x + 40, 230 - h * 0.4, x + 30),
                       rng.choice(('#f2903a', '#c8552e', '#ffb54a')), 'fill-opacity="0.9"'))
        lamp_glow(s, 400, 260, 420, '#f2903a', 0.5)
        for _ in range(40):
            s.add(circle(rng.uniform(150, 650), rng.uniform(20, 300), rng.uniform(1, 3),
                         '#ffe0a3', 'fill-opacity="0.8"'))
    else:
        s.add(clock_face(400, 170, 26, 12, 0))
    # The picture is a memory: sepia at its edges.
    s.add(rect(0, 0, 800, 600, '#5a3a1e', 'fill-opacity="0.18"'))
    return dict(focus=(400, 320))


AMBER2_FIRE = '#ff9a3a'


def bridge(s, L):
    """B11: the rope bridge over the gorge on the way down the ridge."""
    rng, m = backdrop(s, L, 'b11', 340, [(150, 140, 0.8), (650, 120, 0.8)], [(400, 260, 0.5)])
    s.add(rect(0, 380, 800, 220, MOODS[m]['ink'], 'fill-opacity="0.6"'))
    s.add(poly([(0, 600), (0, 360), (180, 380), (230, 600)], MOODS[m]['snow']))
    s.add(poly([(800, 600), (800, 360), (620, 380), (570, 600)], MOODS[m]['snow']))
    for y0, sag in ((330, 60), (390, 70)):
        s.add(path('M190 %d Q400 %d 610 %d' % (y0, y0 + sag, y0), 'none',
                   'stroke="#3a2a1e" stroke-width="5"'))
    for k in range(21):
        t = k / 20
        x = 190 + 420 * t
        y = 390 + 70 * 4 * t * (1 - t)
        s.add(line(x, y, x, y - 58 + 10 * 4 * t * (1 - t), '#3a2a1e', 2))
        s.add(rect(x - 8, y, 16, 6, WOOD2))
    for x in (190, 610):
        s.add(rect(x - 8, 310, 16, 100, WOOD0))
    weather(s, L, 'b11')
    return dict(lamps=[(190, 320, 100)], focus=(400, 420))


def garage(s, L):
    """B19: the garage by the lodge, its door half open on the snow cat inside."""
    rng, m = backdrop(s, L, 'b19', 300)
    ground(s, m, 440)
    wall = {'night': '#3a3246', 'dusk': '#7a5648', 'grey': '#6e6560'}.get(m, '#8a6f5c')
    s.add(rect(160, 200, 480, 260, wall))
    s.add(poly([(140, 200), (400, 120), (660, 200)], '#2a2230'))
    s.add(poly([(140, 200), (400, 120), (660, 200), (640, 206), (400, 136), (160, 206)],
               MOODS[m]['snow']))
    s.add(rect(220, 260, 360, 200, '#141018'))
    s.add(rect(220, 260, 360, 90 if not L.after else 30, '#8a8a90'))
    for y in range(270, 350 if not L.after else 290, 14):
        s.add(line(220, y, 580, y, '#6a6a70', 2))
    s.add(rect(300, 380, 200, 60, '#c8552e', 'rx="8"'))
    s.add(rect(290, 430, 220, 24, '#2a2a2a', 'rx="10"'))
    s.add(rect(340, 360, 70, 24, '#9cc4ef', 'fill-opacity="0.7"'))
    weather(s, L, 'b19')
    return dict(lamps=[(400, 240, 140)], focus=(400, 400))


def station(s, L):
    """B07: 麓原站, the valley station of the cable car."""
    rng, m = backdrop(s, L, 'village', 360, [(610, 60, 0.85), (260, 170, 0.8)], [(420, 220, 0.7)])
    cable(s, 320, 330, 720, 70, '#2a2a34', 20)
    cable(s, 330, 336, 730, 78, '#2a2a34', 22)
    gondola(s, 560, 200, 0.9, lit=m in ('night', 'dusk'))
    forest(s, rng, m, 420, 26, 40, 110)
    ground(s, m, 430)
    s.add(rect(120, 300, 330, 160, WOOD1))
    s.add(poly([(100, 300), (285, 230), (470, 300)], '#3a2a2a'))
    s.add(poly([(100, 300), (285, 230), (470, 300), (450, 306), (285, 246), (120, 306)],
               MOODS[m]['snow']))
    lit = m in ('night', 'dusk') or L.lit
    for wx in (150, 230, 370):
        s.add(rect(wx, 340, 46, 50, AMBER if lit else '#f2e3bf',
                   'stroke="%s" stroke-width="5"' % WOOD0))
    s.add(rect(300, 350, 50, 110, WOOD0))
    for k in range(22):
        x = 126 + k * 15
        s.add(poly([(x, 305), (x + 6, 305), (x + 3, 318 + (k * 7) % 13)], '#dfe9f7'))
    sign(s, 200, 262, 170, 34, '麓原站', 24, '#f4ecd8', '#3a2416')
    s.add(rect(440, 320, 120, 14, '#4a4a54'))
    s.add(rect(450, 334, 10, 120, '#4a4a54'))
    s.add(rect(540, 334, 10, 120, '#4a4a54'))
    s.add(rect(610, 330, 8, 150, '#2a2a30'))
    s.add(circle(614, 326, 10, AMBER3))
    lamp_glow(s, 614, 326, 60, AMBER, 0.4)
    s.add(ellipse(300, 470, 260, 18, MOODS[m]['snow']))
    weather(s, L, 'b07')
    return dict(lamps=[(614, 326, 90), (300, 360, 160)], focus=(300, 420))


def cabin_view(s, L):
    """B05 by night without its lamps: the cable car's cabin in moonlight or a hand lamp."""
    from art_scenes import cabin   # the cabin is drawn by the scenes module
    c = cabin(True)
    s.defs.extend(c.defs)
    s.body.extend(c.body)
    return dict(focus=(400, 430))


def sky_picture(kind):
    """BG_01 the storm, BG_02 the starry sky, BG_03 blood red: screens, not places."""
    def draw(s, L):
        if kind == 'storm':
            s.add(rect(0, 0, 800, 600, s.lingrad([(0, '#7d8aa3'), (1, '#d2d9e3')])))
            s.add(rect(0, 0, 800, 600, '#eef2f8', 'fill-opacity="0.4"'))
            storm_streaks(s, 'bg01', 220, '#ffffff')
        elif kind == 'stars':
            sky(s, 'night')
            stars(s, seeded('bg02'), 360, 600)
        else:
            s.add(rect(0, 0, 800, 600, s.radgrad([(0, '#c8202a'), (0.7, '#7a0a12'),
                                                  (1, '#2a0206')])))
        return {}
    return draw

GROUNDS = {
    'b01': (exterior, '霜鐘館外觀'), 'b02': (courtyard, '前庭'), 'b03': (tower_outside, '鐘樓外觀'),
    'b04': (top_station, '纜車山頂站'), 'b08': (snowfield, '雪原'), 'b09': (forest_trail, '林道'),
    'b10': (frozen_lake, '結冰的湖'), 'b12': (generator_shed, '發電機小屋外'),
    'b13': (generator_room, '發電機小屋內'), 'b14': (greenhouse, '溫室'),
    'b15': (chapel, '舊禮拜堂'), 'b16': (graveyard, '墓地'), 'b17': (ruins, '舊東館廢墟'),
    'b18': (back_door, '後門與柴房'), 'b20': (lookout, '觀景台'), 'b21': (ski_slope, '滑雪斜坡'),
    'b23': (avalanche, '雪崩現場'), 'b24': (gate, '霜鐘館大門'), 'b06': (village, '麓原村'),
    'b22': (cliff, '斷崖'), 'c01': (old_wing, '回憶中的舊東館'), 'c04': (spring, '春天的白棘嶺'),
    'b11': (bridge, '吊橋'), 'b19': (garage, '車庫'), 'b07': (station, '麓原站'),
    'b05': (cabin_view, '纜車車廂'),
    '01': (sky_picture('storm'), '暴風雪的畫面'), '02': (sky_picture('stars'), '星空'),
    '03': (sky_picture('red'), '血紅的畫面'),
}
