#!/usr/bin/env bash
# The main job on a fresh machine: builds the driver, the setup program and the host tools; the
# setup program installs the package into a fresh host print system and creates the printer on a
# file port, and vemprint prints the sample receipt PDF (or the files given) through the driver
# and draws what the printer got as a picture.
# Usage: scripts/main-job.sh [FILE...]   (default samples/receipt.pdf; VEM_JOBS sets build jobs)
# The print system and the printed bytes stay in build/main-job until the next run.
set -euo pipefail
here=$PWD
cd "$(dirname "$0")/.."
repo=$PWD

# Files as the caller named them, relative to the folder the script was started from.
documents=()
for f in "$@"; do
    [[ $f == /* ]] && documents+=("$f") || documents+=("$here/$f")
done
[[ ${#documents[@]} -gt 0 ]] || documents=("$repo/samples/receipt.pdf")

scripts/install-deps.sh host
jobs=${VEM_JOBS:-$(nproc)}
cmake --preset host >/dev/null
cmake --build --preset host -j "$jobs" --target vemsetup vemsetup_package_host vemspool vemprint \
    vemprint_pdf vemrend6 vemrend6ui vem_device_data
build="$repo/build/host"
vemsetup="$build/setup/host/vemsetup"
vemspool="$build/tools/vemspool/vemspool"
vemprint="$build/tools/vemprint/vemprint"

work="$build/main-job"
rm -rf "$work"
mkdir -p "$work"
root="$work/root"
printer="Kalto KTL-PR100"
output="$work/receipt.prn"
picture="$work/receipt.png"

echo "== setup: the driver and a printer on the file port $output"
"$vemsetup" --root "$root" --model 1 --port "$output" --default
"$vemspool" --root "$root" printers

echo "== printing ${documents[*]}"
"$vemprint" --root "$root" -p "$printer" --title "main job" --preview "$picture" "${documents[@]}"
"$vemspool" --root "$root" jobs "$printer"

echo "== $(stat -c %s "$output") bytes of ESC/POS landed in $output"
echo "== What they print, read back from those bytes: $picture"
# Shown in place when the terminal has a program that draws pictures in it.
if [[ -t 1 ]]; then
    for viewer in chafa viu timg catimg; do
        if command -v "$viewer" >/dev/null; then
            "$viewer" "$picture" || true
            break
        fi
    done
fi
cat <<TEXT
== To print on a real printer, add one on its port and print to it:
   $vemspool --root $root add-printer USB --driver "$printer" --port /dev/usb/lp0
   $vemspool --root $root add-printer LAN --driver "$printer" --port socket://192.168.1.50:9100
   $vemprint --root $root -p USB samples/receipt.pdf
== The print system stays in $work until the next run.
TEXT
