#!/bin/bash
# Replays written from gamedata routes play, like a hand on a new game folder, to two more
# VAMERE endings and, on folders where the VAMERE good ending was reached before (its flag
# set in sys.ini), to two DORMEK endings: the ending's flag set, every route choice taken.
# The good endings of both routes are route_good_endings.sh.
set -euo pipefail
: "${ORV_GAME:?ORV_GAME is not set}"
: "${ORV_GAMEDATA:?ORV_GAMEDATA is not set}"
: "${ORV_BUILD:?ORV_BUILD is not set}"
fail() { echo "route_endings: $*" >&2; exit 1; }
[ -d "$ORV_BUILD/game/MACRO" ] || { echo "route_endings: game folder not built, skipped"; exit 77; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
source "$(dirname "${BASH_SOURCE[0]}")/lib/route_play.sh"

routes_json
for flag in SF_ED_VAMERE_SUIMINYAKU SF_ED_VAMERE_EZA_1; do
    route_folder "$flag"
    route_play "$flag" "$flag"
done
for flag in SF_ED_DORMEK_BAD_1 SF_ED_DORMEK_BRAXEL; do
    route_folder "$flag" SF_ED_VAMERE_GOOD=1
    route_play "$flag" "$flag"
done
echo "route_endings: ok"
