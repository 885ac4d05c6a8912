#!/usr/bin/env bash
# A private, throwaway PostgreSQL cluster for the tests of the server engine.
#   cluster.sh start <info file>          new cluster in a fresh folder under /tmp, server started
#   cluster.sh halt <info file> [mode]    server stopped (pg_ctl mode: fast, immediate), data kept
#   cluster.sh resume <info file>         the same server started again, same folder and port
#   cluster.sh stop <info file>           server stopped, folder removed, info file removed
# The info file holds one line: "<socket folder> <port>". initdb refuses root, so as root the
# cluster runs as the unprivileged postgres user. Trust authentication, no TCP listener: only
# the Unix socket in the private folder, so nothing outside this machine's tests can reach it.
# VELMORA_PG_LOOPBACK=1 (the Windows tests under Wine, which has no Unix sockets) makes it listen
# on 127.0.0.1 as well, and the info line then ends with that address: "<folder> <port> 127.0.0.1".
set -euo pipefail
action=${1:?action}
info=$(realpath -m "${2:?info file}")
self=$(realpath "$0")
# The postgres user may not enter the caller's folder; every path used from here on is absolute.
cd /

bindir=/usr/lib/postgresql/15/bin
if [ ! -x "$bindir/initdb" ]; then
  bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1 || true)
fi
if [ -z "$bindir" ] || [ ! -x "$bindir/initdb" ]; then
  echo "cluster.sh: PostgreSQL server programs not found (Debian package postgresql-15; tools/setup installs it)" >&2
  exit 1
fi

as_owner=()
if [ "$(id -u)" -eq 0 ]; then
  as_owner=(runuser -u postgres --)
fi

read_info() {
  read -r dir port host <"$info"
}

listen=''
if [ "${VELMORA_PG_LOOPBACK:-}" = 1 ]; then listen=127.0.0.1; fi

server_start() {
  # -w waits until the server accepts connections.
  if ! "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -l "$dir/log" -w -t 60 \
    -o "-c listen_addresses='$listen' -k $dir -p $port -c fsync=off -c full_page_writes=off" \
    start >/dev/null; then
    echo "cluster.sh: the server did not start; its log:" >&2
    cat "$dir/log" >&2 || true
    exit 1
  fi
}

case "$action" in
start)
  # A cluster left by an interrupted run goes first.
  if [ -f "$info" ]; then bash "$self" stop "$info" || true; fi
  # Short: a Unix socket path has a small length limit.
  dir=$(mktemp -d /tmp/vpg.XXXXXX)
  if [ "${#as_owner[@]}" -gt 0 ]; then chown postgres: "$dir"; fi
  chmod 755 "$dir"
  # Only this cluster's socket lives in the folder, so any port number is free there; on the
  # loopback address one that nothing listens on.
  port=$((20000 + RANDOM % 40000))
  while [ -n "$listen" ] && (echo >"/dev/tcp/127.0.0.1/$port") 2>/dev/null; do
    port=$((20000 + RANDOM % 40000))
  done
  if ! "${as_owner[@]}" "$bindir/initdb" -D "$dir/data" -A trust -U postgres -E UTF8 --locale=C --no-sync \
    >"$dir/initdb.log" 2>&1; then
    echo "cluster.sh: initdb failed:" >&2
    cat "$dir/initdb.log" >&2
    rm -rf "$dir"
    exit 1
  fi
  server_start
  # The engine connects as an ordinary role that owns each test's database, as a site would.
  "${as_owner[@]}" "$bindir/psql" -h "$dir" -p "$port" -U postgres -d postgres -qAt -v ON_ERROR_STOP=1 \
    -c "CREATE ROLE velmora LOGIN" >/dev/null
  echo "$dir $port${listen:+ $listen}" >"$info"
  ;;
halt)
  read_info
  "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -m "${3:-fast}" -w -t 60 stop >/dev/null
  ;;
resume)
  read_info
  server_start
  ;;
stop)
  [ -f "$info" ] || exit 0
  read_info
  if [ -d "$dir/data" ]; then
    "${as_owner[@]}" "$bindir/pg_ctl" -D "$dir/data" -m immediate -w -t 60 stop >/dev/null 2>&1 || true
  fi
  case "$dir" in /tmp/vpg.*) rm -rf "$dir" ;; esac
  rm -f "$info"
  ;;
*)
  echo "cluster.sh: unknown action $action" >&2
  exit 2
  ;;
esac
