#!/usr/bin/env bash
# Builds the calculators and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"
