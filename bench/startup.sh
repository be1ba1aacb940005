#!/bin/bash
# Start-up of the windowed program to its first mapped window beside a bare Qt 6 QMainWindow,
# and beside the same window showing one status-bar message (the font system's set-up, which
# any window with text pays), timed by map_watch (spawn to the X server's MapNotify) on an Xvfb
# of its own, the three run in turn; prints each one's median and the ratios.
#
#   bench/startup.sh BUILD_DIR [RUNS]
#
# BUILD_DIR needs bench/map_watch, bench/bare_window and src/app/scope (a Release build). The
# program runs from a folder of its own whose settings file the unrecorded first run makes, as
# on every start but the first; no window placement is stored (the runs are ended by a
# signal), so it opens where the bare window is placed.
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
# shellcheck source=bench/own-xvfb.sh
source "$(dirname "$0")/own-xvfb.sh"
start_xvfb "$work"
trap 'kill $xvfb 2> /dev/null || true; rm -rf "$work"' EXIT
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 0700 "$XDG_RUNTIME_DIR"

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# One run of each first, unrecorded, so all start from warm caches.
mkdir "$work/run"
cp "$scope" "$work/run/scope"
"$watch" "$bare" > /dev/null
"$watch" "$bare" --status > /dev/null
"$watch" "$work/run/scope" > /dev/null
for _ in $(seq "$runs"); do
    "$watch" "$bare" >> "$work/bare"
    "$watch" "$bare" --status >> "$work/text"
    "$watch" "$work/run/scope" >> "$work/scope"
done
b=$(median < "$work/bare")
t=$(median < "$work/text")
s=$(median < "$work/scope")
echo "bare QMainWindow:             median $b ms over $runs runs"
echo "with one status-bar message:  median $t ms over $runs runs"
echo "scope:                        median $s ms over $runs runs"
awk -v b="$b" -v t="$t" -v s="$s" 'BEGIN {
    printf "ratio to the bare window:     %.2f\n", s / b
    printf "ratio to the window with text: %.2f\n", s / t
}'
