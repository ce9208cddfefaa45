#!/usr/bin/env bash
# The main job on a fresh machine: builds vemspool, creates a temporary print system, installs a
# driver registration and a printer whose port is a file, sends a sample receipt through it and
# shows the bytes that landed in the file.
# Usage: scripts/main-job.sh   (VEM_JOBS sets the build parallelism)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh host
jobs=${VEM_JOBS:-$(nproc)}
cmake --preset host >/dev/null
cmake --build --preset host -j "$jobs" --target vemspool
vemspool="$PWD/build/host/tools/vemspool/vemspool"

work=$(mktemp -d "${TMPDIR:-/tmp}/vem-main-job.XXXXXX")
root="$work/root"
driver="Kalto KTL-PR100"
spool() { "$vemspool" --root "$root" "$@"; }

# The driver's files. Until the libraries are built they are stand-ins: the registration is
# what this job shows.
mkdir -p "$work/package"
for file in vemrend6.dll vemrend6ui.dll vemrend6.dat; do
    printf 'stand-in for %s\n' "$file" >"$work/package/$file"
done
# A receipt in ESC/POS: initialise, two lines of text, feed and cut.
printf '\033@vem main job\nprinted through the host print system\n\033d\003\035V\000' \
    >"$work/sample.prn"

echo "== print system root: $root"
spool install-driver "$driver" --driver "$work/package/vemrend6.dll" \
    --data "$work/package/vemrend6.dat" --config "$work/package/vemrend6ui.dll"
spool add-printer "$driver" --driver "$driver" --port "$work/receipt.prn"
spool set-default "$driver"
spool printers
spool send "$driver" "$work/sample.prn" --title "main job"
spool jobs "$driver"

echo "== the bytes landed in $work/receipt.prn:"
od -A x -t x1z -v "$work/receipt.prn"
cmp -s "$work/sample.prn" "$work/receipt.prn" && echo "== identical to the sample ($work/sample.prn)"
echo "== remove the temporary print system with: rm -rf $work"
