#!/usr/bin/env bash
# The gamepad alone plays the game: on the title, A (the click at the pointer, which a
# pad's first press brings onto the picture) leaves press start, the D-pad moves the menu's
# cursor, Start asks to leave and Back (Return) chooses New Game; in the prologue A advances
# the messages, the left stick takes the pointer off the choice box, the D-pad picks the
# second answer and A takes it; Start then acts exactly as Escape does.
source "$(dirname "${BASH_SOURCE[0]}")/lib/copy_game.sh"
set -u
fail() { echo "pad_replay: $*" >&2; exit 1; }
: "${ORV_GAME:?ORV_GAME is not set}"
: "${ORV_BUILD:?ORV_BUILD is not set}"
game="$ORV_BUILD/game"
[ -d "$game/MACRO" ] || { echo "pad_replay: $game not built (make game-data), skipped"; exit 77; }
command -v compare > /dev/null || fail "ImageMagick's compare is missing"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
copy_game "$game" "$tmp/game"
mkdir -p "$tmp/out"

run() { # NAME [ARGS...]: a run of replay NAME.txt into out/NAME
    local name=$1
    shift
    rm -rf "$tmp/game/save"
    mkdir -p "$tmp/out/$name"
    local status=0
    "$ORV_GAME" --headless --game-dir "$tmp/game" --replay "$tmp/$name.txt" \
        --capture-dir "$tmp/out/$name" --trace "$tmp/out/$name.trace" --max-ms 90000 "$@" \
        > /dev/null 2> "$tmp/out/$name.err" || status=$?
    [ "$status" = 0 ] || fail "$name: exit status $status: $(tail -3 "$tmp/out/$name.err")"
}
field() { # DUMP KEY
    python3 -c 'import json,sys; d=json.load(open(sys.argv[1])); k=sys.argv[2]; print(d["flags"][k[6:]] if k.startswith("flags.") else d[k])' "$1" "$2"
}
differ() { # A.png B.png X Y W H: the area differs between the two captures
    local ae
    ae=$(compare -metric AE <(convert "$1" -crop "$5x$6+$3+$4" +repage png:-) \
         <(convert "$2" -crop "$5x$6+$3+$4" +repage png:-) null: 2>&1)
    [ "${ae%% *}" != 0 ]
}

# The title. A held at the start skips the start screen (its Space).
cat > "$tmp/title.txt" <<'R'
0 pad A down
500 pad A up
2500 pad A down
2600 pad A up
3800 capture main.png
3800 dump main.json
4000 pad DPAD_DOWN down
4100 pad DPAD_DOWN up
4300 capture down.png
4390 answer no
4400 pad START down
4500 pad START up
5000 pad DPAD_UP down
5100 pad DPAD_UP up
5300 pad BACK down
5400 pad BACK up
8000 dump play.json
8500 end
R
run title
[ "$(field "$tmp/out/title/main.json" screen)" = title ] || fail "A did not leave press start"
[ "$(field "$tmp/out/title/main.json" selector)" = 1 ] || fail "not the title's main menu"
# The highlight moved from the first button to the second.
differ "$tmp/out/title/main.png" "$tmp/out/title/down.png" 250 350 300 40 ||
    fail "the D-pad did not move the menu's cursor"
grep -q ' box .* -> no$' "$tmp/out/title.trace" || fail "Start on the title asked nothing"
[ "$(field "$tmp/out/title/play.json" screen)" = play ] || fail "Back did not start a new game"

# The prologue up to its first choice and past it.
{
    echo "1000 pad A down"
    echo "1080 pad A up"
    # The pointer to the top of the picture, off the choice box's rows.
    echo "1200 pad-axis LEFTY -32767"
    echo "1600 pad-axis LEFTY 0"
    for ((t = 2000; t <= 62000; t += 700)); do echo "$t pad A down"; echo "$((t + 80)) pad A up"; done
    echo "62600 pad DPAD_DOWN down"
    echo "62680 pad DPAD_DOWN up"
    echo "63100 pad DPAD_DOWN down"
    echo "63180 pad DPAD_DOWN up"
    echo "64000 pad A down"
    echo "64080 pad A up"
    echo "65000 dump chosen.json"
    echo "65400 capture before_menu.png"
    echo "65500 MENU"
    echo "67000 capture after_menu.png"
    echo "67000 dump after_menu.json"
    echo "67500 end"
} | sort -n -s > "$tmp/story.in"
sed 's/MENU$/pad START down/' "$tmp/story.in" | sed '/pad START down$/a 65580 pad START up' > "$tmp/story.txt"
sed 's/MENU$/tap ESCAPE/' "$tmp/story.in" > "$tmp/story_keys.txt"
run story --warp PR_01
grep -q ' line MACRO\\big5\\PR_01.CPP 57 SELECT,' "$tmp/out/story.trace" ||
    fail "A did not advance the messages to the choice"
[ "$(field "$tmp/out/story/chosen.json" flags.LR_SEL)" = 1 ] ||
    fail "the second answer was not taken (LR_SEL $(field "$tmp/out/story/chosen.json" flags.LR_SEL))"
grep -q ' line MACRO\\big5\\PR_01.CPP 64 CASE,1,' "$tmp/out/story.trace" || fail "no branch to the second answer"
# A press of A reads on once, as a click does: clicks at the same times run the same lines
# at the same moments (within a poll or two) up to the choice; a second advance per press
# would run ahead by whole presses.
grep -v 'pad A up\|pad-axis\|MENU' "$tmp/story.in" | sed 's/pad A down$/click 400 40/' > "$tmp/story_clicks.txt"
run story_clicks --warp PR_01
python3 - "$tmp/out/story.trace" "$tmp/out/story_clicks.trace" <<'P' || fail "A and clicks read the prologue differently"
import sys
def lines(path):
    out = []
    for l in open(path, encoding="utf-8"):
        t, kind, rest = l.rstrip("\n").split(" ", 2)
        if kind == "line":
            out.append((int(t), rest))
            if " SELECT," in rest:
                break
    return out
a, b = lines(sys.argv[1]), lines(sys.argv[2])
assert [x[1] for x in a] == [x[1] for x in b], "different lines"
worst = max(abs(x[0] - y[0]) for x, y in zip(a, b))
assert worst < 200, "lines %d ms apart" % worst
P
# Start is Escape: the same run with the keyboard's Escape goes exactly the same way.
run story_keys --warp PR_01
diff <(cut -d' ' -f2- "$tmp/out/story.trace") <(cut -d' ' -f2- "$tmp/out/story_keys.trace") > /dev/null ||
    fail "Start and Escape took different courses"
[ "$(compare -metric AE "$tmp/out/story/after_menu.png" "$tmp/out/story_keys/after_menu.png" null: 2>&1)" = 0 ] ||
    fail "Start and Escape left different pictures"
exit 0
