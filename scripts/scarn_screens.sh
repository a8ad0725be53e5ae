#!/bin/bash
# Development tool: pictures of the main window with Scarn devices in the
# rack and of the Scarn panel in each of its three views, online against a
# simulated Scarn unit (type 223) with moving meters (two shots a second
# apart).
#   scripts/scarn_screens.sh OUTDIR
exec "$(dirname "${BASH_SOURCE[0]}")/karvo_screens.sh" --scarn "$@"
