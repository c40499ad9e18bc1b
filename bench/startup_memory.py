#!/usr/bin/env python3
r"""Start-up time, memory and loaded libraries of the game, run headless as a player would.

    bench/startup_memory.py [--game build/bin/game]... [--game-dir build/game] [--runs 31]
                            [--gamedata build/bin/gamedata]
                            [--only startup,prologue,movie,movie-title]

With --game given more than once (a build before and after a change) the start-up runs of
the programs take turns, so that a change in the machine's load hits them alike. Every run
uses a private linked copy of the game folder (as tests/e2e/lib/copy_game.sh makes
it) with an empty save folder.

- startup: `0 capture first.png`, `0 end`, run --runs times: the median and the lowest wall
  time from exec to exit, and the median CPU time (user + system, from wait4), which a
  machine loaded by other work disturbs less than the wall time. Then once more with
  LD_DEBUG=files: the number of shared libraries loaded by the first present.
- prologue: `--warp PR_01`, a click a second for 240 s (the replay of docs/performance.md).
- movie: a scene with the picture movie MV08 over a night background and no music
  (MOVIE_SCENE, put in the copy as MACRO\big5\VA1_02.CPP with `gamedata big5`),
  `--warp VA1_02`, a click at 6 s (the movie stops, the second message), end at 8 s.
- movie-title: the same with a second click at 9 s (the scene ends and the title starts
  with its music) and the end at 12 s.
  For the last three: peak VmHWM and RssAnon (RSS without file mappings: the private memory) sampled
  from /proc/PID/status every 50 ms, and the most shared libraries /proc/PID/maps listed.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SO = re.compile(r"\.so(\.\d+)*$")
MOVIE_SCENE = """BG_DSP,BG_C02N
FADE_IN,20
MOV_STA,MV08
MES,'窗外的雪一直下著。%K%P'
MOV_STP
MES,'雪停了。%K%P'
"""


def copy_game(src, dst):
    os.makedirs(dst)
    for name in os.listdir(src):
        if name != "save":
            subprocess.run(["cp", "-al", os.path.join(src, name), dst], check=True)
    for rel in ("log.txt", "window.ini", "interface/char/ka/ka09cs.mp3"):
        path = os.path.join(dst, rel)
        if os.path.exists(path):
            os.remove(path)
    os.makedirs(os.path.join(dst, "save"))


def fresh_game(args, work, tag):
    folder = os.path.join(work, tag)
    if os.path.exists(folder):
        shutil.rmtree(folder)
    copy_game(args.game_dir, folder)
    return folder


def mapped_libraries(pid):
    paths = set()
    try:
        with open(f"/proc/{pid}/maps") as f:
            for line in f:
                parts = line.split(None, 5)
                if len(parts) == 6 and SO.search(parts[5].strip()):
                    paths.add(parts[5].strip())
    except OSError:
        return None
    return len(paths)


def status_kb(pid):
    out = {}
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                key, _, value = line.partition(":")
                if key in ("VmHWM", "RssAnon"):
                    out[key] = int(value.split()[0])
    except OSError:
        pass
    return out


def put_scene(args, game_dir, name, text):
    """Writes a scene script (UTF-8 text) into the game folder as the game reads it."""
    source = os.path.join(game_dir, name + ".txt")
    with open(source, "w", encoding="utf-8") as f:
        f.write(text)
    os.makedirs(os.path.join(game_dir, "MACRO", "big5"), exist_ok=True)
    subprocess.run([args.gamedata, "big5", source,
                    os.path.join(game_dir, "MACRO", "big5", name + ".CPP")],
                   check=True, stdout=subprocess.DEVNULL)
    os.remove(source)


def run_game(args, game, work, tag, replay, extra, sample=False, env=None, max_ms=60000,
             scene=None):
    """One headless run: (wall seconds, user+sys seconds, exit status, samples, stderr)."""
    game_dir = fresh_game(args, work, tag)
    if scene:
        put_scene(args, game_dir, *scene)
    replay_path = os.path.join(work, tag + ".replay")
    with open(replay_path, "w") as f:
        f.write(replay)
    cmd = [game, "--headless", "--game-dir", game_dir, "--replay", replay_path,
           "--capture-dir", work, "--max-ms", str(max_ms)] + extra
    err_path = os.path.join(work, tag + ".stderr")
    samples = []
    with open(err_path, "w") as err:
        t0 = time.perf_counter()
        proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=err, env=env)
        while True:
            pid, status, usage = os.wait4(proc.pid, os.WNOHANG if sample else 0)
            if pid:
                break
            s = status_kb(proc.pid)
            libs = mapped_libraries(proc.pid)
            if s and libs is not None:
                s["libs"] = libs
                samples.append(s)
            time.sleep(0.05)
        wall = time.perf_counter() - t0
    proc.returncode = os.waitstatus_to_exitcode(status)
    with open(err_path) as f:
        stderr = f.read()
    return wall, usage.ru_utime + usage.ru_stime, proc.returncode, samples, stderr


def startup(args, work):
    replay = "0 capture first.png\n0 end\n"
    walls = {g: [] for g in args.game}
    cpus = {g: [] for g in args.game}
    for i in range(args.runs):
        for game in args.game:
            wall, cpu, code, _, stderr = run_game(args, game, work, "startup", replay, [])
            if code != 0:
                sys.exit(f"startup: {game}: exit status {code}\n{stderr}")
            walls[game].append(wall * 1000)
            cpus[game].append(cpu * 1000)
    env = dict(os.environ, LD_DEBUG="files")
    for game in args.game:
        _, _, code, _, stderr = run_game(args, game, work, "startup", replay, [], env=env)
        loaded = set(re.findall(r"file=(\S+) \[\d+\];\s+(?:needed|dynamically loaded) by",
                                stderr))
        print(f"{game}: start-up to the first present: median "
              f"{statistics.median(walls[game]):.1f} ms wall (lowest {min(walls[game]):.1f}), "
              f"median {statistics.median(cpus[game]):.1f} ms user+sys, {args.runs} runs; "
              f"{len(loaded)} shared libraries loaded by then (LD_DEBUG=files)")


def memory(args, work, tag, title, replay, extra, max_ms, scene=None):
    for game in args.game:
        memory_run(args, game, work, tag, title, replay, extra, max_ms, scene)


def memory_run(args, game, work, tag, title, replay, extra, max_ms, scene):
    wall, cpu, code, samples, stderr = run_game(args, game, work, tag, replay, extra,
                                                sample=True, max_ms=max_ms, scene=scene)
    if code != 0 or not samples:
        sys.exit(f"{tag}: {game}: exit status {code}, {len(samples)} samples\n{stderr}")
    hwm = max(s.get("VmHWM", 0) for s in samples) / 1024
    anon = max(s.get("RssAnon", 0) for s in samples) / 1024
    libs = [s["libs"] for s in samples]
    print(f"{game}: {title}: VmHWM {hwm:.1f} MiB, RssAnon at most {anon:.1f} MiB, at most {max(libs)} "
          f"shared libraries mapped; {wall:.1f} s wall, {cpu:.1f} s user+sys")


def main():
    p = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    p.add_argument("--game", action="append")
    p.add_argument("--game-dir", default="build/game")
    p.add_argument("--runs", type=int, default=31)
    p.add_argument("--gamedata", default="build/bin/gamedata")
    p.add_argument("--only", default="startup,prologue,movie,movie-title")
    args = p.parse_args()
    if not os.path.isdir(os.path.join(args.game_dir, "MACRO")):
        print(f"startup_memory: {args.game_dir} is not built (make game-data), skipped")
        return
    args.game = [os.path.abspath(g) for g in args.game or ["build/bin/game"]]
    for game in args.game:
        if not os.access(game, os.X_OK):
            print(f"startup_memory: {game} is not built, skipped")
            return
    parts = args.only.split(",")
    with tempfile.TemporaryDirectory(prefix="orv_bench_") as work:
        if "startup" in parts:
            startup(args, work)
        if "prologue" in parts:
            clicks = "".join(f"{t} click 400 300\n" for t in range(1000, 240001, 1000))
            memory(args, work, "prologue", "prologue, a click a second for 240 s",
                   clicks + "241000 end\n", ["--warp", "PR_01"], 400000)
        scene = ("VA1_02", MOVIE_SCENE)
        if "movie" in parts:
            memory(args, work, "movie", "the picture-movie scene to 8 s",
                   "6000 click 400 300\n8000 end\n", ["--warp", "VA1_02"], 30000, scene)
        if "movie-title" in parts:
            memory(args, work, "movie", "the picture-movie scene and the title to 12 s",
                   "6000 click 400 300\n9000 click 400 300\n12000 end\n",
                   ["--warp", "VA1_02"], 30000, scene)


if __name__ == "__main__":
    main()
