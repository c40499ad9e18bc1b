#!/bin/bash
# gamedata routes on a small folder: a choice, a choice row that a flag keeps, an IF_ jump,
# an EXT_GOTO, an ending that needs what an earlier play left, and an ending whose flag a
# script sets behind a condition that never holds. The shortest choices of each ending,
# the reason for the unreachable one, and the exit status that fails a build.
set -euo pipefail
: "${ORV_GAMEDATA:?ORV_GAMEDATA is not set}"
: "${ORV_FIXTURES:?ORV_FIXTURES is not set}"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "gamedata_routes: $*" >&2; exit 1; }
dir="$ORV_FIXTURES/routes"

status=0
"$ORV_GAMEDATA" routes "$dir" > "$tmp/out.txt" 2>&1 || status=$?
[ "$status" = 1 ] || fail "exit status $status with an unreachable ending, not 1"
grep -q "SF_ED_VAMERE_EZA_1 .*UNREACHABLE" "$tmp/out.txt" || fail "no UNREACHABLE line: $(cat "$tmp/out.txt")"
grep -q "SF_ED_VAMERE_MIRDAN .*not written yet" "$tmp/out.txt" || fail "no 'not written yet' line"
grep -q "PR_02:3 row 1 of 2 \"OpenTheDoor\" -> PR02_DOOR" "$tmp/out.txt" || fail "no choice line"
grep -q "^gamedata routes: 2 endings reachable, 1 unreachable, 30 not written yet" "$tmp/out.txt" ||
    fail "summary: $(tail -1 "$tmp/out.txt")"

status=0
"$ORV_GAMEDATA" routes --json "$dir" > "$tmp/out.json" || status=$?
[ "$status" = 1 ] || fail "--json: exit status $status"
python3 - "$tmp/out.json" <<'PY' || fail "the JSON report is wrong"
import json, sys
d = json.load(open(sys.argv[1]))
e = {x["flag"]: x for x in d["endings"]}
def choices(flag):
    return [(c["script"], c["line"], c["text"], c["label"], c["row"], c["rows"], c["index"])
            for c in e[flag]["choices"]]
problems = []
# The door row is shown only after going right: the shortest way takes the second row of
# PR_01, then the first of two rows in PR_02.
good = choices("SF_ED_VAMERE_GOOD")
if good != [("PR_01", 7, "GoRight", "PR01_RIGHT", 1, 2, 1), ("PR_02", 3, "OpenTheDoor", "PR02_DOOR", 0, 2, 0)]:
    problems.append(f"good ending: {good}")
if e["SF_ED_VAMERE_GOOD"]["set_at"] != {"script": "PR_02", "line": 9}:
    problems.append(f"good ending set at {e['SF_ED_VAMERE_GOOD']['set_at']}")
if any(a["value"] != 0 for a in e["SF_ED_VAMERE_GOOD"]["assumes"]):
    problems.append("the good ending should need nothing of earlier play")
# Reached at once, but only when an earlier play has seen the good ending.
again = e["SF_ED_VAMERE_TOUSHI_1"]
if again["status"] != "reachable" or again["choices"] or \
        [(a["name"], a["value"]) for a in again["assumes"]] != [("SF_ED_VAMERE_GOOD", 1)]:
    problems.append(f"ending after a good one: {again}")
# LR_EZA is 10 or 7 at the IF_SMALL below 5: never taken, and the reason says so.
lost = e["SF_ED_VAMERE_EZA_1"]
if lost["status"] != "unreachable" or lost["set_at"] != [{"script": "PR_02", "line": 15}]:
    problems.append(f"lost ending: {lost}")
elif not any("PR_02:12 IF_SMALL LR_EZA,5,PR02_LOST: never holds (LR_EZA is 7 to 10 there)" in r
             for r in lost["reasons"]):
    problems.append(f"lost ending reasons: {lost['reasons']}")
if e["SF_ED_DORMEK_GOOD"]["status"] != "not written yet":
    problems.append("an ending no script sets is 'not written yet'")
if d["bound_hit"]:
    problems.append("the bound was hit")
print("\n".join(problems))
sys.exit(1 if problems else 0)
PY

# A folder without the first script of a new game is refused with a message.
mkdir -p "$tmp/empty/MACRO/big5"
status=0
"$ORV_GAMEDATA" routes "$tmp/empty" > /dev/null 2> "$tmp/err.txt" || status=$?
[ "$status" = 1 ] && grep -q "PR_01" "$tmp/err.txt" || fail "an empty folder: status $status, $(cat "$tmp/err.txt")"
echo "gamedata_routes: ok"
