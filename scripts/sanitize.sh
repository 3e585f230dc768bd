#!/usr/bin/env bash
# Builds the tests with AddressSanitizer and UndefinedBehaviorSanitizer (a Debug build in
# build-asan/), runs every test on SQLite and on a throwaway PostgreSQL, then runs the program's
# own commands on a scratch database of each engine. Every process writes its sanitizer reports
# to a folder of its own, so a report of a command that a test expects to fail is caught too.
# Exits non-zero when a test fails or any report was written. Slow: not part of CI.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
scripts/install-deps.sh test

reports=$(mktemp -d /tmp/radiology-sanitize.XXXXXX)
chmod 777 "$reports"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:log_path=$reports/asan"
export UBSAN_OPTIONS="print_stacktrace=1:log_path=$reports/ubsan"
export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0"
export QT_QPA_PLATFORM=offscreen

# Line tables are all the reports need of the debugging information (-g1), and much
# quicker to write.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DRADIOLOGY_SANITIZE=ON \
  -DRADIOLOGY_BUILD_TESTS=ON -DRADIOLOGY_WARNINGS_AS_ERRORS=ON >/dev/null
cmake --build build-asan -j"$(nproc)"

# shellcheck source=scripts/throwaway-postgres.sh
source scripts/throwaway-postgres.sh
scratch=$(mktemp -d /tmp/radiology-sanitize-db.XXXXXX)
cleanup() {
  stop_throwaway_postgres
  rm -rf "$scratch"
}
trap cleanup EXIT
start_throwaway_postgres

failed=0
(cd build-asan && ctest --output-on-failure -j"$(nproc)" --timeout 1800) || failed=1

# The commands a desk's script runs, on a scratch database of each engine. A command that fails
# is named; the others still run.
radiology="$root/build-asan/radiology"
step() {
  if ! "$radiology" "$@" >"$scratch/last.out" 2>&1; then
    echo "FAILED ($engine): radiology $*" >&2
    cat "$scratch/last.out" >&2
    failed=1
  fi
}
commands_on() {
  engine=$1
  mkdir -p "$scratch/$engine"
  echo "$2" >"$scratch/$engine/ci.cnf"
  cd "$scratch/$engine"
  step init
  step demo
  step demo --admissions 200 --seed 7
  # The demo admits on today's date: the period is this month up to today (yy/mm/dd).
  local today from
  today=$("$radiology" shamsi | cut -d' ' -f2)
  from="${today%/*}/01"
  step quote --service 1000 --count 2 --discount-percent 10
  step report income --from "$from" --to "$today" --pdf income.pdf --csv income.csv
  step report debtors --from "$from" --to "$today"
  step report cashbox --from "$from" --to "$today"
  step report performance --from "$from" --to "$today" --pdf performance.pdf
  step claims general --from "$from" --to "$today" --out-dir .
  step claims list --from "$from" --to "$today" --insurer 1 --pdf list.pdf
  step backup copy.bak
  cd "$root"
}
commands_on sqlite "0-sqlite---scratch*"
commands_on postgresql \
  "1-$RADIOLOGY_TEST_PGHOST:$RADIOLOGY_TEST_PGPORT-$RADIOLOGY_TEST_PGUSER--sanitize_scratch*"

count=$(find "$reports" -type f | wc -l)
if [ "$count" -gt 0 ]; then
  for f in "$reports"/*; do
    echo "==== $f"
    cat "$f"
  done
  echo "sanitizer_reports: $count (kept in $reports)"
  exit 1
fi
rm -rf "$reports"
echo "sanitizer_reports: 0"
exit "$failed"
