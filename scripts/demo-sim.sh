#!/usr/bin/env bash
# Starts, or starts again, one of the demo's device simulators in the background:
#   scripts/demo-sim.sh BUILD balanca    the scale, TCP 127.0.0.1:5001
#   scripts/demo-sim.sh BUILD leitor     the barcode reader, a pty reached as BUILD/demo/leitor
# The process id goes to BUILD/demo/<name>.pid; the simulator that file names, when it is still
# running, is stopped first. An open station finds a restarted simulator by itself.
set -euo pipefail
build=$(realpath -m "${1:?build folder}")
qual=${2:?balanca or leitor}
demo="$build/demo"
mkdir -p "$demo"
pidfile="$demo/$qual.pid"
case "$qual" in
  balanca) programa="$build/tools/scale-sim/scale-sim" ;;
  leitor) programa="$build/tools/reader-sim/reader-sim" ;;
  *) echo "which simulator: balanca or leitor" >&2; exit 2 ;;
esac

if [ -s "$pidfile" ]; then
  antigo=$(cat "$pidfile")
  # only the simulator that file names, never a process that took its number since
  if [ "$(readlink -f "/proc/$antigo/exe" 2>/dev/null)" = "$(readlink -f "$programa")" ]; then
    kill "$antigo" 2>/dev/null || true
    for _ in $(seq 1 50); do kill -0 "$antigo" 2>/dev/null || break; sleep 0.1; done
  fi
fi

if [ "$qual" = balanca ]; then
  # loads within the demo products' weight limits
  "$programa" --tcp 5001 --format toledo --rate 5 \
    --profile "zero:10,settle:2.480:15:20,zero:10,settle:1.950:15:20" >> "$demo/scale-sim.log" 2>&1 &
  echo $! > "$pidfile"
else
  rm -f "$demo/leitor"
  "$programa" --link "$demo/leitor" --stop '\r\n' --interval 3000 \
    000000701001 000000702001 000000703001 000000704001 000000705001 000000706001 G701 G702 00000070 \
    RP000000301000020001 R100000000000411 > /dev/null 2>> "$demo/reader-sim.log" &
  echo $! > "$pidfile"
  for _ in $(seq 1 100); do [ -e "$demo/leitor" ] && break; sleep 0.1; done
fi
echo "$qual simulator running (pid $(cat "$pidfile"))"
