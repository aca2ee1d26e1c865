#!/usr/bin/env bash
# Builds the Linux program duanzu (Release, in build/linux) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh run

# The tests need GoogleTest, which `deps.sh run` does not install; without it the
# tree is configured without tests (scripts/test.sh installs it and needs them).
testing=()
if ! dpkg-query -W -f='${Status}' libgtest-dev 2>/dev/null | grep -q 'install ok installed'; then
  testing=(-DBUILD_TESTING=OFF)
fi
cmake -S . -B build/linux -G Ninja -DCMAKE_BUILD_TYPE=Release "${testing[@]}"
cmake --build build/linux --target duanzu
exec build/linux/app/duanzu
