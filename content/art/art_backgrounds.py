# The backgrounds of the story, by code: a place (set letter and number) drawn in the light
# of its variant code. The lists are the backgrounds the chapters of the two routes show.
import os

from art_common import ROOT, Svg
from art_grounds import GROUNDS
from art_light import GROUND_LIGHTS, ROOM_LIGHTS, Light, place_picture
from art_rooms import ROOMS

# Every background of the picture register is drawn here but these, which have their own
# pictures (the studio, the lit cable car, the snow-blind white, the title background).
OWN_PICTURES = {'BG_00', 'BG_99', 'BG_B05A1', 'BG_B05N1', 'BG_C02A', 'BG_C02N'}


def split(code):
    """'A05NR1' -> ('a05', 'NR1'); the screens '01'-'03' have the variant 'A'."""
    if code[:1].isdigit():
        return code.lower(), 'A'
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


def codes():
    """The codes (without BG_) of every background this module draws."""
    return [name[3:] for name in _NOTES
            if name.startswith('BG_') and name not in OWN_PICTURES]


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
