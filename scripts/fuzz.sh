#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
# Usage: scripts/fuzz.sh [seconds per target, default 60]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
scripts/install-deps.sh host fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${VEM_JOBS:-$(nproc)}" --target vem_fuzzers
mapfile -t targets < <(find build/fuzz/fuzz -maxdepth 1 -type f -executable 2>/dev/null | sort)
if [[ ${#targets[@]} -eq 0 ]]; then
    echo "fuzz: no targets yet"
    exit 0
fi
for t in "${targets[@]}"; do
    name=$(basename "$t")
    corpus="build/fuzz/corpus/$name"
    mkdir -p "$corpus"
    seeds=()
    [[ -d "fuzz/corpus/$name" ]] && seeds=("fuzz/corpus/$name")
    echo "fuzz: $name for ${seconds}s"
    "$t" -max_total_time="$seconds" -rss_limit_mb=2048 -print_final_stats=0 "$corpus" "${seeds[@]}" \
        2>&1 | tail -n 3
    [[ ${PIPESTATUS[0]} -eq 0 ]] || { echo "fuzz: $name found a failure" >&2; exit 1; }
done
