# The clear list's progress bar ("interface\menu\choice_bar_s"): the share of a chapter's
# messages read, drawn under the chapter's row as a start cap, a filled part cut to the
# share, the empty rest and an end cap that lights up when the chapter is read through.
#
# The tips viewer and list and the shortcut menu draw with the menus' shared pictures (the
# background, the arrows, the selection bar) and the framed text boxes; the shortcut menu's
# pictures ("interface\menu\scg") are made by the game-folder build from each point's
# background.
from art_common import AMBER, AMBER2, AMBER3, ICE, NIGHT0, NIGHT2, SNOW, SNOW3, PictureSet, Svg, \
    circle, rect

BAR_H = 10


def cap(side, lit):
    s = Svg(5, BAR_H)
    x = 0 if side == 'left' else -5
    fill = AMBER if lit else (ICE if side == 'left' else NIGHT2)
    s.add(rect(x, 0.5, 10, BAR_H - 1, fill, 'rx="4.5" stroke="%s" stroke-width="1"' % SNOW3))
    return s


def track(filled):
    s = Svg(150, BAR_H)
    if filled:
        grad = s.lingrad([(0, ICE), (0.7, AMBER3), (1, AMBER)], 0, 0, 1, 0)
        s.add(rect(0, 0.5, 150, BAR_H - 1, grad))
        s.add(rect(0, 1.5, 150, 2, SNOW, 'fill-opacity="0.55"'))
    else:
        s.add(rect(0, 0.5, 150, BAR_H - 1, NIGHT0, 'fill-opacity="0.85"'))
        for x in range(15, 150, 15):
            s.add(rect(x, 3, 1, BAR_H - 6, SNOW3, 'fill-opacity="0.25"'))
    s.add(rect(0, 0, 150, 0.8, SNOW3))
    s.add(rect(0, BAR_H - 0.8, 150, 0.8, SNOW3))
    return s


def dot():
    s = Svg(BAR_H, BAR_H)
    s.add(circle(5, 5, 4, AMBER2, 'stroke="%s" stroke-width="1"' % AMBER3))
    return s


def build():
    p = PictureSet('interface/menu/choice_bar_s',
                   'The clear list\'s read bar, 10 pixels high: 0 a marker dot, 1 the end cap\n'
                   '(not read through), 2 the empty track (150), 3 the start cap, 4 the lit end\n'
                   'cap (read through), 5 the filled track (150), cut to the share read.')
    p.picture('0.svg', dot(), note='marker')
    p.picture('1.svg', cap('right', False), note='end cap')
    p.picture('2.svg', track(False), note='empty track')
    p.picture('3.svg', cap('left', False), note='start cap')
    p.picture('4.svg', cap('right', True), note='end cap, read through')
    p.picture('5.svg', track(True), note='filled track')
    p.write()


__all__ = ['build']
