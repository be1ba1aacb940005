#!/usr/bin/env bash
# Installs the Debian packages needed to build, run and test Scope, the sanitizer and fuzzing
# runs included (idempotent: it can be run again at any time, also after an interrupted run).
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  qt6-base-dev libzip-dev sigrok-cli libsigrok-dev
  libsigrokdecode-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang-format
  clang libclang-rt-14-dev llvm
)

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
