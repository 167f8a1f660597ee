#!/bin/bash
# Runs a command under a private X server with a window manager, as a user's
# desktop has them: Xvfb on a free display of its own (local socket only) and
# openbox on it, both ended when the command ends. With --wm none no window
# manager runs: the command brings its own (tests/x11/stepwm.h).
#
#   zvx11.sh [--screen WxH] [--wm openbox|none] -- command [args...]
#
# The command sees DISPLAY, QT_QPA_PLATFORM=xcb and no session bus.
set -euo pipefail

screen=1366x768
wm_name=openbox
while [ $# -gt 0 ]; do
  case "$1" in
    --screen) screen=$2; shift 2 ;;
    --wm) wm_name=$2; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: zvx11.sh [--screen WxH] [--wm openbox|none] -- command..." >&2; exit 2; }
case "$wm_name" in
  openbox | none) ;;
  *) echo "zvx11.sh: no such window manager choice: $wm_name (openbox or none)" >&2; exit 2 ;;
esac
for tool in Xvfb openbox xprop; do
  command -v "$tool" >/dev/null || { echo "zvx11.sh: $tool is missing (scripts/deps.sh installs it)" >&2; exit 2; }
done

tmp=$(mktemp -d "${TMPDIR:-/tmp}/zvx11-XXXXXX")
xvfb=0 wm=0
cleanup() {
  ((wm)) && kill "$wm" 2>/dev/null && wait "$wm" 2>/dev/null
  ((xvfb)) && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Xvfb picks a free display number and writes it to the descriptor once it takes clients.
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$tmp/display" \
  >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
for ((i = 0; i < 300; i++)); do
  grep -q . "$tmp/display" 2>/dev/null && break
  kill -0 "$xvfb" 2>/dev/null || { cat "$tmp/xvfb.log" >&2; echo "zvx11.sh: Xvfb did not start" >&2; exit 2; }
  sleep 0.1
done
grep -q . "$tmp/display" || { echo "zvx11.sh: Xvfb gave no display" >&2; exit 2; }
export DISPLAY=:$(head -n1 "$tmp/display")

# openbox with its own (empty) user folders; up once it names its check window on the root.
if [ "$wm_name" = openbox ]; then
  XDG_CONFIG_HOME=$tmp/config XDG_CACHE_HOME=$tmp/cache HOME=$tmp openbox --sm-disable >"$tmp/wm.log" 2>&1 &
  wm=$!
  for ((i = 0; i < 300; i++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    kill -0 "$wm" 2>/dev/null || { cat "$tmp/wm.log" >&2; echo "zvx11.sh: openbox did not start" >&2; exit 2; }
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" ||
    { echo "zvx11.sh: openbox did not come up" >&2; exit 2; }
fi

export QT_QPA_PLATFORM=xcb
# No session bus of the machine's: the program under test talks to none.
export DBUS_SESSION_BUS_ADDRESS=disabled:
rc=0
"$@" || rc=$?
exit "$rc"
