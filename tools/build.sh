#!/usr/bin/env bash
# Configures and builds the project into build/ (deliverables in build/bin/). The build is the checked
# one the tests need (AddressSanitizer and UndefinedBehaviorSanitizer on), so that tools/run.sh and
# tools/test.sh share one tree and neither compiles again what the other built.
#
# Usage: tools/build.sh [--target NAME]... [--say TEXT] [CMAKE_CONFIGURE_ARGUMENT]...
# With --target, only the named targets (and what they need) are built; without, everything. With
# --say, TEXT is printed as one line before a build that has anything to compile.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
build="${TELLARC_BUILD_DIR:-$top/build}"
targets=()
configure=()
say=""
while [ "$#" -gt 0 ]; do
  case "$1" in
    --target) targets+=("$2"); shift 2 ;;
    --say) say="$2"; shift 2 ;;
    *) configure+=("$1"); shift ;;
  esac
done
cmake -S "$top" -B "$build" -G Ninja -DCARDLINK_SANITIZE=ON "${configure[@]}" >/dev/null
if [ -n "$say" ] && ! ninja -C "$build" -n "${targets[@]}" | grep -q '^ninja: no work to do'; then
  echo "$say"
fi
cmake --build "$build" --parallel "$(nproc)" ${targets[@]+--target "${targets[@]}"}
