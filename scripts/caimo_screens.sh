#!/bin/bash
# Development tool: pictures of a wall panel's control panel window (the
# application's own objects, drawn offscreen) on each page kind: preset
# recall, gain change, routing change and source select (the last with the
# global mute's red frame), beside a Karvo and a Corvel device whose targets
# the pages hold.
#   scripts/caimo_screens.sh OUTDIR
# BUILD (default build/test) holds the binaries.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 OUTDIR" >&2; exit 2; }
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="$(realpath -m "$1")"
BUILD="${BUILD:-$ROOT/build/test}"
TEST="$BUILD/tests/test_VantorQt"
[ -x "$TEST" ] || { echo "$TEST is missing: the test build makes it (./scripts/test.sh)" >&2; exit 1; }
mkdir -p "$OUT"
TMP="$(mktemp -d)"
trap 'rm -rf "$TMP"' EXIT
CAIMO_SCREENS_DIR="$OUT" QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$TMP" HOME="$TMP" \
  ASAN_OPTIONS=detect_leaks=0 "$TEST" --gtest_filter='CaimoPanelWindow.EachPageKindIsDrawn' >"$TMP/log" 2>&1 ||
  { cat "$TMP/log" >&2; exit 1; }
ls "$OUT"/panel_*.png
