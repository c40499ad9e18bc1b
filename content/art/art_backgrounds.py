# The backgrounds of the story, by code: a place (set letter and number) drawn in the light
# of its variant code. The lists are the backgrounds the chapters of the two routes show.
import os

from art_common import ROOT, Svg
from art_grounds import GROUNDS, backdrop
from art_light import GROUND_LIGHTS, ROOM_LIGHTS, Light, place_picture
from art_rooms import ROOMS

# The VAMERE route (with the prologue) and what the DORMEK route adds.
VAMERE = """
    A01A A01A1 A01AR A01AR1 A01AR2 A01AR3 A01N A01N2 A01NR1 A01NR2 A02A A02A1 A02AR1 A02AR2
    A02E A02N A02N1 A02N2 A02N3 A02NR A03A A03E1 A04A A04A1 A04AR1 A04E A04N2 A04N3 A05A
    A05AR1 A05AR2 A05E A05E1 A05N A05N1 A05N2 A05N3 A05NR A05NR2 A06A A06E A06E1 A06N A07A
    A07AR1 A07AR2 A07AR3 A07E A07E1 A07N A07N1 A07N2 A07N3 A07NR A08A A08A1 A08AR1 A08AR2
    A08AR3 A08N A08NR1 A09A A09N A09NR1 A10A A10A1 A10AR A10AR2 A10AR3 A10N A10N1 A10NR1
    A10NR2 A11A A11A1 A11A2 A11AR A11AR1 A11AR3 A11N A11N2 A11NR1 A11NR2 A12E A12N A13A
    A13AR A13AR1 A13AR2 A13E A13E1 B01A1 B01A2 B01AR B01NS B02AR B03A1 B03A2 B03AR B03NS
    B04A1 B04AR B08A1 B08AR B09A1 B10A1 B10AR B12A1 B13A1 B13NF B14A1 B14E1 B14N1 B15A1
    B16AR B17A1 B17NR B18A1 B18NF B18NS B20A1 B20AR B21AR B23A1 B23AR B23NS B24A1 B24A2 C04A
""".split()
DORMEK = """
    A01E A01N1 A01N3 A01NR A03A1 A03AR1 A03AR2 A03AR3 A04AR2 A04AR3 A04NR A04NR1 A04NR2
    A05AR3 A06A1 A06AR1 A06AR2 A06AR3 A06N1 A06N2 A06N3 A06NR A06NR1 A06NR2 A07A1 A08N1
    A08NR A08NR2 A09A2 A10AR1 A10E1 A10NR A11AR2 A11E1 A11N1 A11N3 A11NR A12E1 A12N1 A13A1
    A13N A13N1 B02A1 B02A2 B02E1 B03E1 B03N1 B06A1 B06E1 B09AR B10A2 B12A2 B13NF1 B14A2
    B17AR B21A1 B22A1 B23A2 C01A C01N C03A C03N
""".split()


def split(code):
    """'A05NR1' -> ('a05', 'NR1')."""
    return code[:3].lower(), code[3:]


def make(code):
    """The Svg of the background with this code (without the BG_ prefix)."""
    place, variant = split(code)
    s = Svg(800, 600)
    if place in ROOMS:
        draw, _ = ROOMS[place]
        place_picture(s, Light(variant, ROOM_LIGHTS), draw)
    else:
        draw, _ = GROUNDS[place]
        place_picture(s, Light(variant, GROUND_LIGHTS), draw)
    return s


def register_notes():
    """Picture name -> its note in the picture register (content/tables)."""
    notes = {}
    path = os.path.join(ROOT, '..', 'tables', 'picture_register.tsv')
    for row in open(path, encoding='utf-8'):
        f = row.rstrip('\n').split('\t')
        if len(f) >= 3 and not row.startswith('#'):
            notes[f[1]] = f[2]
    return notes


_NOTES = register_notes()


def note(code):
    place, variant = split(code)
    return _NOTES.get('BG_' + code) or '%s．%s' % ((ROOMS.get(place) or GROUNDS.get(place))[1],
                                                   variant)


def drawn(codes):
    """The codes of a list this module draws (the others have their own pictures)."""
    return [c for c in codes if split(c)[0] in ROOMS or split(c)[0] in GROUNDS]


def figure_veil(code):
    """The dimming that figures shown on this background take: half the room's veil, or a
    night blue outdoors at night."""
    place, variant = split(code)
    if place in ROOMS:
        L = Light(variant, ROOM_LIGHTS)
    elif place in GROUNDS:
        L = Light(variant, GROUND_LIGHTS)
    else:
        return None
    if L.veil:
        return (L.veil[0], L.veil[1] * 0.5)
    if L.mood == 'night':
        return ('#0d1638', 0.3)
    return None
