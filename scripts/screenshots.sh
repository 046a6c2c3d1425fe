#!/usr/bin/env bash
# Renders every window and view in the light and dark looks into build/screenshots/
# (with the fakes standing in for the desktop). Optional argument: a part of the scene
# names to render, e.g. "hud".
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARLO_BUILD_TESTS=ON
cmake --build build/test --target parlo_screenshots
QT_QPA_PLATFORM=offscreen build/test/tests/screenshots/parlo_screenshots build/screenshots "$@"
