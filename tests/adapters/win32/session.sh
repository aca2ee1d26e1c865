#!/usr/bin/env bash
# Starts and stops what the Win32 window tests share: an Xvfb display of their own
# and the Wine server of the build tree's private prefix.
#   session.sh start STATE_DIR [DPI]   Xvfb on a free display, DISPLAY in
#                                      STATE_DIR/session.env; Wine at DPI dots per inch
#   session.sh stop STATE_DIR    ends exactly what start started
set -euo pipefail
action=$1
state_dir=$2
dpi=${3:-96}
here=$(cd "$(dirname "$0")" && pwd)
# A failing step names itself; the programs' own output goes to the log.
trap 'echo "session.sh $action: failed at line $LINENO: $BASH_COMMAND (log: $state_dir/session.log)" >&2' ERR
export WINEPREFIX="$state_dir/prefix"

stop_session() {
  # The Wine server first: its programs hold connections to the display.
  if [ -d "$WINEPREFIX" ]; then
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    /usr/lib/wine/wineserver -w 2>/dev/null || true
  fi
  if [ -f "$state_dir/xvfb.pid" ]; then
    kill "$(cat "$state_dir/xvfb.pid")" 2>/dev/null || true
  fi
  rm -f "$state_dir/xvfb.pid" "$state_dir/session.env" "$state_dir/display"
}

case "$action" in
  start)
    mkdir -p "$state_dir"
    : >"$state_dir/session.log"
    stop_session  # what an interrupted run left behind, and a Wine server without display
    # Xvfb picks a free display and writes its number to the descriptor once it
    # accepts connections. Every process started here outlives this script: none
    # may keep its output open, or CTest waits for them. The screen holds the
    # back-test window whole at 144 dots per inch (1920 x 924 and its frame).
    Xvfb -displayfd 3 -screen 0 2560x1440x24 -nolisten tcp 3>"$state_dir/display" \
      </dev/null >/dev/null 2>"$state_dir/xvfb.log" &
    echo $! >"$state_dir/xvfb.pid"
    for _ in $(seq 300); do
      [ -s "$state_dir/display" ] && break
      kill -0 "$(cat "$state_dir/xvfb.pid")" 2>/dev/null || { echo "Xvfb exited:" >&2; cat "$state_dir/xvfb.log" >&2; exit 1; }
      sleep 0.1
    done
    [ -s "$state_dir/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
    echo "export DISPLAY=:$(head -n1 "$state_dir/display")" >"$state_dir/session.env"
    "$here/wine-run.sh" "$state_dir" --prepare
    # The dots per inch of Wine's display, read when its server starts.
    WINEDEBUG=-all /usr/lib/wine/wine64 reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD \
      /d "$dpi" /f </dev/null >>"$state_dir/session.log" 2>&1
    # A Wine server that stays, and Wine's desktop process on this display: a test
    # program that had to start them would leave them holding its output.
    /usr/lib/wine/wineserver -k 2>/dev/null || true
    /usr/lib/wine/wineserver -w
    # A server on its way out still counts as running, and -p refuses to start then.
    for _ in $(seq 100); do
      /usr/lib/wine/wineserver -p </dev/null >>"$state_dir/session.log" 2>&1 && break
      sleep 0.1
    done
    "$here/wine-run.sh" "$state_dir" wineboot </dev/null >>"$state_dir/session.log" 2>&1
    cat "$state_dir/session.env"
    ;;
  stop)
    stop_session
    ;;
  *)
    echo "usage: $0 start|stop STATE_DIR" >&2
    exit 2
    ;;
esac
