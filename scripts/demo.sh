#!/usr/bin/env bash
# The demo: a private database with the demo plant, the device simulators, and the host
# opening the production entry list. Without a display it runs under a virtual one and
# saves a screenshot of the module's first window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh
build=build
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)"
scripts/db.sh "$build" demo
set -a; . "$build/pg/pgenv"; set +a
demo="$build/demo"
mkdir -p "$demo"
chmod 700 "$demo"

# Demo logins: passwords made here, kept in libpq's password file of the build folder.
pgpass="$demo/pgpass"
: > "$pgpass"; chmod 600 "$pgpass"
# Only the SCRAM verifier, made on this side, reaches the server, and it travels on psql's
# standard input: neither the password nor the verifier is on a command line.
# roles and grants outlive the demo database: a rerun's "already a member" notices are no news
export PGOPTIONS="-c client_min_messages=warning"
for role in operador supervisor; do
  pw=$(head -c 18 /dev/urandom | base64 | tr -dc 'A-Za-z0-9' | head -c 16)
  printf '*:*:*:%s:%s\n' "$role" "$pw" >> "$pgpass"
  hash=$(printf '%s\n' "$pw" | "$build/tools/pw-hash/pw-hash" "$role")
  unset pw
  { printf '%s\n' "\\set hash '$hash'"
    cat <<'SQL'
select format('create role %I login', :'role') where not exists (select 1 from pg_roles where rolname = :'role') \gexec
select format('alter role %I password %L', :'role', :'hash') \gexec
select format('grant korva_user to %I', :'role') \gexec
SQL
  } | psql -X -q -v ON_ERROR_STOP=1 -d pesagem_demo -v role="$role"
  unset hash
done
unset PGOPTIONS
echo "demo logins (operador, supervisor): passwords in $pgpass"
export PGPASSFILE="$pgpass"

pids=()
cleanup() {
  for p in "${pids[@]}" $(cat "$demo/balanca.pid" "$demo/leitor.pid" 2>/dev/null); do kill "$p" 2>/dev/null || true; done
}
trap cleanup EXIT
# The demo terminal's scale listens on 127.0.0.1:5001; its barcode reader is COM2, mapped to the
# fixed path of the reader simulator's pseudo-terminal. Either simulator may be stopped and
# started again while the station is open (scripts/demo-sim.sh build balanca|leitor): the
# station shows the loss and reconnects by itself.
scripts/demo-sim.sh "$build" balanca
scripts/demo-sim.sh "$build" leitor
reader_pty="$root/$demo/leitor"
echo "scale simulator on 127.0.0.1:5001, reader simulator on ${reader_pty:-?} (COM2)"

# Label printers. The file port: "LPT1" is mapped to a file. The CUPS queue: a private cupsd
# (scripts/demo-cups.sh) with one raw queue "etiquetas", where "TSPRN" and "PRN" lead; its
# backend appends each job to a file. The station starts on the queue, or on the file port
# when the scheduler cannot run here (or PESAGEM_DEMO_IMPRESSORA=arquivo asks for it).
etiquetas="$root/$demo/etiquetas.txt"
cups_dir="$root/$build/demo-cups"
etiquetas_cups="$cups_dir/saida/etiquetas-cups.prn"
portas="$demo/portas.ini"
printf '[Portas]\nCOM2=%s\nLPT1=%s\n' "$reader_pty" "$etiquetas" > "$portas"
porta_estacao="$etiquetas"
if [ "${PESAGEM_DEMO_IMPRESSORA:-cups}" != arquivo ]; then
  rm -f "$demo/cups-servidor"
  scripts/demo-cups.sh "$cups_dir" > "$demo/cups-servidor" 2> "$demo/cups.log" &
  cups_pid=$!
  pids+=("$cups_pid")
  for _ in $(seq 1 200); do
    [ -s "$demo/cups-servidor" ] && break
    kill -0 "$cups_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -s "$demo/cups-servidor" ]; then
    # this process's jobs go to the private scheduler, never to the user's printers
    export CUPS_SERVER; CUPS_SERVER=$(head -n 1 "$demo/cups-servidor")
    unset PRINTER LPDEST
    printf 'TSPRN=cups:etiquetas\nPRN=cups:etiquetas\n' >> "$portas"
    porta_estacao=TSPRN
    echo "private CUPS scheduler on $CUPS_SERVER, raw queue \"etiquetas\" -> $etiquetas_cups"
  else
    echo "the private CUPS scheduler could not start ($(tail -n 1 "$demo/cups.log" 2>/dev/null)); labels go to the file port"
  fi
fi
export PESAGEM_PORTAS_INI="$portas"

# The demo's own per-user settings folder: the station's printer choice lives there, and the
# user's own settings stay untouched.
export XDG_CONFIG_HOME="$root/$demo/config"
mkdir -p "$XDG_CONFIG_HOME/korva/pesagem"
printf '[F_PesagemDesossaDetalhe]\r\nPORTIMPRESSORA=%s\r\n' "$porta_estacao" > "$XDG_CONFIG_HOME/korva/pesagem/PORTIMPRESSORA.INI"
if [ "$porta_estacao" = TSPRN ]; then
  echo "labels of the demo station go to the CUPS queue (TSPRN): $etiquetas_cups; file port LPT1: $etiquetas"
else
  echo "labels of the demo station go to the file port: $etiquetas"
fi

host=("$build/bin/pesagem-host" --conninfo "host=$PGHOST port=$PGPORT dbname=pesagem_demo user=operador" --language 1 --company 1)
if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  ClientName=DEMO-TERMINAL "${host[@]}"
else
  echo "no display: running under a virtual display (Xvfb) and saving a screenshot"
  ClientName=DEMO-TERMINAL xvfb-run -a -s "-screen 0 1280x800x24" "${host[@]}" --screenshot "$demo/screenshot.png"
fi
