#!/usr/bin/env bash
# Launch to menuReady: the wall time from starting the game to the moment its menu accepts a tap
# (an input script waits for menuReady and quits at once), on a fresh data folder each run,
# headless and in a window (under Xvfb when there is no display). Median of 5 of each; the release
# build by default (FERROLANE=path/to/ferrolane to choose another).
set -euo pipefail
cd "$(dirname "$0")/.."
game="${FERROLANE:-build/release/bin/ferrolane}"
runs="${RUNS:-5}"
[ -x "$game" ] || { echo "no game binary at $game (cmake --preset release && cmake --build --preset release)" >&2; exit 1; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf 'waitfor menuReady timeout 60\nquit\n' > "$work/menu_ready.txt"
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy

# Runs the game once with the given mode's flags; prints the wall seconds to menuReady (and quit).
once() {
  rm -rf "$work/data"
  local start end
  start=$(date +%s.%N)
  "$@" --data-dir "$work/data" --script "$work/menu_ready.txt" > "$work/log.txt" 2>&1 ||
    { cat "$work/log.txt" >&2; exit 1; }
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

measure() {
  local label="$1"; shift
  local times=()
  for _ in $(seq "$runs"); do times+=("$(once "$@")"); done
  printf '%s: median %.3f s of %d (%s)\n' "$label" "$(printf '%s\n' "${times[@]}" | median)" "$runs" \
    "$(printf '%.3f ' "${times[@]}")"
}

if [ "${1:-}" = "--windowed-only" ]; then
  measure "windowed launch to menuReady" "$game" --size 480x800
  exit 0
fi
measure "headless launch to menuReady" "$game" --headless
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  measure "windowed launch to menuReady" "$game" --size 480x800
elif command -v xvfb-run > /dev/null; then
  # One virtual display for all windowed runs, so the display's own start is not counted.
  xvfb-run -a -s "-screen 0 1280x1024x24" "$0" --windowed-only
else
  echo "windowed: no display and no xvfb-run; skipped"
fi
