#!/usr/bin/env bash
# Builds the benchmarks (the release build in build/), fills or reuses the large bench database
# (300,000 files, 1,000,000 lines, payments and answers) on SQLite and, when a PostgreSQL server is
# reachable, on PostgreSQL too, runs the benchmarks and prints one table: each desk action next to
# the engine's own floor for the same work, measured in the same run, and the ratio.
#
#   scripts/bench.sh [--postgres] [--sqlite-only | --postgres-only] [--min-time SECONDS] [--no-build]
#
#   --postgres      start a throwaway PostgreSQL server (scripts/throwaway-postgres.sh) when none is
#                   reachable; its bench database is filled afresh and goes when it stops
#   --sqlite-only   leave PostgreSQL out even when a server is reachable
#   --postgres-only leave SQLite out (the table then shows the SQLite figures of the last run too)
#   --min-time S    how long each repeated benchmark runs at least (default 0.5)
#   --no-build      use the benchmarks already built
#
# The embedded bench database is bench-radiology/bench.db (kept between runs). A server is
# reachable when RADIOLOGY_BENCH_PG_CONFIG names a ci.cnf for it, or RADIOLOGY_TEST_PGHOST (and
# RADIOLOGY_TEST_PGPORT, RADIOLOGY_TEST_PGUSER) name one, as the test command's server does; the
# database radiology_bench is created on it when missing. Each engine's JSON output is kept in
# bench-results/<engine>/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

start_pg=0
sqlite_only=0
postgres_only=0
min_time=0.5
build=1
while [ $# -gt 0 ]; do
  case "$1" in
    --postgres) start_pg=1 ;;
    --sqlite-only) sqlite_only=1 ;;
    --postgres-only) postgres_only=1 ;;
    --min-time) min_time=$2; shift ;;
    --no-build) build=0 ;;
    *) echo "bench: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

if [ "$build" -eq 1 ]; then
  scripts/install-deps.sh test
  scripts/build.sh -DRADIOLOGY_BUILD_BENCH=ON
fi

pg_config=""
if [ "$sqlite_only" -eq 0 ]; then
  if [ -n "${RADIOLOGY_BENCH_PG_CONFIG:-}" ]; then
    pg_config=$RADIOLOGY_BENCH_PG_CONFIG
  else
    if [ -z "${RADIOLOGY_TEST_PGHOST:-}" ] && [ "$start_pg" -eq 1 ]; then
      # shellcheck source=scripts/throwaway-postgres.sh
      source scripts/throwaway-postgres.sh
      start_throwaway_postgres
      trap stop_throwaway_postgres EXIT
    fi
    if [ -n "${RADIOLOGY_TEST_PGHOST:-}" ]; then
      host=$RADIOLOGY_TEST_PGHOST port=${RADIOLOGY_TEST_PGPORT:-5432} user=${RADIOLOGY_TEST_PGUSER:-postgres}
      psql -h "$host" -p "$port" -U "$user" -d postgres -tAc \
        "SELECT 1 FROM pg_database WHERE datname = 'radiology_bench'" | grep -q 1 ||
        psql -h "$host" -p "$port" -U "$user" -d postgres -qc "CREATE DATABASE radiology_bench" >/dev/null
      mkdir -p bench-results
      pg_config=$root/bench-results/postgres.cnf
      echo "1-$host:$port-$user--radiology_bench*" >"$pg_config"
    fi
  fi
fi

run_engine() {
  local engine=$1 config=$2 out=$root/bench-results/$1
  rm -rf "$out"
  mkdir -p "$out"
  echo "$engine" >"$out/ENGINE"
  export RADIOLOGY_BENCH_CONFIG=$config
  local b args
  for b in admission_bench reception_form_bench search_bench claims_bench report_bench backup_bench startup_bench; do
    args=(--benchmark_format=json "--benchmark_out=$out/$b.json" --benchmark_min_time="$min_time")
    case $b in
      admission_bench) args+=("--benchmark_filter=Save|FileReads|LoadFile") ;;
      report_bench) args+=("--benchmark_filter=Income") ;;
      backup_bench) args+=("--benchmark_filter=Backup|PlainFileCopy|BarePgDump") ;;
    esac
    printf 'bench: %s on %s\n' "$b" "$engine" >&2
    # The working folder holds the scratch files (backups) of the run.
    (cd "$out" && QT_QPA_PLATFORM=offscreen "$root/build/bench/$b" "${args[@]}" >/dev/null) ||
      echo "bench: $b failed on $engine" >&2
  done
}

mkdir -p bench-radiology
[ -f bench-radiology/ci.cnf ] || echo "0-sqlite---bench*" >bench-radiology/ci.cnf
[ "$postgres_only" -eq 1 ] || run_engine sqlite "$root/bench-radiology/ci.cnf"
folders=()
[ -d "$root/bench-results/sqlite" ] && folders+=("$root/bench-results/sqlite")
if [ -n "$pg_config" ]; then
  run_engine postgres "$pg_config"
  folders+=("$root/bench-results/postgres")
fi
echo
python3 bench/bench_table.py "${folders[@]}"
