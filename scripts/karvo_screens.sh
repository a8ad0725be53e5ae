#!/bin/bash
# Development tool: pictures of the application as a user sees it online
# against a simulated processor unit: the main window, and the unit's
# control panel window on each page (meters moving, a second shot a second
# later).
#   scripts/karvo_screens.sh [--brumo|--corvel|--scarn|--tarvex] OUTDIR
# Without an option the unit is a 12-channel Karvo unit; with --brumo it is
# a Brumo unit (type 301) and the system holds three more Brumo devices
# (scripts/brumo_screens.sh); with --corvel an 8 x 8 Corvel unit (type 501)
# beside three more Corvel devices (scripts/corvel_screens.sh); with --scarn a
# two-input, four-output Scarn unit (type 223) at 48 kHz beside three more
# Scarn devices (scripts/scarn_screens.sh); with --tarvex a Tarvex unit (type
# 502) beside two more (scripts/tarvex_screens.sh). Needs root:
# it runs in a private network
# namespace (unshare --net, loopback only), where the family's panel bench
# (--save-system) writes the system file and the demo unit
# (vantor_demo_unit with the family's type) plays the unit on 127.0.0.2 at the product's ports. BUILD (default build/test)
# holds the binaries.
set -euo pipefail
FAMILY=karvo
case "${1:-}" in
  --brumo) FAMILY=brumo; shift ;;
  --corvel) FAMILY=corvel; shift ;;
  --scarn) FAMILY=scarn; shift ;;
  --tarvex) FAMILY=tarvex; shift ;;
  --karvo) shift ;;
esac
[ $# -eq 1 ] || { echo "usage: $0 [--brumo|--corvel|--scarn|--tarvex] OUTDIR" >&2; exit 2; }
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="$(realpath -m "$1")"
BUILD="${BUILD:-$ROOT/build/test}"
if [ -z "${KARVO_SCREENS_NETNS:-}" ]; then
  KARVO_SCREENS_NETNS=1 exec unshare --net "$0" "--$FAMILY" "$@"
fi
ip link set lo up
ip route add 255.255.255.255/32 dev lo src 127.0.0.1 2>/dev/null || true
BENCH="bench/bench_${FAMILY}_panel_paint"
DEMO="demo/vantor_demo_unit"
case $FAMILY in
  karvo) TYPE=201 ;; brumo) TYPE=301 ;; corvel) TYPE=501 ;; scarn) TYPE=223 ;; tarvex) TYPE=502 ;;
esac
for b in "$BENCH" "$DEMO" VantorQt/Vantor; do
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
SYSTEM="$TMP/$FAMILY.r5t"
ASAN_OPTIONS=detect_leaks=0 "$BUILD/$BENCH" 1 --save-system "$SYSTEM" >"$TMP/bench.log" 2>&1
ASAN_OPTIONS=detect_leaks=0 "$BUILD/$DEMO" "$TYPE" 127.0.0.2 3600 >"$TMP/unit.log" 2>&1 &
UNIT_PID=$!
export APP="$BUILD/VantorQt/Vantor"
SHOT="$ROOT/scripts/screenshot.sh"
"$SHOT" --online 127.0.0.2 --shots 1,1 "$SYSTEM" "$OUT/main.png" 6
# The page tabs of the panel window, in window coordinates; a
# second point clicks a channel button after the tab.
if [ $FAMILY = tarvex ]; then
  TABS=(outputs_1_8:285,41 outputs_9_16:355,41 eq:215,41 eq_output_9:215,41+595,81 matrix:145,41 presets:425,41
        system:495,41)
elif [ $FAMILY = scarn ]; then
  # The view buttons, then a channel button; "DEQ" shows left of the
  # channel buttons that cover its right part.
  TABS=(mixer:453,41 eq:508,41 eq_output_1:508,41+635,41 deq:545,41 deq_output_2:545,41+665,41)
elif [ $FAMILY = corvel ]; then
  TABS=(inputs:138,42 eq:193,42 eq_output_1:193,42+595,81 deq:248,42 matrix:303,42 network:358,42
        outputs:413,42 presets:468,42 system:523,42)
elif [ $FAMILY = brumo ]; then
  TABS=(routing:138,42 limiters:193,42 eq:248,42 eq_output_1:248,42+595,81 deq:303,42 geq:358,42 presets:413,42
        system:468,42 monitor:523,42)
else
  TABS=(routing:138,42 limiters:194,42 eq:248,42 deq:316,42 presets:357,42 system:411,42 monitor:467,42)
fi
for t in "${TABS[@]}"; do
  name="${t%%:*}"
  args=(--panel --online 127.0.0.2 --shots 1,1)
  IFS=+ read -ra points <<<"${t#*:}"
  for xy in "${points[@]}"; do args+=(--click "$xy"); done
  "$SHOT" "${args[@]}" "$SYSTEM" "$OUT/panel_$name.png" 6
done
