#!/usr/bin/env bash
# Whole-job benchmarks, every number from this one run:
#  - whole programs timed in alternation (bench_alternate: each round runs every command once, in
#    turn, so a load that comes and goes on a shared machine falls on all alike; medians):
#      vemprint on its default path (fit to the printable width) against the floor program
#      (bench_floor: the same arithmetic and framing in plain C) on the flat W1 receipt and on a
#      photo-like page; vemprint printing a PDF against "pdftoppm -gray" at the printer's
#      resolution, for the sample receipt and a one-metre receipt; a 100-row job against an empty
#      program; peak memory of the W1 job; and the earlier peers, GraphicsMagick's
#      "gm convert -colorspace Gray -dither -monochrome" and CUPS's rastertolabel (its Zebra PPD
#      compiled with ppdc from CUPS's sample driver file, fed W1 pre-dithered as a 1-bit raster);
#  - in process (Google Benchmark, medians): a page from the surface to printer bytes (bench_job)
#    against the plain loops of the raster stages plus the writer's own floor.
# vemprint prints with ditherMethod=0 (Floyd-Steinberg), the method the floor program does.
# Usage: scripts/bench-job.sh [BUILD_DIR]   (default build/bench, configured with the bench
#        preset; VEM_JOBS: build parallelism; VEM_BENCH_RUNS: rounds of the alternation)
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD
build=$(realpath -m "${1:-build/bench}")

# What the comparison needs beyond the build: the peers, pdftoppm and ppdc.
scripts/install-deps.sh host bench
need=()
for p in graphicsmagick cups cups-ppdc poppler-utils python3; do
    [[ "$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)" == "install ok installed" ]] ||
        need+=("$p")
done
if [[ ${#need[@]} -gt 0 ]]; then
    sudo=()
    [[ $(id -u) -eq 0 ]] || sudo=(sudo)
    echo "Installing: ${need[*]}"
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends \
        "${need[@]}" >/dev/null
fi

jobs=${VEM_JOBS:-3}
runs=${VEM_BENCH_RUNS:-15}
[[ -f "$build/CMakeCache.txt" ]] || cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" -j "$jobs" --target vemspool vemprint vemprint_pdf vemrend6 \
    vem_device_data bench_job_pictures bench_job bench_imaging bench_writers bench_floor \
    bench_alternate bench_make_photo_page bench_make_long_pdf bench_empty
vemprint=$build/tools/vemprint/vemprint
vemspool=$build/tools/vemspool/vemspool
b=$build/bench
rastertolabel=/usr/lib/cups/filter/rastertolabel

work=$(mktemp -d "${TMPDIR:-/tmp}/vem-bench-job.XXXXXX")
trap 'rm -rf "$work"' EXIT
root=$work/root
echo "== inputs in $work"
"$b/bench_job_pictures" "$work"
"$b/bench_make_photo_page" "$work/photo.ppm"
"$b/bench_make_photo_page" "$work/rows100.ppm" 576 100
"$b/bench_make_long_pdf" "$work/long.pdf" 1000
mkdir -p "$work/ppd" "$work/package"
ppdc -d "$work/ppd" /usr/share/cups/drv/sample.drv
zebra_ppd=$work/ppd/zebra.ppd

# The driver from this build on a printer whose port is a file.
cp "$build/render/libvemrend6.so" "$work/package/vemrend6.dll"
printf 'stand-in\n' >"$work/package/vemrend6ui.dll"
"$vemspool" --root "$root" install-driver "Kalto KTL-PR100" --driver "$work/package/vemrend6.dll" \
    --data "$build/resources/vemrend6.dat" --config "$work/package/vemrend6ui.dll" >/dev/null
cp "$build/render/libvemrend6.so" "$(dirname "$(find "$root/drivers" -name vemrend6.dll)")/"
"$vemspool" --root "$root" add-printer P --driver "Kalto KTL-PR100" --port "$work/out.prn" >/dev/null

vp=("$vemprint" --root "$root" -p P --set ditherMethod=0)
# The printable width of the printer's paper (72 mm at 203 dpi), which the floor program takes
# from the left of the 576-dot pictures as vemprint's --fit none does.
width=575

echo "== the floor program's bytes against vemprint --fit none"
for page in w1 photo; do
    "${vp[@]}" --fit none "$work/$page.ppm"
    "$b/bench_floor" -w "$width" "$work/$page.ppm" "$work/floor.prn"
    if cmp -s "$work/out.prn" "$work/floor.prn"; then echo "  $page: the same bytes"
    else echo "  $page: THE BYTES DIFFER"; fi
done
# pdftoppm's resolution: the printer's.
dpi=203

echo "== whole programs in alternation ($runs rounds)"
"$b/bench_alternate" -n "$runs" -w 3 \
    floor-w1 "$b/bench_floor" -w "$width" "$work/w1.ppm" "$work/floor.prn" :: \
    vemprint-w1 "${vp[@]}" "$work/w1.ppm" :: \
    vemprint-w1-fit-none "${vp[@]}" --fit none "$work/w1.ppm" :: \
    floor-photo "$b/bench_floor" -w "$width" "$work/photo.ppm" "$work/floor.prn" :: \
    vemprint-photo "${vp[@]}" "$work/photo.ppm" :: \
    pdftoppm-receipt pdftoppm -gray -r "$dpi" "$src/samples/receipt.pdf" "$work/receipt" :: \
    vemprint-receipt "${vp[@]}" "$src/samples/receipt.pdf" :: \
    pdftoppm-long pdftoppm -gray -r "$dpi" "$work/long.pdf" "$work/long" :: \
    vemprint-long "${vp[@]}" "$work/long.pdf" :: \
    long-as-picture "${vp[@]}" "$work/long-1.pgm" :: \
    empty "$b/bench_empty" :: \
    vemprint-100-rows "${vp[@]}" "$work/rows100.ppm" :: \
    vemprint-zpl-w1 "${vp[@]}" --fit none --set languageIndex=3 "$work/w1.ppm" :: \
    vemprint-w2 "${vp[@]}" --fit none --set lowResEnhance=1 "$work/w2.ppm" :: \
    gm-w1 gm convert "$work/w1.ppm" -colorspace Gray -dither -monochrome "$work/gm.pbm" :: \
    rastertolabel-w1 env "PPD=$zebra_ppd" "$rastertolabel" 1 user w1 1 '' "$work/w1.ras" \
    | tee "$work/programs.tsv"

echo "== in process (Google Benchmark, 15 repetitions)"
gbench() {  # gbench BINARY FILTER OUT
    "$1" --benchmark_filter="$2" --benchmark_repetitions=15 \
        --benchmark_report_aggregates_only=true --benchmark_format=json >"$3"
}
gbench "$b/bench_job" . "$work/job.json"
gbench "$b/bench_imaging" '^PlainChain/(W[12]|Photo)$|^Chain/FloydSteinberg / Photo$' \
    "$work/plain.json"
gbench "$b/bench_writers" 'BM_CopyIntoBuffer|BM_ZlibCompressAndBase64' "$work/floor.json"

python3 - "$work" <<'PY'
import json, sys
work = sys.argv[1]

p, peak = {}, {}
for line in open(f"{work}/programs.tsv"):
    name, ms, kib = line.split("\t")
    p[name], peak[name] = float(ms), int(kib)

def gbench(name):
    out = {}
    for b in json.load(open(f"{work}/{name}"))["benchmarks"]:
        if b.get("aggregate_name") == "median":
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
            out[b["run_name"]] = b["real_time"] * scale
    return out

job, plain, floor = gbench("job.json"), gbench("plain.json"), gbench("floor.json")
print("\nin-process medians (ms)")
for name, ms in sorted({**job, **plain, **floor}.items()):
    print(f"  {name:40s} {ms:10.3f}")

def ratio(label, a, b, target):
    print(f"  {label:60s} {a / b:7.2f}   target {target}")

print("\nratios of medians (whole programs from one alternating run)")
ratio("vemprint W1 (default fit) / floor W1", p["vemprint-w1"], p["floor-w1"], "<= 1.2")
ratio("vemprint W1 --fit none / floor W1", p["vemprint-w1-fit-none"], p["floor-w1"], "")
ratio("vemprint photo (default fit) / floor photo", p["vemprint-photo"], p["floor-photo"],
      "<= 1.2")
ratio("vemprint receipt.pdf / pdftoppm -gray", p["vemprint-receipt"], p["pdftoppm-receipt"],
      "<= 1.3")
ratio("vemprint 80 x 1000 mm PDF / pdftoppm -gray", p["vemprint-long"], p["pdftoppm-long"],
      "<= 1.3")
ratio("vemprint 80 x 1000 mm PDF / the same page as a picture", p["vemprint-long"],
      p["long-as-picture"], "")
ratio("vemprint 100 rows / empty program", p["vemprint-100-rows"], p["empty"], "<= 4")
ratio("gm convert W1 / vemprint W1 --fit none", p["gm-w1"], p["vemprint-w1-fit-none"], ">= 10")
ratio("vemprint ZPL W1 / rastertolabel W1", p["vemprint-zpl-w1"], p["rastertolabel-w1"], "<= 2")
ratio("vemprint ESC/POS W1 / rastertolabel W1", p["vemprint-w1-fit-none"],
      p["rastertolabel-w1"], "<= 2")
ratio("vemprint ESC/POS W2 / W1", p["vemprint-w2"], p["vemprint-w1-fit-none"], "<= 4.5")

print("\nratios of medians (in process)")
writer = {"EscPos": floor["BM_CopyIntoBuffer"], "Zpl": floor["BM_ZlibCompressAndBase64"]}
for lang in ("EscPos", "Zpl"):
    for w in ("W1", "W2"):
        ratio(f"{lang} {w} / (PlainChain {w} + writer floor)",
              job[f"WholePage/{lang} / {w}"], plain[f"PlainChain/{w}"] + writer[lang], "<= 1.5")
ratio("Chain Floyd-Steinberg Photo / PlainChain Photo", plain["Chain/FloydSteinberg / Photo"],
      plain["PlainChain/Photo"], "<= 1")

print(f"\npeak memory: vemprint W1 {peak['vemprint-w1'] / 1024:.1f} MB (target <= 25), "
      f"floor W1 {peak['floor-w1'] / 1024:.1f} MB, "
      f"vemprint W2 {peak['vemprint-w2'] / 1024:.1f} MB (target <= 250)")
PY
