#!/usr/bin/env bash
# Builds every fuzz target with clang (libFuzzer under AddressSanitizer and UndefinedBehaviorSanitizer,
# with the libraries the targets exercise instrumented for coverage) and runs each for SECONDS seconds
# (default 60), all at once, each starting from its corpus. Prints each target's runs and coverage, and
# exits non-zero when a target found a fault (its output and the input that shows it are kept in the
# target's folder under fuzz-runs/ in the build folder). Installs what it needs.
#
# Usage: tools/fuzz.sh [SECONDS]
#        tools/fuzz.sh --corpus    builds every target the same way and runs each once over its corpus
#                                  (what CI does: a target that clang cannot build, or an input of a
#                                  corpus that now fails, fails the run)
# The build goes to $TELLARC_FUZZ_BUILD_DIR (default build-fuzz/). The corpora in the source tree are
# only read; inputs that reach new code are written to fuzz-runs/<target>/corpus, where they stay: a
# later timed run starts from them too, and neither mode deletes them (nor an input that showed a
# fault).
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
corpus_only=0
if [ "${1:-}" = "--corpus" ]; then
  corpus_only=1
  shift
fi
seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: tools/fuzz.sh [SECONDS | --corpus]" >&2
  exit 2
fi

"$top/tools/deps.sh" --fuzz
build="${TELLARC_FUZZ_BUILD_DIR:-$top/build-fuzz}"
# An absolute path: the targets run inside folders of their own.
mkdir -p "$build"
build="$(cd "$build" && pwd)"
CC=clang CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCARDLINK_FUZZ=ON >/dev/null

list="$build/fuzz_targets.txt"
mapfile -t targets < <(grep -v '^$' "$list")
if [ "${#targets[@]}" -eq 0 ]; then
  echo "no fuzz targets in $list" >&2
  exit 1
fi
names=()
for line in "${targets[@]}"; do
  read -r name _ _ <<<"$line"
  names+=("${name}_fuzz")
done
cmake --build "$build" --parallel "$(nproc)" --target "${names[@]}"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"
runs="$build/fuzz-runs"

if [ "$corpus_only" -eq 1 ]; then
  failed=0
  for line in "${targets[@]}"; do
    read -r name program corpus <<<"$line"
    dir="$runs/$name"
    mkdir -p "$dir"
    # -runs=0: every input of the corpus once, then the end.
    if (cd "$dir" && exec "$program" -runs=0 -artifact_prefix="$dir/" "$corpus" >"$dir/corpus-output.txt" 2>&1); then
      echo "$name: $(find "$corpus" -type f | wc -l) corpus inputs passed"
    else
      echo "$name failed on its corpus: see $dir/corpus-output.txt" >&2
      failed=1
    fi
  done
  exit "$failed"
fi
pids=()
before=()
for line in "${targets[@]}"; do
  read -r name program corpus <<<"$line"
  dir="$runs/$name"
  mkdir -p "$dir/corpus"
  before+=("$(find "$dir/corpus" -type f | wc -l)")
  (cd "$dir" && exec "$program" -max_total_time="$seconds" -print_final_stats=1 \
     -artifact_prefix="$dir/" corpus "$corpus" >"$dir/output.txt" 2>&1) &
  pids+=($!)
done

failed=0
printf '%-14s %10s %8s %10s %10s %10s\n' target runs exec/s "cov start" "cov end" "new inputs"
for i in "${!targets[@]}"; do
  read -r name program corpus <<<"${targets[$i]}"
  dir="$runs/$name"
  status=0
  wait "${pids[$i]}" || status=$?
  out="$dir/output.txt"
  runs_done=$(sed -n 's/^stat::number_of_executed_units: *//p' "$out" | tail -1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$out" | tail -1)
  start=$(sed -n 's/.*INITED cov: \([0-9]*\).*/\1/p' "$out" | head -1)
  end=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' "$out" | tail -1)
  found=$(($(find "$dir/corpus" -type f | wc -l) - ${before[$i]}))
  printf '%-14s %10s %8s %10s %10s %10s\n' "$name" "${runs_done:--}" "${speed:--}" "${start:--}" "${end:--}" "$found"
  if [ "$status" -ne 0 ]; then
    echo "  $name failed (status $status): see $out" >&2
    failed=1
  fi
done
exit "$failed"
