#!/usr/bin/env bash
# Set-up, build, then every test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
BUILD_DIR="${BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
# The socket tests wait on real (short) deadlines; on a loaded machine one
# may miss its deadline, so a failed test gets one more run.
ctest --test-dir "$BUILD_DIR" -j"$(nproc)" --output-on-failure --repeat until-pass:2
