#!/usr/bin/env bash
# Installs the Debian packages the build, tests and demo need; skips what is present.
set -euo pipefail
packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev qt6-tools-dev qt6-l10n-tools qt6-tools-dev-tools qt6-serialport-dev qt6-multimedia-dev
  libgl-dev libxlsxwriter-dev libcups2-dev libpq-dev libbenchmark-dev zlib1g-dev
  cups-daemon
  postgresql postgresql-client
  qt6-translations-l10n
  xvfb xauth x11-apps poppler-utils xlsx2csv
  libzint-dev fonts-dejavu-core
  clang libclang-rt-14-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
