#!/usr/bin/env bash
# Runs the Windows test executables under Wine: the x64 build (build/win64) and the x86 build
# (build/win32), each in a fresh headless prefix of its own with a persistent wineserver.
# Expects configured and built trees; other build folders through VEM_WIN64_BUILD, VEM_WIN32_BUILD
# and VEM_HOST_BUILD (the Linux tree whose answers the spooler test compares with).
# Usage: scripts/wine-tests.sh [win64] [win32] [-- CTEST-ARGUMENTS...]   (default: both)
set -euo pipefail
cd "$(dirname "$0")/.."

arches=()
while [[ $# -gt 0 && "$1" != "--" ]]; do
    case "$1" in
        win64|win32) arches+=("$1") ;;
        *) echo "wine-tests: unknown argument '$1' (win64, win32, or -- before ctest arguments)" >&2
           exit 2 ;;
    esac
    shift
done
[[ "${1:-}" == "--" ]] && shift
[[ ${#arches[@]} -gt 0 ]] || arches=(win64 win32)

source scripts/wine-env.sh
unset DISPLAY

now() { date +%s.%N; }
took() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f s", b - a }'; }

prefix=""
stop_prefix() {
    [[ -n "$prefix" ]] || return 0
    WINEPREFIX="$prefix" wineserver -k 2>/dev/null || true
    rm -rf "$prefix"
    prefix=""
}
trap stop_prefix EXIT

# Starts a fresh prefix of the given Wine architecture; its server runs detached, so that Wine's
# background services do not hold on to the first test's output and hang ctest. Its windows are
# made by Wine's null display driver, so the page tests open their dialogs without a display.
start_prefix() {
    prefix=$(mktemp -d "/tmp/vem-wine-$1.XXXXXX")
    wine_prefix "$prefix" "$1" || return 1
    wine reg add 'HKCU\Software\Wine\Drivers' /v Graphics /t REG_SZ /d null /f \
        </dev/null >/dev/null 2>&1
}

status=0
# The spooler test compares the interface library's answers under Wine with the Linux build's,
# which the host tree's ui_answers_host_test writes; it is run first when there is a host tree.
host=$(realpath -m "${VEM_HOST_BUILD:-build/host}")
answers="$host/tests/windows/ui_answers.txt"
if [[ -f "$host/CTestTestfile.cmake" ]]; then
    start=$(now)
    if ! ctest --test-dir "$host" -R '^ui_answers_host_test$' --output-on-failure >/dev/null; then
        echo "wine-tests: ui_answers_host_test failed in $host" >&2
        status=1
    fi
    echo "wine-tests: Linux answers in $(took "$start")"
fi
if [[ -f "$answers" ]]; then
    export VEM_UI_ANSWERS="Z:${answers//\//\\}"
else
    echo "wine-tests: no Linux answers in $answers (build the host tree); the spooler test skips" >&2
fi

for arch in "${arches[@]}"; do
    if [[ "$arch" == win64 ]]; then dir=${VEM_WIN64_BUILD:-build/win64}; else dir=${VEM_WIN32_BUILD:-build/win32}; fi
    if [[ ! -f "$dir/CTestTestfile.cmake" ]]; then
        echo "wine-tests: $dir is not a built $arch tree (cmake --preset $arch && cmake --build --preset $arch)" >&2
        exit 2
    fi
    start=$(now)
    if ! start_prefix "$arch"; then
        # 32-bit Wine is left out where the kernel runs no 32-bit programs (install-deps.sh).
        echo "wine-tests: $arch: Wine cannot start a $arch prefix on this machine; SKIPPED" >&2
        stop_prefix
        continue
    fi
    echo "wine-tests: $arch prefix ready in $(took "$start")"
    start=$(now)
    ctest --test-dir "$dir" -j 2 --output-on-failure "$@" || status=1
    echo "wine-tests: $arch tests took $(took "$start")"
    stop_prefix
done
exit $status
