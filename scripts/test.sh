#!/usr/bin/env bash
# Installs what is needed, builds, checks the formatting and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --test
scripts/check-format.sh
scripts/build.sh
# Without Qt the windowed program and its tests would be skipped silently.
[[ -x build/src/app/scope ]] || { echo "test.sh: the windowed program was not built (Qt 6 missing?)" >&2; exit 1; }
[[ -x build/tests/core/core_tests ]] || { echo "test.sh: the tests were not built (GoogleTest missing?)" >&2; exit 1; }
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 0700 "$XDG_RUNTIME_DIR"
cd build
ctest --output-on-failure -j"$(nproc)"
