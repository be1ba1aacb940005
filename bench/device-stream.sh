#!/usr/bin/env bash
# Takes one long frame from libsigrok's demo device with scope-cli acquire, with the windowed
# program (device_bench --frame: Scope Shoot, offscreen, the frame shown as it comes) and with
# sigrok-cli, 8 channels at the same rate and length, compares them sample for sample and
# reports the wall time, the CPU time (user + system, all threads) and the peak resident memory
# of each. TMPDIR=/dev/shm keeps the file systems' page cache out of the figures.
# The demo's pattern is the same for every frame of a channel set, so any sample lost or
# doubled shows as a difference. The two run in turn, round after round, so that the load of a
# shared machine falls on both alike; each figure is the median.
# Usage: bench/device-stream.sh [BUILD_DIR] [ROUNDS] [SAMPLES] [RATE_HZ]
#        (default build-release 5 100000000 200000000: the demo's highest rate in real time)
set -euo pipefail

build=${1:-build-release}
rounds=${2:-5}
samples=${3:-100000000}
rate=${4:-200000000}
cli=$build/src/cli/scope-cli
window=$build/bench/device_bench
[[ -x $cli && -x $window ]] || {
  echo "device-stream.sh: $cli or $window not found; build them first" >&2
  exit 1
}
command -v sigrok-cli >/dev/null || {
  echo "device-stream.sh: sigrok-cli not installed" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for ((k = 0; k < rounds; ++k)); do
  /usr/bin/time -f "%e %U %S %M" -o "$work/ours.$k" \
    "$cli" acquire "$work/ours.raw" --device demo --samples "$samples" --clock "$rate" --channels 8
  QT_QPA_PLATFORM=offscreen /usr/bin/time -f "%e %U %S %M" -o "$work/window.$k" \
    "$window" --frame "$samples" "$rate" "$work/window.bin" >/dev/null 2>&1
  /usr/bin/time -f "%e %U %S %M" -o "$work/peer.$k" \
    sigrok-cli -d demo -C D0,D1,D2,D3,D4,D5,D6,D7 --samples "$samples" \
    --config samplerate="$rate" -O binary >"$work/peer.bin"
  # The raw file ends at the capture's last change; the samples after it repeat its last one.
  python3 - "$work/ours.raw" "$work/window.bin" "$work/peer.bin" "$samples" <<'PY'
import sys
ours = open(sys.argv[1], 'rb').read()
window = open(sys.argv[2], 'rb').read()
peer = open(sys.argv[3], 'rb').read()
n = int(sys.argv[4])
same = (len(peer) == n and window == peer and 0 < len(ours) <= n
        and peer[:len(ours)] == ours
        and peer[len(ours):] == bytes([ours[-1]]) * (n - len(ours)))
if not same:
    sys.exit("device-stream.sh: the frames differ")
PY
done
python3 - "$work" "$rounds" "$samples" "$rate" <<'PY'
import statistics, sys
work, rounds = sys.argv[1], int(sys.argv[2])
print(f"{sys.argv[3]} samples at {sys.argv[4]} Hz, 8 channels, median of {rounds}: "
      "the frames are the same sample for sample")
print("| program | wall s | CPU s | peak RSS MB |")
print("|---|---|---|---|")
for name, label in (("ours", "scope-cli acquire"), ("window", "scope window (Scope Shoot)"),
                    ("peer", "sigrok-cli -O binary")):
    rows = [list(map(float, open(f"{work}/{name}.{k}").read().split())) for k in range(rounds)]
    wall = statistics.median(r[0] for r in rows)
    cpu = statistics.median(r[1] + r[2] for r in rows)
    rss = statistics.median(r[3] for r in rows) / 1024
    print(f"| {label} | {wall:.2f} | {cpu:.2f} | {rss:.0f} |")
PY
