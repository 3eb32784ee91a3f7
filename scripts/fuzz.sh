#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang in build-fuzz and runs each of them.
#   scripts/fuzz.sh smoke   a few seconds each, two at a time (the test command's step)
#   scripts/fuzz.sh long    FUZZ_SECONDS (default 180) each, one at a time, keeping what they
#                           find in build-fuzz/work/<target> for the next long run
#   scripts/fuzz.sh run <target> [libFuzzer options...]   one target on its corpus
# The committed seeds (fuzz/corpus/<target>) are read, never written: new inputs go to a work
# folder. A crash or a broken invariant fails the run; the input is kept in build-fuzz/crashes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
mode=${1:-smoke}
build=build-fuzz
targets=(fuzz_devices fuzz_balanca_fixa fuzz_balanca_generica fuzz_framer fuzz_leitura fuzz_layout)

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ -DPESAGEM_FUZZ=ON >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

dict_of() {
  case $1 in
    fuzz_leitura) echo fuzz/leitura.dict ;;
    fuzz_layout) echo fuzz/layout.dict ;;
    *) echo fuzz/scale.dict ;;
  esac
}

# run_target <target> <work folder> <libFuzzer options...>
run_target() {
  local t=$1 work=$2; shift 2
  mkdir -p "$work" "$build/crashes"
  "$build/fuzz/$t" "$work" "fuzz/corpus/$t" -dict="$(dict_of "$t")" -artifact_prefix="$build/crashes/$t-" \
    -print_final_stats=1 -close_fd_mask=1 "$@"
}

# The figures of one run's log: executions, rate, coverage and corpus.
summary() {
  local t=$1 log=$2
  local runs rate cov corp
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
  cov=$(grep -oE 'cov: [0-9]+ ft: [0-9]+' "$log" | tail -1)
  corp=$(grep -oE 'corp: [0-9]+/[0-9]+[a-zA-Z]*' "$log" | tail -1)
  printf '%-22s %9s execs %7s exec/s  %-20s %s\n' "$t" "${runs:-?}" "${rate:-?}" "${cov:-?}" "${corp:-?}"
}

case $mode in
  smoke)
    seconds=${FUZZ_SECONDS:-8}
    logs=$build/logs
    rm -rf "$logs" "$build/smoke"
    mkdir -p "$logs"
    failed=0
    # Two at a time: each run is single-threaded.
    for t in "${targets[@]}"; do
      while [ "$(jobs -rp | wc -l)" -ge 2 ]; do wait -n || true; done
      (
        rc=0
        run_target "$t" "$build/smoke/$t" -max_total_time="$seconds" >"$logs/$t.log" 2>&1 || rc=$?
        echo "$rc" >"$logs/$t.rc"
      ) &
    done
    wait
    for t in "${targets[@]}"; do
      if [ "$(cat "$logs/$t.rc")" != 0 ]; then
        failed=1
        echo "== $t failed:"
        grep -A30 -E 'invariant failed|ERROR: |runtime error' "$logs/$t.log" | head -40
      fi
      summary "$t" "$logs/$t.log"
    done
    exit $failed
    ;;
  long)
    seconds=${FUZZ_SECONDS:-180}
    mkdir -p "$build/logs"
    failed=0
    for t in "${targets[@]}"; do
      run_target "$t" "$build/work/$t" -max_total_time="$seconds" >"$build/logs/$t-long.log" 2>&1 || {
        failed=1
        echo "== $t failed:"
        grep -A30 -E 'invariant failed|ERROR: |runtime error' "$build/logs/$t-long.log" | head -40
      }
      summary "$t" "$build/logs/$t-long.log"
      echo "  corpus kept: $(find "$build/work/$t" -type f | wc -l) inputs"
    done
    exit $failed
    ;;
  run)
    t=${2:?target}
    shift 2
    run_target "$t" "$build/work/$t" "$@"
    ;;
  *)
    echo "usage: $0 smoke|long|run <target> [options]" >&2
    exit 2
    ;;
esac
