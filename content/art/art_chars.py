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
               beard=True, wrinkles=True, extras=('cane',),
               costumes={'01': ('cardigan_old', '#6b4a32', '#4f3624', '#e9e3d6'),
                         '02': ('overcoat', '#2e3038', '#1e2027', '#c9c2b4')}),
    # The cook: ginger hair under a headscarf, a white double-breasted jacket; a ladle in her
    # left hand.
    'fw': dict(hair='#b0562a', hair_hi='#d9804a', style='bandana', eyes='#5a3a22', female=True,
               scarf_colour='#3f7a5a', extras=('ladle',),
               costumes={'01': ('chef', '#f4f1ea', '#cfc8ba', '#c8552e'),
                         '02': ('coat', '#b98a2e', '#8e6820', '#f4f1ea')}),
    # The clockmaker: bald crown, grey fringe and moustache, the loupe on its headband, the
    # leather apron with its tools.
    'tl': dict(hair='#8c8884', hair_hi='#b4b0aa', style='bald', eyes='#4a4034', female=False,
               moustache='#8c8884', wrinkles=True, extras=('loupe',),
               costumes={'01': ('apron', '#7a8a9a', '#5c6b7a', '#6b4428'),
                         '02': ('down', '#4a5236', '#353b26', '#d9cfbf')}),
    # The doctor: dark hair up in a bun, pearl earrings.
    'md': dict(hair='#2a2230', hair_hi='#4e4358', style='bun', eyes='#3a2e3e', female=True,
               extras=('earrings',),
               costumes={'01': ('blouse', '#5b4a78', '#44375c', '#f1ecf4'),
                         '02': ('coat', '#3d4a5e', '#2b3545', '#d8cfe0')}),
    # The developer: heavy, receding slicked hair, moustache, a suit with a red tie.
    'bx': dict(hair='#3a3434', hair_hi='#6a6262', style='slick', eyes='#3a3030', female=False,
               moustache='#3a3434', wrinkles=True, build=186, jowls=True,
               costumes={'01': ('suit', '#34363e', '#24262c', '#b8322a')}),
    # The ski instructor: sun-browned, a high ponytail, goggles pushed up on her head.
    'sm': dict(hair='#6a4222', hair_hi='#a06a3a', style='ponytail', eyes='#4a3420', female=True,
               skin='#e8c2a0', skin_shade='#cc9c7a', extras=('goggles',),
               costumes={'01': ('fleece', '#c8382e', '#9a2820', '#2a2a30'),
                         '02': ('skijacket', '#1f8a8a', '#166666', '#f3f7ff')}),
    # The student: shaggy hair, the tape recorder on its strap; a knit cap outdoors.
    'wd': dict(hair='#4a3a2a', hair_hi='#6e5a44', style='shaggy', eyes='#3e3024', female=False,
               extras=('recorder',),
               costumes={'01': ('hoodie', '#8a9a5a', '#6a7844', '#e9e6df'),
                         '02': ('down', '#c9a23a', '#a07e24', '#3a3a44', 'beanie')}),
    # The travel writer: swept hair gone grey at the temples, stubble; his raised right hand
    # has four fingers. A flat cap outdoors.
    'mk': dict(hair='#3e3a36', hair_hi='#9a948c', style='swept', eyes='#2e2a26', female=False,
               stubble=True, extras=('hand4',),
               costumes={'01': ('turtleneck', '#2e2e34', '#1e1e24', '#5a4a3a'),
                         '02': ('trench', '#4a4034', '#342c24', '#2e2e34', 'cap')}),
    # The boy: small, spiky hair, a striped jumper; a bobble hat outdoors.
    'dv': dict(hair='#5a3a22', hair_hi='#8a5a34', style='spiky', eyes='#4a3020', female=False,
               young=True, child=True,
               costumes={'01': ('sweater', '#3a6ab0', '#2a4e86', '#f0c040', 'stripes'),
                         '02': ('down', '#d8552e', '#a8401f', '#2a4e86', 'bobble')}),
    # The old St. Bernard: one "costume", three moods (a calm, b happy, c barking).
    'pq': dict(costumes={'01': None}, expressions='abc'),
}

# Clip ids: a prefix naming the figure and a count within it, so a figure's SVG text does
# not depend on what was drawn before it.
_ids = ['', 0]
EXPRESSIONS = 'abcde'   # calm, smile, surprised, angry, sad


def _p(d, fill, extra=''):
    return '<path d="%s" fill="%s" stroke="%s" stroke-width="2.4" stroke-linejoin="round" %s/>' % (
        d, fill, INK, extra)


def _body(kind, main, shade, accent, female, sh=None, pattern=None):
    cx = 170
    sh = sh or (150 if female else 165)   # half shoulder width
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
    if pattern == 'stripes':
        for y in range(300, 520, 44):
            out.append('<path d="M%d %d L%d %d L%d %d L%d %d Z" fill="%s" fill-opacity="0.9"/>' %
                       (cx - sh - 4, y, cx + sh + 4, y, cx + sh + 5, y + 16, cx - sh - 5, y + 16,
                        accent))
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
    else:
        out.append(_outfit(kind, main, shade, accent, cx, sh))
    return ''.join(out)


def _outfit(kind, main, shade, accent, cx, sh):
    """The fronts of the costumes beyond the coats and knits."""
    out = []
    if kind == 'chef':
        # Double-breasted white jacket, a knotted neckerchief, an apron from the waist.
        out.append(_p('M%d 240 L%d 520 M%d 240 L%d 520' % (cx + 30, cx + 30, cx - 30, cx - 30),
                      'none'))
        for y in (300, 350, 400):
            for dx in (-54, 54):
                out.append('<circle cx="%d" cy="%d" r="5" fill="%s" stroke="%s" '
                           'stroke-width="1.4"/>' % (cx + dx, y, shade, INK))
        out.append(_p('M%d 232 L%d 232 L%d 262 L%d 262 Z' % (cx - 36, cx + 36, cx + 24, cx - 24),
                      accent))
        out.append(_p('M%d 258 L%d 300 L%d 296 Z' % (cx - 6, cx - 24, cx - 10), accent))
        out.append(_p('M%d 440 L%d 440 L%d 520 L%d 520 Z' % (cx - sh + 20, cx + sh - 20,
                                                            cx + sh - 14, cx - sh + 14),
                      '#e9e4da'))
    elif kind == 'apron':
        # Shirt with a dark collar under a leather bib apron on a neck strap; tools in its
        # pocket.
        out.append(_p('M%d 236 L%d 256 L%d 276 L%d 256 L%d 236 L%d 262 Z' %
                      (cx - 30, cx - 50, cx - 20, cx + 20, cx + 50, cx + 30), shade))
        out.append(_p('M%d 300 L%d 300 L%d 520 L%d 520 Z' % (cx - 78, cx + 78, cx + 96, cx - 96),
                      accent))
        out.append('<path d="M%d 300 L%d 240 M%d 300 L%d 240" stroke="%s" stroke-width="7"/>' %
                   (cx - 70, cx - 34, cx + 70, cx + 34, accent))
        out.append(_p('M%d 390 L%d 390 L%d 460 L%d 460 Z' % (cx - 50, cx + 50, cx + 46, cx - 46),
                      '#5a3820'))
        for dx, col in ((-30, '#c9c9d0'), (-14, '#d9a03a'), (4, '#c9c9d0'), (22, '#8a5a34')):
            out.append('<rect x="%d" y="368" width="7" height="30" rx="2" fill="%s" stroke="%s" '
                       'stroke-width="1.2"/>' % (cx + dx, col, INK))
    elif kind == 'blouse':
        # A cardigan open over a collared blouse, a small pendant.
        out.append(_p('M%d 240 L%d 520 L%d 520 L%d 240 Z' % (cx - 44, cx - 50, cx + 50, cx + 44),
                      accent))
        out.append(_p('M%d 232 L%d 262 L%d 250 Z M%d 232 L%d 262 L%d 250 Z' %
                      (cx - 26, cx, cx - 44, cx + 26, cx, cx + 44), '#ffffff'))
        out.append('<path d="M%d 262 Q%d 300 %d 262" stroke="#c9a23a" stroke-width="1.5" '
                   'fill="none"/><circle cx="%d" cy="296" r="5" fill="#e8e2f0" stroke="%s" '
                   'stroke-width="1.2"/>' % (cx - 16, cx, cx + 16, cx, INK))
        for sgn in (-1, 1):
            out.append(_p('M%d 240 L%d 520 L%d 520 L%d 250 Z' %
                          (cx + sgn * 44, cx + sgn * 50, cx + sgn * 74, cx + sgn * 62), main))
    elif kind == 'suit':
        # Jacket with wide lapels, a white shirt, a red tie with a gold pin.
        out.append(_p('M%d 240 L%d 520 L%d 520 L%d 240 Z' % (cx - 46, cx - 40, cx + 40, cx + 46),
                      '#f2f0ea'))
        out.append(_p('M%d 250 L%d 262 L%d 420 L%d 440 L%d 420 L%d 262 Z' %
                      (cx - 8, cx - 12, cx - 16, cx, cx + 16, cx + 12), accent))
        out.append('<rect x="%d" y="318" width="30" height="5" fill="#e8c04a" stroke="%s" '
                   'stroke-width="1"/>' % (cx - 15, INK))
        for sgn in (-1, 1):
            out.append(_p('M%d 232 L%d 250 L%d 320 L%d 470 L%d 520 L%d 520 L%d 240 Z' %
                          (cx + sgn * 30, cx + sgn * 80, cx + sgn * 62, cx + sgn * 20,
                           cx + sgn * 20, cx + sgn * 120, cx + sgn * 110), main))
        out.append('<circle cx="%d" cy="480" r="5" fill="%s" stroke="%s"/>' % (cx + 30, shade,
                                                                               INK))
    elif kind in ('fleece', 'skijacket', 'hoodie'):
        # Zipped fronts: a stand-up collar, the zip, and for the ski jacket white stripes.
        out.append('<path d="M%d 248 L%d 520" stroke="%s" stroke-width="4"/>' % (cx, cx, accent))
        out.append(_p('M%d 226 C%d 250 %d 250 %d 226 L%d 258 C%d 272 %d 272 %d 258 Z' %
                      (cx - 50, cx - 20, cx + 20, cx + 50, cx + 52, cx + 20, cx - 20, cx - 52),
                      shade))
        if kind == 'skijacket':
            for sgn in (-1, 1):
                out.append('<path d="M%d 300 L%d 520" stroke="%s" stroke-width="12"/>' %
                           (cx + sgn * (sh - 50), cx + sgn * (sh - 44), accent))
        if kind == 'hoodie':
            out.append(_p('M%d 236 C%d 210 %d 210 %d 236 L%d 250 C%d 232 %d 232 %d 250 Z' %
                          (cx - 90, cx - 50, cx + 50, cx + 90, cx + 70, cx + 40, cx - 40,
                           cx - 70), shade))
            out.append(_p('M%d 380 L%d 380 L%d 460 L%d 460 Z' % (cx - 70, cx + 70, cx + 80,
                                                                cx - 80), shade))
            for dx in (-14, 14):
                out.append('<path d="M%d 256 L%d 320" stroke="%s" stroke-width="3"/>' %
                           (cx + dx, cx + dx * 1.2, accent))
    elif kind == 'turtleneck':
        out.append(_p('M%d 218 L%d 218 L%d 252 C%d 262 %d 262 %d 252 Z' %
                      (cx - 30, cx + 30, cx + 36, cx + 20, cx - 20, cx - 36), main))
        for y in (226, 236, 246):
            out.append('<path d="M%d %d L%d %d" stroke="%s" stroke-width="1.5"/>' %
                       (cx - 30, y, cx + 30, y, shade))
        out.append(_p('M%d 250 L%d 520 L%d 520 L%d 250 Z' % (cx - 100, cx - 110, cx - 70, cx - 66),
                      accent))
        out.append(_p('M%d 250 L%d 520 L%d 520 L%d 250 Z' % (cx + 100, cx + 110, cx + 70, cx + 66),
                      accent))
    return ''.join(out)


def _scarf(colour, stripe):
    cx = 170
    return (_p('M%d 222 C%d 240 %d 240 %d 222 L%d 252 C%d 268 %d 268 %d 252 Z' %
               (cx - 48, cx - 20, cx + 20, cx + 48, cx + 54, cx + 20, cx - 20, cx - 54), colour) +
            _p('M%d 250 L%d 330 L%d 330 L%d 256 Z' % (cx + 18, cx + 14, cx + 44, cx + 46), colour) +
            '<path d="M%d 300 L%d 300 M%d 315 L%d 315" stroke="%s" stroke-width="4"/>' %
            (cx + 15, cx + 44, cx + 15, cx + 44, stripe))


# Styles that grow from a base shape, with additions of their own.
_BACK_BASE = {'slick': 'old', 'swept': 'neat', 'spiky': 'messy', 'bun': 'neat',
              'ponytail': 'neat', 'shaggy': 'messy', 'bandana': 'neat'}
_FRONT_BASE = {'bandana': 'neat', 'bun': 'neat', 'slick': 'old', 'ponytail': 'bob',
               'shaggy': 'messy', 'swept': 'neat', 'spiky': 'messy'}


def _hair_back(style, hair):
    cx = 170
    if style == 'bald':
        return ''.join(_p('M%d 104 C%d 110 %d 150 %d 172 L%d 168 C%d 150 %d 120 %d 100 Z' %
                          (cx + s * 58, cx + s * 70, cx + s * 70, cx + s * 62, cx + s * 50,
                           cx + s * 56, cx + s * 56, cx + s * 50), hair) for s in (-1, 1))
    extra = ''
    if style == 'bun':
        extra = _p('M%d 40 C%d 4 %d 4 %d 40 C%d 60 %d 60 %d 40 Z' %
                   (cx - 34, cx - 30, cx + 30, cx + 34, cx + 26, cx - 26, cx - 34), hair)
    elif style == 'ponytail':
        extra = _p('M%d 60 C%d 40 %d 120 %d 250 C%d 230 %d 150 %d 90 Z' %
                   (cx + 40, cx + 110, cx + 120, cx + 96, cx + 84, cx + 80, cx + 50), hair)
    elif style == 'shaggy':
        extra = ''.join(_p('M%d 110 L%d 190 L%d 176 L%d 196 L%d 150 Z' %
                           (cx + s * 64, cx + s * 70, cx + s * 58, cx + s * 50, cx + s * 50),
                           hair) for s in (-1, 1))
    elif style == 'bandana':
        extra = ''.join(_p('M%d 100 C%d 130 %d 170 %d 182 L%d 176 C%d 160 %d 130 %d 110 Z' %
                           (cx + s * 62, cx + s * 72, cx + s * 74, cx + s * 64, cx + s * 52,
                            cx + s * 58, cx + s * 58, cx + s * 54), hair) for s in (-1, 1))
    if style in _BACK_BASE:
        return extra + _hair_back(_BACK_BASE[style], hair)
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
    if style == 'bald':
        # A shine on the crown and the grey fringe above the ears.
        return ('<path d="M%d 66 C%d 54 %d 54 %d 62" stroke="#ffffff" stroke-width="5" '
                'fill="none" stroke-opacity="0.55" stroke-linecap="round"/>' %
                (cx - 30, cx - 14, cx + 4, cx + 16))
    if style in _FRONT_BASE:
        out = _hair_front(_FRONT_BASE[style], hair, hair_hi)
        if style == 'swept':
            # Grey at the temples.
            out += ''.join('<path d="M%d 120 C%d 100 %d 84 %d 74" stroke="%s" stroke-width="7" '
                           'fill="none" stroke-linecap="round"/>' %
                           (cx + s * 60, cx + s * 60, cx + s * 52, cx + s * 40, hair_hi)
                           for s in (-1, 1))
        elif style == 'slick':
            out += ''.join('<path d="M%d 64 C%d 60 %d 62 %d 76" stroke="%s" stroke-width="2" '
                           'fill="none"/>' % (cx - 40 + k * 16, cx - 20 + k * 16, cx + k * 16,
                                              cx + 20 + k * 16, hair_hi) for k in range(4))
        elif style == 'spiky':
            out += _p('M%d 56 L%d 22 L%d 48 L%d 18 L%d 50 Z' % (cx - 30, cx - 18, cx, cx + 14,
                                                               cx + 30), hair)
        return out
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


def _marks(expr, cx, female, skin_shade):
    """What makes an expression read at a glance beyond brows, eyes and mouth."""
    if expr == 'd':
        # A furrow between the brows and flushed cheeks.
        return ('<path d="M%d 118 L%d 130 M%d 118 L%d 130" stroke="%s" stroke-width="2.2" '
                'stroke-linecap="round"/>' % (cx - 5, cx - 3, cx + 5, cx + 3, INK) +
                ''.join('<path d="M%d 172 l6 -6 M%d 176 l6 -6 M%d 180 l6 -6" stroke="#c8552e" '
                        'stroke-width="2" stroke-opacity="0.7"/>' % (x, x + 6, x + 12)
                        for x in (cx - 52, cx + 32)))
    if expr == 'e':
        # Pale blue shadow under the eyes and a drop of cold sweat at the temple.
        return (''.join('<ellipse cx="%d" cy="160" rx="18" ry="5" fill="#7a8ab8" '
                        'fill-opacity="0.35"/>' % (cx + s * 26) for s in (-1, 1)) +
                '<path d="M%d 104 C%d 114 %d 122 %d 122 C%d 122 %d 114 %d 104 Z" fill="#cfe6ff" '
                'stroke="%s" stroke-width="1.6"/>' % (cx + 52, cx + 46, cx + 46, cx + 52,
                                                       cx + 58, cx + 58, cx + 52, INK))
    if expr == 'c':
        # Two short surprise strokes beside the head.
        return ''.join('<path d="M%d 70 l%d -14 M%d 86 l%d -6" stroke="%s" stroke-width="2.6" '
                       'stroke-linecap="round"/>' % (cx + s * 76, s * 10, cx + s * 80, s * 14,
                                                      INK) for s in (-1, 1))
    return ''


def _extras(c, costume, kind, cx):
    """Props and marks of one character, drawn over the figure."""
    out = []
    ex = c.get('extras', ())
    hat = c['costumes'][costume][4] if len(c['costumes'][costume]) > 4 else None
    if 'loupe' in ex:
        # The watchmaker's loupe on a headband, up on the forehead.
        out.append('<path d="M%d 96 C%d 80 %d 80 %d 96" stroke="#2a2a30" stroke-width="6" '
                   'fill="none"/>' % (cx - 60, cx - 20, cx + 20, cx + 60))
        out.append(_p('M%d 74 L%d 74 L%d 100 L%d 100 Z' % (cx + 14, cx + 40, cx + 44, cx + 10),
                      '#1e1e24'))
        out.append('<ellipse cx="%d" cy="100" rx="18" ry="6" fill="#9cc4ef" stroke="%s" '
                   'stroke-width="2"/>' % (cx + 27, INK))
    if 'earrings' in ex:
        for sgn in (-1, 1):
            out.append('<circle cx="%d" cy="172" r="4.5" fill="#f4f0e8" stroke="%s" '
                       'stroke-width="1.3"/>' % (cx + sgn * 62, INK))
    if 'goggles' in ex:
        out.append('<path d="M%d 84 C%d 60 %d 60 %d 84" stroke="#2a2a30" stroke-width="8" '
                   'fill="none"/>' % (cx - 64, cx - 20, cx + 20, cx + 64))
        out.append('<rect x="%d" y="54" width="84" height="30" rx="14" fill="#f2a83a" '
                   'stroke="%s" stroke-width="2.4"/>' % (cx - 42, INK))
        out.append('<rect x="%d" y="60" width="72" height="18" rx="9" fill="#ffe0a3" '
                   'fill-opacity="0.85"/>' % (cx - 36))
    if kind == 'chef' or c.get('scarf_colour') and hat is None and c['style'] == 'bandana':
        # The cook's headscarf, knotted at the side.
        col = c.get('scarf_colour', '#3f7a5a')
        out.append(_p('M%d 100 C%d 30 %d 30 %d 100 C%d 84 %d 80 %d 100 Z' %
                      (cx - 64, cx - 50, cx + 50, cx + 64, cx + 30, cx - 30, cx - 64), col))
        out.append(_p('M%d 92 l22 -16 l4 20 Z M%d 94 l18 14 l-14 8 Z' % (cx + 60, cx + 60), col))
        for k in range(4):
            out.append('<circle cx="%d" cy="%d" r="3" fill="#f3f7ff"/>' % (cx - 36 + k * 24,
                                                                          66 + (k % 2) * 10))
    if hat == 'beanie':
        out.append(_p('M%d 100 C%d 24 %d 24 %d 100 Z' % (cx - 66, cx - 54, cx + 54, cx + 66),
                      '#7a2b2b'))
        out.append('<rect x="%d" y="88" width="136" height="18" rx="6" fill="#5a1c1e" '
                   'stroke="%s" stroke-width="2.2"/>' % (cx - 68, INK))
    if hat == 'bobble':
        out.append(_p('M%d 100 C%d 30 %d 30 %d 100 Z' % (cx - 66, cx - 54, cx + 54, cx + 66),
                      '#f0c040'))
        out.append('<rect x="%d" y="88" width="136" height="18" rx="6" fill="#2a4e86" '
                   'stroke="%s" stroke-width="2.2"/>' % (cx - 68, INK))
        out.append(_p('M%d 38 C%d 14 %d 14 %d 38 C%d 60 %d 60 %d 38 Z' %
                      (cx - 16, cx - 12, cx + 12, cx + 16, cx + 12, cx - 12, cx - 16), '#f3f7ff'))
    if hat == 'cap':
        out.append(_p('M%d 92 C%d 40 %d 36 %d 80 L%d 98 Z' % (cx - 66, cx - 40, cx + 60, cx + 66,
                                                             cx + 70), '#5a4a3a'))
        out.append(_p('M%d 96 C%d 80 %d 80 %d 100 L%d 104 C%d 92 %d 92 %d 102 Z' %
                      (cx - 70, cx - 20, cx + 40, cx + 74, cx + 70, cx + 40, cx - 20, cx - 66),
                      '#3e3228'))
    if 'recorder' in ex:
        # The strap across the chest and the cassette recorder at the hip.
        out.append('<path d="M%d 236 L%d 430" stroke="#2a2a30" stroke-width="8"/>' %
                   (cx - 60, cx + 96))
        out.append('<rect x="%d" y="410" width="96" height="62" rx="6" fill="#b9c0ca" '
                   'stroke="%s" stroke-width="2.4"/>' % (cx + 56, INK))
        out.append('<rect x="%d" y="420" width="66" height="26" rx="3" fill="#2a2a30"/>' %
                   (cx + 71))
        for dx in (82, 116):
            out.append('<circle cx="%d" cy="433" r="8" fill="#e9eef5" stroke="%s" '
                       'stroke-width="1.5"/><circle cx="%d" cy="433" r="3" fill="%s"/>' %
                       (cx + dx, INK, cx + dx, INK))
        out.append('<circle cx="%d" cy="458" r="4" fill="#c8382e"/>' % (cx + 70))
    if 'ladle' in ex and kind == 'chef':
        # A wooden ladle in her left hand (the picture's right).
        out.append('<path d="M%d 330 L%d 470" stroke="%s" stroke-width="9" '
                   'stroke-linecap="round"/><path d="M%d 330 L%d 470" stroke="#b07a44" '
                   'stroke-width="5" stroke-linecap="round"/>' % (cx + 118, cx + 100, INK,
                                                                  cx + 118, cx + 100))
        out.append(_p('M%d 300 C%d 300 %d 340 %d 332 C%d 326 %d 310 %d 300 Z' %
                      (cx + 104, cx + 140, cx + 136, cx + 118, cx + 102, cx + 100, cx + 104),
                      '#b07a44'))
        out.append(_hand(cx + 104, 420, 1, 5, c.get('skin', SKIN)))
    if 'hand4' in ex:
        # His right hand (the picture's left), raised to the chest: the ring finger is
        # gone, a stub left where it was.
        out.append(_p('M%d 520 L%d 400 L%d 392 L%d 520 Z' % (cx - 150, cx - 96, cx - 54, cx - 96),
                      c['costumes'][costume][2]))
        out.append(_hand(cx - 80, 370, -1, 4, c.get('skin', SKIN)))
    if 'cane' in ex:
        # The crook of his cane under his right hand, at the foot of the picture.
        out.append('<path d="M%d 520 L%d 456 C%d 420 %d 420 %d 446" stroke="%s" '
                   'stroke-width="15" fill="none" stroke-linecap="round"/>' %
                   (cx + 112, cx + 112, cx + 112, cx + 160, cx + 160, INK))
        out.append('<path d="M%d 520 L%d 456 C%d 420 %d 420 %d 446" stroke="#6b4428" '
                   'stroke-width="10" fill="none" stroke-linecap="round"/>' %
                   (cx + 112, cx + 112, cx + 112, cx + 160, cx + 160))
        out.append('<rect x="%d" y="470" width="18" height="7" fill="#c9a23a" stroke="%s"/>' %
                   (cx + 103, INK))
        out.append(_hand(cx + 112, 452, 1, 5, c.get('skin', SKIN), grip=True))
    return ''.join(out)


def _hand(x, y, side, fingers, skin, grip=False):
    """A hand, palm toward the viewer, fingers up (or curled round a grip)."""
    out = [_p('M%d %d C%d %d %d %d %d %d L%d %d C%d %d %d %d %d %d Z' %
              (x - 22, y, x - 24, y + 30, x - 12, y + 44, x, y + 44, x + 6, y + 44, x + 24, y + 36,
               x + 22, y, x - 22, y), skin)]
    if grip:
        for k in range(4):
            out.append('<rect x="%d" y="%d" width="40" height="11" rx="5.5" fill="%s" '
                       'stroke="%s" stroke-width="2"/>' % (x - 20, y - 8 + k * 10, skin, INK))
        return ''.join(out)
    # Index, middle, ring, little from the thumb side; the thumb stands out to the side.
    tips = [(-16, 40), (-5, 46), (6, 42), (17, 34)]
    for k, (dx, L) in enumerate(tips):
        fx = x + side * dx
        if fingers == 4 and k == 2:
            out.append('<rect x="%g" y="%d" width="11" height="13" rx="5" fill="%s" stroke="%s" '
                       'stroke-width="2"/>' % (fx - 5.5, y - 11, skin, INK))
            continue
        out.append('<rect x="%g" y="%d" width="11" height="%d" rx="5.5" fill="%s" stroke="%s" '
                   'stroke-width="2"/>' % (fx - 5.5, y - L + 4, L, skin, INK))
    out.append(_p('M%d %d C%d %d %d %d %d %d L%d %d Z' %
                  (x - side * 20, y + 20, x - side * 40, y + 8, x - side * 44, y - 10,
                   x - side * 36, y - 12, x - side * 18, y + 4), skin))
    return ''.join(out)


def figure(code, costume, expr, blink):
    """SVG text of one figure in a 340 x 520 box (blink 0 open, 1 half shut, 2 shut)."""
    c = CAST[code]
    if code == 'pq':
        return dog(expr, blink)
    _ids[0], _ids[1] = 'e%s%s%s%d_' % (code, costume, expr, blink), 0
    kind, main, shade, accent = c['costumes'][costume][:4]
    pattern = c['costumes'][costume][4] if len(c['costumes'][costume]) > 4 else None
    female = c['female']
    skin, skin_shade = c.get('skin', SKIN), c.get('skin_shade', SKIN_SHADE)
    cx = 170
    out = [_hair_back(c['style'], c['hair'])]
    out.append(_body(kind, main, shade, accent, female, c.get('build'), pattern))
    # Neck and face.
    out.append(_p('M%d 196 L%d 246 C%d 256 %d 256 %d 246 L%d 196 Z' %
                  (cx - 20, cx - 22, cx - 8, cx + 8, cx + 22, cx + 20), skin))
    out.append('<path d="M%d 214 C%d 228 %d 228 %d 214 L%d 226 C%d 240 %d 240 %d 226 Z" '
               'fill="%s" fill-opacity="0.7"/>' % (cx - 20, cx - 8, cx + 8, cx + 20, cx + 20,
                                                    cx + 8, cx - 8, cx - 20, skin_shade))
    if kind == 'turtleneck':
        # The roll collar comes up over the neck.
        out.append(_outfit(kind, main, shade, accent, cx, c.get('build') or 165))
    if kind == 'duffle':
        out.append(_scarf('#c8552e', '#ffd89a'))
    elif kind == 'coat':
        out.append(_scarf(accent if code != 'mr' else '#efe6d2', '#b85a3a'))
    jaw = 206 if c.get('young') else 212
    for s in (-1, 1):
        out.append(_p('M%d 140 C%d 128 %d 168 %d 166 Z' % (cx + s * 58, cx + s * 72,
                                                          cx + s * 70, cx + s * 56), skin))
    if c.get('jowls'):
        out.append(_p('M%d 108 C%d 180 %d 214 %d 218 C%d 214 %d 180 %d 108 C%d 46 %d 46 %d 108 Z'
                      % (cx - 66, cx - 68, cx - 36, cx, cx + 36, cx + 68, cx + 66, cx + 60,
                         cx - 60, cx - 66), skin))
    else:
        out.append(_p('M%d 108 C%d 170 %d %d %d %d C%d %d %d 170 %d 108 C%d 48 %d 48 %d 108 Z' %
                      (cx - 60, cx - 60, cx - 34, jaw - 8, cx, jaw, cx + 34, jaw - 8, cx + 60,
                       cx + 60, cx + 56, cx - 56, cx - 60), skin))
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
    if c.get('wrinkles'):
        out.append('<path d="M%d 92 Q%d 88 %d 92 M%d 100 Q%d 96 %d 100 M%d 150 l-8 6 M%d 150 '
                   'l8 6" stroke="%s" stroke-width="1.6" fill="none" stroke-opacity="0.6"/>' %
                   (cx - 24, cx, cx + 24, cx - 18, cx, cx + 18, cx - 50, cx + 50, skin_shade))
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
               'stroke-opacity="0.6"/>' % (cx + 2, cx - 2, skin_shade))
    if c.get('beard'):
        out.append(_mouth(expr, cx, 194).replace('#b4524a', '#8a4a44'))
    else:
        out.append(_mouth(expr, cx, 190 if female else 192))
    if c.get('moustache'):
        out.append(_p('M%d 182 C%d 174 %d 176 %d 180 C%d 176 %d 174 %d 182 C%d 188 %d 186 %d 184 '
                      'C%d 186 %d 188 %d 182 Z' %
                      (cx - 26, cx - 14, cx - 4, cx, cx + 4, cx + 14, cx + 26, cx + 14, cx + 4,
                       cx, cx - 4, cx - 14, cx - 26), c['moustache']))
    out.append(_marks(expr, cx, female, skin_shade))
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
    out.append(_extras(c, costume, kind, cx))
    body = ''.join(out)
    if c.get('child'):
        # A child: the same drawing smaller, still standing on the bottom of the box.
        body = '<g transform="translate(34,104) scale(0.8)">%s</g>' % body
    return body


AMBER_RIBBON = '#e89a3c'

DOG_RED = '#a8582a'
DOG_DARK = '#5a2e16'
DOG_WHITE = '#f6f1e6'


def dog(expr, blink):
    """PELQUIN, the old St. Bernard, sitting and facing us: a calm, b happy, c barking."""
    _ids[0], _ids[1] = 'epq%s%d_' % (expr, blink), 0
    cx = 170
    out = []
    # Body and chest, the front legs down to the bottom of the box.
    out.append(_p('M%d 300 C%d 300 %d 380 %d 520 L%d 520 C%d 380 %d 300 %d 300 Z' %
                  (cx - 90, cx - 160, cx - 170, cx - 160, cx + 160, cx + 170, cx + 160, cx + 90),
                  DOG_RED))
    out.append(_p('M%d 290 C%d 340 %d 420 %d 520 L%d 520 C%d 420 %d 340 %d 290 Z' %
                  (cx - 60, cx - 90, cx - 90, cx - 80, cx + 80, cx + 90, cx + 90, cx + 60),
                  DOG_WHITE))
    for sgn in (-1, 1):
        out.append(_p('M%d 420 L%d 520 L%d 520 L%d 420 Z' % (cx + sgn * 24, cx + sgn * 20,
                                                            cx + sgn * 76, cx + sgn * 70),
                      DOG_WHITE))
        out.append(_p('M%d 500 C%d 490 %d 490 %d 520 L%d 520 Z' %
                      (cx + sgn * 16, cx + sgn * 40, cx + sgn * 80, cx + sgn * 84, cx + sgn * 16),
                      DOG_WHITE))
        for k in (38, 52, 66):
            out.append('<path d="M%d 508 L%d 520" stroke="%s" stroke-width="2"/>' %
                       (cx + sgn * k, cx + sgn * k, INK))
    # The collar and its little cask.
    out.append(_p('M%d 292 C%d 316 %d 316 %d 292 L%d 306 C%d 330 %d 330 %d 306 Z' %
                  (cx - 84, cx - 30, cx + 30, cx + 84, cx + 84, cx + 30, cx - 30, cx - 84),
                  '#7a2b2b'))
    out.append(_p('M%d 318 L%d 318 L%d 362 L%d 362 Z' % (cx - 22, cx + 22, cx + 20, cx - 20),
                  '#a67a4c'))
    out.append('<path d="M%d 330 L%d 330 M%d 350 L%d 350" stroke="#3a2416" stroke-width="3"/>'
               % (cx - 22, cx + 22, cx - 21, cx + 21))
    # The head: broad, red-brown with a white blaze and muzzle, dark mask round the eyes.
    out.append(_p('M%d 170 C%d 80 %d 80 %d 170 C%d 250 %d 300 %d 300 C%d 300 %d 250 %d 170 Z'
                  % (cx - 100, cx - 90, cx + 90, cx + 100, cx + 104, cx + 60, cx, cx - 60,
                     cx - 104, cx - 100), DOG_RED))
    for sgn in (-1, 1):
        # Ears hang at the sides.
        out.append(_p('M%d 130 C%d 120 %d 190 %d 250 C%d 250 %d 200 %d 150 Z' %
                      (cx + sgn * 80, cx + sgn * 130, cx + sgn * 136, cx + sgn * 110,
                       cx + sgn * 96, cx + sgn * 88, cx + sgn * 84), DOG_DARK))
        out.append('<ellipse cx="%d" cy="170" rx="30" ry="24" fill="%s" fill-opacity="0.8"/>' %
                   (cx + sgn * 40, DOG_DARK))
    out.append(_p('M%d 110 C%d 150 %d 180 %d 220 L%d 220 C%d 180 %d 150 %d 110 Z' %
                  (cx - 10, cx - 14, cx - 24, cx - 44, cx + 44, cx + 24, cx + 14, cx + 10),
                  DOG_WHITE))
    out.append(_p('M%d 214 C%d 190 %d 190 %d 214 C%d 270 %d 290 %d 290 C%d 290 %d 270 %d 214 Z'
                  % (cx - 60, cx - 40, cx + 40, cx + 60, cx + 66, cx + 30, cx, cx - 30, cx - 66,
                     cx - 60), DOG_WHITE))
    # Eyes: dark, kind, a little droopy.
    for sgn in (-1, 1):
        x, y = cx + sgn * 40, 172
        if blink == 2 or expr == 'b':
            # Happy eyes are arcs; they flatten as they close.
            bend = {0: -8, 1: -3}.get(blink, 6) if expr == 'b' else 6
            out.append('<path d="M%d %d Q%d %d %d %d" stroke="%s" stroke-width="3.4" fill="none" '
                       'stroke-linecap="round"/>' % (x - 12, y, x, y + bend, x + 12, y, INK))
        else:
            r = 9 if blink == 0 else 9
            out.append('<ellipse cx="%d" cy="%d" rx="%d" ry="%g" fill="#2a1608"/>' %
                       (x, y + (0 if blink == 0 else 4), r, r if blink == 0 else 4))
            if blink == 0:
                out.append('<circle cx="%d" cy="%d" r="3" fill="#ffffff"/>' % (x - 3, y - 3))
            out.append('<path d="M%d %d Q%d %d %d %d" stroke="%s" stroke-width="3" fill="none"/>'
                       % (x - 13, y - (9 if blink == 0 else 1), x, y - (15 if blink == 0 else 4),
                          x + 13, y - (9 if blink == 0 else 1), INK))
        # Brows that lift with the mood.
        out.append('<path d="M%d %d L%d %d" stroke="%s" stroke-width="4" '
                   'stroke-linecap="round"/>' % (x - sgn * 6, 146 - (8 if expr == 'c' else 0),
                                                 x + sgn * 12, 150, DOG_DARK))
    # Nose and mouth.
    out.append(_p('M%d 214 C%d 200 %d 200 %d 214 C%d 226 %d 232 %d 232 C%d 232 %d 226 %d 214 Z'
                  % (cx - 22, cx - 14, cx + 14, cx + 22, cx + 20, cx + 6, cx, cx - 6, cx - 20,
                     cx - 22), '#1e120a'))
    out.append('<path d="M%d 232 L%d 248" stroke="%s" stroke-width="2.6"/>' % (cx, cx, INK))
    if expr == 'c':
        out.append(_p('M%d 246 C%d 300 %d 300 %d 246 Z' % (cx - 36, cx - 30, cx + 30, cx + 36),
                      '#6a1e1e'))
        out.append(_p('M%d 270 C%d 292 %d 292 %d 270 Z' % (cx - 18, cx - 12, cx + 12, cx + 18),
                      '#d9686a'))
        for sgn in (-1, 1):
            for k in range(3):
                out.append('<path d="M%d %d l%d %d" stroke="%s" stroke-width="4" '
                           'stroke-linecap="round"/>' % (cx + sgn * (120 + k * 4), 210 + k * 26,
                                                         sgn * 34, -10 + k * 10, INK))
    else:
        out.append('<path d="M%d 256 Q%d 248 %d 248 Q%d 248 %d 256" stroke="%s" '
                   'stroke-width="2.6" fill="none"/>' % (cx - 34, cx - 16, cx, cx + 16, cx + 34,
                                                         INK))
        if expr == 'b':
            out.append(_p('M%d 252 C%d 300 %d 300 %d 252 Z' % (cx - 16, cx - 18, cx + 18,
                                                              cx + 16), '#e07078'))
            out.append('<path d="M%d 258 L%d 286" stroke="#b04a52" stroke-width="2"/>' %
                       (cx, cx))
    return ''.join(out)
