#!/usr/bin/env bash
# `make play` without a display says so in one line and fails.
set -u
fail() { echo "frame_play_no_display: $*" >&2; exit 1; }
: "${ORV_SOURCE:?ORV_SOURCE is not set}"
out=$(env -u DISPLAY -u WAYLAND_DISPLAY bash "$ORV_SOURCE/tools/play.sh" 2>&1)
status=$?
[ "$status" -ne 0 ] || fail "play.sh succeeded without a display"
[ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "expected one line, got: $out"
printf '%s' "$out" | grep -qi 'display' || fail "the line does not name the display: $out"
exit 0
