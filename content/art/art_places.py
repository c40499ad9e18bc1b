# Painted places: the lodge with its clock tower, mountains, the cable car, and the rooms.
# Every function adds to an Svg of 800 x 600 (or draws at a given place and scale).
import math

from art_common import (AMBER, AMBER2, AMBER3, CJK, NIGHT0, NIGHT1, NIGHT2, NIGHT3, SNOW, SNOW2,
                        SNOW3, WOOD0, WOOD1, WOOD2, WOOD3, circle, ellipse, line, mountain_ridge,
                        path, pine, poly, rect, seeded, snow_dots, text)

# Light moods: sky gradient, mountain colours, window light, snow colour.
MOODS = {
    'day': dict(sky=[(0, '#8fa9cc'), (0.6, '#c9d6e6'), (1, '#e6ecf4')], far='#9aabc6',
                near='#7187ab', snow=SNOW, shade='#c4d2e6', lit=0.25, ink='#46536e'),
    'grey': dict(sky=[(0, '#7d8aa3'), (0.7, '#b5bfcf'), (1, '#d2d9e3')], far='#8c98ae',
                 near='#66738e', snow='#e9eef5', shade='#b9c4d4', lit=0.45, ink='#414a5e'),
    'dusk': dict(sky=[(0, '#34406e'), (0.45, '#b0607a'), (0.75, '#f1a36a'), (1, '#ffd6a0')],
                 far='#6b5a7e', near='#4a3f62', snow='#f6d9c8', shade='#c9a0a6', lit=0.85,
                 ink='#2e2640'),
    'night': dict(sky=[(0, '#050a1e'), (0.6, '#0f1c40'), (1, '#1d2f5c')], far='#1c2a50',
                  near='#131f3e', snow='#a9b9d8', shade='#6f82a8', lit=1.0, ink='#0a1128'),
    'dawn': dict(sky=[(0, '#2a3f78'), (0.5, '#8b7fb0'), (0.8, '#f2b8a0'), (1, '#ffe6c0')],
                 far='#7c7fa6', near='#575d88', snow='#fbeee6', shade='#c6bcd4', lit=0.6,
                 ink='#303656'),
}


def sky(s, mood, h=600):
    s.add(rect(0, 0, 800, h, s.lingrad(MOODS[mood]['sky'])))


def stars(s, rng, n=120, h=330):
    for _ in range(n):
        r = rng.choice((0.6, 0.8, 1.0, 1.4))
        s.add(circle(rng.uniform(0, 800), rng.uniform(0, h), r, '#ffffff',
                     'fill-opacity="%.2f"' % rng.uniform(0.35, 1)))


def moon(s, x, y, r):
    glow = s.radgrad([(0, '#fff6dc', 0.55), (1, '#fff6dc', 0)])
    s.add(circle(x, y, r * 3.2, glow))
    s.add(circle(x, y, r, '#fdf6e0'))
    s.add(circle(x + r * 0.35, y - r * 0.2, r * 0.9, '#dfe3ee', 'fill-opacity="0.35"'))


def mountains(s, rng, mood, base=380, far_peaks=None, near_peaks=None):
    m = MOODS[mood]
    far_peaks = far_peaks or [(150, 170, 0.9), (520, 120, 0.75), (760, 200, 0.8)]
    near_peaks = near_peaks or [(320, 230, 0.7), (690, 260, 0.65)]
    far = mountain_ridge(rng, -20, 820, base, 0, far_peaks, 10)
    s.add(poly(far, m['far']))
    # Snow caps: the same ridge lifted, clipped to the top band of each peak.
    for px, py, spread in far_peaks:
        cap = [(px, py), (px + 60 / spread * 0.6, py + 55), (px + 25, py + 48), (px, py + 62),
               (px - 22, py + 46), (px - 60 / spread * 0.6, py + 55)]
        s.add(poly(cap, m['snow'], 'fill-opacity="0.85"'))
    near = mountain_ridge(rng, -20, 820, base + 40, 0, near_peaks, 14)
    s.add(poly(near, m['near']))


def ground(s, mood, y, h=None):
    m = MOODS[mood]
    g = s.lingrad([(0, m['shade']), (0.35, m['snow']), (1, m['snow'])])
    s.add(rect(0, y, 800, (h or 600 - y), g))


def forest(s, rng, mood, y, n, hmin, hmax, x0=-20, x1=820, dark=None):
    m = MOODS[mood]
    trees = sorted((rng.uniform(x0, x1), rng.uniform(hmin, hmax)) for _ in range(n))
    for x, h in trees:
        s.add(pine(x, y + rng.uniform(-6, 6), h, dark or m['ink'], m['snow']))


def window_light(mood):
    return AMBER if MOODS[mood]['lit'] >= 0.6 else '#f6dca8'


def lodge(s, x, y, k, mood, clock=True):
    """The lodge, its left wing, the clock tower; (x, y) the ground below its middle."""
    m = MOODS[mood]
    wall = {'night': '#3a3246', 'dusk': '#7a5648', 'grey': '#6e6560', 'dawn': '#7a6370'}.get(
        mood, '#8a6f5c')
    wall2 = {'night': '#2c2638', 'dusk': '#5e4238', 'grey': '#595250', 'dawn': '#5f4d5a'}.get(
        mood, '#6f5848')
    roof = {'night': '#1a1a2c', 'dusk': '#3a2a30'}.get(mood, '#4a3a3a')
    lit = m['lit']
    glow = window_light(mood)

    def X(v):
        return x + v * k

    def Y(v):
        return y - v * k

    out = []
    # Main block and its steep roof.
    out.append(rect(X(-150), Y(150), 300 * k, 150 * k, wall))
    out.append(poly([(X(-170), Y(150)), (X(0), Y(260)), (X(170), Y(150))], roof))
    out.append(poly([(X(-170), Y(150)), (X(0), Y(260)), (X(170), Y(150)), (X(150), Y(158)),
                     (X(0), Y(246)), (X(-150), Y(158))], m['snow']))
    out.append(poly([(X(-120), Y(190)), (X(0), Y(258)), (X(120), Y(190)), (X(100), Y(186)),
                     (X(0), Y(238)), (X(-100), Y(186))], m['snow'], 'fill-opacity="0.9"'))
    # Right wing, lower.
    out.append(rect(X(150), Y(100), 120 * k, 100 * k, wall2))
    out.append(poly([(X(140), Y(100)), (X(210), Y(150)), (X(282), Y(100))], roof))
    out.append(poly([(X(140), Y(100)), (X(210), Y(150)), (X(282), Y(100)), (X(270), Y(104)),
                     (X(210), Y(140)), (X(152), Y(104))], m['snow']))
    # Windows: two rows on the main block, one on the wing; lit by the mood.
    for row, wy in enumerate((120, 60)):
        for col in range(7):
            wx = -130 + col * 38
            out.append(rect(X(wx), Y(wy), 20 * k, 28 * k, '#1a1420'))
            out.append(rect(X(wx) + 2 * k, Y(wy) + 2 * k, 16 * k, 24 * k, glow,
                            'fill-opacity="%.2f"' % (lit * (0.6 + 0.4 * ((col + row) % 3 != 1)))))
            out.append(rect(X(wx), Y(wy) + 13 * k, 20 * k, 2 * k, '#1a1420'))
    for col in range(3):
        wx = 165 + col * 36
        out.append(rect(X(wx), Y(70), 18 * k, 26 * k, '#1a1420'))
        out.append(rect(X(wx) + 2 * k, Y(70) + 2 * k, 14 * k, 22 * k, glow,
                        'fill-opacity="%.2f"' % (lit * 0.8)))
    # Door with a porch lamp.
    out.append(rect(X(-16), Y(46), 32 * k, 46 * k, '#2a1a14'))
    out.append(circle(X(24), Y(40), 3 * k, AMBER3, 'fill-opacity="%.2f"' % max(lit, 0.4)))
    # The clock tower at the left.
    tx = -200
    out.append(rect(X(tx - 28), Y(330), 56 * k, 330 * k, wall2))
    out.append(rect(X(tx - 34), Y(262), 68 * k, 10 * k, roof))
    out.append(poly([(X(tx - 36), Y(330)), (X(tx), Y(420)), (X(tx + 36), Y(330))], roof))
    out.append(poly([(X(tx - 36), Y(330)), (X(tx), Y(420)), (X(tx + 36), Y(330)),
                     (X(tx + 26), Y(334)), (X(tx), Y(404)), (X(tx - 26), Y(334))], m['snow']))
    out.append(line(X(tx), Y(420), X(tx), Y(446), roof, 2.5 * k))
    # Belfry opening with the bell.
    out.append(rect(X(tx - 18), Y(322), 36 * k, 40 * k, '#120e18'))
    out.append(path('M%.1f %.1f Q%.1f %.1f %.1f %.1f L%.1f %.1f Z' %
                    (X(tx - 11), Y(288), X(tx), Y(330), X(tx + 11), Y(288), X(tx - 11), Y(288)),
                    '#a07a3a'))
    if clock:
        out.append(clock_face(X(tx), Y(236), 22 * k))
    # Small windows down the tower.
    for wy in (170, 110):
        out.append(rect(X(tx - 7), Y(wy), 14 * k, 24 * k, '#1a1420'))
        out.append(rect(X(tx - 5), Y(wy) + 2 * k, 10 * k, 20 * k, glow,
                        'fill-opacity="%.2f"' % (lit * 0.5)))
    # Chimney smoke rises from the main roof.
    out.append(rect(X(70), Y(240), 18 * k, 40 * k, wall2))
    out.append(rect(X(66), Y(244), 26 * k, 6 * k, m['snow']))
    out.append(path('M%.1f %.1f C%.1f %.1f %.1f %.1f %.1f %.1f' %
                    (X(79), Y(246), X(60), Y(280), X(110), Y(300), X(90), Y(340)), 'none',
                    'stroke="%s" stroke-opacity="0.35" stroke-width="%g" stroke-linecap="round"' %
                    (m['snow'], 10 * k)))
    s.add(''.join(out))


def clock_face(cx, cy, r, hour=3, minute=17):
    out = [circle(cx, cy, r * 1.12, '#2a2230'), circle(cx, cy, r, '#efe6cf'),
           circle(cx, cy, r * 0.92, 'none', 'stroke="#5a4a3a" stroke-width="%g"' % (r * 0.05))]
    for h in range(12):
        a = h * math.pi / 6
        out.append(line(cx + math.sin(a) * r * 0.74, cy - math.cos(a) * r * 0.74,
                        cx + math.sin(a) * r * 0.88, cy - math.cos(a) * r * 0.88, '#3a2e24',
                        max(1, r * 0.07)))
    ah = (hour % 12 + minute / 60) * math.pi / 6
    am = minute * math.pi / 30
    out.append(line(cx, cy, cx + math.sin(ah) * r * 0.5, cy - math.cos(ah) * r * 0.5, '#1a1410',
                    max(1.5, r * 0.11), 'stroke-linecap="round"'))
    out.append(line(cx, cy, cx + math.sin(am) * r * 0.78, cy - math.cos(am) * r * 0.78,
                    '#1a1410', max(1, r * 0.07), 'stroke-linecap="round"'))
    out.append(circle(cx, cy, max(1.2, r * 0.08), '#1a1410'))
    return ''.join(out)


def falling_snow(s, rng, n, rmin=1.0, rmax=3.2, alpha=(0.5, 0.95), colour=SNOW):
    s.add(snow_dots(rng, 800, 600, n, rmin, rmax, colour, alpha))


def vignette(s, strength=0.55):
    v = s.radgrad([(0.55, '#000000', 0), (1, '#000000', strength)], r=0.75)
    s.add(rect(0, 0, 800, 600, v))


def cable(s, x0, y0, x1, y1, colour, sag=30):
    s.add(path('M%g %g Q%g %g %g %g' % (x0, y0, (x0 + x1) / 2, (y0 + y1) / 2 + sag, x1, y1),
               'none', 'stroke="%s" stroke-width="2"' % colour))


def gondola(s, x, y, k, body='#b8452e', lit=False):
    out = [line(x, y - 40 * k, x, y - 8 * k, '#2a2a30', 3 * k),
           rect(x - 30 * k, y - 10 * k, 60 * k, 8 * k, '#2a2a30'),
           rect(x - 36 * k, y - 4 * k, 72 * k, 46 * k, body, 'rx="%g"' % (6 * k)),
           rect(x - 30 * k, y + 2 * k, 60 * k, 20 * k, AMBER3 if lit else '#bcd0e8',
                'fill-opacity="%g"' % (0.9 if lit else 0.8)),
           line(x, y + 2 * k, x, y + 22 * k, body, 2 * k),
           rect(x - 36 * k, y - 4 * k, 72 * k, 4 * k, SNOW)]
    s.add(''.join(out))


# --- Interiors ---------------------------------------------------------------------------

def room_box(s, back, floor, wall_l, wall_r, ceiling, bx0=170, by0=110, bx1=630, by1=420):
    """A room seen from its open side: back wall rectangle and four trapezoids."""
    s.add(poly([(0, 0), (800, 0), (bx1, by0), (bx0, by0)], ceiling))
    s.add(poly([(0, 0), (bx0, by0), (bx0, by1), (0, 600)], wall_l))
    s.add(poly([(800, 0), (bx1, by0), (bx1, by1), (800, 600)], wall_r))
    s.add(poly([(0, 600), (bx0, by1), (bx1, by1), (800, 600)], floor))
    s.add(rect(bx0, by0, bx1 - bx0, by1 - by0, back))


def planks(s, y0, y1, colour, n=9, bx0=170, bx1=630):
    """Floor boards running toward the back wall."""
    for i in range(n + 1):
        t = i / n
        xb = bx0 + (bx1 - bx0) * t
        xf = -200 + 1200 * t
        s.add(line(xb, y0, xf, y1, colour, 1.5, 'stroke-opacity="0.5"'))


def window(s, x, y, w, h, view, frame=WOOD1, panes=(2, 2), sill=True):
    """A window with its view drawn by view(s, clip-id) inside."""
    cid = s.uid('w')
    s.defn('<clipPath id="%s"><rect x="%g" y="%g" width="%g" height="%g"/></clipPath>' %
           (cid, x, y, w, h))
    s.add('<g clip-path="url(#%s)">' % cid)
    view(s)
    s.add('</g>')
    t = 7
    s.add(rect(x - t, y - t, w + 2 * t, t, frame))
    s.add(rect(x - t, y + h, w + 2 * t, t, frame))
    s.add(rect(x - t, y, t, h, frame))
    s.add(rect(x + w, y, t, h, frame))
    for i in range(1, panes[0]):
        s.add(rect(x + w * i / panes[0] - 2, y, 4, h, frame))
    for j in range(1, panes[1]):
        s.add(rect(x, y + h * j / panes[1] - 2, w, 4, frame))
    if sill:
        s.add(rect(x - t - 6, y + h + t, w + 2 * t + 12, 8, WOOD2))
        s.add(rect(x - t - 6, y + h + t - 3, w + 2 * t + 12, 3, SNOW2, 'fill-opacity="0.5"'))


def lamp_glow(s, x, y, r, colour=AMBER, a=0.5):
    g = s.radgrad([(0, colour, a), (1, colour, 0)])
    s.add(circle(x, y, r, g))


def bed(s, x, y, w, cover, pillow=SNOW2):
    s.add(rect(x, y, w, 70, WOOD1))
    s.add(rect(x + 4, y - 20, w - 8, 60, cover, 'rx="8"'))
    s.add(rect(x + 16, y - 34, w * 0.35, 22, pillow, 'rx="8"'))
    s.add(rect(x - 4, y - 80, 12, 150, WOOD0))


def sign(s, x, y, w, h, label, size=22, bg=WOOD1, fg=SNOW):
    s.add(rect(x, y, w, h, bg, 'stroke="%s" stroke-width="2" rx="3"' % WOOD0))
    s.add(text(x + w / 2, y + h / 2 + size * 0.36, label, size, fg, CJK))


__all__ = ['MOODS', 'sky', 'stars', 'moon', 'mountains', 'ground', 'forest', 'lodge',
           'clock_face', 'falling_snow', 'vignette', 'cable', 'gondola', 'room_box', 'planks',
           'window', 'lamp_glow', 'bed', 'sign', 'seeded', 'ellipse', 'NIGHT0', 'NIGHT1',
           'NIGHT2', 'NIGHT3', 'SNOW3', 'WOOD3', 'AMBER2']
