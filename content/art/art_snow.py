# Snow: the layered flakes, the storm flakes and gust, and the title screen's snowfall loop.
import math

from art_common import ICE, SNOW, PictureSet, Svg, circle, ellipse, path, seeded, snowflake

LAYER_SIZES = (22, 15, 10, 6)   # flake diameter of layers 0 (nearest) ... 3 (farthest)
STEPS = 13                      # turning steps of one flake


def flake_svg(size, step):
    pad = 2
    n = size + 2 * pad
    s = Svg(n, n)
    c = n / 2
    r = size / 2
    glow = s.radgrad([(0, '#ffffff', 0.9), (0.45, SNOW, 0.55), (1, SNOW, 0)])
    s.add(circle(c, c, r, glow))
    if size >= 10:
        a = step * 60.0 / STEPS
        s.add('<g transform="rotate(%.2f %.2f %.2f)">%s</g>' %
              (a, c, c, snowflake(c, c, r * 0.8, '#ffffff', max(1.0, size / 14.0),
                                  'stroke-opacity="0.9"')))
    else:
        # Far flakes are soft dots that swell a little as they turn.
        k = 0.55 + 0.15 * math.sin(step * 2 * math.pi / STEPS)
        s.add(circle(c, c, r * k, '#ffffff', 'fill-opacity="0.95"'))
    return s, n


def layered_snow():
    p = PictureSet('interface/effect/snow',
                   'Falling snow flakes: frame 13 g + k is layer g (0 nearest and largest, '
                   '3 farthest) at\nturning step k of 13. Centred on the drawing position.')
    for g, size in enumerate(LAYER_SIZES):
        for k in range(STEPS):
            s, n = flake_svg(size, k)
            p.picture('l%d_%02d.svg' % (g, k), s, x=-(n // 2), y=-(n // 2))
    p.write()


def storm_flake_svg(frame):
    s = Svg(16, 16)
    a = frame * 180.0 / 16
    s.add('<g transform="rotate(%.2f 8 8)">%s%s</g>' %
          (a, ellipse(8, 8, 6.5, 2.2, SNOW, 'fill-opacity="0.55"'),
           ellipse(8, 8, 3.2, 1.8, '#ffffff')))
    return s


def storm_snow():
    p = PictureSet('interface/effect/storm_snow',
                   'Snowstorm flakes, frames 0-15: a driven flake tumbling through half a turn '
                   '(16 x 16, centred).')
    for f in range(16):
        p.picture('%02d.svg' % f, storm_flake_svg(f), x=-8, y=-8)
    p.write()


def gust_svg():
    """800 x 785, tiling seamlessly both ways: streaks of blown snow."""
    W, H = 800, 785
    s = Svg(W, H)
    rng = seeded('gust')
    streaks = []
    for _ in range(170):
        x, y = rng.uniform(0, W), rng.uniform(0, H)
        length = rng.uniform(40, 160)
        width = rng.uniform(1.0, 3.2)
        alpha = rng.uniform(0.12, 0.45)
        streaks.append((x, y, length, width, alpha))
    for x, y, length, width, alpha in streaks:
        # Every streak is drawn with its copies one tile away so the edges meet.
        for dx in (-W, 0, W):
            for dy in (-H, 0, H):
                x0, y0 = x + dx, y + dy
                x1, y1 = x0 + length, y0 + length * 0.55
                if x1 < -5 or x0 > W + 5 or y1 < -5 or y0 > H + 5:
                    continue
                s.add(path('M%.1f %.1f Q%.1f %.1f %.1f %.1f' %
                           (x0, y0, (x0 + x1) / 2, (y0 + y1) / 2 - 8, x1, y1), 'none',
                           'stroke="%s" stroke-width="%.2f" stroke-opacity="%.2f" '
                           'stroke-linecap="round"' % (SNOW, width, alpha)))
    return s


def gust():
    p = PictureSet('interface/effect/snow_storm',
                   'The gust of the snowstorm: one 800 x 785 sheet of wind-blown streaks that '
                   'tiles both ways.')
    p.picture('gust.svg', gust_svg())
    p.write()


FRAMES = 90


def title_snow_frames():
    """90 frames of snowfall that loop: every flake falls a whole number of screens."""
    rng = seeded('titlesnow')
    flakes = []
    for _ in range(110):
        depth = rng.random()
        laps = 1 if depth < 0.6 else 2          # near flakes fall two screens per loop
        size = 1.2 + depth * 3.2
        flakes.append(dict(x=rng.uniform(0, 800), y=rng.uniform(0, 640), laps=laps, size=size,
                           sway=rng.uniform(6, 22) * (0.5 + depth), phase=rng.uniform(0, 6.283),
                           alpha=0.45 + depth * 0.5, turns=rng.choice((1, 2))))
    out = []
    for f in range(FRAMES):
        s = Svg(800, 600)
        t = f / FRAMES
        for fl in flakes:
            y = (fl['y'] + t * fl['laps'] * 640) % 640 - 20
            x = fl['x'] + fl['sway'] * math.sin(fl['phase'] + t * 2 * math.pi * fl['turns'])
            x %= 800
            r = fl['size']
            if r > 3.4:
                s.add(circle(x, y, r * 1.6, SNOW, 'fill-opacity="%.2f"' % (fl['alpha'] * 0.3)))
            s.add(circle(x, y, r, '#ffffff', 'fill-opacity="%.2f"' % fl['alpha']))
        out.append(s)
    return out


def title_snow():
    p = PictureSet('interface/effect/title_snow',
                   'Snowfall over the title screen: 90 frames of 800 x 600 shown 100 ms each; '
                   'frame 89 runs on\ninto frame 0.')
    for f, s in enumerate(title_snow_frames()):
        p.picture('%02d.svg' % f, s)
    p.write()


def build():
    layered_snow()
    storm_snow()
    gust()
    title_snow()


__all__ = ['build', 'ICE']
