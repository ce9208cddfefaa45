#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Usage: scripts/install-deps.sh [host|windows|fuzz|bench|check|setup|printerapp|browser|all]...   (default: host)
set -euo pipefail

host_pkgs=(build-essential cmake ninja-build ccache pkg-config python3 git
           libgtest-dev libgmock-dev libsqlite3-dev zlib1g-dev rapidjson-dev
           libpoppler-cpp-dev libpng-dev libjpeg62-turbo-dev libgif-dev libcairo2-dev libpappl-dev
           cups-ipp-utils)
windows_pkgs=(g++-mingw-w64-x86-64 g++-mingw-w64-i686 libz-mingw-w64-dev wine wine64)
fuzz_pkgs=(clang libclang-rt-14-dev)
check_pkgs=(clang-format)
bench_pkgs=(libbenchmark-dev)
# Setup program: screenshots of its windows under Xvfb (Chinese needs a CJK font).
setup_pkgs=(xvfb imagemagick fonts-wqy-microhei fonts-liberation fonts-wine)
# Printer application (its framework, PAPPL, is a host package): CUPS for a queue in front of it.
printerapp_pkgs=(cups cups-client)
# The printer application's web pages in a real browser, driven from Python.
browser_pkgs=(chromium chromium-driver python3-selenium)

want=()
for group in "${@:-host}"; do
    case "$group" in
        host) want+=("${host_pkgs[@]}") ;;
        windows) want+=("${windows_pkgs[@]}") ;;
        fuzz) want+=("${fuzz_pkgs[@]}") ;;
        bench) want+=("${bench_pkgs[@]}") ;;
        check) want+=("${check_pkgs[@]}") ;;
        setup) want+=("${setup_pkgs[@]}") ;;
        printerapp) want+=("${printerapp_pkgs[@]}") ;;
        browser) want+=("${browser_pkgs[@]}") ;;
        all) want+=("${host_pkgs[@]}" "${windows_pkgs[@]}" "${fuzz_pkgs[@]}" "${bench_pkgs[@]}" "${check_pkgs[@]}" "${setup_pkgs[@]}" "${printerapp_pkgs[@]}" "${browser_pkgs[@]}") ;;
        *) echo "install-deps: unknown group '$group'" >&2; exit 2 ;;
    esac
done

# 32-bit Wine runs the x86 tests, but only where the kernel runs 32-bit programs: on a kernel
# without them (some virtual machines) an installed wine32 also breaks `wine` for x64 programs.
runs_x86() {
    local probe rc
    probe=$(mktemp) || return 1
    # The smallest i386 ELF program: it only exits.
    printf '\x7fELF\x01\x01\x01\0\0\0\0\0\0\0\0\0\x02\0\x03\0\x01\0\0\0\x54\x80\x04\x08\x34\0\0\0\0\0\0\0\0\0\0\0\x34\0\x20\0\x01\0\0\0\0\0\0\0\x01\0\0\0\0\0\0\0\0\x80\x04\x08\0\x80\x04\x08\x5d\0\0\0\x5d\0\0\0\x05\0\0\0\0\x10\0\0\xb8\x01\0\0\0\x31\xdb\xcd\x80' >"$probe"
    chmod +x "$probe"
    rc=0; "$probe" 2>/dev/null || rc=1
    rm -f "$probe"
    return $rc
}
if [[ " ${want[*]} " == *" wine64 "* ]]; then
    if runs_x86; then want+=(wine32:i386)
    else echo "install-deps: this kernel runs no 32-bit programs; leaving out wine32" >&2; fi
fi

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
# 32-bit Wine, for the x86 tests, comes from the i386 architecture.
if [[ " ${missing[*]} " == *":i386 "* ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
    "${sudo[@]}" dpkg --add-architecture i386
fi
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
