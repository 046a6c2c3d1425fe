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
# The locales generated above are there: a test that needs one fails without it.
export PARLO_TESTS_NEED_LOCALES=1
# Every test runs once, except the timed round trips (the X server, AT-SPI, the sound
# server, Vulkan, start-and-quit; labelled "timed"): one that lost its time to another
# process gets one more run, and a fault fails both. Either run failing fails the command,
# and its last line counts both.
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
ctest --test-dir build/test --output-on-failure -j "$(nproc)" -LE timed 2>&1 | tee "$log" || status=1
ctest --test-dir build/test --output-on-failure -j "$(nproc)" -L timed --repeat until-pass:2 2>&1 | tee -a "$log" || status=1
awk '/tests passed, [0-9]+ tests failed out of/ { failed += $4; total += $NF }
     /\(Skipped\)$/ { skipped++ }
     END { printf "tests: %d passed, %d failed, %d skipped\n", total - failed - skipped, failed, skipped }' "$log"
exit "$status"
