# The cast: bust figures drawn in a 340 x 520 box, with five expressions and the blink.
# figure() returns SVG text in box coordinates; callers place and scale it.

INK = '#1b1226'
SKIN = '#f3d6bd'
SKIN_SHADE = '#dcae92'
BLUSH = '#f09a8a'

# Per character: hair colour, hair style, eye colour, build, costumes.
CAST = {
    'mr': dict(hair='#5b2f20', hair_hi='#8a4a2e', style='bob', eyes='#6b4a2a', female=True,
               costumes={'01': ('sweater', '#d8c6a4', '#b59c78', '#7a3b2c'),
                         '02': ('coat', '#7d2b2b', '#5a1c1e', '#efe6d2'),
                         '03': ('pajama', '#6d87b8', '#4d6596', '#dfe7f5')}),
    'za': dict(hair='#2c201e', hair_hi='#53403a', style='twintail', eyes='#3c2a22', female=True,
               young=True,
               costumes={'01': ('cardigan', '#2b3a66', '#1d2a4f', '#f3f0e8'),
                         '02': ('duffle', '#ece6da', '#c9bfae', '#c8552e'),
                         '03': ('pajama', '#e6b7b0', '#c9948d', '#fff3ee')}),
    'dk': dict(hair='#2a2a33', hair_hi='#474858', style='messy', eyes='#3a3a44', female=False,
               stubble=True,
               costumes={'01': ('vest', '#5b5f6b', '#41444e', '#e9e6df'),
                         '02': ('trench', '#8a7556', '#66553d', '#e9e6df'),
                         '03': ('sweater', '#3f4f63', '#2d3a4b', '#c9d2dd')}),
    'pv': dict(hair='#3b2a20', hair_hi='#5e4433', style='neat', eyes='#4a3424', female=False,
               glasses=True,
               costumes={'01': ('vest', '#4a3a2e', '#33281f', '#efe9dd'),
                         '02': ('down', '#2f4a3e', '#21362d', '#d9cfbf')}),
    'gw': dict(hair='#e4e2de', hair_hi='#ffffff', style='old', eyes='#4a4a50', female=False,
               beard=True,
               costumes={'01': ('cardigan_old', '#6b4a32', '#4f3624', '#e9e3d6'),
                         '02': ('overcoat', '#2e3038', '#1e2027', '#c9c2b4')}),
}

# Clip ids: a prefix naming the figure and a count within it, so a figure's SVG text does
# not depend on what was drawn before it.
_ids = ['', 0]
EXPRESSIONS = 'abcde'   # calm, smile, surprised, angry, sad


def _p(d, fill, extra=''):
    return '<path d="%s" fill="%s" stroke="%s" stroke-width="2.4" stroke-linejoin="round" %s/>' % (
        d, fill, INK, extra)


def _body(kind, main, shade, accent, female):
    cx = 170
    sh = 150 if female else 165   # half shoulder width
    out = []
    torso = ('M%d 238 C%d 246 %d 252 %d 300 L%d 520 L%d 520 L%d 300 C%d 252 %d 246 %d 238 Z' %
             (cx - 28, cx - 80, cx - sh + 10, cx - sh, cx - sh - 8, cx + sh + 8, cx + sh,
              cx + sh - 10, cx + 80, cx + 28))
    out.append(_p(torso, main))
    # Shading down the sides gives the torso some roundness.
    out.append('<path d="M%d 300 L%d 520 L%d 520 L%d 300 Z" fill="%s" fill-opacity="0.55"/>' %
               (cx - sh, cx - sh - 8, cx - sh + 40, cx - sh + 32, shade))
    out.append('<path d="M%d 300 L%d 520 L%d 520 L%d 300 Z" fill="%s" fill-opacity="0.55"/>' %
               (cx + sh, cx + sh + 8, cx + sh - 40, cx + sh - 32, shade))
    # The arms hang at the sides: a seam from the armpit down shows where they part from
    # the body.
    for sgn in (-1, 1):
        out.append('<path d="M%d 316 C%d 380 %d 450 %d 520" fill="none" stroke="%s" '
                   'stroke-width="2" stroke-opacity="0.55"/>' %
                   (cx + sgn * (sh - 34), cx + sgn * (sh - 44), cx + sgn * (sh - 46),
                    cx + sgn * (sh - 44), INK))
    if kind in ('coat', 'trench', 'overcoat', 'down', 'duffle'):
        # Open coat front over an inner layer, with a turned collar.
        out.append(_p('M%d 250 L%d 520 L%d 520 L%d 250 Z' % (cx - 40, cx - 55, cx + 55, cx + 40),
                      accent))
        out.append(_p('M%d 236 L%d 250 L%d 330 L%d 520 L%d 520 L%d 300 Z' %
                      (cx - 30, cx - 70, cx - 58, cx - 62, cx - 48, cx - 18), main))
        out.append(_p('M%d 236 L%d 250 L%d 330 L%d 520 L%d 520 L%d 300 Z' %
                      (cx + 30, cx + 70, cx + 58, cx + 62, cx + 48, cx + 18), main))
        out.append(_p('M%d 226 L%d 236 L%d 280 L%d 250 Z' % (cx - 34, cx - 80, cx - 72, cx - 40),
                      shade))
        out.append(_p('M%d 226 L%d 236 L%d 280 L%d 250 Z' % (cx + 34, cx + 80, cx + 72, cx + 40),
                      shade))
        if kind == 'duffle':
            for y in (330, 380, 430):
                out.append('<rect x="%d" y="%d" width="22" height="7" rx="3" fill="#8a5a32" '
                           'stroke="%s" stroke-width="1.5"/>' % (cx - 76, y, INK))
        if kind in ('trench', 'overcoat'):
            out.append('<path d="M%d 420 L%d 420" stroke="%s" stroke-width="10"/>' %
                       (cx - sh + 2, cx - 62, shade))
            out.append('<path d="M%d 420 L%d 420" stroke="%s" stroke-width="10"/>' %
                       (cx + 62, cx + sh - 2, shade))
        if kind == 'down':
            for y in (300, 360, 420, 480):
                out.append('<path d="M%d %d Q%d %d %d %d" stroke="%s" stroke-width="2" '
                           'fill="none"/>' % (cx - sh + 6, y, cx - 100, y + 10, cx - 62, y, shade))
                out.append('<path d="M%d %d Q%d %d %d %d" stroke="%s" stroke-width="2" '
                           'fill="none"/>' % (cx + 62, y, cx + 100, y + 10, cx + sh - 6, y, shade))
            out.append(_p('M%d 232 C%d 214 %d 214 %d 232 L%d 244 C%d 230 %d 230 %d 244 Z' %
                          (cx - 84, cx - 40, cx + 40, cx + 84, cx + 80, cx + 40, cx - 40,
                           cx - 80), '#e8e0d2'))
    elif kind in ('sweater', 'cardigan', 'cardigan_old', 'pajama', 'vest'):
        # A collar and a placket or knit ribs.
        out.append(_p('M%d 236 L%d 250 L%d 290 L%d 250 L%d 236 L%d 262 Z' %
                      (cx - 30, cx - 44, cx, cx + 44, cx + 30, cx), accent))
        if kind in ('cardigan', 'cardigan_old', 'vest', 'pajama'):
            out.append('<path d="M%d 262 L%d 520" stroke="%s" stroke-width="2.4"/>' %
                       (cx, cx, INK))
            for y in (320, 380, 440, 500):
                out.append('<circle cx="%d" cy="%d" r="4" fill="%s" stroke="%s" '
                           'stroke-width="1.2"/>' % (cx + 9, y, accent, INK))
        if kind == 'sweater':
            for k in range(-5, 6):
                out.append('<path d="M%d 500 L%d 520" stroke="%s" stroke-width="2" '
                           'stroke-opacity="0.5"/>' % (cx + k * 22, cx + k * 22, shade))
        if kind == 'vest':
            out.append(_p('M%d 262 L%d 340 L%d 262 Z' % (cx - 10, cx, cx + 10), '#7a2b2b'))
    return ''.join(out)


def _scarf(colour, stripe):
    cx = 170
    return (_p('M%d 222 C%d 240 %d 240 %d 222 L%d 252 C%d 268 %d 268 %d 252 Z' %
               (cx - 48, cx - 20, cx + 20, cx + 48, cx + 54, cx + 20, cx - 20, cx - 54), colour) +
            _p('M%d 250 L%d 330 L%d 330 L%d 256 Z' % (cx + 18, cx + 14, cx + 44, cx + 46), colour) +
            '<path d="M%d 300 L%d 300 M%d 315 L%d 315" stroke="%s" stroke-width="4"/>' %
            (cx + 15, cx + 44, cx + 15, cx + 44, stripe))


def _hair_back(style, hair):
    cx = 170
    if style == 'bob':
        return _p('M%d 110 C%d 30 %d 30 %d 110 L%d 226 C%d 236 %d 236 %d 214 L%d 214 '
                  'C%d 236 %d 236 %d 226 Z' %
                  (cx - 70, cx - 60, cx + 60, cx + 70, cx + 74, cx + 60, cx + 40, cx + 36,
                   cx - 36, cx - 40, cx - 60, cx - 74), hair)
    if style == 'twintail':
        tails = ''
        for s in (-1, 1):
            x = cx + s * 70
            tails += _p('M%d 150 C%d 190 %d 260 %d 330 C%d 300 %d 220 %d 170 Z' %
                        (x, x + s * 30, x + s * 40, x + s * 18, x + s * 5, x - s * 8, x - s * 10),
                        hair)
        return tails + _p('M%d 120 C%d 34 %d 34 %d 120 L%d 170 L%d 170 Z' %
                          (cx - 66, cx - 56, cx + 56, cx + 66, cx + 60, cx - 60), hair)
    if style == 'messy':
        return _p('M%d 125 C%d 40 %d 34 %d 125 L%d 160 L%d 160 Z' %
                  (cx - 64, cx - 62, cx + 66, cx + 64, cx + 60, cx - 60), hair)
    if style == 'neat':
        return _p('M%d 120 C%d 42 %d 42 %d 120 L%d 150 L%d 150 Z' %
                  (cx - 62, cx - 56, cx + 56, cx + 62, cx + 60, cx - 60), hair)
    return _p('M%d 125 C%d 60 %d 60 %d 125 L%d 150 L%d 150 Z' %
              (cx - 62, cx - 50, cx + 50, cx + 62, cx + 62, cx - 62), hair)


def _hair_front(style, hair, hair_hi):
    cx = 170
    if style == 'bob':
        d = ('M%d 120 C%d 50 %d 40 %d 62 C%d 48 %d 56 %d 118 C%d 96 %d 86 %d 82 '
             'C%d 100 %d 104 %d 112 C%d 98 %d 96 %d 120 Z' %
             (cx - 70, cx - 62, cx - 10, cx + 10, cx + 50, cx + 68, cx + 70, cx + 56, cx + 30,
              cx + 10, cx - 6, cx - 30, cx - 40, cx - 52, cx - 60, cx - 66))
        hi = 'M%d 70 C%d 60 %d 60 %d 70' % (cx - 30, cx - 10, cx + 10, cx + 30)
    elif style == 'twintail':
        d = ('M%d 124 C%d 50 %d 44 %d 60 C%d 44 %d 50 %d 124 C%d 104 %d 92 %d 100 '
             'L%d 112 L%d 98 L%d 110 L%d 96 C%d 96 %d 106 %d 124 Z' %
             (cx - 66, cx - 60, cx - 20, cx, cx + 20, cx + 60, cx + 66, cx + 60, cx + 46,
              cx + 36, cx + 18, cx + 2, cx - 14, cx - 30, cx - 44, cx - 58, cx - 66))
        hi = 'M%d 72 C%d 62 %d 62 %d 72' % (cx - 28, cx - 10, cx + 10, cx + 28)
    elif style == 'messy':
        d = ('M%d 128 C%d 60 %d 40 %d 52 L%d 40 L%d 56 L%d 46 C%d 60 %d 80 %d 126 L%d 104 '
             'L%d 112 L%d 92 L%d 108 L%d 90 L%d 106 L%d 96 Z' %
             (cx - 64, cx - 66, cx - 30, cx - 12, cx, cx + 18, cx + 36, cx + 60, cx + 68,
              cx + 64, cx + 48, cx + 36, cx + 16, cx, cx - 20, cx - 36, cx - 52))
        hi = 'M%d 66 L%d 60' % (cx - 20, cx + 16)
    elif style == 'neat':
        d = ('M%d 122 C%d 56 %d 44 %d 48 C%d 50 %d 62 %d 122 C%d 100 %d 88 %d 84 '
             'C%d 92 %d 100 %d 122 Z' %
             (cx - 62, cx - 60, cx - 20, cx + 10, cx + 40, cx + 62, cx + 62, cx + 56, cx + 36,
              cx - 16, cx - 34, cx - 48, cx - 58))
        hi = 'M%d 62 C%d 54 %d 54 %d 64' % (cx - 24, cx - 4, cx + 14, cx + 30)
    else:  # old: receding white hair, swept back
        d = ('M%d 126 C%d 70 %d 50 %d 52 C%d 50 %d 70 %d 126 C%d 106 %d 90 %d 84 '
             'C%d 80 %d 80 %d 84 C%d 90 %d 106 %d 126 Z' %
             (cx - 62, cx - 64, cx - 30, cx, cx + 30, cx + 64, cx + 62, cx + 58, cx + 52,
              cx + 36, cx + 14, cx - 14, cx - 36, cx - 52, cx - 58, cx - 62))
        hi = 'M%d 66 C%d 58 %d 58 %d 66' % (cx - 26, cx - 8, cx + 8, cx + 26)
    return _p(d, hair) + ('<path d="%s" stroke="%s" stroke-width="3" fill="none" '
                          'stroke-linecap="round" stroke-opacity="0.8"/>' % (hi, hair_hi))


def _eye(x, y, colour, expr, blink, female, side):
    """One eye; blink 0 open, 1 half shut, 2 shut. side -1 left, 1 right."""
    w = 17 if female else 14
    h = 12 if female else 8
    if expr == 'c':
        h += 3
    if expr == 'b' and blink == 0:
        # Smiling eyes curve upward.
        return ('<path d="M%g %g Q%g %g %g %g" stroke="%s" stroke-width="3.2" fill="none" '
                'stroke-linecap="round"/>' % (x - w, y + 2, x, y - h - 2, x + w, y + 2, INK))
    if blink == 2:
        return ('<path d="M%g %g Q%g %g %g %g" stroke="%s" stroke-width="3" fill="none" '
                'stroke-linecap="round"/>' % (x - w, y, x, y + 5, x + w, y, INK))
    out = []
    top = y - h if blink == 0 else y - h * 0.25
    _ids[1] += 1
    clip = '%s%d' % (_ids[0], _ids[1])
    out.append('<clipPath id="%s"><path d="M%g %g Q%g %g %g %g Q%g %g %g %g Z"/></clipPath>' %
               (clip, x - w, y, x, top - h * 0.3, x + w, y, x, y + h + 1, x - w, y))
    out.append('<path d="M%g %g Q%g %g %g %g Q%g %g %g %g Z" fill="#fbfaf7"/>' %
               (x - w, y, x, top - h * 0.3, x + w, y, x, y + h + 1, x - w, y))
    ir = h * 0.95 if female else h * 1.0
    out.append('<g clip-path="url(#%s)"><circle cx="%g" cy="%g" r="%g" fill="%s"/>'
               '<circle cx="%g" cy="%g" r="%g" fill="%s"/>'
               '<circle cx="%g" cy="%g" r="%g" fill="#ffffff"/></g>' %
               (clip, x, y + 1, ir, colour, x, y + 1, ir * 0.5, INK, x - ir * 0.35,
                y - ir * 0.3, ir * 0.28))
    # Upper lid line, heavier for the female cast (lashes).
    out.append('<path d="M%g %g Q%g %g %g %g" stroke="%s" stroke-width="%g" fill="none" '
               'stroke-linecap="round"/>' % (x - w - 1, y + 1, x, top - h * 0.3, x + w + 1,
                                              y + 1, INK, 3.6 if female else 3))
    if blink == 1:
        out.append('<path d="M%g %g Q%g %g %g %g" stroke="%s" stroke-width="2" fill="none"/>' %
                   (x - w, y + 3, x, y + h * 0.7, x + w, y + 3, INK))
    return ''.join(out)


def _brows(expr, cx, y, hair, female):
    out = []
    for s in (-1, 1):
        x0, x1 = cx + s * 12, cx + s * 40
        if expr == 'c':
            y0, y1 = y - 10, y - 12
        elif expr == 'd':
            y0, y1 = y + 4, y - 8
        elif expr == 'e':
            y0, y1 = y - 8, y + 2
        elif expr == 'b':
            y0, y1 = y - 4, y - 5
        else:
            y0, y1 = y - 2, y - 4
        out.append('<path d="M%g %g Q%g %g %g %g" stroke="%s" stroke-width="%g" fill="none" '
                   'stroke-linecap="round"/>' % (x0, y0, (x0 + x1) / 2, min(y0, y1) - 4, x1, y1,
                                                 hair if hair != '#e4e2de' else '#b8b4ac',
                                                 3.2 if female else 4.4))
    return ''.join(out)


def _mouth(expr, cx, y):
    if expr == 'b':
        return ('<path d="M%g %g Q%g %g %g %g Q%g %g %g %g Z" fill="#b4524a" stroke="%s" '
                'stroke-width="2"/>' % (cx - 14, y - 2, cx, y + 2, cx + 14, y - 2, cx, y + 12,
                                        cx - 14, y - 2, INK))
    if expr == 'c':
        return '<ellipse cx="%g" cy="%g" rx="7" ry="9" fill="#8a3a38" stroke="%s" ' \
               'stroke-width="2"/>' % (cx, y + 3, INK)
    if expr == 'd':
        return ('<path d="M%g %g Q%g %g %g %g" stroke="%s" stroke-width="2.6" fill="none" '
                'stroke-linecap="round"/>' % (cx - 12, y + 4, cx, y - 4, cx + 12, y + 4, INK))
    if expr == 'e':
        return ('<path d="M%g %g Q%g %g %g %g" stroke="%s" stroke-width="2.4" fill="none" '
                'stroke-linecap="round"/>' % (cx - 9, y + 4, cx, y - 1, cx + 9, y + 4, INK))
    return ('<path d="M%g %g Q%g %g %g %g" stroke="%s" stroke-width="2.4" fill="none" '
            'stroke-linecap="round"/>' % (cx - 9, y, cx, y + 4, cx + 9, y, INK))


def figure(code, costume, expr, blink):
    """SVG text of one figure in a 340 x 520 box (blink 0 open, 1 half shut, 2 shut)."""
    c = CAST[code]
    _ids[0], _ids[1] = 'e%s%s%s%d_' % (code, costume, expr, blink), 0
    kind, main, shade, accent = c['costumes'][costume]
    female = c['female']
    cx = 170
    out = [_hair_back(c['style'], c['hair'])]
    out.append(_body(kind, main, shade, accent, female))
    # Neck and face.
    out.append(_p('M%d 196 L%d 246 C%d 256 %d 256 %d 246 L%d 196 Z' %
                  (cx - 20, cx - 22, cx - 8, cx + 8, cx + 22, cx + 20), SKIN))
    out.append('<path d="M%d 214 C%d 228 %d 228 %d 214 L%d 226 C%d 240 %d 240 %d 226 Z" '
               'fill="%s" fill-opacity="0.7"/>' % (cx - 20, cx - 8, cx + 8, cx + 20, cx + 20,
                                                    cx + 8, cx - 8, cx - 20, SKIN_SHADE))
    if kind == 'duffle':
        out.append(_scarf('#c8552e', '#ffd89a'))
    elif kind == 'coat':
        out.append(_scarf('#efe6d2', '#b85a3a'))
    jaw = 206 if c.get('young') else 212
    for s in (-1, 1):
        out.append(_p('M%d 140 C%d 128 %d 168 %d 166 Z' % (cx + s * 58, cx + s * 72,
                                                          cx + s * 70, cx + s * 56), SKIN))
    out.append(_p('M%d 108 C%d 170 %d %d %d %d C%d %d %d 170 %d 108 C%d 48 %d 48 %d 108 Z' %
                  (cx - 60, cx - 60, cx - 34, jaw - 8, cx, jaw, cx + 34, jaw - 8, cx + 60,
                   cx + 60, cx + 56, cx - 56, cx - 60), SKIN))
    if c.get('stubble'):
        out.append('<path d="M%d 176 C%d 206 %d 214 %d 212 C%d 214 %d 206 %d 176 C%d 196 '
                   '%d 200 %d 200 C%d 200 %d 196 %d 176 Z" fill="#51505a" fill-opacity="0.22"/>'
                   % (cx - 50, cx - 40, cx - 16, cx, cx + 16, cx + 40, cx + 50, cx + 36,
                      cx + 14, cx, cx - 14, cx - 36, cx - 50))
    if c.get('beard'):
        out.append(_p('M%d 168 C%d 230 %d 252 %d 254 C%d 252 %d 230 %d 168 C%d 190 %d 196 '
                      '%d 196 C%d 196 %d 190 %d 168 Z' %
                      (cx - 56, cx - 50, cx - 20, cx, cx + 20, cx + 50, cx + 56, cx + 36,
                       cx + 14, cx, cx - 14, cx - 36, cx - 56), '#e9e6e0'))
    if female:
        for s in (-1, 1):
            out.append('<ellipse cx="%d" cy="176" rx="12" ry="6" fill="%s" '
                       'fill-opacity="%g"/>' % (cx + s * 36, BLUSH,
                                                0.55 if expr in 'be' else 0.3))
    ey = 146
    for s in (-1, 1):
        out.append(_eye(cx + s * 26, ey, c['eyes'], expr, blink, female, s))
    out.append(_brows(expr, cx, 124 if female else 122, c['hair'], female))
    out.append('<path d="M%d 168 L%d 174" stroke="%s" stroke-width="2" stroke-linecap="round" '
               'stroke-opacity="0.6"/>' % (cx + 2, cx - 2, SKIN_SHADE))
    if c.get('beard'):
        out.append(_mouth(expr, cx, 194).replace('#b4524a', '#8a4a44'))
    else:
        out.append(_mouth(expr, cx, 190 if female else 192))
    if c.get('glasses'):
        for s in (-1, 1):
            out.append('<rect x="%d" y="%d" width="38" height="26" rx="6" fill="#cfe3ff" '
                       'fill-opacity="0.18" stroke="%s" stroke-width="2.2"/>' %
                       (cx + s * 26 - 19, ey - 13, INK))
        out.append('<path d="M%d %d L%d %d" stroke="%s" stroke-width="2.2"/>' %
                   (cx - 7, ey - 3, cx + 7, ey - 3, INK))
    out.append(_hair_front(c['style'], c['hair'], c['hair_hi']))
    if c['style'] == 'twintail':
        for s in (-1, 1):
            out.append(_p('M%d 146 l%d -12 l%d 4 l0 16 l%d 4 Z' %
                          (cx + s * 66, s * 14, s * 6, -s * 6 - s * 14), AMBER_RIBBON))
    if code == 'mr':
        # VAMERE's charcoal pencil rides behind her ear.
        out.append('<path d="M%d 100 L%d 160" stroke="%s" stroke-width="6" '
                   'stroke-linecap="round"/>' % (cx + 62, cx + 74, '#2b2b2b'))
        out.append('<path d="M%d 100 L%d 160" stroke="#d9a066" stroke-width="3" '
                   'stroke-linecap="round"/>' % (cx + 62, cx + 74))
    return ''.join(out)


AMBER_RIBBON = '#e89a3c'
