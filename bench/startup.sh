#!/usr/bin/env bash
# Start-up and size figures: duanzu against the least Qt program with the same
# window (the toolkit's floor), and DuanZu.exe under Wine against the least Win32
# program with the same window, on a private Xvfb; each floor also against its bare
# window without icon (and, on Windows, manifest and Chinese font), which shows what
# the same window costs any program. Each ratio comes with its 95 % interval. Then
# the time from Ctrl+B to the bet window's first paint, and what a time cannot say
# apart from the noise: the instructions executed (callgrind, the Qt program only)
# and the system calls, failed calls and failed file look-ups (strace) up to the
# first paint, and the binaries' sizes. Prints figures; judges nothing.
#   bench/startup.sh [RUNS [WARMUP [PROGRAMS [TRACED]]]]
#   (default 31, 3, all, and 5 runs each under callgrind and strace)
# PROGRAMS "qt" measures the Linux program alone: no Windows build, no Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
runs="${1:-31}"
warmup="${2:-3}"
programs="${3:-all}"
traced="${4:-5}"
with_windows() { [ "$programs" != qt ]; }

cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DDUANZU_BENCH=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build build/bench >/dev/null
if with_windows; then
  cmake -S . -B build/windows -G Ninja -DCMAKE_BUILD_TYPE=Release --toolchain cmake/toolchain-mingw.cmake \
    -DDUANZU_BENCH=ON >/dev/null
  cmake --build build/windows --target DuanZu floor_win32 floor_win32_bare >/dev/null
fi

exec {display_fd}<> <(:)
Xvfb -displayfd "$display_fd" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export WINEPREFIX="$PWD/build/bench/wineprefix" WINEDEBUG=-all XDG_RUNTIME_DIR
XDG_RUNTIME_DIR=$(mktemp -d)
cleanup() {
  wineserver -k 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$XDG_RUNTIME_DIR"
}
trap cleanup EXIT
read -r -u "$display_fd" display_number
export DISPLAY=":$display_number"

wine=/usr/lib/wine/wine64
if with_windows; then
  if [ ! -d "$WINEPREFIX" ]; then
    "$wine" wineboot -i >/dev/null 2>&1
    "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v UseTakeFocus /t REG_SZ /d N /f >/dev/null 2>&1
    wineserver -w
  fi
  wineserver -p  # keep the wineserver up, so each run times the program, not Wine's boot
fi

echo "$(date -u +%Y-%m-%d), $(nproc) cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')), "\
"$(. /etc/os-release && echo "$PRETTY_NAME"); $runs pairs after $warmup not counted"
echo
echo "| program against its floor | measure | program (median) | floor (median) | ratio (median) | 95 % interval | ratio min to max |"
echo "| --- | --- | --- | --- | --- | --- | --- |"
probe=build/bench/bench/startup_probe
$probe duanzu "$runs" "$warmup" -- build/bench/app/duanzu -- build/bench/bench/floor_qt
if with_windows; then
  $probe "DuanZu.exe (Wine)" "$runs" "$warmup" -- "$wine" build/windows/app/DuanZu.exe \
    -- "$wine" build/windows/bench/floor_win32.exe
fi
$probe "Qt floor against the bare one" "$runs" "$warmup" -- build/bench/bench/floor_qt -- build/bench/bench/floor_qt_bare
if with_windows; then
  $probe "Win32 floor against the bare one" "$runs" "$warmup" -- "$wine" build/windows/bench/floor_win32.exe \
    -- "$wine" build/windows/bench/floor_win32_bare.exe
fi

# The bet window: RUNS starts, each with its first opening and five more.
echo
echo "| program | measure | openings | median | min | max |"
echo "| --- | --- | --- | --- | --- | --- |"
build/bench/bench/open_probe duanzu "$runs" 5 -- build/bench/app/duanzu

echo
echo "Instructions up to the first paint, under valgrind --tool=callgrind (medians of $traced runs each):"
echo
echo "| program against its floor | instructions | floor's | difference |"
echo "| --- | --- | --- | --- |"
$probe --instructions duanzu "$traced" -- build/bench/app/duanzu -- build/bench/bench/floor_qt
$probe --instructions "Qt floor against the bare one" "$traced" -- build/bench/bench/floor_qt \
  -- build/bench/bench/floor_qt_bare

echo
echo "System calls up to the first paint, under strace -f -c (medians of $traced runs each):"
echo
echo "| program against its floor | calls | floor's calls | failed | floor's failed | failed file look-ups | floor's |"
echo "| --- | --- | --- | --- | --- | --- | --- |"
$probe --syscalls duanzu "$traced" -- build/bench/app/duanzu -- build/bench/bench/floor_qt
if with_windows; then
  $probe --syscalls "DuanZu.exe (Wine)" "$traced" -- "$wine" build/windows/app/DuanZu.exe \
    -- "$wine" build/windows/bench/floor_win32.exe
fi
$probe --syscalls "Qt floor against the bare one" "$traced" -- build/bench/bench/floor_qt \
  -- build/bench/bench/floor_qt_bare
if with_windows; then
  $probe --syscalls "Win32 floor against the bare one" "$traced" -- "$wine" build/windows/bench/floor_win32.exe \
    -- "$wine" build/windows/bench/floor_win32_bare.exe
fi

echo
strip -o build/bench/duanzu.stripped build/bench/app/duanzu
sizes="Sizes: duanzu $(stat -c %s build/bench/app/duanzu) bytes ($(stat -c %s build/bench/duanzu.stripped) stripped)"
if with_windows; then
  sizes+="; DuanZu.exe $(stat -c %s build/windows/app/DuanZu.exe) bytes (static, stripped)"
fi
echo "$sizes"
