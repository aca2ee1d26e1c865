#!/usr/bin/env bash
# Builds everything and runs every test: the Linux build (engine, handlers, Qt
# program), the Windows cross build (DuanZu.exe, tested under Wine), the
# browser page (WebAssembly, tested in Chromium) and the downloads, built twice.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh test

# Every build treats a compiler warning as an error. Besides the program's tests,
# ctest here validates the AppStream metainfo (appstreamcli) and makes the .deb
# with cpack and runs lintian on it.
cmake -S . -B build/linux -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=ON -DDUANZU_QT=ON -DDUANZU_WERROR=ON
cmake --build build/linux
ctest --test-dir build/linux --output-on-failure

# Every Linux test again under AddressSanitizer, LeakSanitizer and UBSan: any
# report fails its test.
cmake -S . -B build/sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DDUANZU_SANITIZE=ON -DBUILD_TESTING=ON -DDUANZU_QT=ON \
  -DDUANZU_WERROR=ON
cmake --build build/sanitize
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" ctest --test-dir build/sanitize --output-on-failure

# libFuzzer on the conversion and on user-action sequences, 30 s each from the
# committed seeds. A longer run: scripts/fuzz.sh SECONDS.
scripts/fuzz.sh 30

# The Windows program DuanZu.exe, cross-built with MinGW-w64, and every test of
# the Windows build under Wine: the core tests, the window driven on an Xvfb
# display that the tests start and stop themselves, and the check of the .exe's
# resources and imports. Wine uses a private prefix in build/windows/wine.
cmake -S . -B build/windows --toolchain cmake/toolchain-mingw.cmake -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DBUILD_TESTING=ON -DDUANZU_WERROR=ON
cmake --build build/windows
ctest --test-dir build/windows --output-on-failure

# The browser page, built with Debian's Emscripten into build/web/site, and its
# tests: node drives the page in Debian's Chromium (headless) with real keyboard,
# mouse and touch input, and replays the random sessions against the in-memory
# window (tests/adapters/web).
emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=MinSizeRel -DBUILD_TESTING=ON -DDUANZU_WERROR=ON
cmake --build build/web
ctest --test-dir build/web --output-on-failure

# The downloads built twice by scripts/release.sh, from two clean clones that differ
# in folder, date, time zone, locale, umask and user: DuanZu.exe, duanzu-cli.exe, the
# page's zip and the .deb must come out byte for byte the same; diffoscope shows
# where a file differs.
scripts/release.sh --check

# Formatting and clang-tidy on the code of the three builds (.clang-format, .clang-tidy).
scripts/check-style.sh build/linux build/windows build/web
