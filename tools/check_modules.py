#!/usr/bin/env python3
"""Checks the module order of the game's folders.

A module includes only the modules below it: state < script < scene < menus < play <
extras < frontend < app. The content tool (tools/gamedata) may include state and script,
nothing above. Prints every include between game modules with its direction, and fails on
an include that reaches up.

It also holds the frame to its rule: the script reader (read_next_line) is called only by
the script module itself and by the parts of the play module that run the play pass
(the pass, the dispatcher, the frame and the choice executor), never by a draw step or an
effect.

The script module draws nothing, so it does not include the graphics (newlib/graph.h).

The play screen's records (PlayScreen, MessageWindow, PlayModes) are the play module's: no
code of the scene or the script names them (comments aside); those modules work on their own
records (SceneState, ScriptRecords and its parts).

Usage: tools/check_modules.py [SOURCE_DIR] [--list]
"""
import os
import re
import sys

ORDER = ["state", "script", "scene", "menus", "play", "extras", "frontend", "app"]
RANK = {m: i for i, m in enumerate(ORDER)}
TOOL_MAY_INCLUDE = {"state", "script"}

# Files that may advance the script by reading its next line.
READERS = {
    "game/play/play_screen.cpp",
    "game/play/dispatch.cpp",
    "game/play/frame.cpp",
    "game/play/choices.cpp",
}

# The play module's records, which the scene and the script never name.
PLAY_RECORDS = re.compile(r"\b(PlayScreen|MessageWindow|PlayModes)\b")
RECORDS_KEPT_FROM = {"script", "scene"}

GRAPHICS_INCLUDE = re.compile(r'^\s*#\s*include\s+"newlib/graph\.h"')

INCLUDE = re.compile(r'^\s*#\s*include\s+"game/([a-z_]+)/[^"]+"')
READ_CALL = re.compile(r"\bread_next_line\s*\(")
# The declaration of the play screen's reader, with the play screen's records.
READ_DECLARATION = re.compile(r"^\s*void\s+read_next_line\s*\(")


def without_comments(text):
    """The text with its /* */ and // comments blanked, line numbers kept."""
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def sources(root, folder):
    for base, _, files in os.walk(os.path.join(root, folder)):
        for name in sorted(files):
            if name.endswith((".h", ".cpp")):
                yield os.path.join(base, name)


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    listing = "--list" in sys.argv
    root = args[0] if args else os.path.join(os.path.dirname(__file__), "..")
    faults = []
    edges = {}
    for module in ORDER:
        for path in sources(root, os.path.join("game", module)):
            rel = os.path.relpath(path, root)
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
            lines = text.splitlines()
            if module in RECORDS_KEPT_FROM:
                for number, code in enumerate(without_comments(text).splitlines(), 1):
                    m = PLAY_RECORDS.search(code)
                    if m:
                        faults.append(f"{rel}:{number}: game/{module} names the play module's "
                                      f"record {m.group(1)}")
            for number, line in enumerate(lines, 1):
                m = INCLUDE.match(line)
                if m:
                    target = m.group(1)
                    if target not in RANK:
                        faults.append(f"{rel}:{number}: includes unknown module game/{target}")
                    elif target != module:
                        edges[(module, target)] = edges.get((module, target), 0) + 1
                        if RANK[target] > RANK[module]:
                            faults.append(
                                f"{rel}:{number}: game/{module} includes higher module "
                                f"game/{target}")
                if module == "script" and GRAPHICS_INCLUDE.match(line):
                    faults.append(f"{rel}:{number}: the script module includes the graphics")
                if (READ_CALL.search(line) and not READ_DECLARATION.match(line)
                        and module != "script" and rel not in READERS
                        and not line.lstrip().startswith("//")):
                    faults.append(f"{rel}:{number}: reads a script line outside the play pass")
    for path in sources(root, os.path.join("tools", "gamedata")):
        rel = os.path.relpath(path, root)
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f.read().splitlines(), 1):
                m = INCLUDE.match(line)
                if m and m.group(1) not in TOOL_MAY_INCLUDE:
                    faults.append(f"{rel}:{number}: the content tool includes game/{m.group(1)}")
    if listing:
        for (a, b), n in sorted(edges.items(), key=lambda e: (RANK[e[0][0]], RANK[e[0][1]])):
            direction = "down" if RANK[b] < RANK[a] else "UP"
            print(f"game/{a} -> game/{b}: {n} include(s), {direction}")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
