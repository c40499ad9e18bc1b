#!/usr/bin/env python3
"""Turns the route of one ending, as `gamedata routes --json GAME_DIR` prints it, into a
headless replay that plays it like a hand: from the start screen and the title (New Game)
through every choice of the route to the ending, and back at the title.

Between two choices the hand holds Control (--mode skip: the text is skipped; the game
skips unread text only with the option "skip unread" on, see `gamedata sys set FILE
option:skip_unread=1`) or lets auto mode read (--mode read: F3, each line advanced once it
is complete). At each choice it waits for the list (`await choice`), lets go, moves the
pointer onto the route's row, clicks it, moves the pointer off the rows and reads on. A
list of one row is taken by the held key or auto mode and needs nothing. After the last
choice it waits for the title (`await screen title`), dumps the state and ends.

The rows' places are the play screen's own: read from game/play/choices.cpp (row r takes
the pointer between y = TOP + PITCH * r and TOP + PITCH * (r + 1), about x = 400).

usage: route_replay.py ROUTES.json FLAG [--mode skip|read] [--dump NAME.json]
                       [--captures MS PREFIX] [--title-wait MS]
"""
import argparse
import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
CHOICES_SOURCE = os.path.join(HERE, "..", "game", "play", "choices.cpp")
ROW_X = 400  # the rows are centred on the picture


def row_geometry(source=CHOICES_SOURCE):
    """(top, pitch) of the choice rows, from the play screen's hit test of the rows."""
    text = open(source, encoding="utf-8").read()
    pitch = re.search(r"constexpr int ROW_PITCH = (\d+);", text)
    body = re.search(r"int choice_row_at\(.*?\n}\n", text, re.S)
    top = re.search(r"y <= (\d+)", body.group(0)) if body else None
    bottom = re.search(r"y < (\d+) \+ ROW_PITCH \* r", body.group(0)) if body else None
    if not (pitch and top and bottom):
        sys.exit("route_replay: the row geometry was not found in %s" % source)
    top, pitch, first_bottom = int(top.group(1)), int(pitch.group(1)), int(bottom.group(1))
    if first_bottom != top + pitch:
        sys.exit("route_replay: rows of %s are not %d apart from %d" % (source, pitch, top))
    return top, pitch


def row_y(row, top, pitch):
    return top + pitch * row + pitch // 2


class Replay:
    def __init__(self):
        self.t = 0
        self.lines = []

    def at(self, delay, action, comment=None):
        self.t += delay
        self.lines.append("%d %s%s" % (self.t, action, "  # " + comment if comment else ""))


def build(route, mode, dump, captures, title_wait, new_game_menu):
    top, pitch = row_geometry()
    rest_y = top // 2  # above the rows: the held key or auto mode takes no row by itself
    hold_on, hold_off = (("key CONTROL down", "key CONTROL up") if mode == "skip"
                         else ("tap F3", "tap F3"))
    r = Replay()
    r.lines.append("# %s %s: %d choices, --mode %s (made by tools/route_replay.py)" % (
        route["flag"], route["name"], len(route["choices"]), mode))
    if captures:
        r.at(0, "captures %d %s" % captures)
    r.at(0, "key SPACE down", "the start screen")
    r.at(300, "key SPACE up")
    r.at(0, "await screen title")
    r.at(title_wait, "tap RETURN", "press start: the main menu")
    r.at(1500, "tap RETURN", "New Game")
    if new_game_menu:
        r.at(1500, "tap RETURN", "the new game menu's first protagonist (the story chooses)")
    r.at(0, "await screen play")
    r.at(100, "move %d %d" % (ROW_X, rest_y))
    r.at(100, hold_on)
    for c in route["choices"]:
        if c["rows"] < 2:
            continue  # one row: taken by the held key or auto mode
        y = row_y(c["row"], top, pitch)
        r.at(100, "await choice", "%s line %d: row %d of %d, %s" % (
            c["script"], c["line"], c["row"] + 1, c["rows"], c["label"]))
        r.at(0, hold_off)
        r.at(150, "move %d %d" % (ROW_X, y))
        r.at(150, "click %d %d" % (ROW_X, y))
        r.at(250, "move %d %d" % (ROW_X, rest_y))
        r.at(100, hold_on)
    r.at(100, "await screen title", "the ending is over")
    if mode == "skip":
        r.at(0, hold_off)
    if dump:
        r.at(1000, "dump %s" % dump)
    r.at(500, "end")
    return "\n".join(r.lines) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("routes", help="the output of gamedata routes --json GAME_DIR")
    ap.add_argument("flag", help="the ending's flag, e.g. SF_ED_VAMERE_GOOD")
    ap.add_argument("--mode", choices=("skip", "read"), default="skip")
    ap.add_argument("--dump", help="a state dump written at the title after the ending")
    ap.add_argument("--captures", nargs=2, metavar=("MS", "PREFIX"),
                    help="a capture every MS ms of virtual time, PREFIX_TIME.png")
    ap.add_argument("--new-game-menu", choices=("auto", "yes", "no"), default="auto",
                    help="whether New Game opens the protagonist menu (open once the VAMERE "
                    "good ending was reached; auto: when the route assumes it was)")
    ap.add_argument("--title-wait", type=int, default=2500,
                    help="ms between the title's start and pressing Return there")
    a = ap.parse_args()
    data = json.load(open(a.routes, encoding="utf-8"))
    route = next((e for e in data["endings"] if e["flag"] == a.flag), None)
    if route is None:
        sys.exit("route_replay: no ending %s in %s" % (a.flag, a.routes))
    if route["status"] != "reachable":
        sys.exit("route_replay: %s is %s" % (a.flag, route["status"]))
    if route.get("random"):
        sys.exit("route_replay: the route of %s depends on random draws" % a.flag)
    captures = (int(a.captures[0]), a.captures[1]) if a.captures else None
    menu = a.new_game_menu == "yes" or (a.new_game_menu == "auto" and any(
        x["name"] == "SF_ED_VAMERE_GOOD" and x["value"] for x in route.get("assumes", [])))
    sys.stdout.write(build(route, a.mode, a.dump, captures, a.title_wait, menu))


if __name__ == "__main__":
    main()
