#!/usr/bin/env bash
# Runs the Windows x64 test executables under Wine in a fresh, headless prefix.
# Expects a configured and built win64 preset.
set -euo pipefail
cd "$(dirname "$0")/.."
prefix=$(mktemp -d /tmp/vem-wine.XXXXXX)
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEARCH=win64
export CUPS_SERVER=/nonexistent/cups.sock   # never talk to a cupsd on this machine
export WINEDLLOVERRIDES="mscoree,mshtml="   # no Mono/Gecko installer prompts
unset DISPLAY
cleanup() { wineserver -k 2>/dev/null || true; rm -rf "$prefix"; }
trap cleanup EXIT
# A persistent server started detached, so that Wine's background services do not hold on to
# the first test's output and hang ctest.
wineserver -p </dev/null >/dev/null 2>&1
wine wineboot -i </dev/null >/dev/null 2>&1
wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
    </dev/null >/dev/null 2>&1
ctest --preset win64 -j 2 "$@"
