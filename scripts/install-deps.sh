#!/usr/bin/env bash
# Installs the Debian packages Gamehost builds and tests with. Idempotent: apt-get update and
# install run only when a package is missing.
# Usage: install-deps.sh [--clang]
#   --clang  also clang 14 and its runtimes (libFuzzer, the sanitizers), for `make fuzz` and
#            `make test-clang`; the GCC build and `make test` never need them.
set -euo pipefail

packages=(
  build-essential make cmake ninja-build pkg-config git lld
  liblua5.3-dev
  libcurl4-openssl-dev libssl-dev ca-certificates
  nlohmann-json3-dev libfmt-dev libcli11-dev
  libzip-dev zip unzip
  libpng-dev libturbojpeg0-dev
  libsndfile1-dev
  libqrencode-dev
  libfreetype-dev fonts-dejavu-core fonts-wqy-microhei
  zbar-tools
  libcpp-httplib-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  lua-check
  nginx curl
)
if [ "${1:-}" = "--clang" ]; then
  packages+=(clang-14 libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
