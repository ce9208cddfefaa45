#!/usr/bin/env bash
# Whole-job benchmarks and the comparison with peers, all measured in this one run:
#  - in process: a page from the surface to printer bytes (bench_job: ESC/POS and ZPL with
#    Floyd-Steinberg on W1 and W2) against the plain loops of the raster stages plus the
#    writer's own floor (bench_imaging PlainChain, bench_writers copy or zlib + Base64);
#  - vemprint printing the W1 picture against GraphicsMagick's
#    "gm convert -colorspace Gray -dither -monochrome" on the same picture and against CUPS's
#    rastertolabel (its Zebra PPD compiled with ppdc from CUPS's sample driver file) fed the same
#    page as a pre-dithered 1-bit CUPS raster; W2 against W1; peak memory of vemprint.
# Medians come from hyperfine (whole programs) and Google Benchmark (in process).
# Usage: scripts/bench-job.sh   (VEM_JOBS: build parallelism; VEM_BENCH_RUNS: runs per program)
set -euo pipefail
cd "$(dirname "$0")/.."
src=$PWD

# What the comparison needs beyond the build: the peers, hyperfine and GNU time.
scripts/install-deps.sh host bench
need=()
for p in graphicsmagick hyperfine cups cups-ppdc time python3; do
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
cmake --preset bench >/dev/null
cmake --build --preset bench -j "$jobs" --target vemspool vemprint vemrend6 vem_device_data \
    bench_job_pictures bench_job bench_imaging bench_writers
build=$src/build/bench
vemprint=$build/tools/vemprint/vemprint
vemspool=$build/tools/vemspool/vemspool
rastertolabel=/usr/lib/cups/filter/rastertolabel

work=$(mktemp -d "${TMPDIR:-/tmp}/vem-bench-job.XXXXXX")
trap 'rm -rf "$work"' EXIT
root=$work/root
echo "== inputs in $work"
"$build/bench/bench_job_pictures" "$work"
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

print() {  # print LANGUAGE LOWRES PICTURE
    echo "$vemprint --root $root -p P --fit none --set ditherMethod=0 --set languageIndex=$1" \
         "--set lowResEnhance=$2 $3"
}
escpos_w1=$(print 1 0 "$work/w1.ppm")
zpl_w1=$(print 3 0 "$work/w1.ppm")
escpos_w2=$(print 1 1 "$work/w2.ppm")
zpl_w2=$(print 3 1 "$work/w2.ppm")
gm_w1="gm convert $work/w1.ppm -colorspace Gray -dither -monochrome $work/gm.pbm"
cups_w1="env PPD=$zebra_ppd $rastertolabel 1 user w1 1 '' $work/w1.ras"

echo "== whole programs (hyperfine, $runs runs each)"
hyperfine -N --warmup 3 --runs "$runs" --export-json "$work/programs.json" --style basic \
    -n vemprint-escpos-w1 "$escpos_w1" -n vemprint-zpl-w1 "$zpl_w1" \
    -n vemprint-escpos-w2 "$escpos_w2" -n vemprint-zpl-w2 "$zpl_w2" \
    -n gm-w1 "$gm_w1" >/dev/null
# rastertolabel writes the printer stream to standard output and its progress to standard
# error; a shell sends both away.
hyperfine --warmup 3 --runs "$runs" --export-json "$work/cups.json" --style basic \
    -n rastertolabel-w1 "$cups_w1 >$work/cups.zpl 2>/dev/null" >/dev/null

echo "== peak memory (GNU time)"
peak() { /usr/bin/time -f %M $1 2>&1 >/dev/null | tail -1; }
peak_w1=$(peak "$escpos_w1")
peak_w2=$(peak "$escpos_w2")

echo "== in process (Google Benchmark, 15 repetitions)"
gbench() {  # gbench BINARY FILTER OUT
    "$1" --benchmark_filter="$2" --benchmark_repetitions=15 \
        --benchmark_report_aggregates_only=true --benchmark_format=json >"$3"
}
gbench "$build/bench/bench_job" . "$work/job.json"
gbench "$build/bench/bench_imaging" '^PlainChain/W[12]$' "$work/plain.json"
gbench "$build/bench/bench_writers" 'BM_CopyIntoBuffer|BM_ZlibCompressAndBase64' "$work/floor.json"

python3 - "$work" "$peak_w1" "$peak_w2" <<'PY'
import json, sys
work, peak_w1, peak_w2 = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])

def hyperfine(name):
    return {r["command"]: r["median"] * 1000 for r in json.load(open(f"{work}/{name}"))["results"]}

def gbench(name):
    out = {}
    for b in json.load(open(f"{work}/{name}"))["benchmarks"]:
        if b.get("aggregate_name") == "median":
            scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[b["time_unit"]]
            out[b["run_name"]] = b["real_time"] * scale
    return out

p = {**hyperfine("programs.json"), **hyperfine("cups.json")}
job, plain, floor = gbench("job.json"), gbench("plain.json"), gbench("floor.json")
print("\nmedians (ms)")
for name, ms in sorted({**p, **job, **plain, **floor}.items()):
    print(f"  {name:40s} {ms:10.3f}")

def ratio(label, a, b, target):
    print(f"  {label:60s} {a / b:7.2f}   target {target}")

print("\nratios")
writer = {"EscPos": floor["BM_CopyIntoBuffer"], "Zpl": floor["BM_ZlibCompressAndBase64"]}
for lang in ("EscPos", "Zpl"):
    for w in ("W1", "W2"):
        ratio(f"in process {lang} {w} / (PlainChain {w} + writer floor)",
              job[f"WholePage/{lang}/{w}"], plain[f"PlainChain/{w}"] + writer[lang], "<= 1.5")
ratio("gm convert W1 / vemprint ESC/POS W1", p["gm-w1"], p["vemprint-escpos-w1"], ">= 10")
ratio("vemprint ZPL W1 / rastertolabel W1", p["vemprint-zpl-w1"], p["rastertolabel-w1"], "<= 2")
ratio("vemprint ESC/POS W1 / rastertolabel W1", p["vemprint-escpos-w1"], p["rastertolabel-w1"],
      "<= 2")
ratio("vemprint ESC/POS W2 / W1", p["vemprint-escpos-w2"], p["vemprint-escpos-w1"], "<= 4.5")
ratio("vemprint ZPL W2 / W1", p["vemprint-zpl-w2"], p["vemprint-zpl-w1"], "<= 4.5")
print(f"\npeak memory of vemprint: W1 {peak_w1 / 1024:.1f} MB (target <= 80), "
      f"W2 {peak_w2 / 1024:.1f} MB (target <= 250)")
PY
