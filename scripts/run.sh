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
# A database made just now gets the demo centre and some admissions, so a newcomer can admit a
# patient at once and find returning ones.
# Later starts leave the data alone.
if [ "$fresh" = 1 ]; then
  if build/radiology demo --config ci.cnf; then
    # A few hundred patients already on file, to find, load and pay for.
    build/radiology demo --config ci.cnf --admissions 300 || echo "No demo admissions written"
  else
    echo "No demo centre written; starting with the database as it is"
  fi
fi
exec build/radiology --config ci.cnf "$@"
