#!/bin/bash
# The windowed program running Scope (F5) in a 1920 x 1080 window on its own Xvfb, then
# stopped (Scope Shoot, F4): CPU time from /proc/PID/stat over a run, resident memory at its
# start and end, and over a quiet interval while stopped the voluntary context switches and
# the system calls (strace -c) of its main thread, the one that runs every timer.
#
#   bench/running-scope.sh [--seconds S] [--rounds R] [--idle S] SCOPE [SCOPE...]
#
# Several programs (say one build before a change and one after) are run in turn, round after
# round, and the medians of each are printed at the end. Each runs from a fresh folder with a
# profile that places its window over the whole screen. Needs Xvfb and xdotool (one key press
# each, no polling in the measured interval); strace is optional.
set -euo pipefail

seconds=30
rounds=3
idle=10
while [[ $# -gt 0 && $1 == --* ]]; do
    case $1 in
    --seconds) seconds=$2 ;;
    --rounds) rounds=$2 ;;
    --idle) idle=$2 ;;
    *)
        echo "unknown option $1" >&2
        exit 2
        ;;
    esac
    shift 2
done
[[ $# -ge 1 ]] || {
    sed -n '2,12p' "$0"
    exit 2
}
for tool in Xvfb xdotool; do
    command -v $tool > /dev/null || {
        echo "running-scope.sh: $tool is not installed" >&2
        exit 1
    }
done

work=$(mktemp -d)
# shellcheck source=bench/own-xvfb.sh
source "$(dirname "$0")/own-xvfb.sh"
start_xvfb "$work"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
    kill $xvfb 2> /dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
hz=$(getconf CLK_TCK)

# utime + stime of the process, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
rss_kb() { awk '/^VmRSS/ { print $2 }' "/proc/$1/status"; }
switches() { awk '/^voluntary_ctxt_switches/ { print $2 }' "/proc/$1/status"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }

# measure INDEX SCOPE: one run, its figures appended to $work/INDEX.
measure() {
    local index=$1 program=$2 folder=$work/run
    rm -rf "$folder"
    mkdir "$folder"
    cp "$program" "$folder/scope"
    printf '[Window]\nShow state=1\n[Window\\Normal position]\nleft=0\ntop=0\nright=1920\nbottom=1080\n' \
        > "$folder/scope.INI"
    "$folder/scope" > "$folder/log" 2>&1 &
    local pid=$!
    pids+=($pid)
    local window
    window=$(xdotool search --sync --name ' - scope$' | head -1)
    xdotool windowfocus --sync "$window"
    sleep 1
    xdotool key F5
    sleep 2
    local t0 r0 t1 r1
    t0=$(cpu_ticks $pid)
    r0=$(rss_kb $pid)
    sleep "$seconds"
    t1=$(cpu_ticks $pid)
    r1=$(rss_kb $pid)
    xdotool key F4
    sleep 2
    local s0 s1 calls=-
    s0=$(switches $pid)
    sleep "$idle"
    s1=$(switches $pid)
    if command -v strace > /dev/null; then
        strace -c -o "$folder/strace" -p $pid 2> /dev/null &
        local tracer=$!
        sleep "$idle"
        kill -INT $tracer 2> /dev/null || true
        wait $tracer 2> /dev/null || true
        calls=$(awk '/total$/ { print $4 }' "$folder/strace")
        [[ -n $calls ]] || calls=0
    fi
    kill $pid
    wait $pid 2> /dev/null || true
    local percent
    percent=$(awk -v t=$((t1 - t0)) -v hz="$hz" -v s="$seconds" 'BEGIN { printf "%.2f", 100 * t / hz / s }')
    echo "$percent $r0 $r1 $((s1 - s0)) $calls" >> "$work/$index"
    printf '%-40s running %5s %% of a core, RSS %s -> %s kB; stopped, over %ss each: %s context switches, %s system calls\n' \
        "$program" "$percent" "$r0" "$r1" "$idle" "$((s1 - s0))" "$calls"
}

for round in $(seq "$rounds"); do
    index=0
    for program in "$@"; do
        measure $index "$program"
        index=$((index + 1))
    done
done

echo "medians over $rounds rounds ($seconds s running, $idle s stopped):"
index=0
for program in "$@"; do
    printf '%-40s %s %% of a core, RSS growth %s kB, %s context switches, %s system calls stopped\n' "$program" \
        "$(cut -d' ' -f1 "$work/$index" | median)" \
        "$(awk '{ print $3 - $2 }' "$work/$index" | median)" \
        "$(cut -d' ' -f4 "$work/$index" | median)" \
        "$(cut -d' ' -f5 "$work/$index" | median)"
    index=$((index + 1))
done
