#!/usr/bin/env bash
# Installs what is missing, builds Parlo and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPARLO_BUILD_TESTS=OFF
cmake --build build/release --target parlo
scripts/install-desktop-entry.sh "$PWD/build/release/bin/parlo"
exec build/release/bin/parlo "$@"
