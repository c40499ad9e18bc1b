# The light of a background: one drawing of a place serves all its variant codes. A code
# names the time and weather (the window views), the lamps and candles, the veil that dims
# the room, and the angle (the whole picture, or a nearer view of its left or right part).
from art_common import AMBER, AMBER3, SNOW, rect, circle, poly
from art_places import lamp_glow, vignette

# Interiors (the A set). view: the mood of what the windows show; veil: colour and opacity
# laid over the room; lamps: 'on', 'off' or 'candle'; glow: light of the sky through the
# windows ('dusk', 'moon') or of a hand lamp ('torch', 'green'); angle: 0 whole, 1 left,
# 2 right.
ROOM_LIGHTS = {
    'A': dict(view='day', veil=None, lamps='off', angle=0),
    'A1': dict(view='day', veil=None, lamps='off', angle=1),
    'A2': dict(view='day', veil=None, lamps='off', angle=0, after=True),
    'AR': dict(view='storm', veil=('#8a94a6', 0.3), lamps='off', angle=0),
    'AR1': dict(view='storm', veil=('#5a6380', 0.3), lamps='on', angle=0),
    'AR2': dict(view='storm', veil=('#5a6380', 0.3), lamps='on', angle=1),
    'AR3': dict(view='storm', veil=('#5a6380', 0.3), lamps='on', angle=2),
    'E': dict(view='dusk', veil=('#a0503a', 0.18), lamps='off', angle=0, glow='dusk'),
    'E1': dict(view='dusk', veil=('#4a3048', 0.35), lamps='on', angle=0),
    'N': dict(view='night', veil=('#0d1638', 0.5), lamps='on', angle=0),
    'N1': dict(view='night', veil=('#0d1638', 0.5), lamps='on', angle=1),
    'N2': dict(view='night', veil=('#0a0a18', 0.66), lamps='candle', angle=0),
    'N3': dict(view='night', veil=('#0d1638', 0.5), lamps='on', angle=2),
    'NR': dict(view='night', veil=('#07102e', 0.68), lamps='off', angle=0, glow='moon'),
    'NR1': dict(view='night', veil=('#03050c', 0.84), lamps='off', angle=0, glow='torch'),
    'NR2': dict(view='night', veil=('#020a06', 0.8), lamps='off', angle=1, glow='green'),
}

# The grounds (the B set): the mood of sky and snow, and what lights the night.
GROUND_LIGHTS = {
    'A1': dict(mood='day', angle=0), 'A2': dict(mood='day', angle=1, after=True),
    'AR': dict(mood='storm', angle=0), 'E1': dict(mood='dusk', angle=0),
    'N1': dict(mood='night', angle=0, lamps='on'), 'NR': dict(mood='night', angle=0, glow='moon'),
    'NF': dict(mood='night', angle=0, veil=('#03050c', 0.62), glow='torch'),
    'NF1': dict(mood='night', angle=1, veil=('#03050c', 0.62), glow='torch'),
    'NS': dict(mood='night', angle=0, storm=True, veil=('#0a1024', 0.25)),
    # The places away from the mountain (C): day and night.
    'A': dict(mood='day', angle=0), 'N': dict(mood='night', angle=0, lamps='on'),
}

# A nearer view: the picture scaled about a point on its left or right.
ANGLES = {0: '', 1: 'translate(-120,-90) scale(1.3)', 2: 'translate(-360,-90) scale(1.3)'}


class Light:
    def __init__(self, code, table):
        d = dict(table[code])
        self.code = code
        self.view = d.get('view') or d.get('mood')
        self.mood = d.get('mood') or d.get('view')
        self.veil = d.get('veil')
        self.lamps = d.get('lamps', 'off')
        self.glow = d.get('glow')
        self.angle = d.get('angle', 0)
        self.after = d.get('after', False)
        self.storm = d.get('storm', False) or self.mood == 'storm'

    @property
    def lit(self):
        return self.lamps == 'on'

    @property
    def dark(self):
        return self.view in ('night',) or self.glow in ('torch', 'green')


def place_picture(s, L, draw):
    """Draws a place through its light. draw(s, L) paints the place and returns what lights
    it: a dict with 'lamps' [(x, y, r)], 'candles' [(x, y)], 'windows' [(x, y, w, h)] and
    'focus' (x, y), the spot a hand lamp points at."""
    t = ANGLES[L.angle]
    s.add('<g transform="%s">' % t if t else '<g>')
    spots = draw(s, L) or {}
    s.add('</g>')
    if L.veil:
        s.add(rect(0, 0, 800, 600, L.veil[0], 'fill-opacity="%g"' % L.veil[1]))
    s.add('<g transform="%s">' % t if t else '<g>')
    for (x, y, w, h) in spots.get('windows', ()):
        if L.glow == 'dusk':
            s.add(poly([(x, y), (x + w, y), (x + w + 260, 600), (x - 60, 600)], '#ffb36a',
                       'fill-opacity="0.2"'))
            lamp_glow(s, x + w / 2, y + h / 2, max(w, h), '#ffb36a', 0.35)
        elif L.glow == 'moon':
            s.add(poly([(x, y), (x + w, y), (x + w + 180, 600), (x + 40, 600)], '#bcd4ff',
                       'fill-opacity="0.16"'))
            lamp_glow(s, x + w / 2, y + h / 2, max(w, h) * 0.8, '#bcd4ff', 0.25)
    if L.lamps == 'on':
        for (x, y, r) in spots.get('lamps', ()):
            lamp_glow(s, x, y, r, AMBER, 0.5)
            s.add(circle(x, y, max(3, r * 0.05), AMBER3))
    elif L.lamps == 'candle':
        for (x, y) in spots.get('candles', ()) or [(x, y) for (x, y, r) in spots.get('lamps', ())]:
            lamp_glow(s, x, y - 10, 130, AMBER, 0.55)
            s.add(rect(x - 4, y - 2, 8, 22, '#efe6cf'))
            s.add('<path d="M%g %g q-5 -10 0 -18 q5 8 0 18 Z" fill="%s"/>' % (x, y - 2, AMBER3))
    s.add('</g>')
    fx, fy = spots.get('focus', (400, 330))
    if L.glow == 'torch':
        # The beam of a hand lamp from below the picture to the spot it points at.
        g = s.radgrad([(0, '#fff4d6', 0.75), (0.55, '#ffe9b0', 0.35), (1, '#ffe9b0', 0)],
                      cx=fx, cy=fy, r=170, units=True)
        s.add(poly([(fx - 70, fy - 40), (fx + 70, fy - 40), (560, 640), (420, 640)], '#fff4d6',
                   'fill-opacity="0.12"'))
        s.add(circle(fx, fy, 170, g))
    elif L.glow == 'green':
        # The emergency lamp over a door: green light from the top corner.
        s.add(rect(70, 40, 90, 30, '#2a5a3a', 'rx="4"'))
        s.add(rect(76, 46, 78, 18, '#7af0a0', 'fill-opacity="0.9"'))
        lamp_glow(s, 115, 60, 420, '#4adf7a', 0.35)
    if L.storm and L.mood != 'storm':
        storm_streaks(s, L.code)
    vignette(s, 0.6 if L.dark else 0.35)


def storm_streaks(s, seed_name, n=70, colour=SNOW):
    """Driven snow: short slanted strokes across the whole picture."""
    from art_common import seeded
    rng = seeded('storm' + seed_name)
    for _ in range(n):
        x, y = rng.uniform(-40, 800), rng.uniform(0, 600)
        L = rng.uniform(14, 40)
        s.add('<path d="M%.1f %.1f l%.1f %.1f" stroke="%s" stroke-opacity="%.2f" '
              'stroke-width="%.1f" stroke-linecap="round"/>' %
              (x, y, L, L * 0.35, colour, rng.uniform(0.35, 0.8), rng.uniform(1.2, 3)))
