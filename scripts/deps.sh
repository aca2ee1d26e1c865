#!/usr/bin/env bash
# Installs the Debian packages that a build needs, only those missing.
#   deps.sh run    what building and starting the Linux program needs
#   deps.sh web    what building the browser page needs
#   deps.sh test   what building everything and running every test needs; also the
#                  browser tests' node packages (npm ci in tests/adapters/web)
set -euo pipefail

run_packages=(
  cmake ninja-build g++ pkg-config
  nlohmann-json3-dev                  # JSON: pasted histories, the command line's output
  qt6-base-dev qt6-translations-l10n  # the Qt 6 Widgets program, its Chinese translations
  fonts-noto-cjk                      # a face with the Chinese glyphs of the captions
)
web_packages=(
  cmake ninja-build python3
  nlohmann-json3-dev                  # JSON: pasted histories (header-only, built in)
  emscripten                          # the browser page (WebAssembly)
)
test_packages=(
  "${run_packages[@]}"
  "${web_packages[@]}"
  chromium                            # the browser the page's tests drive
  googletest libgtest-dev libbenchmark-dev libxdamage-dev libxtst-dev  # tests, benchmarks (the X probes)
  strace valgrind                     # the start-up benchmark's system calls and instruction counts
  clang libclang-rt-14-dev            # sanitizers and libFuzzer
  clang-format clang-tidy             # the style check
  xvfb xauth xdotool xclip x11-utils  # a real X server for the end-to-end tests
  at-spi2-core dbus-daemon dbus-bin python3-gi gir1.2-atspi-2.0  # the accessibility tree
  g++-mingw-w64-x86-64                # the Windows cross build
  wine64 fonts-wqy-microhei           # running the Windows program and its tests
  python3 python3-pefile icoutils imagemagick  # checking and making the .exe's resources
  appstream lintian                   # checking the metainfo file and the .deb
)

case "${1:-}" in
  run) wanted=("${run_packages[@]}") ;;
  web) wanted=("${web_packages[@]}") ;;
  test) wanted=("${test_packages[@]}") ;;
  *) echo "usage: $0 run|test|web" >&2; exit 2 ;;
esac

# emcc and the browser tests run under node. A node that is already installed (for
# example Node 20 with npm from another source) stays: Debian's nodejs is taken only
# when there is none.
if [ "$1" != run ] && ! command -v node >/dev/null; then
  wanted+=(nodejs npm)
fi

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# The browser tests' driver, puppeteer-core, exactly as package-lock.json pins it;
# it brings no browser (the tests use Debian's chromium).
if [ "$1" = test ]; then
  web_tests="$(dirname "$0")/../tests/adapters/web"
  if ! (cd "$web_tests" && npm ls --depth=0 >/dev/null 2>&1); then
    command -v npm >/dev/null || { echo "node is installed but npm is not: install npm for it" >&2; exit 1; }
    (cd "$web_tests" && npm ci --no-audit --no-fund)
  fi
fi
