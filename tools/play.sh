#!/usr/bin/env bash
# Installs the dependencies, builds the client and starts it against its embedded local
# game service.
set -euo pipefail
cd "$(dirname "$0")/.."
"$PWD/tools/install-deps.sh"
cmake -S . -B build -G Ninja
cmake --build build -j "$(nproc)" --target mora
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # Else SDL may open a window nobody can see, which looks like a hang.
  echo "no display: running headless, Ctrl-C ends"
  exec build/src/mora --headless "$@"
fi
exec build/src/mora "$@"
