#!/usr/bin/env bash
# Fails when a C++ source is not formatted as .clang-format says.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files -co --exclude-standard -- '*.cpp' '*.h' 2>/dev/null ||
  find src tests bench fuzz -name '*.cpp' -o -name '*.h' 2>/dev/null)
((${#files[@]} == 0)) && exit 0
clang-format --dry-run -Werror "${files[@]}"
