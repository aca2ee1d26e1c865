#!/usr/bin/env bash
# Fails on a C++ file that clang-format would change, and on any clang-tidy finding
# in engine/, window/ and adapters/ (.clang-format, .clang-tidy).
#   check-style.sh LINUX_BUILD_DIR [WINDOWS_BUILD_DIR [WEB_BUILD_DIR]]
# The build directories give clang-tidy their compile_commands.json; the Win32
# adapter is checked against the Windows build's flags and MinGW-w64's headers, the
# browser adapter against the web build's flags and Emscripten's headers.
set -euo pipefail
cd "$(dirname "$0")/.."
linux_build=$1
windows_build=${2:-}
web_build=${3:-}

unformatted=()
while IFS= read -r file; do
  clang-format --dry-run --Werror "$file" >/dev/null 2>&1 || unformatted+=("$file")
done < <(git ls-files '*.cpp' '*.h')
if [ ${#unformatted[@]} -gt 0 ]; then
  echo "Not formatted (clang-format -i FILE fixes it):" >&2
  printf '  %s\n' "${unformatted[@]}" >&2
  exit 1
fi

# GCC-only warning switches mean nothing to clang. clang-tidy counts the warnings it
# filtered out of system headers on stderr; only findings matter.
tidy() { clang-tidy --quiet --extra-arg=-Wno-unknown-warning-option "$@" 2> >(grep -v ' warnings\? generated\.$' >&2); }
mapfile -t linux_sources < <(git ls-files 'engine/*.cpp' 'window/*.cpp' 'adapters/memory/*.cpp' 'adapters/qt/*.cpp')
tidy -p "$linux_build" "${linux_sources[@]}"

if [ -n "$windows_build" ]; then
  # clang finds no MinGW-w64 C++ library of its own: the cross compiler's search
  # path goes in as system directories.
  mingw_includes=()
  while IFS= read -r dir; do
    mingw_includes+=("--extra-arg=-isystem$dir")
  done < <(echo | x86_64-w64-mingw32-g++-posix -E -x c++ - -v 2>&1 |
             sed -n '/#include <...> search starts here/,/End of search list/p' | grep '^ ' | grep -v '/include-fixed$' |
             grep -v '/12-posix/include$' | sed 's/^ //')
  mapfile -t windows_sources < <(git ls-files 'adapters/win32/*.cpp')
  tidy -p "$windows_build" --extra-arg=--target=x86_64-w64-mingw32 "${mingw_includes[@]}" \
    "${windows_sources[@]}"
fi
if [ -n "$web_build" ]; then
  # The compile commands name em++, which adds the WebAssembly target and its
  # system headers itself; clang-tidy gets them here.
  sysroot="$(em-config CACHE)/sysroot"
  web_args=(--extra-arg=--target=wasm32-unknown-emscripten "--extra-arg=--sysroot=$sysroot" --extra-arg=-DEMSCRIPTEN
            --extra-arg=-D_LIBCPP_ABI_VERSION=2)
  for dir in include/compat include/c++/v1 include; do web_args+=("--extra-arg=-isystem$sysroot/$dir"); done
  mapfile -t web_sources < <(git ls-files 'adapters/web/*.cpp' 'app/main_web.cpp')
  tidy -p "$web_build" "${web_args[@]}" "${web_sources[@]}"
fi
echo "Style: every file formatted, no clang-tidy finding."
