#!/usr/bin/env bash
# Installs what is needed, builds, and starts the desktop program on the embedded database.
# A first start writes ci.cnf for an SQLite database beside it and creates that database.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh run
scripts/build.sh -DRADIOLOGY_BUILD_TESTS=OFF
fresh=0
if [ ! -f ci.cnf ]; then
  printf '0-sqlite---radiology*\n' > ci.cnf
  echo "Wrote ci.cnf for the embedded database radiology.db"
  fresh=1
fi
build/radiology init --config ci.cnf
# A database made just now gets the demo centre, so a newcomer can admit a patient at once.
# Later starts leave the data alone.
if [ "$fresh" = 1 ]; then
  build/radiology demo --config ci.cnf || echo "No demo centre written; starting with the database as it is"
fi
exec build/radiology --config ci.cnf "$@"
