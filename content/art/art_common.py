# Shared helpers of the art generator: SVG documents, the palette, and the writer of one
# picture set (a folder of SVG files plus its manifest).
import math
import os
import random

ROOT = os.path.dirname(os.path.abspath(__file__))

# The one palette of the game: deep night blues, snow whites, warm lamp ambers.
NIGHT0 = '#070d22'
NIGHT1 = '#0d1a3c'
NIGHT2 = '#172b5a'
NIGHT3 = '#24407a'
DUSK = '#3b4f86'
SNOW = '#f3f7ff'
SNOW2 = '#dde7f5'
SNOW3 = '#b9c9e2'
ICE = '#9cc4ef'
AMBER = '#ffb54a'
AMBER2 = '#f2903a'
AMBER3 = '#ffe0a3'
EMBER = '#c8552e'
WOOD0 = '#3a2416'
WOOD1 = '#5a3a22'
WOOD2 = '#7d5432'
WOOD3 = '#a67a4c'

CJK = "'AR PL UMing TW','AR PL UMing HK','Droid Sans Fallback',serif"
LATIN = "'DejaVu Serif',serif"


class Svg:
    """One SVG document built from text pieces."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.defs = []
        self.body = []
        self._ids = 0

    def uid(self, stem='d'):
        self._ids += 1
        return '%s%d' % (stem, self._ids)

    def add(self, s):
        self.body.append(s)
        return self

    def defn(self, s):
        self.defs.append(s)

    def lingrad(self, stops, x1=0, y1=0, x2=0, y2=1, units=None):
        gid = self.uid('g')
        u = ' gradientUnits="userSpaceOnUse"' if units else ''
        st = ''.join('<stop offset="%g" stop-color="%s" stop-opacity="%g"/>' %
                     (o, c, a if a is not None else 1) for o, c, a in norm_stops(stops))
        self.defn('<linearGradient id="%s" x1="%g" y1="%g" x2="%g" y2="%g"%s>%s'
                  '</linearGradient>' % (gid, x1, y1, x2, y2, u, st))
        return 'url(#%s)' % gid

    def radgrad(self, stops, cx=0.5, cy=0.5, r=0.5, units=None, fx=None, fy=None):
        gid = self.uid('r')
        u = ' gradientUnits="userSpaceOnUse"' if units else ''
        f = ''
        if fx is not None:
            f = ' fx="%g" fy="%g"' % (fx, fy)
        st = ''.join('<stop offset="%g" stop-color="%s" stop-opacity="%g"/>' %
                     (o, c, a if a is not None else 1) for o, c, a in norm_stops(stops))
        self.defn('<radialGradient id="%s" cx="%g" cy="%g" r="%g"%s%s>%s</radialGradient>' %
                  (gid, cx, cy, r, f, u, st))
        return 'url(#%s)' % gid

    def blur(self, sd):
        fid = self.uid('f')
        self.defn('<filter id="%s" x="-50%%" y="-50%%" width="200%%" height="200%%">'
                  '<feGaussianBlur stdDeviation="%g"/></filter>' % (fid, sd))
        return 'url(#%s)' % fid

    def text(self):
        return ('<svg xmlns="http://www.w3.org/2000/svg" '
                'xmlns:xlink="http://www.w3.org/1999/xlink" width="%d" height="%d" '
                'viewBox="0 0 %d %d">\n<defs>%s</defs>\n%s\n</svg>\n' %
                (self.w, self.h, self.w, self.h, ''.join(self.defs), '\n'.join(self.body)))


def norm_stops(stops):
    out = []
    for s in stops:
        if len(s) == 2:
            out.append((s[0], s[1], None))
        else:
            out.append(tuple(s))
    return out


def rect(x, y, w, h, fill, extra=''):
    return '<rect x="%g" y="%g" width="%g" height="%g" fill="%s" %s/>' % (x, y, w, h, fill,
                                                                          extra)


def poly(points, fill, extra=''):
    pts = ' '.join('%.1f,%.1f' % p for p in points)
    return '<polygon points="%s" fill="%s" %s/>' % (pts, fill, extra)


def path(d, fill='none', extra=''):
    return '<path d="%s" fill="%s" %s/>' % (d, fill, extra)


def circle(cx, cy, r, fill, extra=''):
    return '<circle cx="%.2f" cy="%.2f" r="%.2f" fill="%s" %s/>' % (cx, cy, r, fill, extra)


def ellipse(cx, cy, rx, ry, fill, extra=''):
    return '<ellipse cx="%.2f" cy="%.2f" rx="%.2f" ry="%.2f" fill="%s" %s/>' % (cx, cy, rx, ry,
                                                                               fill, extra)


def line(x1, y1, x2, y2, stroke, width=1, extra=''):
    return ('<line x1="%.2f" y1="%.2f" x2="%.2f" y2="%.2f" stroke="%s" stroke-width="%g" %s/>'
            % (x1, y1, x2, y2, stroke, width, extra))


def text(x, y, s, size, fill, family=CJK, anchor='middle', extra=''):
    s = s.replace('&', '&amp;').replace('<', '&lt;')
    return ('<text x="%g" y="%g" font-family="%s" font-size="%g" fill="%s" '
            'text-anchor="%s" %s>%s</text>' % (x, y, family, size, fill, anchor, extra, s))


def snowflake(cx, cy, r, stroke, width=1.0, extra=''):
    """A six-armed crystal with side twigs."""
    d = []
    for k in range(6):
        a = math.pi / 3 * k - math.pi / 2
        ex, ey = cx + r * math.cos(a), cy + r * math.sin(a)
        d.append('M%.2f %.2fL%.2f %.2f' % (cx, cy, ex, ey))
        for t, L in ((0.55, 0.32), (0.8, 0.2)):
            bx, by = cx + r * t * math.cos(a), cy + r * t * math.sin(a)
            for s in (-1, 1):
                b = a + s * math.pi / 4
                d.append('M%.2f %.2fL%.2f %.2f' % (bx, by, bx + r * L * math.cos(b),
                                                   by + r * L * math.sin(b)))
    return path(''.join(d), 'none', 'stroke="%s" stroke-width="%g" stroke-linecap="round" %s' %
                (stroke, width, extra))


def mountain_ridge(rng, x0, x1, base, peak_y, peaks, jag=18):
    """Points of a mountain silhouette from x0 to x1 above the line y = base."""
    pts = [(x0, base)]
    n = 28
    xs = [x0 + (x1 - x0) * i / n for i in range(n + 1)]
    for x in xs:
        y = base
        for (px, py, spread) in peaks:
            y = min(y, py + abs(x - px) * spread)
        y += rng.uniform(-jag, jag) * 0.4
        pts.append((x, min(base, y)))
    pts.append((x1, base))
    return pts


def pine(x, base, h, fill, snow=None):
    """A layered fir tree, optionally with snow on its tiers."""
    out = []
    w = h * 0.42
    tiers = 4
    for i in range(tiers):
        top = base - h + h * i * 0.2
        bot = base - h * 0.18 + (i - tiers + 1) * h * 0.06 - (tiers - 1 - i) * h * 0.14
        ww = w * (0.45 + 0.55 * (i + 1) / tiers)
        out.append(poly([(x, top), (x + ww, bot), (x - ww, bot)], fill))
        if snow:
            out.append(poly([(x, top + 2), (x + ww * 0.55, top + (bot - top) * 0.55),
                             (x + ww * 0.1, top + (bot - top) * 0.45),
                             (x - ww * 0.35, top + (bot - top) * 0.6)], snow))
    out.append(rect(x - h * 0.03, base - h * 0.2, h * 0.06, h * 0.2, fill))
    return ''.join(out)


def snow_dots(rng, w, h, n, rmin, rmax, fill=SNOW, alpha=(0.5, 1.0), region=None):
    out = []
    x0, y0, x1, y1 = region or (0, 0, w, h)
    for _ in range(n):
        out.append(circle(rng.uniform(x0, x1), rng.uniform(y0, y1), rng.uniform(rmin, rmax),
                          fill, 'fill-opacity="%.2f"' % rng.uniform(*alpha)))
    return ''.join(out)


class PictureSet:
    """The folder content/art/<set path>/ with its SVG pictures and manifest.txt."""

    def __init__(self, set_path, comment):
        self.set_path = set_path
        self.folder = os.path.join(ROOT, *set_path.split('/'))
        self.comment = comment
        self.lines = []
        self.files = {}

    def picture(self, name, svg, x=0, y=0, kind='alpha', bits=None, note=''):
        """Add one picture; the same file may be named by several frames."""
        if svg is not None:
            self.files[name] = svg.text() if isinstance(svg, Svg) else svg
        if bits is None:
            # The back buffer and the scene surfaces are 32-bit, and pictures are copied or
            # blended onto them only from 32-bit data.
            bits = 32
        self.lines.append('%-16s %4d %4d %-6s %d%s' % (name, x, y, kind, bits,
                                                       ('  # ' + note) if note else ''))

    def missing(self, note=''):
        self.lines.append('-%s' % (('                              # ' + note) if note else ''))

    def write(self):
        os.makedirs(self.folder, exist_ok=True)
        for old in os.listdir(self.folder):
            if old.endswith('.svg') and old not in self.files:
                os.remove(os.path.join(self.folder, old))
        for name, body in self.files.items():
            p = os.path.join(self.folder, name)
            if not os.path.exists(p) or open(p).read() != body:
                with open(p, 'w') as f:
                    f.write(body)
        head = ['# %s' % line for line in self.comment.strip().split('\n')]
        head.append('# One line a picture, in frame order: FILE X Y TYPE BITS '
                    '(X, Y: offset of the picture box from the drawing position).')
        text = '\n'.join(head + self.lines) + '\n'
        with open(os.path.join(self.folder, 'manifest.txt'), 'w') as f:
            f.write(text)


def seeded(name):
    return random.Random(sum(ord(c) * (i + 1) for i, c in enumerate(name)))
