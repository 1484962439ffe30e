#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for the given number of
# seconds (default 60), starting from seed corpora our own code writes. Fails
# when a target crashes, breaks one of its properties, leaks or hangs.
#   tests/fuzz/run.sh [seconds]       SELKORAN_FUZZ_TARGETS="listing extract" to pick some
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=${1:-60}
build=$(realpath -m "${SELKORAN_FUZZ_BUILD:-build/fuzzclang}")
cores=$(nproc 2>/dev/null || echo 2)
jobs=${SELKORAN_FUZZ_JOBS:-$(( cores < 8 ? cores : 8 ))}
parallel=${SELKORAN_FUZZ_PARALLEL:-$(( cores < 4 ? cores : 4 ))}
targets=(${SELKORAN_FUZZ_TARGETS:-listing param_line setup_file dos_resolve wild_match command_line extract})

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DSELKORAN_FUZZ=ON -DSELKORAN_TESTS=OFF -DSELKORAN_BENCH=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target sk_fuzz

rm -rf "$build/seeds"
"$build/fuzz/fuzz_make_seeds" "$build/seeds"
mkdir -p "$build/artifacts" "$build/fuzzlog"
# The targets write small files all the time; on a memory file system the
# atomic replacement's flush to disk costs nothing.
if [[ -z "${TMPDIR:-}" && -d /dev/shm && -w /dev/shm ]]; then export TMPDIR=/dev/shm; fi

run_one() {
  local t=$1
  local -a dict=()
  [[ -f tests/fuzz/$t.dict ]] && dict=(-dict="$PWD/tests/fuzz/$t.dict")
  mkdir -p "$build/corpus/$t" "$build/seeds/$t"
  "$build/fuzz/fuzz_$t" "${dict[@]}" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
      -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-" \
      "$build/corpus/$t" "$build/seeds/$t" >"$build/fuzzlog/$t.log" 2>&1
}

failed=()
pids=()
names=()
wait_one() {
  local pid=${pids[0]} name=${names[0]}
  pids=("${pids[@]:1}")
  names=("${names[@]:1}")
  if wait "$pid"; then
    echo "fuzz $name: ok ($(grep -ho 'stat::number_of_executed_units: *[0-9]*' "$build/fuzzlog/$name.log" | grep -o '[0-9]*$' || echo '?') runs in ${seconds}s)"
  else
    echo "fuzz $name: FAILED"
    tail -n 40 "$build/fuzzlog/$name.log"
    failed+=("$name")
  fi
}
for t in "${targets[@]}"; do
  run_one "$t" &
  pids+=($!)
  names+=("$t")
  if (( ${#pids[@]} >= parallel )); then wait_one; fi
done
while (( ${#pids[@]} > 0 )); do wait_one; done

if (( ${#failed[@]} > 0 )); then
  echo "fuzz targets that failed: ${failed[*]} (inputs in $build/artifacts/, logs in $build/fuzzlog/)" >&2
  exit 1
fi
