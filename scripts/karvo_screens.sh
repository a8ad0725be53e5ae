#!/bin/bash
# Development tool: pictures of the application as a user sees it online
# against a simulated 12-channel Karvo unit: the main window, and the unit's
# control panel window on each page (meters moving).
#   scripts/karvo_screens.sh OUTDIR
# Needs root: it runs in a private network namespace (unshare --net,
# loopback only), where bench_karvo_panel_paint --save-system writes the
# system file and bench_karvo_demo_unit plays the unit on 127.0.0.2 at the
# product's ports. BUILD (default build/test) holds the binaries.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 OUTDIR" >&2; exit 2; }
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="$(realpath -m "$1")"
BUILD="${BUILD:-$ROOT/build/test}"
if [ -z "${KARVO_SCREENS_NETNS:-}" ]; then
  KARVO_SCREENS_NETNS=1 exec unshare --net "$0" "$@"
fi
ip link set lo up
ip route add 255.255.255.255/32 dev lo src 127.0.0.1 2>/dev/null || true
for b in bench/bench_karvo_panel_paint bench/bench_karvo_demo_unit VantorQt/Vantor; do
  [ -x "$BUILD/$b" ] || { echo "$BUILD/$b is missing: the test build makes it (./scripts/test.sh)" >&2; exit 1; }
done
mkdir -p "$OUT"
TMP="$(mktemp -d)"
UNIT_PID=""
cleanup() {
  [ -n "$UNIT_PID" ] && kill "$UNIT_PID" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$TMP"
}
trap cleanup EXIT
SYSTEM="$TMP/karvo.r5t"
ASAN_OPTIONS=detect_leaks=0 "$BUILD/bench/bench_karvo_panel_paint" 1 --save-system "$SYSTEM" >"$TMP/bench.log" 2>&1
ASAN_OPTIONS=detect_leaks=0 "$BUILD/bench/bench_karvo_demo_unit" 127.0.0.2 3600 >"$TMP/unit.log" 2>&1 &
UNIT_PID=$!
export APP="$BUILD/VantorQt/Vantor"
SHOT="$ROOT/scripts/screenshot.sh"
"$SHOT" --online 127.0.0.2 --shots 1,1 "$SYSTEM" "$OUT/main.png" 6
# The page tabs of the 824 x 666 panel window, in window coordinates.
TABS=(routing:138,42 limiters:194,42 eq:248,42 deq:316,42 presets:357,42 system:411,42 monitor:467,42)
for t in "${TABS[@]}"; do
  name="${t%%:*}"
  xy="${t#*:}"
  args=(--panel --online 127.0.0.2 --shots 1,1)
  [ "$xy" != 0 ] && args+=(--click "$xy")
  "$SHOT" "${args[@]}" "$SYSTEM" "$OUT/panel_$name.png" 6
done
