#!/usr/bin/env bash
# Times scope-cli's exports of a full capture (0x80000 samples) against sigrok-cli's output of
# the same bytes, and against the floors they cannot beat: a durable copy of the CSV's bytes
# (dd conv=fsync) and scope-cli with no work (--help). The commands run in turn, round after
# round, so that the load of a shared machine falls on all of them alike; each figure is the
# median over the rounds. CPU is user + system time (perf's task-clock), wall time is measured
# apart from perf on a bare run.
# Usage: bench/compare-peers.sh [BUILD_DIR] [random|square] [ROUNDS]
#        (default build-release random 11)
set -euo pipefail

build=${1:-build-release}
pattern=${2:-random}
rounds=${3:-11}
cli=$build/src/cli/scope-cli
[[ -x $cli ]] || {
  echo "compare-peers.sh: $cli not found; build it first" >&2
  exit 1
}
command -v perf >/dev/null || {
  echo "compare-peers.sh: perf not installed (apt-get install linux-perf)" >&2
  exit 1
}
peer=yes
command -v sigrok-cli >/dev/null || {
  echo "compare-peers.sh: sigrok-cli not installed; skipping its pairs"
  peer=
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
case $pattern in
random) perl -e 'srand(7); print pack("C*", map { int(rand(256)) } 1 .. 0x80000)' >"$work/in.raw" ;;
square) perl -e 'print pack("C*", map { ($_ >> 4) & 0xFF } 0 .. 0x80000 - 1)' >"$work/in.raw" ;;
*)
  echo "compare-peers.sh: pattern must be random or square" >&2
  exit 1
  ;;
esac
# Two samples and the fill: every step of a run, hardly any data.
printf '\001\002' >"$work/tiny.raw"

sigrok_in=(sigrok-cli -I binary:numchannels=8:samplerate=1000000 -i "$work/in.raw")
declare -A cmd
cmd[help]="$cli --help"
cmd[tiny]="$cli export $work/tiny.raw $work/tiny --format csv"
cmd[csv]="$cli export $work/in.raw $work/ours --format csv"
cmd[txt]="$cli export $work/in.raw $work/ours --format txt"
cmd[vcd]="$cli export $work/in.raw $work/ours --format vcd"
names=(help tiny csv txt vcd)
if [[ $peer ]]; then
  cmd[peer_csv]="${sigrok_in[*]} -O csv -o $work/peer.csv"
  cmd[peer_ascii]="${sigrok_in[*]} -O ascii -o $work/peer.txt"
  cmd[peer_vcd]="${sigrok_in[*]} -O vcd -o $work/peer.vcd"
  names+=(peer_csv peer_ascii peer_vcd)
fi
# The copy needs the CSV's bytes, so it joins after the first export.
${cmd[csv]} >/dev/null
cmd[dd]="dd if=$work/ours.csv of=$work/dd.out bs=4M conv=fsync status=none"
names+=(dd)

# One run of a named command: its CPU milliseconds under perf, then its wall milliseconds bare.
declare -A cpu wall
run() {
  local name=$1 start end
  # shellcheck disable=SC2086 # the commands are word lists
  perf stat -x, -e task-clock -o "$work/stat" ${cmd[$name]} >/dev/null 2>&1
  cpu[$name]+="$(awk -F, '/task-clock/ { print $1 }' "$work/stat") "
  # The peers leave megabytes unsynced; written back during a timed sync they would be counted
  # against whoever runs next.
  sync
  start=$EPOCHREALTIME
  # shellcheck disable=SC2086
  ${cmd[$name]} >/dev/null 2>&1
  end=$EPOCHREALTIME
  wall[$name]+="$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", (e - s) * 1000 }') "
}

median() {
  tr ' ' '\n' <<<"$1" | grep . | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'
}

for ((r = 0; r < rounds; ++r)); do
  for name in "${names[@]}"; do run "$name"; done
done

declare -A c w
for name in "${names[@]}"; do
  c[$name]=$(median "${cpu[$name]}")
  w[$name]=$(median "${wall[$name]}")
done

printf 'samples: %d (%s), medians of %d rounds, milliseconds\n' 0x80000 "$pattern" "$rounds"
printf '%-44s %9s %9s\n' command cpu wall
line() { printf '%-44s %9.2f %9.2f\n' "$1" "${c[$2]}" "${w[$2]}"; }
line "scope-cli --help" help
line "scope-cli export (2 samples) --format csv" tiny
line "scope-cli export --format csv" csv
line "scope-cli export --format txt" txt
line "scope-cli export --format vcd" vcd
line "dd conv=fsync of the CSV's bytes" dd
if [[ $peer ]]; then
  line "sigrok-cli -O csv" peer_csv
  line "sigrok-cli -O ascii" peer_ascii
  line "sigrok-cli -O vcd" peer_vcd
fi
ratio() { awk -v a="$2" -v b="$3" -v t="$1" 'BEGIN { printf "%-44s %9.1f\n", t, a / b }'; }
echo
awk -v a="${c[tiny]}" -v b="${c[help]}" \
  'BEGIN { printf "%-44s %9.2f ms\n", "fixed cost of a run (cpu over --help)", a - b }'
ratio "csv wall / dd conv=fsync wall" "${w[csv]}" "${w[dd]}"
if [[ $peer ]]; then
  ratio "csv cpu ratio (sigrok-cli / scope-cli)" "${c[peer_csv]}" "${c[csv]}"
  ratio "txt cpu ratio (sigrok-cli ascii / scope-cli)" "${c[peer_ascii]}" "${c[txt]}"
  ratio "vcd cpu ratio (sigrok-cli / scope-cli)" "${c[peer_vcd]}" "${c[vcd]}"
fi
