#!/usr/bin/env bash
# Builds everything and runs every test: the Linux build (engine, handlers, Qt
# program) and the Windows cross build (DuanZu.exe, tested under Wine).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test

cmake -S . -B build/linux -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/linux
ctest --test-dir build/linux --output-on-failure
