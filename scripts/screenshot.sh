#!/bin/bash
# Development tool: starts the application under Xvfb with a system file and
# writes a picture of its main window.
#   scripts/screenshot.sh SYSTEMFILE OUT.png [WAIT_SECONDS=3]
# APP (default build/test/VantorQt/Vantor, else build/app/VantorQt/Vantor)
# chooses the binary. Settings and preferences go to a fresh temporary home,
# so the window opens at its default size with nothing remembered.
set -euo pipefail
if [ $# -lt 2 ]; then
  echo "usage: $0 SYSTEMFILE OUT.png [WAIT_SECONDS]" >&2
  exit 2
fi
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
[ -x "$APP" ] || { echo "no application binary (build it, or set APP)" >&2; exit 1; }
for t in Xvfb xdotool xwd; do
  command -v "$t" >/dev/null || { echo "$t is missing (the test packages of scripts/common.sh)" >&2; exit 1; }
done
CONVERT=/usr/bin/convert
[ -x "$CONVERT" ] || CONVERT="$(command -v convert)"

TMP="$(mktemp -d)"
XVFB_PID=""
APP_PID=""
cleanup() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null || true
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$TMP"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1400x900x24 -nolisten tcp 3>"$TMP/display" 2>"$TMP/xvfb.log" &
XVFB_PID=$!
for _ in $(seq 50); do [ -s "$TMP/display" ] && break; sleep 0.1; done
[ -s "$TMP/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$TMP/display")"

mkdir -m 700 "$TMP/home" "$TMP/run"
HOME="$TMP/home" XDG_RUNTIME_DIR="$TMP/run" XDG_CONFIG_HOME="$TMP/home/.config" \
  XDG_DATA_HOME="$TMP/home/.local/share" QT_QPA_PLATFORM=xcb ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=0}" \
  "$APP" "$FILE" >"$TMP/app.log" 2>&1 &
APP_PID=$!

WID=""
for _ in $(seq 100); do
  WID="$(xdotool search --onlyvisible --pid "$APP_PID" --class Vantor 2>/dev/null | head -n 1 || true)"
  [ -n "$WID" ] && break
  kill -0 "$APP_PID" 2>/dev/null || { cat "$TMP/app.log" >&2; echo "the application ended" >&2; exit 1; }
  sleep 0.1
done
[ -n "$WID" ] || { cat "$TMP/app.log" >&2; echo "no main window" >&2; exit 1; }
sleep "$WAIT"
xwd -silent -id "$WID" >"$TMP/window.xwd"
"$CONVERT" "xwd:$TMP/window.xwd" "png:$OUT"
echo "$(xdotool getwindowname "$WID"): $OUT"
