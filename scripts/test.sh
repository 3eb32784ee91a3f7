#!/usr/bin/env bash
# The test command: installs what is missing, builds, starts the private database, runs every
# suite, runs the fuzz targets briefly, then runs the suites again in a sanitizer build
# (AddressSanitizer + UBSan).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
scripts/install-deps.sh

jobs=$(nproc)
trap 'scripts/db.sh build stop; scripts/db.sh build-asan stop' EXIT
run_suite() {
  local build=$1; shift
  cmake -S . -B "$build" -G Ninja "$@" >/dev/null
  cmake --build "$build" -j "$jobs"
  scripts/db.sh "$build" template
  (set -a; . "$build/pg/pgenv"; set +a; ctest --test-dir "$build" --output-on-failure -j "$jobs")
}

start=$(date +%s)
run_suite build -DCMAKE_BUILD_TYPE=Release
echo "plain build and tests: $(( $(date +%s) - start )) s"

# A short run of each libFuzzer target (clang, its own build folder).
start=$(date +%s)
scripts/fuzz.sh smoke
echo "fuzz smoke: $(( $(date +%s) - start )) s"

if [ "${PESAGEM_SKIP_SANITIZERS:-0}" != 1 ]; then
  start=$(date +%s)
  # Qt and libfontconfig keep allocations alive until exit; leaks are not what this run is for.
  export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  # -O1 without debug tables: sanitizer reports still name the functions, and it builds faster.
  run_suite build-asan -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS_RELEASE=-O1 -DPESAGEM_SANITIZE=ON -DPESAGEM_BUILD_BENCH=OFF
  echo "sanitizer build and tests: $(( $(date +%s) - start )) s"
fi
