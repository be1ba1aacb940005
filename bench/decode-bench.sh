#!/usr/bin/env bash
# Decodes captures (0x80000 samples unless told) of I2C, SPI flash reads and UART text with scope-cli
# and with sigrok-cli -P on the same raw file, each asked for the same annotations, and reports
# the CPU time (user + system, all threads) and the peak resident memory of each. Both run the
# same decoders of the same library, so the difference is the start-up and the handling of the
# annotations. The two run in turn, round after round, the one that goes first changing each
# round, so that the load of a shared machine and the order fall on both alike; each figure is
# the median.
# Usage: bench/decode-bench.sh [BUILD_DIR] [ROUNDS] [SAMPLES]   (default build-release 5 524288)
set -euo pipefail

build=${1:-build-release}
rounds=${2:-5}
samples=${3:-524288}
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
python3 - "$work" "$samples" <<'PY'
import sys
size = int(sys.argv[2])
def fill(name, frame):
    out = bytearray()
    n = 0
    while len(out) < size:
        out += frame(n)
        n += 1
    open(sys.argv[1] + '/' + name, 'wb').write(bytes(out[:size]))

# 24xx page writes of 16 bytes to address 0x50, SCL on bit 0 and SDA on bit 1, 4 samples a
# phase.
def i2c(n):
    out, level = bytearray(), [3]
    def put(mask, high):
        level[0] = level[0] | mask if high else level[0] & ~mask
        out.extend([level[0]] * 4)
    def bit(b):
        put(2, b); put(1, 1); put(1, 0)
    put(2, 1); put(1, 1); put(2, 0); put(1, 0)
    for byte in [0xA0, (16 * n) & 0xFF] + [(16 * n + i) & 0xFF for i in range(16)]:
        for i in range(7, -1, -1): bit((byte >> i) & 1)
        bit(0)
    put(2, 0); put(1, 1); put(2, 1)
    return out

# Flash READs of 16 bytes, CLK bit 0, MISO bit 1, MOSI bit 2, CS# bit 3, mode 0, 2 samples a
# phase.
def spi(n):
    out, level = bytearray(), [8]
    def put(mask, high):
        level[0] = level[0] | mask if high else level[0] & ~mask
        out.extend([level[0]] * 2)
    put(8, 0)
    address = 16 * n
    mosi = [0x03, (address >> 16) & 0xFF, (address >> 8) & 0xFF, address & 0xFF] + [0xFF] * 16
    miso = [0xFF] * 4 + [(address + i) & 0xFF for i in range(16)]
    for m, s in zip(mosi, miso):
        for i in range(7, -1, -1):
            put(4, (m >> i) & 1); put(2, (s >> i) & 1); put(1, 1); put(1, 0)
    put(8, 1); put(8, 1)
    return out

# 8N1 text on bit 0 at 100000 baud, 10 samples a bit.
def uart(n):
    out = bytearray([1] * 20)
    for ch in b'The quick brown fox jumps over the lazy dog. ':
        for b in [0] + [(ch >> i) & 1 for i in range(8)] + [1]:
            out.extend([b] * 10)
    return out

fill('i2c.raw', i2c)
fill('spi.raw', spi)
fill('uart.raw', uart)
PY

# "CPU_MS PEAK_KB" of one run, its output discarded.
measure() {
  python3 - "$@" <<'PY'
import resource, subprocess, sys
subprocess.run(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
usage = resource.getrusage(resource.RUSAGE_CHILDREN)
print(round((usage.ru_utime + usage.ru_stime) * 1000), usage.ru_maxrss)
PY
}
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

sigrok=(sigrok-cli -I binary:numchannels=8:samplerate=1000000 --protocol-decoder-samplenum)
# name, file, scope-cli's arguments, sigrok-cli's -P and -A
cases=(
  "i2c|i2c.raw|--stack i2c|i2c:scl=0:sda=1|i2c=address-read:address-write:data-read:data-write:warnings"
  "spi>spiflash|spi.raw|--stack spi>spiflash --format csv|spi:clk=0:miso=1:mosi=2:cs=3,spiflash|spiflash"
  "uart|uart.raw|--stack uart:baudrate=100000|uart:rx=0:tx=1:baudrate=100000|uart=rx-data:rx-warnings:rx-parity-err:tx-warnings:tx-parity-err"
)
printf '| Decode | scope-cli CPU | sigrok-cli CPU | ratio | scope-cli peak RSS | sigrok-cli peak RSS | ratio |\n'
printf '|---|---|---|---|---|---|---|\n'
for entry in "${cases[@]}"; do
  IFS='|' read -r name file ours decoders shown <<<"$entry"
  read -ra ourArgs <<<"$ours"
  oursCpu=() oursRss=() peerCpu=() peerRss=()
  ours() {
    read -r cpu rss < <(measure "$cli" decode "$work/$file" "${ourArgs[@]}")
    oursCpu+=("$cpu") oursRss+=("$rss")
  }
  peer() {
    read -r cpu rss < <(measure "${sigrok[@]}" -i "$work/$file" -P "$decoders" -A "$shown")
    peerCpu+=("$cpu") peerRss+=("$rss")
  }
  for ((r = 0; r < rounds; ++r)); do
    if ((r % 2 == 0)); then ours && peer; else peer && ours; fi
  done
  oc=$(printf '%s\n' "${oursCpu[@]}" | median) pc=$(printf '%s\n' "${peerCpu[@]}" | median)
  orss=$(printf '%s\n' "${oursRss[@]}" | median) prss=$(printf '%s\n' "${peerRss[@]}" | median)
  printf '| %s | %s ms | %s ms | %.2f | %s kB | %s kB | %.2f |\n' "$name" "$oc" "$pc" \
    "$(awk "BEGIN {print $oc / $pc}")" "$orss" "$prss" "$(awk "BEGIN {print $orss / $prss}")"
done
