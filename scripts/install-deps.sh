#!/usr/bin/env bash
# Installs the Debian packages the program needs to build and run ("run"), or also to be tested
# ("test"), or also to be fuzzed ("fuzz"). Only missing packages are installed, so a second run costs nothing.
set -euo pipefail

run_packages=(
  g++ cmake ninja-build pkg-config
  qt6-base-dev libqt6sql6-sqlite libqt6sql6-psql libgl-dev
  libsodium-dev libfreexl-dev libminizip-dev
  libdcmtk-dev
  fonts-farsiweb fonts-noto-core
  qt6-translations-l10n
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  postgresql xvfb xauth poppler-utils
  python3
  dcmtk
)
# The fuzz targets are built with clang's libFuzzer (scripts/fuzz.sh).
fuzz_packages=(
  clang-14 libclang-rt-14-dev libfuzzer-14-dev
)

packages=("${run_packages[@]}")
case "${1:-run}" in
  test) packages+=("${test_packages[@]}") ;;
  fuzz) packages+=("${test_packages[@]}" "${fuzz_packages[@]}") ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
