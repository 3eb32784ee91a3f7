#!/usr/bin/env bash
# Private PostgreSQL cluster inside a build folder: no system service, socket and data in
# BUILD/pg, listening on a free loopback port, local trust authentication only.
#   db.sh BUILD start | stop | template | demo | env
set -euo pipefail
build=$(realpath -m "${1:?build folder}")
cmd=${2:?command}
here=$(cd "$(dirname "$0")" && pwd)
root=$(dirname "$here")
pg="$build/pg"
bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
[ -n "$bin" ] || { echo "PostgreSQL server binaries not found; run scripts/install-deps.sh" >&2; exit 1; }

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

free_port() {
  for p in $(seq 55432 55532); do
    (exec 3<>/dev/tcp/127.0.0.1/$p) 2>/dev/null || { echo "$p"; return; }
  done
  echo "no free port" >&2; exit 1
}

load_env() { set -a; . "$pg/pgenv"; set +a; }

psql_q() { "$bin/psql" -X -q -v ON_ERROR_STOP=1 "$@"; }

# The cluster lives in BUILD/pg unless the server's user cannot reach it (running as root in a
# private home folder) or the socket path would pass the kernel's limit; then it lives in a
# folder under /tmp that BUILD/pg links to.
place_cluster() {
  mkdir -p "$build"
  [ -e "$pg" ] && return
  local real="$pg"
  if [ "$(id -u)" -eq 0 ]; then
    chmod 755 "$build"
    runuser -u postgres -- test -x "$build" || real=""
  fi
  [ ${#pg} -gt 80 ] && real=""
  if [ -z "$real" ]; then
    real="/tmp/pesagem-pg-$(printf '%s' "$build" | sha1sum | cut -c1-12)"
    mkdir -p "$real"
    ln -s "$real" "$pg"
  else
    mkdir -p "$pg"
  fi
}

start() {
  place_cluster
  pg=$(realpath "$pg")
  if [ "$(id -u)" -eq 0 ]; then chown postgres "$pg"; fi
  if [ ! -f "$pg/data/PG_VERSION" ]; then
    as_owner "$bin/initdb" -D "$pg/data" -U postgres -A trust -E UTF8 --locale=C.UTF-8 >/dev/null
    # The admin role trusts local connections; every other login proves its password, as the
    # release logins need.
    cat > "$pg/data/pg_hba.conf" <<'HBA'
local all postgres trust
host  all postgres 127.0.0.1/32 trust
local all all scram-sha-256
host  all all 127.0.0.1/32 scram-sha-256
HBA
  fi
  if [ -f "$pg/pgenv" ] && as_owner "$bin/pg_ctl" -D "$pg/data" status >/dev/null 2>&1; then
    return
  fi
  port=$(free_port)
  as_owner "$bin/pg_ctl" -D "$pg/data" -l "$pg/server.log" -w \
    -o "-k $pg -p $port -c listen_addresses=127.0.0.1 -c fsync=off -c full_page_writes=off -c max_connections=200" start >/dev/null
  printf 'PGHOST=%s\nPGPORT=%s\nPGUSER=postgres\n' "$pg" "$port" > "$pg/pgenv"
}

stop() {
  [ -f "$pg/data/PG_VERSION" ] && as_owner "$bin/pg_ctl" -D "$pg/data" -m fast stop >/dev/null 2>&1 || true
}

# create-or-replace a database and load the module's SQL into it
load_db() {
  local name=$1
  load_env
  # replaced whole on every run; the server's "does not exist, skipping" is no news here
  psql_q -d postgres -c "SET client_min_messages = warning" \
    -c "DROP DATABASE IF EXISTS $name WITH (FORCE)" -c "CREATE DATABASE $name"
  psql_q -d "$name" -f "$root/sql/install.sql"
}

case "$cmd" in
  start) start ;;
  stop) stop ;;
  template)
    start
    load_db pesagem_template
    ;;
  demo)
    start
    echo "building the demo plant afresh (each run rebuilds database pesagem_demo)"
    load_db pesagem_demo
    load_env
    if [ -f "$root/sql/demo/demo_data.sql" ]; then psql_q -d pesagem_demo -f "$root/sql/demo/demo_data.sql"; fi
    if [ -f "$root/sql/demo/demo_destino.sql" ]; then psql_q -d pesagem_demo -f "$root/sql/demo/demo_destino.sql"; fi
    if [ -f "$root/sql/demo/demo_etiquetas.sql" ]; then psql_q -d pesagem_demo -f "$root/sql/demo/demo_etiquetas.sql"; fi
    if [ -f "$root/sql/demo/demo_estacao.sql" ]; then psql_q -d pesagem_demo -f "$root/sql/demo/demo_estacao.sql"; fi
    if [ -f "$root/sql/demo/demo_pallet.sql" ]; then psql_q -d pesagem_demo -f "$root/sql/demo/demo_pallet.sql"; fi
    if [ -f "$root/sql/demo/demo_leitura.sql" ]; then psql_q -d pesagem_demo -f "$root/sql/demo/demo_leitura.sql"; fi
    if [ -f "$root/sql/demo/demo_zpl.sql" ]; then psql_q -d pesagem_demo -f "$root/sql/demo/demo_zpl.sql"; fi
    if [ -f "$root/sql/demo/demo_retorno.sql" ]; then psql_q -d pesagem_demo -f "$root/sql/demo/demo_retorno.sql"; fi
    ;;
  env) cat "$pg/pgenv" ;;
  *) echo "unknown command $cmd" >&2; exit 2 ;;
esac
