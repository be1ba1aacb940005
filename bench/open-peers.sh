#!/usr/bin/env bash
# Opening and converting long sessions beside the peers, in one run: a demo-device session of
# 10^8 samples and a session of 10^7 random samples, made once by sigrok-cli and kept in a cache
# folder outside the tree.
#
#   bench/open-peers.sh [BUILD_DIR] [ROUNDS] [CACHE]   (default build-release 5
#                                                       ~/.cache/scope-bench-captures)
#
# The windowed programs (`scope FILE`, `pulseview -i FILE`) run on an Xvfb of their own, each
# from a fresh folder and profile, until their CPU time has not moved for 1 s (PulseView loads
# and draws in threads; the same rule ends both): then their CPU time (utime + stime of all
# threads, /proc/PID/stat), peak and current resident memory (VmHWM, VmRSS). The command-line
# runs are timed by perf (task clock: CPU) and, apart, bare after a sync (wall, and the peak
# resident memory by GNU time): scope-cli info beside `unzip -p FILE > /dev/null`, scope-cli
# convert to .kta beside `unzip -p FILE > OUT` and a sync, scope-cli convert to .sr beside
# `sigrok-cli -i FILE -o OUT.sr`; and scope-cli info of a 40 MB value change dump made from the
# random samples. Everything takes turns, round after round; figures are medians over the
# rounds. The 10^8-sample .sr conversion of sigrok-cli takes many minutes (it rewrites its
# archive with each chunk): it runs in the first round only, unless PEER_SR_ROUNDS says
# otherwise (0: never).
set -euo pipefail

build=${1:-build-release}
rounds=${2:-5}
cache=${3:-${XDG_CACHE_HOME:-$HOME/.cache}/scope-bench-captures}
peer_sr_rounds=${PEER_SR_ROUNDS:-1}
data=$(cd "$(dirname "$0")/.." && pwd)/data
scope=$build/src/app/scope
cli=$build/src/cli/scope-cli
for file in "$scope" "$cli"; do
    [[ -x $file ]] || {
        echo "open-peers.sh: $file is missing; build it first" >&2
        exit 1
    }
done
for tool in sigrok-cli pulseview unzip perf Xvfb; do
    command -v $tool > /dev/null || {
        echo "open-peers.sh: $tool is not installed" >&2
        exit 1
    }
done

mkdir -p "$cache"
demo=$cache/demo-1e8.sr
random=$cache/random-1e7.sr
if [[ ! -s $demo ]]; then
    echo "making $demo (the demo device in real time, then its archive: many minutes)"
    sigrok-cli -d demo -C D0,D1,D2,D3,D4,D5,D6,D7 --config samplerate=10m --samples 100000000 \
        -o "$demo.part"
    mv "$demo.part" "$demo"
fi
if [[ ! -s $random ]]; then
    head -c 10000000 /dev/urandom > "$cache/random-1e7.bin"
    sigrok-cli -I binary:numchannels=8:samplerate=10000000 -i "$cache/random-1e7.bin" \
        -o "$random.part.sr"
    mv "$random.part.sr" "$random"
fi

# A dump of the first 2 * 10^6 random samples, about 40 MB: its read is to take the store and a
# constant, not the file.
dump=$cache/random-2e6.vcd
if [[ ! -s $dump ]]; then
    head -c 2000000 "$cache/random-1e7.bin" > "$cache/random-2e6.raw"
    "$cli" convert "$cache/random-2e6.raw" "$dump" --clock 10000000 > /dev/null
fi

work=$(mktemp -d)
# shellcheck source=bench/own-xvfb.sh
source "$(dirname "$0")/own-xvfb.sh"
start_xvfb "$work"
trap 'kill $xvfb 2> /dev/null || true; rm -rf "$work"' EXIT
hz=$(getconf CLK_TCK)

median() { tr ' ' '\n' <<< "$1" | grep . | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# until_flat COMMAND...: runs it until its CPU time stays put for 1 s (after it has used some);
# prints "cpu_ms hwm_kb rss_kb".
until_flat() {
    "$@" > "$work/gui.log" 2>&1 &
    local pid=$! last=-1 same=0 ticks
    while sleep 0.1; do
        ticks=$(awk '{ print $14 + $15 }' "/proc/$pid/stat" 2> /dev/null) || break
        if [[ $ticks == "$last" && $ticks -gt 0 ]]; then same=$((same + 1)); else same=0; fi
        last=$ticks
        ((same >= 10)) && break
    done
    local hwm rss
    hwm=$(awk '/^VmHWM/ { print $2 }' "/proc/$pid/status")
    rss=$(awk '/^VmRSS/ { print $2 }' "/proc/$pid/status")
    kill "$pid"
    wait "$pid" 2> /dev/null || true
    echo "$((last * 1000 / hz)) $hwm $rss"
}

declare -A cpu hwm rss wall
# gui NAME COMMAND...: one windowed run from a fresh home, its figures kept under NAME.
gui() {
    local name=$1
    shift
    rm -rf "$work/home"
    mkdir -p "$work/home/run"
    cp "$scope" "$work/home/run/scope"
    cp "$data/scope.cfg" "$work/home/run/"
    local figures
    figures=$(cd "$work/home/run" && HOME=$work/home XDG_CONFIG_HOME=$work/home/.config \
        XDG_RUNTIME_DIR=$work/home until_flat "$@")
    read -r c h r <<< "$figures"
    cpu[$name]+="$c "
    hwm[$name]+="$h "
    rss[$name]+="$r "
}

# cli NAME COMMAND: one command-line run under perf, then one bare after a sync.
cli() {
    local name=$1 command=$2 start end
    perf stat -x, -e task-clock -o "$work/stat" bash -c "$command" > /dev/null 2>&1
    cpu[$name]+="$(awk -F, '/task-clock/ { print $1 }' "$work/stat") "
    sync
    start=$EPOCHREALTIME
    /usr/bin/time -f %M -o "$work/peak" bash -c "$command" > /dev/null 2>&1
    end=$EPOCHREALTIME
    wall[$name]+="$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", (e - s) * 1000 }') "
    hwm[$name]+="$(tail -1 "$work/peak") "
}

for ((round = 0; round < rounds; ++round)); do
    for capture in demo random; do
        file=${!capture}
        gui "$capture.scope" ./scope "$file"
        gui "$capture.pulseview" pulseview -i "$file"
        cli "$capture.info" "$cli info $file"
        cli "$capture.unzip" "unzip -p $file > /dev/null"
        cli "$capture.kta" "$cli convert $file $work/out.kta"
        cli "$capture.unzip_out" "unzip -p $file > $work/out.bytes && sync"
        cli "$capture.sr" "$cli convert $file $work/out.sr"
        if [[ $capture == random ]] || ((round < peer_sr_rounds)); then
            cli "$capture.sigrok_sr" "sigrok-cli -i $file -o $work/peer.sr"
        fi
        rm -f "$work"/out.* "$work/peer.sr"
    done
    cli dump.info "$cli info $dump"
    echo "round $((round + 1)) of $rounds done" >&2
done

m() { median "${1}"; }
for capture in demo random; do
    samples=$([[ $capture == demo ]] && echo 100000000 || echo 10000000)
    echo "== $capture session ($samples samples, $(stat -c %s "${!capture}") bytes)"
    printf '%-34s %10s %10s %10s\n' "windowed open (until flat)" "cpu ms" "VmHWM kB" "VmRSS kB"
    for who in scope pulseview; do
        printf '%-34s %10s %10s %10s\n' "$who" "$(m "${cpu[$capture.$who]}")" \
            "$(m "${hwm[$capture.$who]}")" "$(m "${rss[$capture.$who]}")"
    done
    awk -v c="$(m "${cpu[$capture.scope]}")" -v pc="$(m "${cpu[$capture.pulseview]}")" \
        -v h="$(m "${hwm[$capture.scope]}")" -v ph="$(m "${hwm[$capture.pulseview]}")" \
        -v r="$(m "${rss[$capture.scope]}")" -v n="$samples" 'BEGIN {
        printf "  cpu %.2f x (goal <= 0.5), VmHWM %.2f x (goal <= 0.6)\n", c / pc, h / ph
        printf "  VmRSS %.1f MiB, goal 1.1 N + 80 MiB = %.1f MiB\n", r / 1024, (1.1 * n) / 1048576 + 80
    }'
    printf '%-34s %10s %10s %10s\n' "command line" "cpu ms" "wall ms" "peak kB"
    for run in info unzip kta unzip_out sr sigrok_sr; do
        [[ -n ${cpu[$capture.$run]:-} ]] || {
            echo "$run: not run"
            continue
        }
        printf '%-34s %10.1f %10.1f %10s\n' "$run" "$(m "${cpu[$capture.$run]}")" \
            "$(m "${wall[$capture.$run]}")" "$(m "${hwm[$capture.$run]}")"
    done
    ratio() {
        [[ -n ${cpu[$capture.$3]:-} ]] || return 0
        awk -v t="$1" -v a="$(m "${cpu[$capture.$2]}")" -v b="$(m "${cpu[$capture.$3]}")" \
            -v wa="$(m "${wall[$capture.$2]}")" -v wb="$(m "${wall[$capture.$3]}")" -v g="$4" \
            'BEGIN { printf "  %-30s cpu %.2f x, wall %.2f x (goal <= %s)\n", t, a / b, wa / wb, g }'
    }
    ratio "info / unzip -p" info unzip 1.5
    ratio "convert .kta / unzip -p + sync" kta unzip_out 1.5
    ratio "convert .sr / sigrok-cli" sr sigrok_sr 1.1
done
printf '== dump of 2 * 10^6 samples, %s bytes: scope-cli info %.1f ms cpu, peak %s kB\n' \
    "$(stat -c %s "$dump")" "$(m "${cpu[dump.info]}")" "$(m "${hwm[dump.info]}")"
