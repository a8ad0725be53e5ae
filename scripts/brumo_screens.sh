#!/bin/bash
# Development tool: pictures of the main window with Brumo devices in the
# rack and of the Brumo panel on every page, online against a simulated
# Brumo unit with moving meters (two shots a second apart).
#   scripts/brumo_screens.sh OUTDIR
exec "$(dirname "${BASH_SOURCE[0]}")/karvo_screens.sh" --brumo "$@"
