#!/usr/bin/env bash
# Installs the Debian packages needed to build and run Scope; with --test also those of its
# tests, the formatting check, the sanitizer and fuzzing runs and the benchmarks (idempotent: it
# can be run again at any time, also after an interrupted run).
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-svg-dev libzip-dev libsigrok-dev libsigrokdecode-dev
)
case "${1:-}" in
  "") ;;
  --test)
    packages+=(
      libgtest-dev libgmock-dev libbenchmark-dev
      sigrok-cli appstream poppler-utils
      clang-format
      clang libclang-rt-14-dev llvm
    )
    ;;
  *) echo "usage: scripts/install-deps.sh [--test]" >&2; exit 2 ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
((${#missing[@]} == 0)) && exit 0

sudo=()
if ((EUID != 0)); then
  if ! command -v sudo >/dev/null; then
    echo "install-deps.sh: installing packages needs root or sudo; missing: ${missing[*]}" >&2
    exit 1
  fi
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
# An earlier install that was cut off leaves dpkg half done, and apt-get refuses to go on.
if [[ -n "$(dpkg --audit 2>/dev/null)" || -n "$(ls -A /var/lib/dpkg/updates 2>/dev/null)" ]]; then
  "${sudo[@]}" dpkg --configure -a
fi
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
