#!/bin/bash
# Desktop idle: CPU the game uses while it waits at a message, under a virtual X server.
#
#   bench/desktop_idle.sh [GAME_BINARY [GAME_DIR [SECONDS]]]
#
# Defaults: build/bin/game, build/game, 20 s. Starts `GAME --game-dir COPY --warp PR_01` (a
# private copy of the game folder) under `xvfb-run -a -s "-screen 0 1024x768x24"` with
# SDL_AUDIODRIVER=dummy, waits 10 s for the first message to be shown and complete (the
# click-wait cursor is then the only thing that moves), then reads utime + stime of the
# process and of each of its threads from /proc over SECONDS. Prints the clock ticks of each
# thread, the process's share of one core and the load average, which moves the figure by a
# point or so on a shared machine. Skipped when xvfb-run is not installed.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
game=$(realpath "${1:-build/bin/game}")
dir=${2:-build/game}
seconds=${3:-20}
if ! command -v xvfb-run > /dev/null; then
    echo "desktop_idle: xvfb-run is not installed, skipped"
    exit 0
fi
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
source "$here/../tests/e2e/lib/copy_game.sh"
copy_game "$dir" "$tmp/game"

cat > "$tmp/measure.sh" << 'EOF'
#!/bin/bash
game=$1 dir=$2 seconds=$3
ticks() { awk '{print $14 + $15}' "$1"; }
SDL_AUDIODRIVER=dummy "$game" --game-dir "$dir" --warp PR_01 > /dev/null 2>&1 &
pid=$!
sleep 10
declare -A before
for t in /proc/$pid/task/*; do before[$t]=$(ticks "$t/stat"); done
start=$(ticks /proc/$pid/stat)
sleep "$seconds"
end=$(ticks /proc/$pid/stat)
for t in /proc/$pid/task/*; do
    spent=$(( $(ticks "$t/stat") - ${before[$t]:-0} ))
    [ "$spent" -gt 0 ] && echo "  thread $(basename "$t") $(cat "$t/comm"): $spent ticks"
done
hz=$(getconf CLK_TCK)
echo "process: $((end - start)) ticks in ${seconds} s =" \
    "$(awk -v t=$((end - start)) -v s="$seconds" -v hz="$hz" 'BEGIN{printf "%.1f", 100*t/(s*hz)}')" \
    "% of one core; load average $(cut -d' ' -f1-3 /proc/loadavg)"
kill "$pid"
wait "$pid" 2> /dev/null || true
EOF
chmod +x "$tmp/measure.sh"
xvfb-run -a -s "-screen 0 1024x768x24" "$tmp/measure.sh" "$game" "$tmp/game" "$seconds"
