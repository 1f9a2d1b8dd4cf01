#!/usr/bin/env bash
# Configures and builds the project into build/ (deliverables in build/bin/).
# Extra arguments go to the CMake configure step.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${TELLARC_BUILD_DIR:-$top/build}"
cmake -S "$top" -B "$build" -G Ninja "$@" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
