#!/usr/bin/env bash
# Installs the dependencies, builds the client and starts it against its embedded local
# game service.
set -euo pipefail
cd "$(dirname "$0")/.."
"$PWD/tools/install-deps.sh"
cmake -S . -B build -G Ninja
cmake --build build -j "$(nproc)" --target mora
exec build/src/mora "$@"
