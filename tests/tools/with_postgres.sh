#!/bin/sh
# Runs a command beside a PostgreSQL server of its own: a fresh cluster in a temporary folder,
# listening on a free port of 127.0.0.1, its URI in KDW_TEST_POSTGRES_URI (user kdw, no password:
# nobody else reaches it). The server is stopped and the folder removed afterwards; the
# command's exit status is the script's.
# usage: with_postgres.sh COMMAND [ARGS...]
set -eu

bin=${KDW_POSTGRES_BIN:-$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)}
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ]; then
  echo "with_postgres.sh: no PostgreSQL server programs in /usr/lib/postgresql/*/bin" \
       "(scripts/install-deps.sh installs them)" >&2
  exit 1
fi

# The server refuses to run as root: as root it runs as the postgres user, which then owns the
# folder (a temporary one, so that it can reach it whatever the mode of the build tree above).
dir=$(mktemp -d "${TMPDIR:-/tmp}/kdw-postgres.XXXXXX")
as_server() { "$@"; }
if [ "$(id -u)" -eq 0 ]; then
  chown postgres "$dir"
  as_server() { runuser -u postgres -- "$@"; }
fi

stop() {
  as_server "$bin/pg_ctl" -D "$dir/data" -w stop -m fast >/dev/null 2>&1 || true
  rm -rf "$dir"
}
trap stop EXIT
trap 'exit 130' INT TERM

as_server "$bin/initdb" -D "$dir/data" -A trust -U kdw >"$dir/initdb.log" 2>&1 || {
  cat "$dir/initdb.log" >&2
  exit 1
}

free_port() {
  /usr/bin/python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# A port found free can be taken before the server binds it: then another one.
started=
for _ in 1 2 3 4 5; do
  port=$(free_port)
  if as_server "$bin/pg_ctl" -D "$dir/data" -o "-k $dir -p $port -c listen_addresses=127.0.0.1" \
       -l "$dir/log" -w start >/dev/null 2>&1; then
    started=1
    break
  fi
done
if [ -z "$started" ]; then
  echo "with_postgres.sh: the PostgreSQL server did not start:" >&2
  cat "$dir/log" >&2 2>/dev/null || true
  exit 1
fi

export KDW_TEST_POSTGRES_URI="postgresql://kdw@127.0.0.1:$port/postgres"
status=0
"$@" || status=$?
exit "$status"
