#!/usr/bin/env python3
# Effect and story-time pictures: the memory filter's texture, the two desk calendars
# (blank page and the pages of 11-17 December) and the 98-frame picture movie.
# Run it directly (python3 content/art/art_effects.py) to write the sets again.
import hashlib
import math
import os

from art_common import (AMBER2, AMBER3, CJK, ICE, LATIN, NIGHT0, NIGHT1, NIGHT2, NIGHT3, SNOW,
                        SNOW3, WOOD0, WOOD1, WOOD2, ROOT, PictureSet, Svg, circle, ellipse, line,
                        path, poly, rect, seeded, text)

# ---------------------------------------------------------------------------------------
# The memory filter: laid over a warm sepia filter at opacity 170 while a flashback runs.
# Clear in the middle, browned and scratched toward the edges, like an old print.


def filt_memory():
    s = Svg(800, 600)
    vignette = s.radgrad([(0, '#5a3a1e', 0), (0.55, '#5a3a1e', 0.05), (0.82, '#3b2412', 0.55),
                          (1, '#24140a', 0.9)], cx=0.5, cy=0.5, r=0.72)
    s.add(rect(0, 0, 800, 600, vignette))
    rng = seeded('filt_memory')
    # Grain: small specks, lighter and darker.
    for _ in range(420):
        x, y = rng.uniform(0, 800), rng.uniform(0, 600)
        tone = '#fff3dc' if rng.random() < 0.5 else '#2b1a0c'
        s.add(circle(x, y, rng.uniform(0.4, 1.3), tone,
                     'fill-opacity="%.2f"' % rng.uniform(0.15, 0.45)))
    # Scratches: thin vertical hairlines of an old film.
    for _ in range(9):
        x = rng.uniform(40, 760)
        y0, y1 = rng.uniform(-20, 200), rng.uniform(380, 620)
        s.add(path('M%.1f %.1f Q%.1f %.1f %.1f %.1f' %
                   (x, y0, x + rng.uniform(-6, 6), (y0 + y1) / 2, x + rng.uniform(-4, 4), y1),
                   'none', 'stroke="#fff6e6" stroke-width="%.2f" stroke-opacity="%.2f"' %
                   (rng.uniform(0.5, 1.1), rng.uniform(0.12, 0.3))))
    # Soft burnt corners.
    for cx, cy in ((0, 0), (800, 0), (0, 600), (800, 600)):
        g = s.radgrad([(0, '#1a0e05', 0.7), (1, '#1a0e05', 0)], cx=cx, cy=cy, r=170,
                      units=True)
        s.add(circle(cx, cy, 170, g))
    p = PictureSet('interface/effect/filt_memory',
                   'The memory filter: an old-print texture (vignette, grain, scratches) drawn\n'
                   'over the sepia filter colour at opacity 170. 800 x 600, alpha.')
    p.picture('memory.svg', s)
    p.write()


# ---------------------------------------------------------------------------------------
# Calendars: a tear-off desk calendar on the writing desk of the guest room. Page 00 is
# the blank sheet the page turns through; pages 01-07 are 11-17 December.

WEEKDAYS = '一二三四五六日'
# 11 December, page 1, is a Friday: the page's index in WEEKDAYS is (page + 3) mod 7.
FIRST_WEEKDAY = 3
FULLWIDTH = '０１２３４５６７８９'

CALENDARS = {
    # letter: (accent, accent dark, desk light, label)
    'a': (AMBER2, '#a8541f', AMBER3, 'VAMERE篇'),
    'b': ('#4f7fbf', '#2b4f86', ICE, 'DORMEK篇'),
}


def fullwidth(n):
    return ''.join(FULLWIDTH[int(c)] for c in str(n))


def calendar_page(letter, page):
    accent, dark, light, label = CALENDARS[letter]
    s = Svg(800, 600)
    # The desk by lamplight, the night window behind.
    wall = s.lingrad([(0, NIGHT1), (1, NIGHT2)])
    s.add(rect(0, 0, 800, 600, wall))
    win = s.lingrad([(0, NIGHT0), (1, NIGHT3)])
    s.add(rect(560, 40, 200, 250, win, 'stroke="%s" stroke-width="10"' % WOOD1))
    s.add(line(660, 40, 660, 290, WOOD1, 6))
    s.add(line(560, 165, 760, 165, WOOD1, 6))
    rng = seeded('cal_%s%02d' % (letter, page))
    for _ in range(40):
        s.add(circle(rng.uniform(566, 754), rng.uniform(46, 284), rng.uniform(0.8, 2.2), SNOW,
                     'fill-opacity="%.2f"' % rng.uniform(0.4, 0.9)))
    desk = s.lingrad([(0, WOOD2), (1, WOOD0)])
    s.add(rect(0, 440, 800, 160, desk))
    s.add(rect(0, 436, 800, 8, WOOD1))
    glow = s.radgrad([(0, light, 0.55), (0.6, light, 0.12), (1, light, 0)], cx=400, cy=330,
                     r=420, units=True)
    s.add(rect(0, 0, 800, 600, glow))

    # The pad: a stand, a block of pages, two rings and the top sheet.
    s.add(poly([(238, 520), (562, 520), (540, 470), (260, 470)], WOOD0))
    s.add(rect(262, 112, 276, 372, '#d9d1c2'))
    s.add(rect(258, 106, 284, 372, '#ebe4d6'))
    sheet = s.lingrad([(0, '#fbf8f1'), (1, '#efe8da')])
    s.add(rect(252, 100, 296, 372, sheet, 'stroke="#c8bca6" stroke-width="1.5"'))
    s.add(rect(252, 100, 296, 70, accent))
    s.add(rect(252, 164, 296, 6, dark))
    for rx in (322, 478):
        s.add(ellipse(rx, 100, 12, 20, 'none', 'stroke="#8c8c94" stroke-width="5"'))
    s.add(text(400, 148, '十二月', 34, '#fffaf0', CJK, extra='font-weight="bold"'))
    s.add(text(536, 462, label, 12, '#a89a86', LATIN, anchor='end'))
    if page == 0:
        # The blank sheet: faint rules where the day will be.
        for y in (230, 290, 350, 410):
            s.add(line(290, y, 510, y, '#d8cfbd', 1.2))
    else:
        day = 10 + page
        s.add(text(400, 352, str(day), 168, dark, LATIN, extra='font-weight="bold"'))
        weekday = WEEKDAYS[(page + FIRST_WEEKDAY) % 7]
        s.add(text(400, 412, '星期' + weekday, 30, '#5b5046', CJK))
        s.add(text(400, 450, '第' + fullwidth(page) + '日', 22, accent, CJK))
    p = PictureSet('interface/cal/cal_%s%02d' % (letter, page),
                   'Calendar page %s%02d (%s): %s. 800 x 600, opaque.' %
                   (letter, page, label,
                    'the blank sheet' if page == 0 else '%d December' % (10 + page)))
    p.picture('page.svg', s, kind='opaque')
    p.write()


# ---------------------------------------------------------------------------------------
# The picture movie: 98 frames that loop, shown behind the scene where the DORMEK route
# opens on the cable car. The valley seen from the car (EBG02A, copied in as scene.svg, so
# the frames draw the story's own picture) sways slowly as the car does, and snow falls a
# whole number of screens per loop.

MOVIE_FRAMES = 98
MOVIE_SCENE = os.path.join(ROOT, 'interface', 'eb', 'ebg02a', '0.svg')
MOVIE_ZOOM = 1.1


def movie_flakes():
    rng = seeded('mv08')
    flakes = []
    for _ in range(110):
        depth = rng.random()
        flakes.append(dict(x=rng.uniform(0, 800), y=rng.uniform(0, 640), laps=1 + (depth > 0.55),
                           r=0.8 + depth * 2.6, sway=rng.uniform(4, 16), phase=rng.uniform(0, 6.3),
                           a=0.35 + depth * 0.5))
    return flakes


def movie_frame(flakes, f):
    s = Svg(800, 600)
    t = f / MOVIE_FRAMES
    # The zoomed picture's corner goes round an ellipse inside the margin the zoom leaves.
    spare_x, spare_y = 800 * (MOVIE_ZOOM - 1), 600 * (MOVIE_ZOOM - 1)
    dx = -spare_x / 2 + spare_x * 0.4 * math.cos(t * 2 * math.pi)
    dy = -spare_y / 2 + spare_y * 0.3 * math.sin(t * 2 * math.pi)
    s.add('<g transform="translate(%.2f %.2f) scale(%.2f)"><image x="0" y="0" width="800" '
          'height="600" xlink:href="scene.svg"/></g>' % (dx, dy, MOVIE_ZOOM))
    for fl in flakes:
        y = (fl['y'] + t * fl['laps'] * 640) % 640 - 20
        x = (fl['x'] + fl['sway'] * math.sin(fl['phase'] + t * 2 * math.pi)) % 800
        s.add(circle(x, y, fl['r'], '#ffffff', 'fill-opacity="%.2f"' % fl['a']))
    return s


def picture_movie():
    scene = open(MOVIE_SCENE).read()
    digest = hashlib.sha1(scene.encode()).hexdigest()[:12]
    flakes = movie_flakes()
    p = PictureSet('interface/special/mv08',
                   'The picture movie shown in place of the background: %d frames of a loop,\n'
                   'the valley seen from the cable car (EBG02A) swaying under falling snow.\n'
                   '800 x 600, opaque. The frames draw scene.svg (EBG02A, digest %s).' %
                   (MOVIE_FRAMES, digest))
    p.files['scene.svg'] = scene
    for f in range(MOVIE_FRAMES):
        p.picture('f%02d.svg' % f, movie_frame(flakes, f), kind='opaque')
    p.write()


def build():
    filt_memory()
    for letter in CALENDARS:
        for page in range(8):
            calendar_page(letter, page)
    picture_movie()


if __name__ == '__main__':
    build()
