#!/usr/bin/env bash
# Builds the libFuzzer targets with clang, replays each target's seed corpus (fuzz/corpus/<target>)
# as a regression, then fuzzes each target for a bounded time. Every sanitizer report is fatal:
# a non-zero exit of a fuzzer, or any sanitizer or libFuzzer error in its output, is a finding.
# A finding prints the whole report and where the input that caused it was saved; the script
# runs every target and exits 1 when any of them found something.
#
# Usage: scripts/fuzz.sh [seconds per target, default 60] [target...]
#   VEM_FUZZ_BUILD   build folder (default build/fuzz)
#   VEM_JOBS         parallel build jobs (default: all cores)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
[[ $# -gt 0 ]] && shift
build=${VEM_FUZZ_BUILD:-build/fuzz}

scripts/install-deps.sh host fuzz
cmake --preset fuzz -B "$build" >/dev/null
cmake --build "$build" -j "${VEM_JOBS:-$(nproc)}" --target vem_fuzzers

# UndefinedBehaviorSanitizer stops at its first report, like AddressSanitizer, so the fuzzer
# saves the input that caused it.
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}

if [[ $# -gt 0 ]]; then
    targets=()
    for name in "$@"; do targets+=("$build/fuzz/$name"); done
else
    mapfile -t targets < <(find "$build/fuzz" -maxdepth 1 -type f -executable 2>/dev/null | sort)
fi
if [[ ${#targets[@]} -eq 0 ]]; then
    echo "fuzz: no targets yet"
    exit 0
fi

artifacts="$build/fuzz-findings"
mkdir -p "$artifacts"
log=$(mktemp)
trap 'rm -f "$log"' EXIT
failed=()

# run LABEL COMMAND...: runs one fuzzer invocation; prints its report in full on a finding.
run() {
    local label=$1
    shift
    local start=$SECONDS rc=0
    "$@" >"$log" 2>&1 || rc=$?
    local took=$((SECONDS - start))
    if [[ $rc -ne 0 ]] || grep -qE 'runtime error:|ERROR: AddressSanitizer|ERROR: LeakSanitizer|ERROR: libFuzzer' "$log"; then
        echo "fuzz: $label FAILED after ${took}s (exit $rc); the report follows" >&2
        cat "$log" >&2
        local saved seed
        saved=$(sed -n 's/.*Test unit written to //p' "$log" | tail -n 1)
        if [[ -z "$saved" ]]; then
            echo "fuzz: $label: no input was saved (see the report)" >&2
        else
            echo "fuzz: $label: the input was saved to $saved" >&2
            # A seed that fails is named by its content's hash.
            seed=$(sha1sum "$seeds"/* 2>/dev/null | awk -v h="${saved##*-}" '$1 == h { print $2 }' ||
                true)
            [[ -n "$seed" ]] && echo "fuzz: $label: it is the seed $seed" >&2
        fi
        failed+=("$label")
        return 1
    fi
    echo "fuzz: $label passed in ${took}s: $(grep -E '^(Done|INFO: Done)|#[0-9]+.*(DONE|INITED)' "$log" | tail -n 1)"
}

for t in "${targets[@]}"; do
    name=$(basename "$t")
    if [[ ! -x "$t" ]]; then
        echo "fuzz: no target $name in $build/fuzz" >&2
        failed+=("$name")
        continue
    fi
    seeds="fuzz/corpus/$name"
    prefix="$artifacts/$name-"
    # A known bad input must keep failing until its fault is fixed: the seeds run first, once each.
    if [[ -d "$seeds" ]]; then
        run "$name (seed corpus)" "$t" -runs=0 -rss_limit_mb=2048 -artifact_prefix="$prefix" \
            "$seeds" || continue
    fi
    work="$build/corpus/$name"
    mkdir -p "$work"
    corpora=("$work")
    [[ -d "$seeds" ]] && corpora+=("$seeds")
    run "$name (${seconds}s)" "$t" -max_total_time="$seconds" -timeout=25 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$prefix" "${corpora[@]}" || true
done

if [[ ${#failed[@]} -gt 0 ]]; then
    echo "fuzz: findings in ${failed[*]}; inputs are in $artifacts" >&2
    exit 1
fi
echo "fuzz: no findings"
