#!/usr/bin/env bash
# Builds every libFuzzer target of fuzz/ with clang, ASan and UBSan into build-fuzz/ and runs
# them side by side, each for SECONDS (default 60) from its seeds, with its dictionary
# (fuzz/<name>.dict) and extra flags (fuzz/<name>.options) when it has them. New inputs go to
# build-fuzz/corpus/<name>/, findings to build-fuzz/artifacts/<name>/, output to
# build-fuzz/logs/<name>.log; fuzz/seeds is never written. Fails on any crash, leak, sanitizer
# report or failed check.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
[[ "$seconds" =~ ^[0-9]+$ ]] || { echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2; }

cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build-fuzz -j"$(nproc)"

# The targets write many small scratch files: keep them off the disk where possible, and
# remove them afterwards.
base="${TMPDIR:-/tmp}"
[[ -z "${TMPDIR:-}" && -d /dev/shm && -w /dev/shm ]] && base=/dev/shm
TMPDIR="$(mktemp -d "$base/scope-fuzz.XXXXXX")"
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}"

mapfile -t targets < <(find build-fuzz -maxdepth 1 -type f -name '*_fuzzer' -perm -u+x -printf '%f\n' | sort)
((${#targets[@]} > 0)) || { echo "fuzz.sh: no fuzz targets were built" >&2; exit 1; }

mkdir -p build-fuzz/logs
pids=()
for target in "${targets[@]}"; do
  name="${target%_fuzzer}"
  corpus="build-fuzz/corpus/$name"
  artifacts="build-fuzz/artifacts/$name"
  mkdir -p "$corpus" "$artifacts"
  args=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$artifacts/")
  [[ -f "fuzz/$name.dict" ]] && args+=(-dict="fuzz/$name.dict")
  # Flags a target needs beyond these (a longer input than its seeds), one line.
  if [[ -f "fuzz/$name.options" ]]; then
    read -ra extra <"fuzz/$name.options"
    args+=("${extra[@]}")
  fi
  # The scratch corpus comes first: libFuzzer writes new inputs only into the first folder.
  # Saved reproducers of faults are run with the seeds, so a fault that comes back fails.
  inputs=("$corpus")
  if [[ -d "fuzz/seeds/$name" ]]; then
    inputs+=("fuzz/seeds/$name")
  else
    echo "fuzz.sh: $target has no seeds in fuzz/seeds/$name" >&2
  fi
  [[ -d "fuzz/regressions/$name" ]] && inputs+=("fuzz/regressions/$name")
  "build-fuzz/$target" "${args[@]}" "${inputs[@]}" >"build-fuzz/logs/$name.log" 2>&1 &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  log="build-fuzz/logs/${targets[$i]%_fuzzer}.log"
  if wait "${pids[$i]}"; then
    echo "fuzz.sh: ${targets[$i]}: $(grep -E '^stat::number_of_executed_units' "$log" | awk '{print $2}') runs, no findings"
  else
    failed=1
    echo "fuzz.sh: ${targets[$i]} FAILED; the end of $log:" >&2
    tail -n 60 "$log" >&2
  fi
done
exit "$failed"
