#!/bin/bash
# Start-up of the windowed program to its first mapped window beside a bare Qt 6 QMainWindow,
# timed by map_watch (spawn to the X server's MapNotify) on an Xvfb of its own, the two run
# in turn; prints each one's median and the ratio.
#
#   bench/startup.sh BUILD_DIR [RUNS]
#
# BUILD_DIR needs bench/map_watch, bench/bare_window and src/app/scope (a Release build). The
# program runs from a fresh folder each time, so it starts with no stored placement, as the
# bare window is placed.
set -euo pipefail

build=${1:?usage: bench/startup.sh BUILD_DIR [RUNS]}
runs=${2:-21}
watch=$build/bench/map_watch
bare=$build/bench/bare_window
scope=$build/src/app/scope
for file in "$watch" "$bare" "$scope"; do
    [[ -x $file ]] || {
        echo "startup.sh: $file is missing" >&2
        exit 1
    }
done
command -v Xvfb > /dev/null || {
    echo "startup.sh: Xvfb is not installed" >&2
    exit 1
}

work=$(mktemp -d)
exec 3> "$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
xvfb=$!
trap 'kill $xvfb 2> /dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 50); do
    [[ -s $work/display ]] && break
    sleep 0.1
done
export DISPLAY=:$(head -1 "$work/display")

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# One run of each first, unrecorded, so both start from warm caches.
"$watch" "$bare" > /dev/null
mkdir "$work/run"
cp "$scope" "$work/run/scope"
"$watch" "$work/run/scope" > /dev/null
for _ in $(seq "$runs"); do
    "$watch" "$bare" >> "$work/bare"
    rm -rf "$work/run"
    mkdir "$work/run"
    cp "$scope" "$work/run/scope"
    "$watch" "$work/run/scope" >> "$work/scope"
done
b=$(median < "$work/bare")
s=$(median < "$work/scope")
echo "bare QMainWindow: median $b ms over $runs runs"
echo "scope:            median $s ms over $runs runs"
awk -v b="$b" -v s="$s" 'BEGIN { printf "ratio:            %.2f\n", s / b }'
