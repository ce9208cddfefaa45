#!/usr/bin/env bash
# The whole test suite on a fresh Debian 12 machine: installs what is missing, configures,
# builds and runs every test of the Linux host build.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh host
jobs=${VEM_JOBS:-$(nproc)}
cmake --preset host
cmake --build --preset host -j "$jobs"
ctest --preset host -j "$jobs"
