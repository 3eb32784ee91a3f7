#!/usr/bin/env bash
# The demo: a private database with the demo plant, the device simulators, and the host
# opening the production entry list. Without a display it runs under a virtual one and
# saves a screenshot of the module's first window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh
build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)"
scripts/db.sh "$build" demo
set -a; . "$build/pg/pgenv"; set +a
demo="$build/demo"
mkdir -p "$demo"
chmod 700 "$demo"

# Demo logins: passwords made here, kept in libpq's password file of the build folder.
pgpass="$demo/pgpass"
: > "$pgpass"; chmod 600 "$pgpass"
for role in operador supervisor; do
  pw=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16)
  psql -X -q -v ON_ERROR_STOP=1 -d pesagem_demo -v role="$role" -v pw="$pw" <<'SQL'
select format('create role %I login', :'role') where not exists (select 1 from pg_roles where rolname = :'role') \gexec
select format('alter role %I password %L', :'role', :'pw') \gexec
select format('grant korva_user to %I', :'role') \gexec
SQL
  printf '*:*:*:%s:%s\n' "$role" "$pw" >> "$pgpass"
done
echo "demo logins (operador, supervisor): passwords in $pgpass"
export PGPASSFILE="$pgpass"

pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT
if [ -x "$build/bin/scale-sim" ]; then
  "$build/bin/scale-sim" --pty --link "$demo/scale" --format TOLEDO --profile settle:25.340 > "$demo/scale-sim.log" 2>&1 &
  pids+=($!)
fi
if [ -x "$build/bin/reader-sim" ]; then
  "$build/bin/reader-sim" --link "$demo/reader" > "$demo/reader-sim.log" 2>&1 &
  pids+=($!)
fi

host=("$build/bin/pesagem-host" --conninfo "host=$PGHOST port=$PGPORT dbname=pesagem_demo user=operador" --language 1 --company 1)
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  ClientName=DEMO-TERMINAL "${host[@]}"
else
  echo "no display: running under a virtual display (Xvfb) and saving a screenshot"
  ClientName=DEMO-TERMINAL xvfb-run -a -s "-screen 0 1280x800x24" "${host[@]}" --screenshot "$demo/screenshot.png"
fi
