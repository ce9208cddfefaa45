#!/usr/bin/env bash
# The setup program's Windows checks: builds both Windows presets and the setup package zip,
# installs from the unpacked zip against Wine's spooler, and takes screenshots of the setup
# windows under Xvfb in English and Chinese (written to <win64 build>/setup-screenshots).
# Usage: scripts/setup-tests.sh   (VEM_WIN32_BUILD, VEM_WIN64_BUILD: build folders, default
#        build/win32 and build/win64)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
win32=${VEM_WIN32_BUILD:-build/win32}
win64=${VEM_WIN64_BUILD:-build/win64}
jobs=${VEM_JOBS:-4}

step() {
    local name=$1 start=$SECONDS
    shift
    echo "== $name"
    "$@"
    echo "== $name: $((SECONDS - start)) s"
}

build() {
    local preset=$1 dir=$2
    [[ -f $dir/build.ninja ]] || cmake --preset "$preset" -B "$dir" >/dev/null
    local targets=(vemsetup vemrend6 vem_device_data setup_wine_install_test)
    cmake --build "$dir" --target help | grep -q '^vemrend6ui:' && targets+=(vemrend6ui)
    cmake --build "$dir" -j "$jobs" --target "${targets[@]}"
}

work=$(mktemp -d /tmp/vem-setup-tests.XXXXXX)
source scripts/wine-env.sh
cleanup() {
    wine_env_cleanup
    rm -rf "$work"
}
trap cleanup EXIT

new_prefix() {
    wine_prefix "$1"
}

# 32-bit Windows programs need 32-bit Wine and a kernel that runs 32-bit programs.
runs_32bit() {
    [[ -x /usr/lib/wine/wine ]] && /usr/lib/wine/wine --version >/dev/null 2>&1
}

install_test() {
    local build=$1 name=$2
    rm -rf "$work/package" "$work/$name.lpt1"
    mkdir -p "$work/package"
    (cd "$work/package" && cmake -E tar xf "$root/$win64/vem-setup.zip")
    new_prefix "$work/prefix-$name"
    wine reg add 'HKCU\Software\Wine\Printing\Spooler' /v 'LPT1:' /t REG_SZ /d "$work/$name.lpt1" \
        /f </dev/null >/dev/null 2>&1
    (cd "$work/package" &&
        VEM_SETUP_PORT_FILE="Z:${work//\//\\}\\$name.lpt1" \
            wine "$root/$build/tests/setup/setup_wine_install_test.exe" </dev/null)
}

screenshots() {
    local out=$root/$win64/setup-screenshots exe=$root/$win64/setup/win32/vemsetup.exe
    runs_32bit && exe=$root/$win32/setup/win32/vemsetup.exe
    mkdir -p "$out"
    wine_display "${VEM_XVFB_DISPLAY:-93}"
    new_prefix "$work/prefix-shots"
    # The windows name Windows' Chinese faces, and Wine draws captions in Tahoma: all of them get
    # a face that has the Chinese glyphs.
    wine_fonts 'WenQuanYi Micro Hei' SimSun 宋体 微软雅黑 'Microsoft YaHei' Tahoma
    local lang name pid
    for lang in en_US.UTF-8 zh_CN.UTF-8; do
        name=setup-${lang%%_*}.png
        (cd "$work" && LANG=$lang LC_ALL=$lang wine explorer /desktop=setup,1024x768 "$exe" \
            </dev/null >/dev/null 2>&1) &
        pid=$!
        sleep "${VEM_SHOT_WAIT:-10}"
        import -window root "$out/$name"
        wineserver -k 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
        echo "screenshot: $out/$name"
    done
}

step "build $win32" build win32 "$win32"
step "build $win64" build win64 "$win64"
step "setup package" cmake --build "$win64" --target vemsetup_package
step "install test (x64) against Wine's spooler" install_test "$win64" x64
if runs_32bit; then
    step "install test (x86) against Wine's spooler" install_test "$win32" x86
else
    echo "== install test (x86): skipped, this machine cannot run 32-bit programs"
fi
step "screenshots under Xvfb" screenshots
