#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 600).
# A crash or a mismatch fails; the input that caused it is left in build/fuzz/fuzz/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DDUANZU_QT=OFF -DBUILD_TESTING=OFF -DDUANZU_FUZZ=ON -DDUANZU_WERROR=ON -DDUANZU_FUZZ_SECONDS="$seconds"
cmake --build build/fuzz
ctest --test-dir build/fuzz --output-on-failure --timeout $((seconds + 120))
