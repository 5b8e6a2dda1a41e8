#!/usr/bin/env bash
# Set-up, build, then every test.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
BUILD_DIR="${BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$BUILD_DIR" -j"$(nproc)" --output-on-failure
