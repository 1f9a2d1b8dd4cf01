#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer on, and runs
# every test in parallel. Exits non-zero when anything fails.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
"$top/tools/deps.sh"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
"$top/tools/build.sh"
build="${TELLARC_BUILD_DIR:-$top/build}"
jobs=$(( $(nproc) * 2 ))
ctest --test-dir "$build" --output-on-failure --parallel "$jobs" --timeout 300
