#!/bin/bash
# Picture sets: `gamedata pic encode` then `pic decode` gives back the source pixels
# exactly (alpha pictures as drawn over the green fill, shapes in black on green), and an
# opaque set decoded and encoded again is the same bytes.
set -euo pipefail
: "${ORV_GAMEDATA:?the gamedata program}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

cat > png.py <<'PY'
import struct, sys, zlib

def write(path, w, h, pixels, channels):
    # pixels: rows of channel tuples; colour type 6 (RGBA), 2 (RGB) or 0 (gray)
    ctype = {4: 6, 3: 2, 1: 0}[channels]
    raw = b''.join(b'\0' + bytes(v for px in row for v in px) for row in pixels)
    def chunk(t, d):
        return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d))
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n')
        f.write(chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, ctype, 0, 0, 0)))
        f.write(chunk(b'IDAT', zlib.compress(raw)))
        f.write(chunk(b'IEND', b''))

def read(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', path
    pos, idat = 8, b''
    while pos < len(data):
        n, t = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if t == b'IHDR':
            w, h, depth, ctype, _, _, interlace = struct.unpack('>IIBBBBB', body)
            assert depth == 8 and interlace == 0, path
        elif t == b'IDAT':
            idat += body
        pos += 12 + n
    ch = {6: 4, 2: 3, 0: 1, 4: 2}[ctype]
    raw = zlib.decompress(idat)
    stride = w * ch
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(h):
        f, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - ch] if x >= ch else 0
            b = prev[x]
            c = prev[x - ch] if x >= ch else 0
            if f == 1: line[x] = (line[x] + a) & 255
            elif f == 2: line[x] = (line[x] + b) & 255
            elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pr = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pr) & 255
        rows.append([tuple(line[x * ch:(x + 1) * ch]) for x in range(w)])
        prev = line
    return w, h, ch, rows
PY

cat > make.py <<'PY'
import random
from png import write
random.seed(7)
W, H = 9, 5
def grid(f): return [[f(x, y) for x in range(W)] for y in range(H)]
write('opaque24.png', W, H, grid(lambda x, y: (x * 28, y * 50, (x * y * 7) % 256)), 3)
write('opaque32.png', W, H, grid(lambda x, y: (random.randrange(256), random.randrange(256), random.randrange(256), random.choice([0, 1, 128, 255]))), 4)
write('alpha32.png', W, H, grid(lambda x, y: (random.randrange(256), random.randrange(256), random.randrange(256), random.choice([0, 0, 255, 1, 15, 16, 128, 254]))), 4)
# A24 holds RGB555: pixels whose channels are multiples of 8 survive it exactly.
write('alpha24.png', W, H, grid(lambda x, y: (random.randrange(32) * 8, random.randrange(32) * 8, random.randrange(32) * 8, random.choice([0, 255, 100]))), 4)
write('shape.png', W, H, grid(lambda x, y: (255, 255, 255, 255 if (x + y) % 3 else 0)), 4)
PY
python3 make.py

cat > set.txt <<'M'
# frame order: one line a picture
opaque24.png 0 0 opaque 24
opaque32.png -3 7 opaque 32
-
alpha32.png 10 -20 alpha 32
alpha24.png 0 0 alpha 24
shape.png 4 4 shape
M
"$ORV_GAMEDATA" pic encode set.txt out/set
"$ORV_GAMEDATA" pic info out/set > info.txt
grep -q '^6 pictures' info.txt || { echo "pic info: wrong count"; cat info.txt; exit 1; }
grep -q '^2 -$' info.txt || { echo "pic info: picture 2 should be missing"; cat info.txt; exit 1; }
"$ORV_GAMEDATA" pic decode out/set dec
[ ! -e dec/0002.png ] || { echo "a missing picture was decoded"; exit 1; }

cat > check.py <<'PY'
import sys
from png import read
def mix(s, d, f): return (d * 256 + (s - d) * f) >> 8
def src(name):
    w, h, ch, rows = read(name)
    return rows
fails = []
def expect(what, got, want):
    if got != want: fails.append('%s: got %s want %s' % (what, got, want))

for name, out in [('opaque24.png', 'dec/0000.png'), ('opaque32.png', 'dec/0001.png')]:
    expect(name, src(out), src(name))

green = (0, 255, 0)
want = [[(tuple(s[:3]) if s[3] == 255 else green if s[3] == 0 else
          tuple(mix(s[k], green[k], s[3] + 1) for k in range(3))) + (s[3],)
         for s in row] for row in src('alpha32.png')]
expect('alpha32 over green', src('dec/0003.png'), want)

want = [[(0, 255, 0, 0) if s[3] == 0 else tuple(s[:3]) + (s[3],) for s in row]
        for row in src('alpha24.png')]
expect('alpha24', src('dec/0004.png'), want)

want = [[(0, 0, 0) if s[3] else green for s in row] for row in src('shape.png')]
expect('shape', src('dec/0005.png'), want)
for f in fails: print(f)
sys.exit(1 if fails else 0)
PY
python3 check.py || { echo "decoded pixels differ from the sources"; exit 1; }

# The decoded manifest encodes the opaque pictures again to the very same bytes.
printf 'opaque24.png 0 0 opaque 24\nopaque32.png -3 7 opaque 32\n' > two.txt
"$ORV_GAMEDATA" pic encode two.txt out/two
"$ORV_GAMEDATA" pic decode out/two dec2
"$ORV_GAMEDATA" pic encode dec2/manifest.txt out/again
cmp out/two.pic1 out/again.pic1 || { echo "re-encoded opaque set differs"; exit 1; }
cmp out/two.idx1 out/again.idx1 || { echo "re-encoded index differs"; exit 1; }

# PNGs named on the command line: types chosen by their alpha.
"$ORV_GAMEDATA" pic encode opaque24.png alpha32.png out/list
"$ORV_GAMEDATA" pic info out/list | grep -q ' 24 opaque ' || { echo "PNG list: opaque"; exit 1; }
"$ORV_GAMEDATA" pic info out/list | grep -q ' 32 alpha ' || { echo "PNG list: alpha"; exit 1; }

# A damaged picture file is refused with a message, not drawn.
head -c 40 out/set.pic1 > out/cut.pic1
cp out/set.idx1 out/cut.idx1
if "$ORV_GAMEDATA" pic decode out/cut cutdec 2> err.txt; then
    echo "a cut picture file was decoded"; exit 1
fi
grep -q damaged err.txt || { echo "no message for a damaged set"; cat err.txt; exit 1; }
echo "pic round trip ok"
