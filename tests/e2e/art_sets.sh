#!/bin/bash
# The sample game's picture sets: every manifest under content/art renders (rsvg-convert)
# and encodes; the sets the screens index have their pictures at the sizes the screens
# draw them; frame corners and edges meet without a seam; character pictures blink on
# frames 3 and 4 only; and every background and character a scene script shows has a set.
set -euo pipefail
: "${ORV_GAMEDATA:?the gamedata program}"
: "${ORV_SOURCE:?the source tree}"
command -v rsvg-convert >/dev/null || { echo "rsvg-convert is missing (librsvg2-bin)"; exit 1; }
art="$ORV_SOURCE/content/art"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Render every SVG into a mirror of the tree, in parallel, and point the manifests at PNGs.
(cd "$art" && find . -name '*.svg' -print0) |
    xargs -0 -P 4 -I{} sh -c 'mkdir -p "$(dirname "$2/$1")" &&
        rsvg-convert "$0/$1" -o "$2/${1%.svg}.png" || { echo "$1: does not render"; exit 255; }' \
        "$art" {} "$work/png" || { echo "art sets: an SVG does not render"; exit 1; }
sets=$(cd "$art" && find . -name manifest.txt -printf '%h\n' | sed 's|^\./||' | sort)
# Encode every set (four at a time), read its pictures back, and decode the characters.
encode_set() {
    local s=$1
    mkdir -p "$work/png/$s" "$(dirname "$work/game/$s")"
    sed -E 's/^([^ #-][^ ]*)\.svg/\1.png/' "$art/$s/manifest.txt" > "$work/png/$s/manifest.txt"
    "$ORV_GAMEDATA" pic encode "$work/png/$s/manifest.txt" "$work/game/$s" >/dev/null ||
        { echo "$s: the set does not encode"; return 1; }
    "$ORV_GAMEDATA" pic info "$work/game/$s" > "$work/game/$s.info" ||
        { echo "$s: pic info fails"; return 1; }
    case "$s" in interface/char/it/* | interface/char/po/*) ;; interface/char/??/*)
        "$ORV_GAMEDATA" pic decode "$work/game/$s" "$work/dec/$s" ||
            { echo "$s: pic decode fails"; return 1; } ;;
    esac
}
export -f encode_set
export ORV_GAMEDATA art work
echo "$sets" | xargs -P 4 -I{} bash -c 'encode_set "$1" || exit 255' _ {} ||
    { echo "art sets: a set does not encode"; exit 1; }

cat > "$work/check.py" <<'PY'
import os, re, struct, sys, zlib
work, art, source = sys.argv[1:4]
fails = []

def info(set_path):
    """index -> (x, y, w, h, bits, type) from gamedata pic info."""
    out = {}
    path = os.path.join(work, 'game', set_path + '.info')
    if not os.path.exists(path):
        return None
    for line in open(path).read().splitlines()[2:]:
        f = line.split()
        if len(f) >= 10:
            out[int(f[0])] = (int(f[2]), int(f[3]), int(f[4]), int(f[5]), int(f[6]), f[7])
    return out

def png_rgba(path):
    data = open(path, 'rb').read()
    pos, idat = 8, b''
    while pos < len(data):
        n, t = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if t == b'IHDR':
            w, h, depth, ctype = struct.unpack('>IIBB', body[:10])
        elif t == b'IDAT':
            idat += body
        pos += 12 + n
    ch = {6: 4, 2: 3, 0: 1, 4: 2}[ctype]
    raw, stride, rows, prev, i = zlib.decompress(idat), w * ch, [], bytearray(w * ch), 0
    for _ in range(h):
        f, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - ch] if x >= ch else 0
            b, c = prev[x], (prev[x - ch] if x >= ch else 0)
            if f == 1: line[x] = (line[x] + a) & 255
            elif f == 2: line[x] = (line[x] + b) & 255
            elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * ch:(x + 1) * ch]) for x in range(w)])
        prev = line
    return rows

def rendered(set_path, index):
    """The PNG the manifest names for picture `index` (manifest lines in frame order)."""
    lines = [l.split('#')[0].split() for l in open(os.path.join(art, set_path, 'manifest.txt'))]
    lines = [l for l in lines if l]
    return png_rgba(os.path.join(work, 'png', set_path, lines[index][0][:-4] + '.png'))

# Sets the screens index: picture count, and (index, width, height) sizes that matter.
SCREEN = 800, 600
expect = {
    'interface/mes/frame_scale': (8, [(i,) + SCREEN for i in range(4, 8)]),
    'interface/mes/frame_scale_red': (4, []), 'interface/mes/frame_scale_blue': (4, []),
    'interface/mes/frame_angle': (4, []), 'interface/mes/frame_angle_red': (4, []),
    'interface/mes/frame_angle_blue': (4, []),
    'interface/mes/special': (14, [(k - 1, 28 * k, 28) for k in range(1, 8)]),
    'interface/mes/curr': (12, []), 'interface/mes/curg': (12, []), 'interface/mes/curb': (12, []),
    'interface/mes/3circle': (24, []), 'interface/mes/sel_bar': (2, []),
    'interface/game/auto_icon': (8, []), 'interface/game/time_num': (14, []),
    'interface/bg/bg_white': (1, [(0,) + SCREEN]), 'interface/bg/bg_black': (1, [(0,) + SCREEN]),
    'interface/menu/bg': (2, [(0,) + SCREEN, (1,) + SCREEN]),
    'interface/menu/start': (2, [(0,) + SCREEN, (1,) + SCREEN]),
    'interface/menu/button': (58, []), 'interface/menu/choice_char': (2, []),
    'interface/menu/logo': (1, []), 'interface/menu/press_start': (1, []),
    'interface/menu/press_down': (1, []),
    'interface/effect/snow': (52, []), 'interface/effect/storm_snow': (16, []),
    'interface/effect/snow_storm': (1, [(0, 800, 785)]),
    'interface/effect/title_snow': (90, [(i,) + SCREEN for i in (0, 45, 89)]),
    'interface/menu/option_bg': (1, [(0,) + SCREEN]), 'interface/menu/option_arrow': (4, []),
    'interface/special/special_title': (5, [(i, 320, 44) for i in range(5)]),
    'interface/special/al_menu': (3, [(i, 580, 105) for i in range(3)]),
    'interface/special/album_none': (1, [(0, 148, 111)]),
    'interface/special/album_part': (1, [(0, 156, 119)]),
    'interface/special/album_mark': (1, []), 'interface/special/music_bg': (1, [(0,) + SCREEN]),
    'interface/special/music_play': (3, []), 'interface/special/music_part': (15, []),
}
for s, (count, sizes) in expect.items():
    got = info(s)
    if got is None:
        fails.append('%s: missing' % s)
        continue
    if len(got) != count:
        fails.append('%s: %d pictures, the screens use %d' % (s, len(got), count))
    for i, w, h in sizes:
        if i in got and got[i][2:4] != (w, h):
            fails.append('%s %d: %dx%d, drawn as %dx%d' % (s, i, got[i][2], got[i][3], w, h))

all_sets = []
for root, dirs, files in os.walk(os.path.join(work, 'game')):
    for f in files:
        if f.endswith('.info'):
            all_sets.append(os.path.relpath(os.path.join(root, f[:-5]), os.path.join(work, 'game')))
for s in sorted(all_sets):
    got = info(s)
    # The back buffer and scene surfaces are 32-bit: other depths would not be drawn there.
    for i, p in got.items():
        if p[4] != 32:
            fails.append('%s %d: %d bits, the screens draw only 32-bit pictures' % (s, i, p[4]))
    if s.startswith('interface/bg/'):
        if got.get(0, (0,) * 6)[:4] != (0, 0) + SCREEN or got[0][5] != 'opaque':
            fails.append('%s: a background is one opaque 800x600 picture' % s)
    elif s.startswith('interface/ev/'):
        # The album's viewer pans a picture larger than the screen, never a smaller one.
        p = got.get(0, (0,) * 6)
        if p[:2] != (0, 0) or p[2] < SCREEN[0] or p[3] < SCREEN[1]:
            fails.append('%s: the album shows an event picture of at least 800x600 from 0, 0'
                         % s)
    elif s.startswith('interface/char/ev/'):
        if got.get(0, (0,) * 6)[:4] != (0, -20) + SCREEN:
            fails.append('%s: an event picture is 800x600, lifted by the slot\'s 20 pixels' % s)
    elif s.startswith(('interface/char/it/', 'interface/char/po/')):
        # An item or a postcard on a character slot (y = 30): five equal frames covering
        # the screen.
        if len(got) != 5 or {p[:4] for p in got.values()} != {(0, -30) + SCREEN}:
            fails.append('%s: an item picture is five 800x600 frames lifted by the slot\'s 30 '
                         'pixels' % s)
    elif s.startswith('interface/') and s.split('/')[1] in ('it', 'eb', 'po'):
        if got.get(0, (0,) * 6)[:4] != (0, 0) + SCREEN or got[0][5] != 'opaque':
            fails.append('%s: an item picture, event background or postcard is one opaque '
                         '800x600 picture' % s)
    elif s.startswith('interface/char/'):
        boxes = {p[:4] for p in got.values()}
        if len(got) != 5 or len(boxes) != 1:
            fails.append('%s: a character has five frames in one box' % s)
            continue
        x, y, w, h = boxes.pop()
        if y + h != 570:
            fails.append('%s: the figure stops at %d, not at the screen bottom' % (s, 30 + y + h))
        # Decoded through the game's own reader; equal pixels give equal PNG bytes.
        f = [open(os.path.join(work, 'dec', s, '%04d.png' % i), 'rb').read() for i in range(5)]
        if not (f[0] == f[1] == f[2]) or f[3] == f[0] or f[4] == f[0] or f[3] == f[4]:
            fails.append('%s: frames 1 and 2 repeat 0, 3 and 4 are the blink' % s)

# Corners and edges: the band of an edge continues the corner's band pixel for pixel.
for sfx in ('', '_red', '_blue'):
    A = [rendered('interface/mes/frame_angle' + sfx, i) for i in range(4)]
    S = [rendered('interface/mes/frame_scale' + sfx, i) for i in range(4)]
    n = len(A[0])
    for band in range(len(S[0][0])):          # rows of the top edge / columns of the left one
        pairs = [
            ('top-left|top', A[0][band][n - 1], S[1][band][0]),
            ('top-right|top', A[2][band][0], S[1][band][-1]),
            ('bottom-left|bottom', A[1][n - 1 - band][n - 1], S[3][len(S[3]) - 1 - band][0]),
            ('top-left|left', A[0][n - 1][band], S[0][0][band]),
            ('bottom-left|left', A[1][0][band], S[0][-1][band]),
            ('top-right|right', A[2][n - 1][n - 1 - band], S[2][0][len(S[2][0]) - 1 - band]),
        ]
        for what, a, b in pairs:
            if a != b:
                fails.append('frame%s %s: seam at band pixel %d (%s vs %s)' % (sfx, what, band,
                                                                             a, b))

# The calendar pages name the story's weekday: page d is 10 + d December, and 11 December
# is a Friday.
for letter in 'ab':
    for page in range(1, 8):
        svg = open(os.path.join(art, 'interface/cal/cal_%s%02d/page.svg' % (letter, page))).read()
        want = '星期' + '五六日一二三四'[page - 1]
        if want not in svg:
            fails.append('cal_%s%02d: %d December is %s' % (letter, page, 10 + page, want))

# Every background and character that a scene script shows has a set.
for script in sorted(os.listdir(os.path.join(source, 'content', 'scripts'))):
    for no, line in enumerate(open(os.path.join(source, 'content', 'scripts', script)), 1):
        tok = [t.replace(' ', '') for t in re.split(r"[',\t]+", line.split('//')[0].rstrip('\r\n'))
               if t.strip()]
        if not tok:
            continue
        names = []
        if tok[0] in ('BG_DSP', 'BG_DSPEX', 'BG_DSP_PAN_L', 'BG_DSP_PAN_R') and len(tok) > 1:
            names = [('bg', tok[1])]
        elif re.fullmatch(r'CHR_DSP[012]?', tok[0]) and len(tok) > 1:
            names = [('char', tok[1])]
        elif re.fullmatch(r'CHR_DSPW(01|12)?', tok[0]):
            names = [('char', t) for t in tok[1:3]]
        elif re.fullmatch(r'CHR_DSPT(021)?', tok[0]):
            names = [('char', t) for t in tok[1:4]]
        for kind, n in names:
            n = n.lower()
            path = 'interface/%s/%s' % (n[:2], n) if kind == 'bg' else \
                'interface/char/%s/%s' % (n[:2], n)
            if not os.path.exists(os.path.join(art, path, 'manifest.txt')):
                fails.append('%s:%d: %s has no picture set' % (script, no, path))

for f in fails:
    print(f)
sys.exit(1 if fails else 0)
PY
python3 "$work/check.py" "$work" "$art" "$ORV_SOURCE" || { echo "art sets: problems above"; exit 1; }
echo "art sets ok: $(echo "$sets" | wc -l) sets"
