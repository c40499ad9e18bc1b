#!/usr/bin/env bash
# The story author's warp: `game --warp PR_01` on the built game folder, a click once a
# second (at the second row of a choice, which every choice of the prologue has), reads the
# prologue to its end. Every message line of the three prologue scripts
# is shown (those of a choice branch: the taken branch's), each script goes on into the
# next, and the prologue ends by entering the first chapter. Captures along the way show
# the message window over the scene.
set -u
source "$(dirname "${BASH_SOURCE[0]}")/lib/copy_game.sh"
fail() { echo "story_prologue: $*" >&2; exit 1; }
: "${ORV_GAME:?ORV_GAME is not set}"
: "${ORV_BUILD:?ORV_BUILD is not set}"
: "${ORV_SOURCE:?ORV_SOURCE is not set}"
game="$ORV_BUILD/game"
[ -d "$game/MACRO" ] || { echo "story_prologue: $game not built (make game-data), skipped"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
copy_game "$game" "$tmp/game"
rm -rf "$tmp/game/save"
mkdir -p "$tmp/out"

{
    for ((t = 1000; t <= 240000; t += 1000)); do echo "$t click 400 255"; done
    echo "20000 capture early.png"
    echo "60000 capture middle.png"
    echo "241000 end"
} | sort -n > "$tmp/replay.txt"

status=0
"$ORV_GAME" --headless --game-dir "$tmp/game" --warp PR_01 --replay "$tmp/replay.txt" \
    --capture-dir "$tmp/out" --trace "$tmp/trace.txt" --max-ms 300000 \
    > /dev/null 2> "$tmp/stderr.txt" || status=$?
[ "$status" = 0 ] || fail "the run ended with status $status: $(tail -3 "$tmp/stderr.txt")"
grep -q ' screen play start' "$tmp/trace.txt" || fail "the play screen did not start"

python3 - "$ORV_SOURCE/content/scripts" "$tmp/trace.txt" <<'P' || fail "the prologue was not read to its end"
import re, sys
src, trace_path = sys.argv[1], sys.argv[2]
executed = {}
for line in open(trace_path, encoding="utf-8"):
    m = re.match(r"\d+ line MACRO\\big5\\(\w+)\.CPP (\d+) ", line)
    if m:
        executed.setdefault(m.group(1), set()).add(int(m.group(2)))

def expected_messages(name):
    """MES lines up to the script's first EXT_GOTO, leaving out the choice branches (from
    the first label a CASE names to the label the branches join at): of those, the taken
    branch's lines are checked separately."""
    lines = open(f"{src}/{name}.txt", encoding="utf-8").read().splitlines()
    words = [l.split(",")[0].strip() for l in lines]
    end = next(i for i, w in enumerate(words) if w == "EXT_GOTO")
    branch_labels = {l.split(",")[2].strip() for l, w in zip(lines, words) if w == "CASE"}
    regions = []
    starts = [i for i, w in enumerate(words) if w.rstrip(":") in branch_labels and w.endswith(":")]
    if starts:
        joins = {l.split(",")[1].strip() for l, w in zip(lines[starts[0]:end], words[starts[0]:end])
                 if w == "GOTO"}
        join = next((i for i, w in enumerate(words) if w.endswith(":") and w[:-1] in joins), end)
        regions.append((starts[0], join))
    inside = lambda i: any(a <= i < b for a, b in regions)
    plain = [i + 1 for i in range(end) if words[i] == "MES" and not inside(i)]
    branch = [i + 1 for i in range(end) if words[i] == "MES" and inside(i)]
    return plain, branch, end + 1

bad = []
for name in ("PR_01", "PR_02", "PR_03"):
    plain, branch, ext_goto = expected_messages(name)
    got = executed.get(name, set())
    missing = [n for n in plain if n not in got]
    if missing:
        bad.append(f"{name}: message lines {missing} were not shown")
    if branch and not any(n in got for n in branch):
        bad.append(f"{name}: no message of any choice branch was shown")
    if ext_goto not in got:
        bad.append(f"{name}: its EXT_GOTO (line {ext_goto}) did not run")
if not executed.get("VA1_01"):
    bad.append("the prologue did not go on into VA1_01")
for b in bad:
    print("story_prologue:", b, file=sys.stderr)
sys.exit(1 if bad else 0)
P

# The message window (its lower band) holds text over the scene: the band is not flat.
for f in early middle; do
    [ -s "$tmp/out/$f.png" ] || fail "no capture $f.png"
    spread=$(convert "$tmp/out/$f.png" -crop 760x130+20+450 +repage -colorspace gray \
        -format '%[fx:int(1000*standard_deviation)]' info:) || fail "cannot read $f.png"
    [ "$spread" -gt 30 ] || fail "$f.png shows no message window text (spread $spread)"
done
if [ -n "${ORV_KEEP_CAPTURES:-}" ]; then cp "$tmp/out/"*.png "$ORV_KEEP_CAPTURES/"; fi
echo "story_prologue: ok"
