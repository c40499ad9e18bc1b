#!/usr/bin/env python3
"""Random-input soak of the game: headless runs driven by random replays, from the title
and from story scenes started with --warp, until the time is up.

Every run gets a fresh save folder in a linked copy of the game folder and random input
(clicks and pointer moves over the whole picture, keys, wheel turns, focus changes, the
close box with an answer), then `end`. A run fails when it hangs (the watchdog's exit
status 3), crashes, prints a sanitizer report or shows one of the engine's exit-report
boxes (a file left open, allocations or pictures not freed). Each failure is cut down to a
minimal replay that still fails the same way and saved in the output folder with the
command that reproduces it.

    tools/soak.py --build build --minutes 5 [--jobs N] [--seed S] [--out DIR]
"""
import argparse
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

KEYS = ["RETURN", "ESCAPE", "SPACE", "UP", "DOWN", "LEFT", "RIGHT", "PRIOR", "NEXT",
        "DELETE", "BACK", "F3", "F4", "T", "ADD", "SUBTRACT", "A", "Y", "N"]
# The boxes the engine shows at exit when something was not given back.
EXIT_REPORTS = ["Some file is not close", "alloc_sum != free_sum", "alloc_size != free_size",
                "a_pic_load_count != free_count", "free unknown memory",
                "unknown memory block", "alloc failure"]
CLOSE_PROMPT = "[離開]"  # the close box's question, answered as the replay says
SANITIZER = re.compile(r"ERROR: (Address|Leak|Memory|Thread|UndefinedBehavior)Sanitizer|"
                       r"runtime error:")
GRACE_MS = 20000  # past the replay's end: the watchdog's own 10 s and some more


def random_replay(rng, length_ms):
    """Replay lines: TIME ACTION ARGS, sorted, ending with `end` at length_ms."""
    events = []
    t = 200
    control_down = False
    while t < length_ms:
        r = rng.random()
        if r < 0.38:
            x, y = rng.randrange(0, 800), rng.randrange(0, 600)
            if rng.random() < 0.5:  # the message window, where most clicks of a reader go
                x, y = rng.randrange(40, 760), rng.randrange(420, 590)
            events.append((t, f"click {x} {y}" + (" right" if rng.random() < 0.12 else "")))
        elif r < 0.45:
            events.append((t, f"move {rng.randrange(-20, 820)} {rng.randrange(-20, 620)}"))
        elif r < 0.80:
            events.append((t, f"tap {rng.choice(KEYS)}"))
        elif r < 0.88:
            events.append((t, f"wheel {rng.choice([120, 65416])}"))
        elif r < 0.93:
            events.append((t, "key CONTROL " + ("up" if control_down else "down")))
            control_down = not control_down
        elif r < 0.96:
            events.append((t, "focus off"))
            events.append((t + rng.randrange(50, 2000), "focus on"))
        else:
            events.append((t, f"answer {rng.choice(['no', 'no', 'yes'])}"))
            events.append((t, "close"))
        t += rng.randrange(30, 900)
    if control_down:
        events.append((t, "key CONTROL up"))
    events.sort(key=lambda e: e[0])
    lines = [f"{t} {a}" for t, a in events]
    lines.append(f"{max(length_ms, events[-1][0] + 1 if events else length_ms)} end")
    return lines


class Runner:
    def __init__(self, game, game_dir, work):
        self.game = game
        self.work = work
        self.copy = os.path.join(work, "game")
        # Hard links: every file the game writes is deleted or replaced first (the log,
        # the music scratch copy, the system data file by rename), so the build's own
        # folder is never written through a link; save/ is the copy's own.
        subprocess.run(["cp", "-al", game_dir, self.copy], check=True)
        shutil.rmtree(os.path.join(self.copy, "save"), ignore_errors=True)

    def run(self, lines, warp):
        save = os.path.join(self.copy, "save")
        shutil.rmtree(save, ignore_errors=True)
        os.makedirs(save)
        for name in ("log.txt",):
            try:
                os.remove(os.path.join(self.copy, name))
            except FileNotFoundError:
                pass
        replay = os.path.join(self.work, "replay.txt")
        trace = os.path.join(self.work, "trace.txt")
        with open(replay, "w") as f:
            f.write("\n".join(lines) + "\n")
        end_ms = int(lines[-1].split()[0])
        cmd = [self.game, "--headless", "--game-dir", self.copy, "--replay", replay,
               "--trace", trace, "--max-ms", str(end_ms + GRACE_MS)]
        if warp:
            cmd += ["--warp", warp]
        try:
            p = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               timeout=600)
            status, stderr = p.returncode, p.stderr.decode("utf-8", "replace")
        except subprocess.TimeoutExpired:
            status, stderr = "wall-timeout", ""
        text = ""
        try:
            with open(trace, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except FileNotFoundError:
            pass
        last = 0
        for line in text.splitlines()[-5:]:
            head = line.split(" ", 1)[0]
            if head.isdigit():
                last = max(last, int(head))
        boxes = [l for l in text.splitlines() if " box " in l]
        return classify(status, stderr, boxes), last, boxes, cmd


def classify(status, stderr, boxes):
    """The kind of failure of one run, or None."""
    if SANITIZER.search(stderr):
        return "sanitizer"
    if status == 3 or status == "wall-timeout":
        return "hang"
    for b in boxes:
        if any(r in b for r in EXIT_REPORTS):
            return "exit-report"
    if status != 0:
        return f"status {status}"
    return None


def minimize(runner, lines, warp, kind, failed_at, seconds=90):
    """Drops replay lines (never the final `end`) while the run still fails the same way,
    for at most `seconds` of wall time. Input after the failure cannot matter: the replay is
    first cut a second after the last trace line of the failing run."""
    body, end = lines[:-1], lines[-1]
    cut = [l for l in body if int(l.split()[0]) <= failed_at + 1000]
    cut_end = f"{failed_at + 1000} end"
    if len(cut) < len(body) and runner.run(cut + [cut_end], warp)[0] == kind:
        body, end = cut, cut_end
    chunk = max(1, len(body) // 2)
    stop = time.time() + seconds
    while chunk >= 1 and time.time() < stop:
        i, changed = 0, False
        while i < len(body) and time.time() < stop:
            trial = body[:i] + body[i + chunk:]
            if runner.run(trial + [end], warp)[0] == kind:
                body, changed = trial, True
            else:
                i += chunk
        if not changed:
            chunk //= 2
    return body + [end]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default="build", help="build folder with bin/game and game/")
    ap.add_argument("--minutes", type=float, default=5)
    ap.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 2))
    ap.add_argument("--seed", type=int, default=None)
    ap.add_argument("--out", default=None, help="where failing replays go (default BUILD/soak)")
    ap.add_argument("--scripts", default="content/scripts",
                    help="story scripts whose names --warp may start at")
    ap.add_argument("--run-ms", type=int, default=90000, help="longest virtual run")
    args = ap.parse_args()

    game = os.path.join(args.build, "bin", "game")
    game_dir = os.path.join(args.build, "game")
    if not os.access(game, os.X_OK) or not os.path.isdir(os.path.join(game_dir, "MACRO")):
        print(f"soak: {game} or its game folder {game_dir} is not built", file=sys.stderr)
        return 2
    scenes = sorted(f[:-4] for f in os.listdir(args.scripts) if f.endswith(".txt")) \
        if os.path.isdir(args.scripts) else []
    out = args.out or os.path.join(args.build, "soak")
    os.makedirs(out, exist_ok=True)
    seed = args.seed if args.seed is not None else int(time.time())
    deadline = time.time() + args.minutes * 60
    lock = threading.Lock()
    totals = {"runs": 0, "virtual_ms": 0}
    other_boxes = {}  # text -> count, of boxes other than the close prompt
    failures = []

    def worker(n):
        rng = random.Random(seed * 1000 + n)
        with tempfile.TemporaryDirectory(prefix="orv_soak_") as work:
            runner = Runner(os.path.abspath(game), os.path.abspath(game_dir), work)
            while time.time() < deadline:
                warp = rng.choice(scenes) if scenes and rng.random() < 0.6 else None
                lines = random_replay(rng, rng.randrange(10000, args.run_ms))
                kind, last, boxes, cmd = runner.run(lines, warp)
                with lock:
                    totals["runs"] += 1
                    totals["virtual_ms"] += last
                    for b in boxes:
                        text = b.split(" box ", 1)[1]
                        if CLOSE_PROMPT not in text and not any(r in text for r in EXIT_REPORTS):
                            other_boxes[text] = other_boxes.get(text, 0) + 1
                if kind is None:
                    continue
                small = minimize(runner, lines, warp, kind, last)
                with lock:
                    k = len(failures) + 1
                    name = os.path.join(out, f"fail_{k:03d}.replay")
                    failures.append((kind, name))
                with open(name, "w") as f:
                    f.write(f"# {kind}; run with: {os.path.basename(game)} --headless "
                            f"--game-dir GAME --replay {os.path.basename(name)}"
                            + (f" --warp {warp}" if warp else "") + "\n")
                    f.write("\n".join(small) + "\n")

    threads = [threading.Thread(target=worker, args=(n,)) for n in range(args.jobs)]
    started = time.time()
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    kinds = {}
    for kind, _ in failures:
        kinds[kind] = kinds.get(kind, 0) + 1
    print(f"soak: seed {seed}, {totals['runs']} runs, "
          f"{totals['virtual_ms'] / 3600000:.2f} virtual hours in "
          f"{(time.time() - started) / 60:.1f} min with {args.jobs} jobs")
    print(f"soak: hangs {kinds.get('hang', 0)}, sanitizer reports {kinds.get('sanitizer', 0)}, "
          f"exit-report boxes {kinds.get('exit-report', 0)}, other failures "
          f"{sum(v for k, v in kinds.items() if k not in ('hang', 'sanitizer', 'exit-report'))}"
          f"; other message boxes: {sum(other_boxes.values())}")
    for text, n in sorted(other_boxes.items(), key=lambda kv: -kv[1])[:5]:
        print(f"soak:   {n} x {text}")
    for kind, name in failures:
        print(f"soak: {kind}: {name}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
