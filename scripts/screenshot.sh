#!/bin/bash
# Development tool: starts the application under Xvfb with a system file and
# writes a picture of its main window, or of the first device's panel window.
#   scripts/screenshot.sh [OPTIONS] SYSTEMFILE OUT.png [WAIT_SECONDS=3]
# Options:
#   --panel           open the first device's control panel (--dev-open-panel)
#                     and capture that window instead of the main window
#   --online ADDRS    go online against units at these loopback addresses
#                     (comma-separated, e.g. 127.0.0.2; --dev-loopback and
#                     --dev-go-online); run it inside `unshare --net` beside
#                     the simulated units (scripts/karvo_screens.sh does)
#   --click X,Y       after the window shows, click there (window
#                     coordinates; repeatable, in order, half a second apart)
#   --shots N,SECS    besides OUT.png, write N more pictures SECS apart as
#                     OUT-1.png ... (meters moving)
#   --screen          capture the whole screen (a dialog a click opened
#                     shows over its window), from the server's framebuffer
#   --size WxH        the screen's size (default 1400x900)
#   --wm              run openbox, when installed, for frames and placement
#   --keys KEYS       after the clicks, send these xdotool key names to the
#                     window (repeatable, in order, half a second apart)
# APP (default build/test/VantorQt/Vantor, else build/app/VantorQt/Vantor)
# chooses the binary. Settings and preferences go to a fresh temporary home,
# so the window opens at its default size with nothing remembered.
set -euo pipefail
usage() {
  echo "usage: $0 [--panel] [--online ADDRS] [--click X,Y]... [--keys KEYS]... [--shots N,SECS] [--screen] [--size WxH] [--wm] SYSTEMFILE OUT.png [WAIT_SECONDS]" >&2
  exit 2
}
PANEL=0
SCREEN=0
ONLINE=""
CLICKS=()
SHOTS=0
SHOT_GAP=1
SIZE=1400x900
WM=0
KEYS=()
while [ $# -gt 0 ]; do
  case "$1" in
    --panel) PANEL=1; shift ;;
    --screen) SCREEN=1; shift ;;
    --wm) WM=1; shift ;;
    --size) [ $# -ge 2 ] || usage; SIZE="$2"; shift 2 ;;
    --keys) [ $# -ge 2 ] || usage; KEYS+=("$2"); shift 2 ;;
    --online) [ $# -ge 2 ] || usage; ONLINE="$2"; shift 2 ;;
    --click) [ $# -ge 2 ] || usage; CLICKS+=("$2"); shift 2 ;;
    --shots) [ $# -ge 2 ] || usage; SHOTS="${2%%,*}"; SHOT_GAP="${2#*,}"; shift 2 ;;
    --) shift; break ;;
    -*) usage ;;
    *) break ;;
  esac
done
[ $# -ge 2 ] || usage
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
FILE="$(realpath "$1")"
OUT="$(realpath -m "$2")"
WAIT="${3:-3}"
APP="${APP:-}"
if [ -z "$APP" ]; then
  for c in "$ROOT/build/test/VantorQt/Vantor" "$ROOT/build/app/VantorQt/Vantor"; do
    [ -x "$c" ] && { APP="$c"; break; }
  done
fi
[ -x "$APP" ] || { echo "no application binary: build it (./scripts/test.sh or ./scripts/run.sh), or set APP" >&2; exit 1; }
for t in Xvfb xdotool xwd xprop; do
  command -v "$t" >/dev/null ||
    { echo "$t is missing: ./scripts/run.sh --with-tools installs the screenshot tools" >&2; exit 1; }
done
[ -x /usr/bin/convert ] || command -v convert >/dev/null ||
  { echo "convert is missing: ./scripts/run.sh --with-tools installs ImageMagick" >&2; exit 1; }
CONVERT=/usr/bin/convert
[ -x "$CONVERT" ] || CONVERT="$(command -v convert)"

APP_ARGS=()
[ "$PANEL" = 1 ] && APP_ARGS+=(--dev-open-panel)
[ -n "$ONLINE" ] && APP_ARGS+=("--dev-loopback=$ONLINE" --dev-go-online)

TMP="$(mktemp -d)"
XVFB_PID=""
APP_PID=""
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$TMP"
}
trap cleanup EXIT

# -noreset: a server resets when its last client leaves, and a client that
# connects during the reset fails ("could not connect to display"); with it
# the display is ready once reported.
Xvfb -displayfd 3 -noreset -screen 0 "${SIZE}x24" -fbdir "$TMP" -nolisten tcp 3>"$TMP/display" 2>"$TMP/xvfb.log" &
XVFB_PID=$!
for _ in $(seq 100); do [ -s "$TMP/display" ] && break; sleep 0.1; done
[ -s "$TMP/display" ] || { cat "$TMP/xvfb.log" >&2; echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$TMP/display")"
WM_PID=""
if [ "$WM" = 1 ] && command -v openbox >/dev/null; then
  openbox >"$TMP/wm.log" 2>&1 &
  WM_PID=$!
  sleep 1
fi

mkdir -m 700 "$TMP/home" "$TMP/run"
HOME="$TMP/home" XDG_RUNTIME_DIR="$TMP/run" XDG_CONFIG_HOME="$TMP/home/.config" \
  XDG_DATA_HOME="$TMP/home/.local/share" QT_QPA_PLATFORM=xcb ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" \
  "$APP" "${APP_ARGS[@]}" "$FILE" >"$TMP/app.log" 2>&1 &
APP_PID=$!

# The main window and the device panel windows carry their roles
# (WM_WINDOW_ROLE "MainWindow" and "ControlPanel").
find_window() {
  local role=MainWindow
  [ "$PANEL" = 1 ] && role=ControlPanel
  local w
  for w in $(xdotool search --onlyvisible --pid "$APP_PID" --class Vantor 2>/dev/null || true); do
    xprop -id "$w" WM_WINDOW_ROLE 2>/dev/null | grep -q "\"$role\"" && { echo "$w"; return; }
  done
  return 0
}
WID=""
for _ in $(seq 100); do
  WID="$(find_window)"
  [ -n "$WID" ] && break
  kill -0 "$APP_PID" 2>/dev/null || { cat "$TMP/app.log" >&2; echo "the application ended" >&2; exit 1; }
  sleep 0.1
done
[ -n "$WID" ] || { cat "$TMP/app.log" >&2; echo "no window to capture" >&2; exit 1; }
sleep "$WAIT"
for c in "${CLICKS[@]}"; do
  xdotool mousemove --window "$WID" "${c%%,*}" "${c#*,}" click 1
  sleep 0.5
done
for k in "${KEYS[@]}"; do
  xdotool windowfocus --sync "$WID" key --clearmodifiers $k 2>/dev/null || xdotool key $k
  sleep 0.5
done
shoot() {
  if [ "$SCREEN" = 1 ]; then
    "$CONVERT" "xwd:$TMP/Xvfb_screen0" "png:$1"
  else
    xwd -silent -id "$WID" >"$TMP/window.xwd"
    "$CONVERT" "xwd:$TMP/window.xwd" "png:$1"
  fi
}
shoot "$OUT"
for n in $(seq 1 "$SHOTS"); do
  sleep "$SHOT_GAP"
  shoot "${OUT%.png}-$n.png"
done
echo "$(xdotool getwindowname "$WID"): $OUT"
