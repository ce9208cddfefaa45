#!/usr/bin/env bash
# Starts the printer application with a printer whose device is a file, prints the sample
# receipt on it and shows where the ESC/POS bytes landed. The server keeps running on
# http://localhost:PORT/ (its web pages) until stopped with the command printed at the end.
# Usage: printerapp/demo.sh [FILE...]   (default samples/receipt.pdf; PORT: 8631 unless set;
#        VEM_BUILD_DIR: build/host unless set)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh host printerapp
build=${VEM_BUILD_DIR:-build/host}
cmake --preset host -B "$build" >/dev/null
cmake --build "$build" -j "${VEM_JOBS:-$(nproc)}" --target vemprinterapp
app=$(realpath "$build")/printerapp/vemprinterapp
port=${PORT:-8631}
documents=("$@")
[[ ${#documents[@]} -gt 0 ]] || documents=("$PWD/samples/receipt.pdf")

work=$(mktemp -d "${TMPDIR:-/tmp}/vem-printerapp.XXXXXX")
export VEM_PRINTERAPP_DATA=$work/data TMPDIR=$work XDG_RUNTIME_DIR=$work
output=$work/receipt.prn
"$app" server -o server-port="$port" -o log-file="$work/server.log" >/dev/null 2>&1 &
# Wait for its port: a client command asked too early would start a server of its own.
for _ in $(seq 100); do (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break; sleep 0.1; done
"$app" add -d Receipt -m kalto_ktl-pr100 -v "prnfile://$output"
for d in "${documents[@]}"; do "$app" submit -d Receipt "$d"; done
for _ in $(seq 150); do
    [[ -z "$("$app" jobs -d Receipt | grep -v -e completed -e aborted -e canceled)" ]] && break
    sleep 0.2
done
"$app" jobs -d Receipt
echo "== $(stat -c %s "$output") bytes of ESC/POS landed in $output; the first ones:"
od -A x -t x1 -v "$output" | head -n 8 || true  # head closes the pipe early
cat <<TEXT
== The printer application runs on http://localhost:$port/ (printers, settings, jobs).
   Print more:  VEM_PRINTERAPP_DATA=$work/data TMPDIR=$work XDG_RUNTIME_DIR=$work $app submit -d Receipt FILE
   Stop it:     VEM_PRINTERAPP_DATA=$work/data TMPDIR=$work XDG_RUNTIME_DIR=$work $app shutdown
   A real printer: -v socket://192.168.1.50:9100 or the usb:// URI "$app devices" lists.
TEXT
