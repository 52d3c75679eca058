#!/usr/bin/env bash
# Runs a Windows program under wine, headless and quiet, as the test emulator of the Windows
# build. Windows programs end their output lines with CR LF; the CR is taken off so that test
# discovery and output read as on Linux. WINEPREFIX is left to the caller (run.sh sets one).
#   run_under_wine.sh PROGRAM.exe [ARGUMENT...]
set -euo pipefail

export WINEDEBUG=${WINEDEBUG:--all}
# no prompts to install wine's .NET or browser parts, no desktop menu entries
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}
unset DISPLAY

# Debian's wine64 package keeps its loader outside the search path
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
"$wine" "$@" | sed 's/\r$//'
