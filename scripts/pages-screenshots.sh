#!/usr/bin/env bash
# Pictures of both property sheets under Xvfb, in English and Korean: the x64 build's document
# sheet is opened through DocumentPropertiesW with DM_IN_PROMPT against Wine's spooler and its
# device sheet through compstui's CommonPropertySheetUIW, and each page (plus the Edit Paper
# dialog) is saved as PNG into <win64 build>/page-screenshots.
# Usage: scripts/pages-screenshots.sh   (VEM_WIN64_BUILD: build folder, default build/win64)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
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
    [[ -f $win64/build.ninja ]] || cmake --preset win64 -B "$win64" >/dev/null
    cmake --build "$win64" -j "$jobs" --target page_sheet_shots device_sheet_shots \
        vemrend6 vemrend6ui vem_device_data
}

work=$(mktemp -d /tmp/vem-page-shots.XXXXXX)
out=$root/$win64/page-screenshots
source scripts/wine-env.sh
cleanup() {
    wine_env_cleanup
    rm -rf "$work"
}
trap cleanup EXIT

start_display() {
    wine_display "${VEM_XVFB_DISPLAY:-94}"
}

new_prefix() {
    wine_prefix "$work/prefix"
    # GDI+ draws the previews in Arial; the Korean dialogs need a face with Hangul.
    wine_fonts 'Liberation Sans' Arial
    wine_fonts 'WenQuanYi Micro Hei' Gulim 굴림 'Malgun Gothic' Tahoma
}

shots() {
    local lang=$1 tag=${1%%_*} program
    for program in page_sheet_shots device_sheet_shots; do
        (cd "$work" && LANG=$lang LC_ALL=$lang wine explorer /desktop=pages,1024x768 \
            "$root/$win64/tests/windows/$program.exe" "Z:${work//\//\\}" "$tag" </dev/null)
    done
    local bmp
    for bmp in "$work"/*-"$tag".bmp; do
        convert "$bmp" "$out/$(basename "${bmp%.bmp}").png"
        echo "screenshot: $out/$(basename "${bmp%.bmp}").png"
    done
}

mkdir -p "$out"
step "build $win64" build
step "start Xvfb" start_display
step "Wine prefix" new_prefix
step "screenshots in English" shots en_US.UTF-8
step "screenshots in Korean" shots ko_KR.UTF-8
