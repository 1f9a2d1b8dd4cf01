#!/usr/bin/env bash
# Formats every C and C++ source of the project in place with clang-format and the project's
# .clang-format. With --check, changes nothing and fails when a file is not formatted.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
mode=(-i)
if [[ "${1:-}" == "--check" ]]; then mode=(--dry-run --Werror); fi
git ls-files -z -- '*.c' '*.cc' '*.cpp' '*.h' '*.hpp' | xargs -0 -r clang-format --style=file "${mode[@]}"
