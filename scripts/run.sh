#!/usr/bin/env bash
# Installs what is needed, builds, and starts the desktop program on the embedded database.
# A first start writes ci.cnf for an SQLite database beside it and creates that database.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
scripts/build.sh -DRADIOLOGY_BUILD_TESTS=OFF
if [ ! -f ci.cnf ]; then
  printf '0-sqlite---radiology*\n' > ci.cnf
  echo "Wrote ci.cnf for the embedded database radiology.db"
fi
build/radiology init --config ci.cnf
exec build/radiology --config ci.cnf "$@"
