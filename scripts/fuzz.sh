#!/usr/bin/env bash
# Builds the parsers' fuzz targets with clang and libFuzzer in build-fuzz/ and runs each for a
# bounded time (default 60 seconds each; FUZZ_SECONDS=N to change it, or name targets to run only
# those: scripts/fuzz.sh csv xlsx). Corpora grow in build-fuzz/corpus/<target>, seeded from
# fuzz/corpus/ and the test fixtures; an input that crashes a target is kept in
# build-fuzz/crashes/<target>/ and the script exits non-zero. Prints the executions per target.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh fuzz
seconds="${FUZZ_SECONDS:-60}"
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(text_encoding shamsi_date ci_cnf csv xls xlsx claim_merge)

CXX="${FUZZ_CXX:-clang++-14}" cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRADIOLOGY_BUILD_FUZZ=ON >/dev/null
cmake --build build-fuzz -j"$(nproc)" >/dev/null

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0:allocator_may_return_null=1:suppressions=$PWD/fuzz/asan.supp}"
# The targets that read from disk write their input to a file first: memory, where there is some.
[ -d /dev/shm ] && export TMPDIR="${TMPDIR:-/dev/shm}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
export QT_QPA_PLATFORM=offscreen
failed=0
for t in "${targets[@]}"; do
  corpus="build-fuzz/corpus/$t"
  crashes="build-fuzz/crashes/$t"
  mkdir -p "$corpus" "$crashes"
  [ -d "fuzz/corpus/$t" ] && cp -n fuzz/corpus/"$t"/* "$corpus"/ 2>/dev/null || true
  case "$t" in
    csv|text_encoding) cp -n tests/fixtures/*.csv "$corpus"/ ;;
    xls) cp -n tests/fixtures/tariffs.xls "$corpus"/ ;;
    xlsx) cp -n tests/fixtures/tariffs.xlsx "$corpus"/ ;;
  esac
  log="build-fuzz/fuzz_$t.log"
  if build-fuzz/fuzz/fuzz_"$t" "$corpus" -max_total_time="$seconds" -timeout=20 \
       -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$crashes/" >"$log" 2>&1; then
    status=ok
  else
    status="CRASH (see $log and $crashes/)"
    failed=1
  fi
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
  echo "fuzz_$t: $runs executions in ${seconds} s, $(ls "$corpus" | wc -l) inputs in the corpus: $status"
done
exit $failed
