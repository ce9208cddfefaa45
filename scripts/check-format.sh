#!/usr/bin/env bash
# Fails when a C++ source differs from .clang-format; prints the files that do.
# Usage: scripts/check-format.sh [--fix]
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h' | grep -v '^platform/win32/include/')
if [[ "${1:-}" == "--fix" ]]; then
    clang-format -i "${files[@]}"
    exit 0
fi
bad=$(clang-format --dry-run "${files[@]}" 2>&1 | grep -o '^[^:]*: warning' | cut -d: -f1 | sort -u || true)
if [[ -n "$bad" ]]; then
    echo "check-format: these files differ from .clang-format (scripts/check-format.sh --fix):" >&2
    echo "$bad" >&2
    exit 1
fi
echo "check-format: ${#files[@]} files formatted"
