#!/usr/bin/env bash
# Checks that every DLL of a Windows build exports exactly the entry points of its .def file.
# Usage: scripts/check-exports.sh <build-dir> <triplet>
set -euo pipefail
build=$1
triplet=$2
status=0
found=0
while IFS= read -r def; do
    name=$(basename "$def" .def)
    dll=$(find "$build" -name "$name.dll" -print -quit)
    if [[ -z "$dll" ]]; then
        echo "check-exports: $name.dll was not built" >&2
        status=1
        continue
    fi
    found=$((found + 1))
    expected=$(sed -n '/^EXPORTS/,$p' "$def" | tail -n +2 | awk '{print $1}' | grep -v '^;' | grep . | sort)
    actual=$("$triplet-objdump" -p "$dll" |
             sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | tail -n +2 |
             awk '{print $NF}' | grep . | sort)
    if [[ "$expected" != "$actual" ]]; then
        echo "check-exports: $dll exports differ from $def" >&2
        diff <(echo "$expected") <(echo "$actual") >&2 || true
        status=1
    else
        echo "check-exports: $dll: $(echo "$expected" | wc -l) exports as declared"
    fi
done < <(find . -path ./build -prune -o -name '*.def' -print)
[[ $found -gt 0 ]] || echo "check-exports: no DLLs declared yet"
# The libraries the print system loads must be declared, whatever else the tree holds: the
# rendering library and the interface library (its eight entry points).
for name in vemrend6 vemrend6ui; do
    if [[ -z $(find . -path ./build -prune -o -name "$name.def" -print -quit) ]]; then
        echo "check-exports: $name.def is missing" >&2
        status=1
    fi
done
exit $status
