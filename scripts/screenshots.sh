#!/usr/bin/env bash
# Renders every window and view in the light and dark looks into build/screenshots/
# (with the fakes standing in for the desktop), in the Japanese locale that Parlo's
# users run. Optional argument: a part of the scene names to render, e.g. "hud".
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARLO_BUILD_TESTS=ON
cmake --build build/test --target parlo_screenshots
scripts/install-locales.sh ja_JP.UTF-8
LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 QT_QPA_PLATFORM=offscreen \
  build/test/tests/screenshots/parlo_screenshots build/screenshots "$@"
