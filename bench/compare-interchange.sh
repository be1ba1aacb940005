#!/usr/bin/env bash
# Times the VCD export of a full capture (0x80000 samples) by scope-cli against sigrok-cli's
# VCD output of the same samples: CPU (user + sys) and wall time, the median of 5 runs each, and
# the ratio of the CPU medians.
# Usage: bench/compare-interchange.sh [BUILD_DIR] [random|square]   (default build-release random)
set -euo pipefail
TIMEFORMAT='%3U %3S %3R'

build=${1:-build-release}
pattern=${2:-random}
cli=$build/src/cli/scope-cli
[[ -x $cli ]] || {
  echo "compare-interchange.sh: $cli not found; build it first" >&2
  exit 1
}
command -v sigrok-cli >/dev/null || {
  echo "compare-interchange.sh: sigrok-cli not installed" >&2
  exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
case $pattern in
random) perl -e 'srand(7); print pack("C*", map { int(rand(256)) } 1 .. 0x80000)' >"$work/in.raw" ;;
square) perl -e 'print pack("C*", map { ($_ >> 4) & 0xFF } 0 .. 0x80000 - 1)' >"$work/in.raw" ;;
*)
  echo "compare-interchange.sh: pattern must be random or square" >&2
  exit 1
  ;;
esac

# Runs the command 5 times; prints the medians of user + sys and of wall seconds.
medians() {
  local cpu=() wall=() u s e
  for _ in 1 2 3 4 5; do
    # bash's own time: user, sys and wall in milliseconds.
    { time "$@" >/dev/null 2>&1; } 2>"$work/time"
    read -r u s e <"$work/time"
    cpu+=("$(awk -v u="$u" -v s="$s" 'BEGIN { printf "%.3f", u + s }')")
    wall+=("$e")
  done
  printf '%s %s\n' "$(printf '%s\n' "${cpu[@]}" | sort -g | sed -n 3p)" \
    "$(printf '%s\n' "${wall[@]}" | sort -g | sed -n 3p)"
}

read -r ours_cpu ours_wall < <(medians "$cli" export "$work/in.raw" "$work/ours" --format vcd)
read -r peer_cpu peer_wall < <(medians sigrok-cli -I binary:numchannels=8:samplerate=1000000 \
  -i "$work/in.raw" -O vcd -o "$work/peer.vcd")

printf 'samples: %d (%s)\n' 0x80000 "$pattern"
printf 'scope-cli export --format vcd: cpu %ss wall %ss (%s bytes)\n' "$ours_cpu" "$ours_wall" \
  "$(stat -c %s "$work/ours.vcd")"
printf 'sigrok-cli -O vcd:             cpu %ss wall %ss (%s bytes)\n' "$peer_cpu" "$peer_wall" \
  "$(stat -c %s "$work/peer.vcd")"
awk -v ours="$ours_cpu" -v peer="$peer_cpu" 'BEGIN {
  if (ours == 0) printf "cpu ratio: above %.0f (scope-cli below the 1 ms resolution)\n", peer / 0.001
  else printf "cpu ratio: %.1f\n", peer / ours
}'
