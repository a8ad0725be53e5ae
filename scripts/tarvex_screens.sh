#!/bin/bash
# Development tool: pictures of the main window with Tarvex devices in the
# rack and of the Tarvex panel on every view, online against a simulated
# Tarvex unit with moving meters (two shots a second apart).
#   scripts/tarvex_screens.sh OUTDIR
exec "$(dirname "${BASH_SOURCE[0]}")/karvo_screens.sh" --tarvex "$@"
