#!/bin/bash
# A whole route read as a player reads it, headless: tools/route_replay.py --mode read on a
# new copy of the built game folder (auto mode advancing each line once it is complete, the
# route's row clicked at each choice), a capture every 30 s of virtual time into OUT, the
# trace and the figures (virtual and wall time, lines, choices) in OUT/figures.txt. The
# values the route needs from earlier play are set in the copy's sys.ini first.
# Slow (many minutes); not part of make test.
#
# usage: tools/route_read.sh [FLAG [OUT]]   (default SF_ED_VAMERE_GOOD, build/route_read)
set -euo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
flag=${1:-SF_ED_VAMERE_GOOD}
out=${2:-$src/build/route_read}
build=${ORV_BUILD:-$src/build}
source "$src/tests/e2e/lib/copy_game.sh"
rm -rf "$out"
mkdir -p "$out/captures"
copy_game "$build/game" "$out/game"
"$build/bin/gamedata" routes --json "$build/game" > "$out/routes.json"
# What the route needs from earlier play-throughs (the DORMEK route: the VAMERE good ending).
mapfile -t assumed < <(python3 -c '
import json, sys
e = next(x for x in json.load(open(sys.argv[1]))["endings"] if x["flag"] == sys.argv[2])
for a in e.get("assumes", []):
    if a["value"]:
        print("%s=%d" % (a["name"], a["value"]))' "$out/routes.json" "$flag")
if [ ${#assumed[@]} -gt 0 ]; then
    "$build/bin/gamedata" sys set "$out/game/save/sys.ini" "${assumed[@]}" > /dev/null
fi
python3 "$src/tools/route_replay.py" "$out/routes.json" "$flag" --mode read \
    --captures 30000 read --dump title.json > "$out/replay.txt"
t0=$(date +%s.%N)
status=0
"$build/bin/game" --headless --game-dir "$out/game" --replay "$out/replay.txt" \
    --capture-dir "$out/captures" --trace "$out/trace.txt" --max-ms 30000000 \
    > "$out/stdout.txt" 2> "$out/stderr.txt" || status=$?
t1=$(date +%s.%N)
{
    echo "ending: $flag, exit status $status"
    awk -v w="$(awk "BEGIN { print $t1 - $t0 }")" '
        $2 == "screen" && $3 == "play" && $4 == "start" { start = $1 }
        $2 == "screen" && $3 == "play" && $4 == "end" { stop = $1 }
        $2 == "line" && $5 ~ /^MES,/ { mes++ }
        $2 == "box" { boxes++ }
        END { printf "play screen: %.1f s of virtual time (%.1f min); %d MES lines; %d boxes; %.1f s wall\n",
                     (stop - start) / 1000, (stop - start) / 60000, mes, boxes, w }' "$out/trace.txt"
    grep -c '' "$out/replay.txt" | sed 's/^/replay lines: /'
    ls "$out/captures" | grep -c '^read_' | sed 's/^/captures: /'
    "$build/bin/gamedata" sys dump "$out/game/save/sys.ini" | grep -F "\"$flag\"" |
        sed 's/^ */sys.ini: /'
} | tee "$out/figures.txt"
rm -rf "$out/game"
