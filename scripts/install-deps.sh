#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Usage: scripts/install-deps.sh [host|windows|fuzz|bench|all]...   (default: host)
set -euo pipefail

host_pkgs=(build-essential cmake ninja-build pkg-config python3 git
           libgtest-dev libgmock-dev libsqlite3-dev zlib1g-dev rapidjson-dev libstb-dev
           libpoppler-cpp-dev)
windows_pkgs=(g++-mingw-w64-x86-64 g++-mingw-w64-i686 libz-mingw-w64-dev wine wine64)
fuzz_pkgs=(clang libclang-rt-14-dev)
bench_pkgs=(libbenchmark-dev)

want=()
for group in "${@:-host}"; do
    case "$group" in
        host) want+=("${host_pkgs[@]}") ;;
        windows) want+=("${windows_pkgs[@]}") ;;
        fuzz) want+=("${fuzz_pkgs[@]}") ;;
        bench) want+=("${bench_pkgs[@]}") ;;
        all) want+=("${host_pkgs[@]}" "${windows_pkgs[@]}" "${fuzz_pkgs[@]}" "${bench_pkgs[@]}") ;;
        *) echo "install-deps: unknown group '$group'" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${want[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
