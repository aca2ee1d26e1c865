#!/usr/bin/env bash
# Installs the Debian packages that a build needs, only those missing.
#   deps.sh run    what building and starting the Linux program needs
#   deps.sh test   what building everything and running every test needs
set -euo pipefail

run_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-translations-l10n  # the Qt 6 Widgets program, its Chinese translations
  fonts-noto-cjk                      # a face with the Chinese glyphs of the captions
)
test_packages=(
  "${run_packages[@]}"
  googletest libgtest-dev libbenchmark-dev libxdamage-dev  # tests, benchmarks (the start-up probe)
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
  test) wanted=("${test_packages[@]}") ;;
  *) echo "usage: $0 run|test" >&2; exit 2 ;;
esac

missing=()
for package in "${wanted[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$package")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
