#!/usr/bin/env bash
# The main job on a fresh machine: builds the driver and the host tools, installs the driver into
# a fresh host print system with a printer whose port is a file, prints the sample receipt PDF
# through it and shows where the ESC/POS bytes landed.
# Usage: scripts/main-job.sh [FILE...]   (default samples/receipt.pdf; VEM_JOBS sets build jobs)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh host
jobs=${VEM_JOBS:-$(nproc)}
cmake --preset host >/dev/null
cmake --build --preset host -j "$jobs" --target vemspool vemprint vemprint_pdf vemrend6 vem_device_data
build="$PWD/build/host"
vemspool="$build/tools/vemspool/vemspool"
vemprint="$build/tools/vemprint/vemprint"
documents=("$@")
[[ ${#documents[@]} -gt 0 ]] || documents=("$PWD/samples/receipt.pdf")

work=$(mktemp -d "${TMPDIR:-/tmp}/vem-main-job.XXXXXX")
root="$work/root"
driver="Kalto KTL-PR100"
printer="Receipt printer"
output="$work/receipt.prn"

# The interface library is not part of this build yet; the registration names a stand-in.
printf 'interface library stand-in\n' >"$work/vemrend6ui.dll"

echo "== host print system: $root"
"$vemspool" --root "$root" install-driver "$driver" --driver "$build/render/libvemrend6.so" \
    --data "$build/resources/vemrend6.dat" --config "$work/vemrend6ui.dll"
"$vemspool" --root "$root" add-printer "$printer" --driver "$driver" --port "$output"
"$vemspool" --root "$root" set-default "$printer"
"$vemspool" --root "$root" printers

echo "== printing ${documents[*]}"
"$vemprint" --root "$root" -p "$printer" --title "main job" "${documents[@]}"
"$vemspool" --root "$root" jobs "$printer"

echo "== $(stat -c %s "$output") bytes of ESC/POS landed in $output; the first ones:"
od -A x -t x1 -v "$output" | head -n 8
cat <<TEXT
== To print on a real printer, add one on its port and print to it:
   $vemspool --root $root add-printer USB --driver "$driver" --port /dev/usb/lp0
   $vemspool --root $root add-printer LAN --driver "$driver" --port socket://192.168.1.50:9100
   $vemprint --root $root -p USB samples/receipt.pdf
== Remove the temporary print system with: rm -rf $work
TEXT
