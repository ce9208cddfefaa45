#!/usr/bin/env bash
# The printer application reached from outside: through a private CUPS scheduler (lp to an IPP
# Everywhere queue) and through its web interface in headless Chromium. Installs what they need,
# builds the programs, runs both (and the suite's printerapp tests with --all), printing how long
# each step took.
# Usage: scripts/printerapp-tests.sh [--all] [BUILD_DIR]   (default build/host)
set -euo pipefail
cd "$(dirname "$0")/.."
all=0
if [[ "${1:-}" == "--all" ]]; then all=1; shift; fi
build=${1:-build/host}
jobs=${VEM_JOBS:-$(nproc)}

step_name=""; step_start=$SECONDS
step() {
    [[ -n "$step_name" ]] && printf '=== %s took %ds\n' "$step_name" $((SECONDS - step_start))
    step_name=$1; step_start=$SECONDS
    [[ -n "$1" ]] && printf '=== %s\n' "$1"
    return 0
}

step "install"
scripts/install-deps.sh host printerapp browser

step "build"
[[ -f "$build/CMakeCache.txt" ]] || cmake --preset host -B "$build" >/dev/null
# The printer application brings the libraries, vemspool and the device data file with it;
# the suite's printerapp tests need their own programs too.
targets=(--target vemprinterapp vemprint)
[[ $all -eq 1 ]] && targets=()
cmake --build "$build" -j "$jobs" "${targets[@]}"

# Debian's python3 carries python3-selenium, whatever python3 comes first on PATH.
python=/usr/bin/python3
failed=()
for t in cups web; do
    step "printer application through $t"
    "$python" "tests/printerapp/printerapp_${t}_test.py" "$build" "$PWD" || failed+=("$t")
done
if [[ $all -eq 1 ]]; then
    step "ctest -L printerapp"
    ctest --test-dir "$build" -L printerapp --output-on-failure || failed+=("ctest -L printerapp")
fi
step ""
if [[ ${#failed[@]} -gt 0 ]]; then
    echo "printerapp-tests: failed: ${failed[*]}" >&2
    exit 1
fi
echo "printerapp-tests: all passed"
