#!/usr/bin/env bash
# Runs every benchmark of a build and prints the figures, then the goals in one list.
# Usage: bench/run.sh <build-dir> [benchmark options, e.g. --benchmark_filter=IdleCpu]
set -euo pipefail

if [[ $# -lt 1 ]]; then
  echo "usage: bench/run.sh <build-dir> [benchmark options]" >&2
  exit 2
fi
build=$1
shift
dir=$build/bench
shopt -s nullglob
benches=("$dir"/*_bench)
if [[ ${#benches[@]} -eq 0 ]]; then
  echo "no benchmarks in $dir: configure with -DSELKORAN_BENCH=ON and build" >&2
  exit 1
fi
for tool in unzip sort; do
  command -v "$tool" >/dev/null || echo "warning: $tool is not installed; its side is skipped" >&2
done

log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
for b in "${benches[@]}"; do
  echo "=== $(basename "$b")"
  if ! "$b" --benchmark_color=false "$@" 2>&1 | tee -a "$log"; then
    status=1
  fi
  echo
done

echo "=== figures against the goals"
grep -E "goal" "$log" || echo "(no goal lines: were the benchmarks filtered out?)"
if grep -q "MISSED" "$log"; then
  echo "at least one goal is missed: see bench/README.md for what each figure depends on"
fi
exit $status
