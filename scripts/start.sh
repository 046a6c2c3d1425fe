#!/usr/bin/env bash
# Installs what is missing, builds Parlo and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DPARLO_BUILD_TESTS=OFF
cmake --build build/release --target parlo
# Started from an installed folder of its own (the program and its information file),
# which is what Parlo offers to move into ~/Applications.
cmake --install build/release --prefix build/Parlo
scripts/install-desktop-entry.sh "$PWD/build/Parlo/bin/parlo"
exec build/Parlo/bin/parlo "$@"
