#!/usr/bin/env bash
# Installs every build and test dependency from Debian's packages. Safe to run again.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
PKGS="build-essential g++ cmake ninja-build ccache pkg-config git \
 libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev \
 nlohmann-json3-dev libpugixml-dev libcurl4-openssl-dev libssl-dev libzip-dev libsodium-dev \
 libsqlite3-dev libasio-dev libcpp-httplib-dev libsecret-1-dev libfontconfig-dev fontconfig \
 fonts-wqy-microhei librsvg2-bin libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev"
missing=""
for p in $PKGS; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $PKGS
fi
# The art is drawn from SVG at build time; without the renderer no build can succeed.
if ! command -v rsvg-convert >/dev/null 2>&1; then
  echo "install-deps: rsvg-convert is missing (package librsvg2-bin)" >&2
  exit 1
fi
