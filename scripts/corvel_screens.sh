#!/bin/bash
# Development tool: pictures of the main window with Corvel devices in the
# rack and of the Corvel panel on every page, online against a simulated
# 8 x 8 Corvel unit with moving meters (two shots a second apart).
#   scripts/corvel_screens.sh OUTDIR
exec "$(dirname "${BASH_SOURCE[0]}")/karvo_screens.sh" --corvel "$@"
