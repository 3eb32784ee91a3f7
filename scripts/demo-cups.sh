#!/usr/bin/env bash
# A private CUPS scheduler for the demo: its own folders under the given one, a free loopback
# port, and one raw queue "etiquetas" whose backend appends every job, byte for byte, to
# <folder>/saida/etiquetas-cups.prn. Runs in the foreground until killed.
# Usage: demo-cups.sh FOLDER   (prints "127.0.0.1:PORT" on standard output once it answers)
set -euo pipefail
dir=$1
cupsd=$(command -v cupsd || true)
[ -z "$cupsd" ] && [ -x /usr/sbin/cupsd ] && cupsd=/usr/sbin/cupsd
if [ -z "$cupsd" ]; then echo "cupsd not installed (package cups-daemon)" >&2; exit 1; fi

rm -rf "$dir"
mkdir -p "$dir"/{spool,cache,state,tmp,log,saida,bin/backend}
# The scheduler's user (lp when run by root) reads the spool and writes the output.
chmod 755 "$dir"
chmod 777 "$dir/saida"
ln -s /usr/lib/cups/daemon "$dir/bin/daemon"

port=""
for p in $(seq 6310 6399); do
  if ! (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then port=$p; break; fi
done
if [ -z "$port" ]; then echo "no free loopback port for cupsd" >&2; exit 1; fi

cat > "$dir/bin/backend/captura" <<'SH'
#!/bin/sh
[ $# -eq 0 ] && exit 0
destino=${DEVICE_URI#captura:}
if [ $# -ge 6 ]; then cat "$6" >> "$destino"; else cat >> "$destino"; fi
SH
chmod 700 "$dir/bin/backend/captura" # run as the scheduler's own user (root when root), so any folder will do
cat > "$dir/cupsd.conf" <<CONF
Listen 127.0.0.1:$port
LogLevel info
Browsing No
WebInterface No
DefaultAuthType None
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order allow,deny
    Allow all
  </Limit>
</Policy>
CONF
cat > "$dir/cups-files.conf" <<CONF
ServerRoot $dir
ServerBin $dir/bin
RequestRoot $dir/spool
CacheDir $dir/cache
StateDir $dir/state
TempDir $dir/tmp
AccessLog $dir/log/access_log
ErrorLog $dir/log/error_log
PageLog $dir/log/page_log
CONF
cat > "$dir/printers.conf" <<CONF
<DefaultPrinter etiquetas>
Info Etiquetas da estação (demo)
DeviceURI captura:$dir/saida/etiquetas-cups.prn
State Idle
Accepting Yes
Shared No
</DefaultPrinter>
CONF

"$cupsd" -f -c "$dir/cupsd.conf" -s "$dir/cups-files.conf" 2>>"$dir/log/cupsd.err" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true' EXIT TERM INT
for _ in $(seq 1 150); do
  if ! kill -0 "$pid" 2>/dev/null; then
    echo "cupsd ended at start: $(cat "$dir/log/cupsd.err" "$dir/log/error_log" 2>/dev/null | tail -n 1)" >&2; exit 1
  fi
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    echo "127.0.0.1:$port"
    wait "$pid"
    exit $?
  fi
  sleep 0.1
done
echo "cupsd did not answer on 127.0.0.1:$port" >&2
exit 1
