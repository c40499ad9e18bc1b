#!/bin/bash
# The sample game's first scenes, played by clicks on the built game folder: a new game runs
# the prologue into VAMERE's first chapter; there, staying at the window goes on into the
# next chapter, and going out into the snow is the bad ending "白色的睡眠" with its
# bookkeeping and credits. A second-night ending runs its bookkeeping once, and DORMEK's
# first chapter plays on into the second.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/copy_game.sh"
: "${ORV_BUILD:?the build folder}"
runner="$ORV_BUILD/bin/tests/play_runner"
game="$ORV_BUILD/game"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
fail() { echo "art_scenes: $*" >&2; exit 1; }

[ -x "$runner" ] || fail "the play runner was not built ($runner)"
[ -d "$game/MACRO" ] || { echo "art_scenes: $game not built (make game-data), skipped"; exit 77; }

# Clicks every 250 ms at one point: outside a choice they advance the text, at a choice they
# take the row under the point (rows start at y 200, 37 pixels apart).
clicks() {  # Y COUNT
    local t=2000 i
    for ((i = 0; i < $2; i++)); do
        echo "$t click 400 $1"
        t=$((t + 250))
    done
}

play() {  # NAME WARP Y [MAX-MS]: with MAX-MS the story goes on past the clicks and is cut there
    rm -rf "$tmp/$1" && mkdir -p "$tmp/$1"
    copy_game "$game" "$tmp/$1/game"
    # A fresh player: no system data, no saves (the folder also holds other build output).
    rm -f "$tmp/$1/game/save/sys.ini" "$tmp/$1/game/save/"*.sav "$tmp/$1/game/save/"*.qsv
    clicks "$3" 1200 > "$tmp/$1/replay.txt"
    local status=0
    "$runner" --game-dir "$tmp/$1/game" --replay "$tmp/$1/replay.txt" --trace "$tmp/$1/trace.txt" \
        --max-ms "${4:-600000}" --warp "$2" > "$tmp/$1/out.txt" 2>&1 || status=$?
    if [ -n "${4:-}" ]; then
        [ "$status" = 3 ] || fail "$1: the run ended with status $status: $(tail -3 "$tmp/$1/out.txt")"
        return
    fi
    [ "$status" = 0 ] || fail "$1: the run ended with status $status: $(tail -3 "$tmp/$1/out.txt")"
    grep -q "screen play end" "$tmp/$1/trace.txt" || fail "$1: the story did not end"
}

ran() {  # NAME SCRIPT LINE-TEXT: the trace shows that line of that script executed
    # (no grep -q at the end of the pipe: leaving early would break the pipe under pipefail)
    grep -F " line MACRO\\big5\\$2.CPP " "$tmp/$1/trace.txt" | grep -F "$3" > /dev/null ||
        fail "$1: $2 did not run $3"
}

# Row 1 everywhere: the heat packs in PR_01, then out into the snow in VA1_01.
play bad PR_01 255
for s in PR_01 PR_02 PR_03; do ran bad $s "EXT_GOTO"; done
ran bad PR_01 "暖暖包全部"
ran bad VA1_01 "BGM_STA,BGM30"
ran bad VA1_01 "RSET,SF_ED_VAMERE_TOUSHI_1,1"
ran bad VA1_01 "RSET,LF_BAD_VAMERE_TOUSI_VAMERE,1"
# The ending start, the credits, the ending end, in this order.
order=$(grep -E " request (0|26)\b| line data\\\\End_txt.txt " "$tmp/bad/trace.txt" |
    awk '{print ($2 == "request") ? "R" $3 : "C"}' | uniq | tr -d '\n')
[ "$order" = "R0CR26" ] || fail "bad: ending start, credits and ending end ran as '$order'"
if grep -F " line MACRO\\big5\\VA1_01.CPP " "$tmp/bad/trace.txt" | grep -F "幫我把素描本拿過來" > /dev/null; then
    fail "bad: the other row's scene ran"
fi

# Row 0 everywhere: the sketchbook, then the first sketch at the window, and on into the
# house tour of the next chapter.
play good PR_01 218 240000
ran good PR_01 "RADD,LR_VAMERE_ILLUST,1"
ran good VA1_01 "RADD,LR_VAMERE_ILLUST,1"
ran good VA1_01 "EXT_GOTO,VA1_02"
ran good VA1_02 "TITLE_SET,TITLE_VA1_02"
if grep -qE " request (0|26)\b" "$tmp/good/trace.txt"; then fail "good: an ending ran"; fi

# The second night alone at the tower with too little trust: EZA is gone, one ending start,
# the credits and one ending end (the ending keeps EZA's trust across the ending start).
play alone VA2_08 255
ran alone VA2_08 "EXT_GOTO,VA2_09B"
ran alone VA2_09B "RSET,SF_ED_VAMERE_EZA_1,1"
ran alone VA2_09B "RSET,LF_BAD_VAMERE_EZA_1,1"
order=$(grep -E " request (0|26)\b| line data\\\\End_txt.txt " "$tmp/alone/trace.txt" |
    awk '{print ($2 == "request") ? "R" $3 : "C"}' | uniq | tr -d '\n')
[ "$order" = "R0CR26" ] || fail "alone: ending start, credits and ending end ran as '$order'"

# DORMEK's first chapter: the one-time notice, then on to the second chapter.
play dormek DO1_01 218 240000
ran dormek DO1_01 "RSET,SF_DORMEK_SYSMES,1"
ran dormek DO1_01 "BG_DSP,BG_B04A1"
ran dormek DO1_01 "EXT_GOTO,DO1_02"
ran dormek DO1_02 "TITLE_SET,TITLE_DO1_02"
echo "art_scenes: ok"
