# The title screen, its buttons and protagonist cards, and the start screen's two cards.
from art_chars import figure
from art_common import (AMBER, AMBER2, AMBER3, CJK, ICE, LATIN, NIGHT0, NIGHT1, NIGHT2, SNOW,
                        SNOW2, PictureSet, Svg, circle, line, path, poly, rect, seeded, snowflake,
                        text)
from art_places import forest, ground, lodge, moon, mountains, sky, stars, vignette


def title_bg(variant):
    mood = 'night' if variant == 0 else 'dawn'
    s = Svg(800, 600)
    rng = seeded('title%d' % variant)
    sky(s, mood)
    if variant == 0:
        stars(s, rng, 160, 360)
        moon(s, 672, 262, 30)
    else:
        s.add(circle(620, 330, 60, '#fff2d6', 'fill-opacity="0.8"'))
        s.add(rect(0, 0, 800, 600, s.radgrad([(0, '#ffe2b8', 0.6), (1, '#ffe2b8', 0)], 0.78,
                                              0.55, 0.6)))
    mountains(s, rng, mood, 400, [(90, 210, 0.8), (460, 250, 0.7), (760, 190, 0.85)],
              [(300, 300, 0.6), (640, 320, 0.6)])
    ground(s, mood, 430)
    forest(s, rng, mood, 440, 24, 30, 80, 360, 820)
    lodge(s, 255, 460, 0.85, mood)
    forest(s, rng, mood, 600, 9, 150, 260, -80, 90, '#0b1330' if variant == 0 else '#3a3f66')
    forest(s, rng, mood, 600, 9, 150, 250, 700, 880, '#0b1330' if variant == 0 else '#3a3f66')
    # A darker band behind the buttons keeps their labels readable.
    s.add(rect(0, 330, 800, 230, s.lingrad([(0, NIGHT0, 0), (0.4, NIGHT0, 0.35),
                                            (1, NIGHT0, 0.1)])))
    vignette(s, 0.5)
    return s


def logo():
    s = Svg(560, 170)
    glow = s.blur(6)
    for dx, dy, fill, extra in ((0, 0, ICE, 'filter="%s" fill-opacity="0.8"' % glow),
                                (3, 4, '#000000', 'fill-opacity="0.6"'),
                                (0, 0, SNOW, 'stroke="%s" stroke-width="1.5"' % NIGHT2)):
        s.add(text(280 + dx, 108 + dy, '霜鐘館七日', 84, fill, CJK,
                   extra=extra + ' font-weight="bold" letter-spacing="6"'))
    s.add(snowflake(24, 64, 20, SNOW, 2.2))
    s.add(snowflake(536, 64, 20, SNOW, 2.2))
    s.add(line(70, 134, 490, 134, AMBER, 1.5, 'stroke-opacity="0.9"'))
    s.add(text(280, 158, 'SEVEN DAYS OF THE FROST BELL', 17, AMBER3, LATIN,
               extra='letter-spacing="5"'))
    return s


def press_start():
    s = Svg(380, 44)
    s.add(rect(0, 4, 380, 36, s.lingrad([(0, NIGHT0, 0), (0.2, NIGHT0, 0.6), (0.8, NIGHT0, 0.6),
                                         (1, NIGHT0, 0)], 0, 0, 1, 0)))
    s.add(text(190, 30, '— 按下 Enter 或點一下畫面 —', 21, SNOW, CJK))
    return s


def press_down():
    s = Svg(520, 26)
    s.add(line(0, 4, 520, 4, AMBER2, 1, 'stroke-opacity="0.6"'))
    s.add(text(260, 21, 'ORVINEL　．　霜鐘館七日　．　MMXXVI', 14, '#dfe7f5', CJK,
               extra='letter-spacing="2"'))
    return s


# Button sheet: image i and its highlight i + 29. The menus use 0, 1, 4, 7, 8, 12, 13, 14,
# 15 (locked), 17, 23, 27, 28; the rest carry the labels of the game's other commands.
BUTTONS = ['開始遊戲', '繼續遊戲', '結束遊戲', '回到標題', '特別收錄', '返回', '儲存進度',
           'ＣＧ鑑賞', '音樂鑑賞', 'ＴＩＰＳ辭典', '快速儲存', '訊息記錄', '讀取進度', '快速讀取',
           '通關紀錄', '？？？？', '序章', '捷徑選單', '是', '否', '全螢幕', '視窗', '預設值',
           '遊戲設定', '自動前進', '快進', '隱藏視窗', 'VAMERE篇', 'DORMEK篇']
BUTTON_W, BUTTON_H = 320, 38


def button(label, lit, locked):
    s = Svg(BUTTON_W, BUTTON_H)
    cx = BUTTON_W / 2
    if lit:
        s.add(rect(40, 3, 240, 32, s.lingrad([(0, AMBER2, 0), (0.25, AMBER2, 0.75),
                                              (0.75, AMBER2, 0.75), (1, AMBER2, 0)],
                                             0, 0, 1, 0)))
        s.add(line(60, 3.5, 260, 3.5, AMBER3, 1))
        s.add(line(60, 34.5, 260, 34.5, AMBER3, 1))
        for x in (52, 268):
            s.add(snowflake(x, 19, 9, SNOW, 1.6))
        colour = '#ffffff'
    else:
        s.add(rect(70, 6, 180, 26, s.lingrad([(0, NIGHT0, 0), (0.2, NIGHT1, 0.55),
                                              (0.8, NIGHT1, 0.55), (1, NIGHT0, 0)], 0, 0, 1, 0)))
        s.add(line(90, 32.5, 230, 32.5, ICE, 1, 'stroke-opacity="0.45"'))
        colour = '#7d879a' if locked else SNOW2
    family = LATIN if label.isascii() else CJK
    s.add(text(cx + 2, 28, label, 22, '#000000', family, extra='fill-opacity="0.6"'))
    s.add(text(cx, 26, label, 22, colour, family))
    return s


def buttons():
    p = PictureSet('interface/menu/button',
                   'The title menu buttons, %d x %d, drawn at x 240 with the label centred on x '
                   '400:\n0-28 plain, 29-57 the same labels highlighted; 15 / 44 the locked '
                   'button.' % (BUTTON_W, BUTTON_H))
    for lit in (False, True):
        for i, label in enumerate(BUTTONS):
            p.picture('%s%02d.svg' % ('hi' if lit else 'b', i), button(label, lit, i == 15),
                      note=label)
    p.write()


def choice_card(code, costume, expr, label, accent):
    """The card leaves its top 120 rows clear, so the logo above it stays readable."""
    s = Svg(220, 440)
    top = 120
    s.add(rect(0, top, 220, 440 - top, s.lingrad([(0, NIGHT2, 0.9), (1, NIGHT0, 0.95)])))
    clip = s.uid('c')
    s.defn('<clipPath id="%s"><rect x="4" y="%d" width="212" height="%d"/></clipPath>' %
           (clip, top + 4, 436 - top - 52))
    s.add('<g clip-path="url(#%s)"><g transform="translate(-60,%d) scale(1.0)">%s</g></g>' %
          (clip, top + 14, figure(code, costume, expr, 0)))
    s.add(rect(1.5, top + 1.5, 217, 437 - top, 'none', 'stroke="%s" stroke-width="3"' % accent))
    s.add(rect(6, top + 6, 208, 428 - top, 'none', 'stroke="%s" stroke-width="1" '
               'stroke-opacity="0.6"' % SNOW))
    s.add(rect(6, 386, 208, 48, NIGHT0, 'fill-opacity="0.85"'))
    s.add(text(110, 420, label, 26, SNOW, LATIN if label.isascii() else CJK))
    return s


def start_card(kind):
    s = Svg(800, 600)
    s.add(rect(0, 0, 800, 600, '#ffffff'))
    if kind == 0:
        s.add(snowflake(400, 230, 80, NIGHT2, 5))
        s.add(circle(400, 230, 100, 'none', 'stroke="%s" stroke-width="2"' % ICE))
        s.add(text(400, 400, 'ORVINEL', 54, NIGHT1, LATIN, extra='letter-spacing="14"'))
        s.add(text(400, 440, 'presents', 20, '#5a6a88', LATIN, extra='letter-spacing="4"'))
    else:
        s.add(text(400, 260, '本作品純屬虛構', 34, NIGHT1))
        s.add(text(400, 310, '與真實的人物、團體、地名及事件無關。', 22, '#3a4a68'))
        s.add(line(260, 350, 540, 350, AMBER2, 1.5))
        s.add(text(400, 390, '請在明亮的房間裡，保持適當距離遊玩。', 18, '#5a6a88'))
    return s


def build():
    p = PictureSet('interface/menu/bg', 'Title backgrounds (800 x 600): 0 the snowy night, 1 the '
                   'dawn after the storm,\nshown once a good ending has been reached.')
    p.picture('night.svg', title_bg(0), kind='opaque')
    p.picture('dawn.svg', title_bg(1), kind='opaque')
    p.write()
    p = PictureSet('interface/menu/logo', 'The title logo, drawn centred at y 40 (560 x 170).')
    p.picture('logo.svg', logo())
    p.write()
    p = PictureSet('interface/menu/press_start', 'The press-start line, centred at y 400, '
                   'pulsing by opacity (380 x 44).')
    p.picture('press.svg', press_start())
    p.write()
    p = PictureSet('interface/menu/press_down', 'The footer of the title screen, centred at '
                   'y 540 (520 x 26).')
    p.picture('footer.svg', press_down())
    p.write()
    buttons()
    p = PictureSet('interface/menu/choice_char',
                   'Protagonist cards of the new-game menu at (570, 85), 220 x 440: '
                   '0 VAMERE, 1 DORMEK.')
    p.picture('vamere.svg', choice_card('mr', '02', 'b', 'VAMERE篇', '#d9804a'))
    p.picture('dormek.svg', choice_card('dk', '02', 'a', 'DORMEK篇', '#5a8fd6'))
    p.write()
    p = PictureSet('interface/menu/start', 'The start screen cards, faded in and out on white '
                   '(800 x 600):\n0 the maker card, 1 the notice.')
    p.picture('maker.svg', start_card(0), kind='opaque')
    p.picture('notice.svg', start_card(1), kind='opaque')
    p.write()
