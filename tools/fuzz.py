#!/usr/bin/env python3
"""Runs every fuzz target of a libFuzzer build, several at a time, each for a fixed time on
its corpus (tests/fuzz/corpus/NAME, which grows with what the run finds new), and prints a
table of the executions and executions per second of each. A target that finds a crash,
a leak or a timeout fails the run: its input is kept under BUILD/crashes/ and the command
that reproduces it is printed.

    tools/fuzz.py --build build-fuzz --seconds 30 --jobs 4
"""
import argparse
import concurrent.futures
import glob
import os
import re
import subprocess
import sys
import time

# Longest input per target, where a smaller one reaches the same code far faster (libFuzzer
# otherwise grows inputs to 4096 bytes, or to the largest seed). The movie seeds hold 4 KiB
# at most: a movie is decoded whole (the sound runs 400 ms ahead), so its size is its cost.
MAX_LEN = {
    "fuzz_media": 4096,
    "fuzz_replay": 2048,
    "fuzz_script_file": 2048,
    "fuzz_end_text": 2560,  # the shipped credits, the largest seed, are 2190 bytes
    "fuzz_message": 512,
    "fuzz_picture": 2048,
    "fuzz_picture_set": 2048,
    "fuzz_cache": 512,
    "fuzz_font": 512,
}
# AddressSanitizer keeps no allocation stacks while fuzzing: recording one for every block
# (and looking it up in a table that grows through the run) costs the media target, which
# allocates much inside FFmpeg, a fifth of its rate over ten minutes. A finding's report
# still has the stack of the fault; run the printed command again without this option for
# where the block was allocated and freed.
ASAN_FUZZ_OPTIONS = "malloc_context_size=0"
STAT = re.compile(r"^stat::(\w+):\s*(\d+)", re.M)
ARTIFACT = re.compile(r"Test unit written to (\S+)")


def run_target(binary, corpus_root, crash_root, seconds):
    name = os.path.basename(binary)
    corpus = os.path.join(corpus_root, name)
    os.makedirs(corpus, exist_ok=True)
    os.makedirs(crash_root, exist_ok=True)
    # -reload=0: no other process adds to a target's corpus while it runs, so libFuzzer
    # need not list the folder again every second.
    cmd = [binary, f"-max_total_time={seconds}", "-print_final_stats=1", "-reload=0",
           f"-artifact_prefix={os.path.join(crash_root, name)}-", corpus]
    if name in MAX_LEN:
        cmd.insert(1, f"-max_len={MAX_LEN[name]}")
    log_path = os.path.join(crash_root, name + ".log")
    started = time.time()
    with open(log_path, "w") as log:
        env = dict(os.environ)
        # The caller's own options come last, so that they win.
        env["ASAN_OPTIONS"] = ":".join(o for o in (ASAN_FUZZ_OPTIONS, env.get("ASAN_OPTIONS")) if o)
        status = subprocess.call(cmd, stdout=log, stderr=subprocess.STDOUT,
                                 stdin=subprocess.DEVNULL, env=env)
    wall = time.time() - started
    with open(log_path, errors="replace") as f:
        text = f.read()
    stats = {k: int(v) for k, v in STAT.findall(text)}
    artifacts = ARTIFACT.findall(text)
    return {"name": name, "status": status, "wall": wall, "log": log_path,
            "units": stats.get("number_of_executed_units"),
            "rate": stats.get("average_exec_per_sec"),
            "artifacts": artifacts, "binary": binary}


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--build", default="build-fuzz")
    ap.add_argument("--seconds", type=int, default=30)
    ap.add_argument("--jobs", type=int, default=max(1, os.cpu_count() or 1))
    ap.add_argument("--corpus", default="tests/fuzz/corpus")
    ap.add_argument("targets", nargs="*", help="names of targets (default: all)")
    args = ap.parse_args()

    binaries = sorted(b for b in glob.glob(os.path.join(args.build, "bin", "fuzz_*"))
                      if os.access(b, os.X_OK))
    if args.targets:
        binaries = [b for b in binaries if os.path.basename(b) in args.targets]
    if not binaries:
        print(f"fuzz: no targets in {args.build}/bin", file=sys.stderr)
        return 2
    crash_root = os.path.join(args.build, "crashes")
    print(f"fuzz: {len(binaries)} targets, {args.seconds} s each, {args.jobs} at a time",
          flush=True)
    results = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = [pool.submit(run_target, b, args.corpus, crash_root, args.seconds)
                   for b in binaries]
        for fut in concurrent.futures.as_completed(futures):
            r = fut.result()
            results.append(r)
            print(f"fuzz: {r['name']} done ({'ok' if r['status'] == 0 else 'FAILED'})",
                  flush=True)

    results.sort(key=lambda r: r["name"])
    width = max(len(r["name"]) for r in results)
    print(f"\n{'target':<{width}}  {'executions':>12}  {'exec/s':>8}  result")
    failed = []
    for r in results:
        units = r["units"] if r["units"] is not None else 0
        # libFuzzer's own average over its run; the wall time when it printed none.
        rate = r["rate"] if r["rate"] is not None else (units / r["wall"] if r["wall"] else 0)
        result = "ok" if r["status"] == 0 else f"FAILED (status {r['status']})"
        if r["status"] != 0:
            failed.append(r)
        print(f"{r['name']:<{width}}  {units:>12}  {rate:>8.0f}  {result}")
    for r in failed:
        print(f"\nfuzz: {r['name']} failed; its output is in {r['log']}")
        for a in r["artifacts"] or ["(no input was written)"]:
            print(f"fuzz:   input {a}")
            print(f"fuzz:   reproduce with: {r['binary']} {a}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
