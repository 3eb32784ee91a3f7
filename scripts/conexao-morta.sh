#!/usr/bin/env bash
# The killed-connection trials at full length (100 per operation; the test command runs 10):
#   scripts/conexao-morta.sh BUILD [trials]
# Needs BUILD built with its tests and its private cluster started with the template loaded
# (scripts/db.sh BUILD start && scripts/db.sh BUILD template).
set -euo pipefail
build=$(realpath "${1:?build folder}")
set -a; . "$build/pg/pgenv"; set +a
export QT_QPA_PLATFORM=offscreen PESAGEM_BUILD_DIR="$build" XDG_CONFIG_HOME="$build/tests/config"
export PESAGEM_TENTATIVAS_CONEXAO="${2:-100}"
exec "$build/tests/proof/tst_conexaomorta"
