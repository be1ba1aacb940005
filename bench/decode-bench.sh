#!/usr/bin/env bash
# Times scope-cli decode of a full capture (0x80000 samples) of I2C traffic against sigrok-cli
# -P i2c on the same file: both run the same decoder of the same library, so the difference is
# the start-up and the handling of the annotations. The two run in turn, round after round, so
# that the load of a shared machine falls on both alike; each figure is the median wall time.
# Usage: bench/decode-bench.sh [BUILD_DIR] [ROUNDS]   (default build-release 7)
set -euo pipefail

build=${1:-build-release}
rounds=${2:-7}
cli=$build/src/cli/scope-cli
[[ -x $cli ]] || {
  echo "decode-bench.sh: $cli not found; build it first" >&2
  exit 1
}
command -v sigrok-cli >/dev/null || {
  echo "decode-bench.sh: sigrok-cli not installed" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# 24xx page writes of 16 bytes to address 0x50, SCL on bit 0 and SDA on bit 1, 4 samples a
# phase, repeated to fill the capture.
python3 - "$work/i2c.raw" <<'PY'
import sys
out, level, size = bytearray(), 3, 0x80000
def put(mask, high):
    global level
    level = level | mask if high else level & ~mask
    out.extend([level] * 4)
def bit(b):
    put(2, b); put(1, 1); put(1, 0)
n = 0
while len(out) < size:
    put(2, 1); put(1, 1); put(2, 0); put(1, 0)          # start
    for byte in [0xA0, n & 0xFF] + [(n + i) & 0xFF for i in range(16)]:
        for i in range(7, -1, -1): bit((byte >> i) & 1)
        bit(0)                                          # ack
    put(2, 0); put(1, 1); put(2, 1)                     # stop
    n += 16
open(sys.argv[1], 'wb').write(bytes(out[:size]))
PY

seconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo $(((end - start) / 1000))
}
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

ours=() peers=()
for ((r = 0; r < rounds; ++r)); do
  ours+=("$(seconds "$cli" decode "$work/i2c.raw" --stack i2c)")
  peers+=("$(seconds sigrok-cli -I binary:numchannels=8:samplerate=1000000 -i "$work/i2c.raw" \
    -P i2c:scl=0:sda=1 -A i2c=address-read:address-write:data-read:data-write)")
done
lines=$("$cli" decode "$work/i2c.raw" --stack i2c | wc -l)
printf 'bytes listed: %d\n' "$lines"
printf 'scope-cli decode --stack i2c: %s ms\n' \
  "$(printf '%s\n' "${ours[@]}" | median | awk '{printf "%.0f", $1 / 1000}')"
printf 'sigrok-cli -P i2c:          %s ms\n' \
  "$(printf '%s\n' "${peers[@]}" | median | awk '{printf "%.0f", $1 / 1000}')"
