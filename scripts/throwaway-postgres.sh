# Sourced by the test command: a PostgreSQL cluster in a temporary folder, run as a non-root user,
# listening on 127.0.0.1 only. Exports RADIOLOGY_TEST_PGHOST/PGPORT/PGUSER for the tests.

pg_bin() {
  local d
  d=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
  [ -n "$d" ] || { echo "PostgreSQL server binaries not found" >&2; return 1; }
  echo "$d"
}

as_pg_user() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}

start_throwaway_postgres() {
  local bin port
  bin=$(pg_bin)
  PG_TMP=$(mktemp -d /tmp/radiology-pg.XXXXXX)
  chmod 755 "$PG_TMP"
  if [ "$(id -u)" -eq 0 ]; then
    chown postgres "$PG_TMP"
  fi
  as_pg_user "$bin/initdb" -D "$PG_TMP/data" -A trust -U postgres -E UTF8 --locale=C.UTF-8 >/dev/null
  for port in $(seq 55432 55499); do
    if as_pg_user "$bin/pg_ctl" -D "$PG_TMP/data" -w -t 30 -l "$PG_TMP/log" \
        -o "-p $port -k $PG_TMP -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" \
        start >/dev/null 2>&1; then
      export RADIOLOGY_TEST_PGHOST=127.0.0.1
      export RADIOLOGY_TEST_PGPORT=$port
      export RADIOLOGY_TEST_PGUSER=postgres
      echo "Throwaway PostgreSQL on 127.0.0.1:$port ($PG_TMP)"
      return 0
    fi
  done
  echo "Could not start PostgreSQL; its log:" >&2
  cat "$PG_TMP/log" >&2 || true
  return 1
}

stop_throwaway_postgres() {
  if [ -n "${PG_TMP:-}" ] && [ -d "$PG_TMP/data" ]; then
    as_pg_user "$(pg_bin)/pg_ctl" -D "$PG_TMP/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$PG_TMP"
  fi
}
