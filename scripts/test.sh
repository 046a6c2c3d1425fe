#!/usr/bin/env bash
# Installs what is missing, builds everything (tests and benchmarks) and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --tests
# A test checks that number formatting ignores a process locale with a decimal comma.
scripts/install-locales.sh de_DE.UTF-8
# The libraries include one another only along the edges their CMake files declare.
scripts/check-includes.py
# Warnings fail the build here, so that none slips in unnoticed.
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPARLO_BUILD_TESTS=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON
cmake --build build/test
export QT_QPA_PLATFORM=offscreen
# Qt warns at the start of every test program under a locale that is not UTF-8 (a minimal
# install sets none); C.UTF-8 is built into Debian's C library.
[ "$(locale charmap 2>/dev/null)" = "UTF-8" ] || export LC_ALL=C.UTF-8
# The desktop round trips (AT-SPI, the X server, the sound server) are timed; a test that
# lost its time to another process gets one more run, and a fault fails both.
ctest --test-dir build/test --output-on-failure -j "$(nproc)" --repeat until-pass:2
