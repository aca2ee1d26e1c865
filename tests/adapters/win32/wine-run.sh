#!/usr/bin/env bash
# Runs a cross-built Windows program under Wine in the build tree's private Wine
# prefix, creating that prefix on first use.
#   wine-run.sh STATE_DIR PROGRAM [ARGS...]
#   wine-run.sh STATE_DIR --prepare      only creates the prefix
# STATE_DIR holds the prefix (STATE_DIR/prefix) and, while the test session runs,
# STATE_DIR/session.env with the DISPLAY of its Xvfb (see session.sh).
set -euo pipefail
trap 'echo "wine-run.sh: failed at line $LINENO: $BASH_COMMAND" >&2' ERR
state_dir=$1
shift
export WINEPREFIX="$state_dir/prefix"
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and asking to install them blocks.
export WINEDLLOVERRIDES="mscoree=;mshtml="
wine=/usr/lib/wine/wine64
mkdir -p "$state_dir"

# Several programs may start at once (parallel ctest, test discovery in a parallel
# build): the first creates the prefix, the others wait for it.
exec 9>"$state_dir/prefix.lock"
flock 9
if [ ! -f "$WINEPREFIX/.duanzu-ready-3" ]; then
  /usr/lib/wine/wineserver -k 2>/dev/null || true  # of this prefix only
  rm -rf "$WINEPREFIX"
  (unset DISPLAY; "$wine" wineboot -i >/dev/null 2>&1)
  # Without a window manager Wine activates a window only with this key; without
  # it no window of ours ever becomes active and keys go nowhere.
  "$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v UseTakeFocus /t REG_SZ /d N /f >/dev/null 2>&1
  /usr/lib/wine/wineserver -w
  touch "$WINEPREFIX/.duanzu-ready-3"
fi
flock -u 9
exec 9>&-
[ "${1:-}" = --prepare ] && exit 0

if [ -f "$state_dir/session.env" ]; then
  # shellcheck source=/dev/null
  . "$state_dir/session.env"
fi
# The Wine server and its system processes (services.exe ...) outlive the program
# by seconds; started by the program, they would keep CTest's pipe open that long.
# So a new server is started here, and a program without output starts the rest.
if /usr/lib/wine/wineserver </dev/null >/dev/null 2>&1; then  # fails at once if one runs
  "$wine" cmd /c exit </dev/null >/dev/null 2>&1 || true
fi
exec "$wine" "$@"
