#!/usr/bin/env bash
# Runs a command beside a PostgreSQL server of its own: a throwaway cluster
# in a temporary folder (initdb and pg_ctl of /usr/lib/postgresql/*/bin, or
# of PATH), listening only on a Unix socket in that folder, run as an
# unprivileged user (as root: the user postgres, or orbit-pg, made when
# missing). The command sees the connection string in ORBIT_TEST_PG
# ("host=FOLDER port=5432 user=postgres dbname=postgres"); the server is
# stopped and the folder removed when the command ends, however it ends:
# on exit and on a signal, and by a watcher when this script is killed.
#
# usage: scripts/with_postgres.sh COMMAND [ARG...]
# Exit status: the command's, or 1 when the server cannot be started.
set -euo pipefail

if (($# == 0)); then
  echo "usage: $0 COMMAND [ARG...]" >&2
  exit 2
fi

bin=""
for d in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
  if [[ -x $d/initdb && -x $d/pg_ctl ]]; then bin=$d; break; fi
done
if [[ -z $bin ]] && command -v initdb >/dev/null && command -v pg_ctl >/dev/null; then
  bin=$(dirname "$(command -v initdb)")
fi
if [[ -z $bin ]]; then
  echo "with_postgres: initdb and pg_ctl not found (scripts/setup.sh installs postgresql)" >&2
  exit 1
fi

# A short folder: a socket's path holds at most 107 bytes.
base=${TMPDIR:-/tmp}
((${#base} <= 60)) || base=/tmp
dir=$(mktemp -d "$base/orbit-pg.XXXXXX")
as=()
if [[ $(id -u) == 0 ]]; then
  user=postgres
  if ! id "$user" >/dev/null 2>&1; then
    user=orbit-pg
    id "$user" >/dev/null 2>&1 || useradd --system --no-create-home --shell /usr/sbin/nologin "$user"
  fi
  chown "$user" "$dir"
  as=(runuser -u "$user" --)
fi
chmod 700 "$dir"
pgdata=$dir/data
# The server's user may not enter the caller's folder.
cd "$dir"

stop() {
  if [[ -f $pgdata/postmaster.pid ]]; then
    "${as[@]}" "$bin/pg_ctl" -D "$pgdata" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}
trap stop EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

if ! "${as[@]}" "$bin/initdb" -D "$pgdata" -U postgres -A trust -E UTF8 --locale=C --no-sync \
       >"$dir/initdb.log" 2>&1; then
  echo "with_postgres: initdb failed:" >&2
  cat "$dir/initdb.log" >&2
  exit 1
fi
if ! "${as[@]}" "$bin/pg_ctl" -D "$pgdata" -l "$dir/server.log" -w -t 30 \
       -o "-k $dir -c listen_addresses= -c fsync=off -c synchronous_commit=off -c full_page_writes=off" \
       start >/dev/null; then
  echo "with_postgres: the server did not start:" >&2
  cat "$dir/server.log" >&2
  exit 1
fi

# Stops the server when this script is killed without a chance to trap.
watched=$$
(
  trap '' HUP INT TERM
  while kill -0 "$watched" 2>/dev/null; do sleep 1; done
  if [[ -f $pgdata/postmaster.pid ]]; then
    "${as[@]}" "$bin/pg_ctl" -D "$pgdata" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
) </dev/null >/dev/null 2>&1 &
disown

export ORBIT_TEST_PG="host=$dir port=5432 user=postgres dbname=postgres"
cd "$OLDPWD"
status=0
"$@" || status=$?
exit "$status"
