#!/usr/bin/env bash
# Installs what is needed, builds, starts a throwaway PostgreSQL server and runs every test on
# SQLite and PostgreSQL. The server lives in a temporary folder and is stopped at the end.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh test
scripts/build.sh -DRADIOLOGY_BUILD_TESTS=ON -DRADIOLOGY_WARNINGS_AS_ERRORS=ON

# shellcheck source=scripts/throwaway-postgres.sh
source scripts/throwaway-postgres.sh
start_throwaway_postgres
trap stop_throwaway_postgres EXIT

cd build
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" --timeout 600
