#!/usr/bin/env bash
# Runs a command with FL_TEST_POSTGRES_URL naming a throw-away PostgreSQL cluster on 127.0.0.1: a
# temporary folder, a free port and a random password, all removed when the command ends. Installs
# nothing: without PostgreSQL's programs the command runs without the variable and the PostgreSQL
# tests skip, saying so.
#   tests/server/with-postgres.sh ctest --preset dev
# For measurements (bench_server): FL_POSTGRES_DURABLE=1 keeps PostgreSQL's own durability settings
# (every commit flushed, as in production) and FL_POSTGRES_CORES=LIST pins the cluster to those cores.
set -euo pipefail

if [ $# -eq 0 ]; then
    echo "usage: $0 COMMAND [ARGS...]" >&2
    exit 2
fi

bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1 || true)
if [ -z "$bin" ] || [ ! -x "$bin/initdb" ] || [ ! -x "$bin/pg_ctl" ]; then
    echo "with-postgres: no PostgreSQL under /usr/lib/postgresql; the PostgreSQL tests will skip" >&2
    exec "$@"
fi

dir=$(mktemp -d "${TMPDIR:-/tmp}/fl-postgres.XXXXXX")
as_owner=()
if [ "$(id -u)" -eq 0 ]; then
    # PostgreSQL refuses to run as root: run the cluster as an unprivileged user.
    owner=postgres
    id -u "$owner" >/dev/null 2>&1 || owner=nobody
    chown "$owner" "$dir"
    if command -v runuser >/dev/null 2>&1; then
        as_owner=(runuser -u "$owner" --)
    else
        as_owner=(setpriv --reuid="$(id -u "$owner")" --regid="$(id -g "$owner")" --init-groups --)
    fi
fi

cleanup() {
    "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$dir"
}
trap cleanup EXIT

password=$(od -An -N24 -tx1 /dev/urandom | tr -d ' \n')
( umask 077; printf '%s\n' "$password" >"$dir/password" )
[ ${#as_owner[@]} -eq 0 ] || chown "$owner" "$dir/password"
if ! "${as_owner[@]}" "$bin/initdb" -D "$dir/data" -U fltest --pwfile="$dir/password" --auth=scram-sha-256 \
        -E UTF8 --no-locale >"$dir/initdb.log" 2>&1; then
    cat "$dir/initdb.log" >&2
    echo "with-postgres: initdb failed" >&2
    exit 1
fi
rm -f "$dir/password"

# Durability settings off unless asked for: these clusters hold test data for a few minutes only.
settings="-c fsync=off -c synchronous_commit=off -c full_page_writes=off"
[ "${FL_POSTGRES_DURABLE:-0}" = 1 ] && settings="-c shared_buffers=512MB -c max_wal_size=8GB -c checkpoint_timeout=30min"
pin=()
[ -n "${FL_POSTGRES_CORES:-}" ] && pin=(taskset -c "$FL_POSTGRES_CORES")
started=
for _ in 1 2 3 4 5 6 7 8 9 10; do
    port=$((20000 + RANDOM % 40000))
    if "${pin[@]}" "${as_owner[@]}" "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 -o \
            "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories=$dir $settings -c max_connections=200" \
            start >/dev/null 2>&1; then
        started=1
        break
    fi
done
if [ -z "$started" ]; then
    cat "$dir/server.log" >&2 || true
    echo "with-postgres: the PostgreSQL cluster did not start" >&2
    exit 1
fi

export FL_TEST_POSTGRES_URL="postgresql://fltest:$password@127.0.0.1:$port/postgres"
echo "with-postgres: PostgreSQL $("$bin/postgres" --version | awk '{print $3}') on 127.0.0.1:$port for this run" >&2
set +e
"$@"
status=$?
set -e
exit $status
