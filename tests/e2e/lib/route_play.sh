# Sourced by the route e2e scripts: plays the route of an ending, as `gamedata routes --json`
# gives it, with the replay tools/route_replay.py writes (Control held over the text, the
# pointer on each route row, a click), on a copy of the built game folder, and checks what
# the play left: the ending's flag in save/sys.ini, each route choice taken (the first line
# after the chosen CASE label ran, by the trace), and the title again at the end.
#
# Needs: ORV_GAME, ORV_GAMEDATA, ORV_BUILD, $tmp (a scratch folder), fail().
source "$(dirname "${BASH_SOURCE[0]}")/copy_game.sh"
route_src="$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)"

# The routes of every ending, once per script.
routes_json() {
    "$ORV_GAMEDATA" routes --json "$ORV_BUILD/game" > "$tmp/routes.json" ||
        fail "gamedata routes failed (an ending unreachable?)"
}

# route_folder NAME SETTING...: a copy of the game folder whose new sys.ini has skipping of
# unread text on (so that held Control skips it) and the given flags.
route_folder() {
    local dir="$tmp/$1"
    shift
    copy_game "$ORV_BUILD/game" "$dir"
    "$ORV_GAMEDATA" sys set "$dir/save/sys.ini" option:skip_unread=1 "$@" > /dev/null ||
        fail "gamedata sys set failed"
}

# route_play FOLDER FLAG [FLAG...]: plays the route of the first FLAG on the folder; every
# FLAG must be set afterwards. Prints the figures of the run.
route_play() {
    local dir="$tmp/$1" flag=$2 name=${2#SF_ED_}
    mkdir -p "$tmp/out"
    python3 "$route_src/tools/route_replay.py" "$tmp/routes.json" "$flag" --dump "$name.json" \
        > "$tmp/$name.txt" || fail "route_replay.py failed for $flag"
    local t0 t1 status=0
    t0=$(date +%s.%N)
    "$ORV_GAME" --headless --game-dir "$dir" --replay "$tmp/$name.txt" --capture-dir "$tmp/out" \
        --trace "$tmp/$name.trace" --max-ms 1200000 > /dev/null 2> "$tmp/$name.err" || status=$?
    t1=$(date +%s.%N)
    [ "$status" = 0 ] || fail "$flag: the run ended with status $status: $(tail -3 "$tmp/$name.err")"
    "$ORV_GAMEDATA" sys dump "$dir/save/sys.ini" > "$tmp/$name.sys.json" || fail "sys dump failed"
    python3 - "$tmp/routes.json" "$tmp/$name.trace" "$route_src/content/scripts" \
        "$tmp/$name.sys.json" "$tmp/out/$name.json" "$(awk "BEGIN { print $t1 - $t0 }")" "${@:2}" <<'P' ||
import json, sys
routes, trace, scripts, sysini, dump, wall = sys.argv[1:7]
flags = sys.argv[7:]
route = next(e for e in json.load(open(routes, encoding="utf-8"))["endings"] if e["flag"] == flags[0])
ran, last = set(), 0
for l in open(trace, encoding="utf-8", errors="replace").read().splitlines():
    p = l.split(" ", 4)
    last = int(p[0])
    if len(p) >= 4 and p[1] == "line":
        ran.add((p[2], int(p[3]), p[4] if len(p) > 4 else ""))
bad = []
for c in route["choices"]:
    src = open("%s/%s.txt" % (scripts, c["script"]), encoding="utf-8").read().split("\n")
    at = next((i for i in range(c["line"], len(src)) if src[i].strip() == c["label"] + ":"), None)
    if at is None:
        bad.append("%s has no label %s" % (c["script"], c["label"]))
        continue
    key = ("MACRO\\big5\\%s.CPP" % c["script"], at + 2, src[at + 1].rstrip("\r"))
    if key not in ran:
        bad.append("%s line %d after %s (row %d) did not run" % (c["script"], at + 2, c["label"],
                                                                c["row"] + 1))
values = json.load(open(sysini, encoding="utf-8"))["flags"]
bad += ["%s is not set in sys.ini" % f for f in flags if values.get(f) != 1]
if json.load(open(dump, encoding="utf-8"))["screen"] != "title":
    bad.append("the run did not end at the title")
for b in bad:
    print("route_play: %s: %s" % (flags[0], b), file=sys.stderr)
print("route_play: %s: %d choices, %.1f s virtual, %.1f s wall" % (
    flags[0], len(route["choices"]), last / 1000.0, float(wall)))
sys.exit(1 if bad else 0)
P
        fail "$flag: the play did not go as the route says"
}
