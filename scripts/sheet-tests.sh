#!/usr/bin/env bash
# The property sheets under Wine against the Linux front: sheet_edits_test opens both sheets of
# the x64 build the way the system does, under Xvfb, makes the edits of
# tests/windows/sheet_edits.txt by messages and writes the record and printer data they stored;
# vemconfig makes the same edits on a printer of the Linux build's print system; what each
# stored is then shown by vemconfig and compared field by field.
# Usage: scripts/sheet-tests.sh   (VEM_WIN64_BUILD, VEM_HOST_BUILD: build folders, default
#        build/win64 and build/host; VEM_XVFB_DISPLAY: display number, default 95)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
win64=${VEM_WIN64_BUILD:-build/win64}
host=${VEM_HOST_BUILD:-build/host}
jobs=${VEM_JOBS:-4}
table=$root/tests/windows/sheet_edits.txt
printer="Vem Answers"           # the printer sheet_edits_test adds under Wine
driver="Kalto KTL-PR100"

work=$(mktemp -d /tmp/vem-sheet-tests.XXXXXX)
source scripts/wine-env.sh
cleanup() {
    wine_env_cleanup
    rm -rf "$work"
}
trap cleanup EXIT

build() {
    [[ -f $win64/build.ninja ]] || cmake --preset win64 -B "$win64" >/dev/null
    cmake --build "$win64" -j "$jobs" --target sheet_edits_test vemrend6 vemrend6ui vem_device_data
    [[ -f $host/build.ninja ]] || cmake --preset host -B "$host" >/dev/null
    cmake --build "$host" -j "$jobs" --target vemconfig vemspool vemrend6 vemrend6ui vem_device_data
}

wine_edits() {
    wine_display "${VEM_XVFB_DISPLAY:-95}"
    wine_prefix "$work/prefix"
    mkdir -p "$work/wine"
    (cd "$work" && wine explorer /desktop=sheets,1024x768 \
        "$root/$win64/tests/windows/sheet_edits_test.exe" "Z:${table//\//\\}" \
        "Z:${work//\//\\}\\wine" </dev/null)
}

vemspool() { "$root/$host/tools/vemspool/vemspool" --root "$work/root" "$@" >/dev/null; }
# Its notes (a log folder not made yet) are no finding here.
vemconfig() { "$root/$host/tools/vemconfig/vemconfig" --root "$work/root" "$@" 2> >(grep -v '^vemconfig: note:' >&2); }

linux_edits() {
    vemspool install-driver "$driver" --driver "$root/$host/render/libvemrend6.so" \
        --data "$root/$host/resources/vemrend6.dat" --config "$root/$host/ui/libvemrend6ui.so"
    vemspool add-printer "$printer" --driver "$driver" --port "$work/lpt1"
    local line commands command
    while IFS= read -r line; do
        [[ $line == *'|'* && $line != '#'* ]] || continue
        commands=${line#*|}
        IFS=';' read -ra commands <<<"$commands"
        for command in "${commands[@]}"; do
            [[ -n ${command// /} ]] || continue
            eval "vemconfig -p \"\$printer\" --devmode \"\$work/linux.rec\" $command" >/dev/null
        done
    done <"$table"
}

# The printer data Wine's sheets stored, given to a second printer of the Linux print system.
wine_printer() {
    vemspool add-printer "$printer (Wine)" --driver "$driver" --port "$work/lpt2"
    local file name
    for file in "$work"/wine/*.bin "$work"/wine/*.dword "$work"/wine/*.string; do
        [[ -f $file ]] || continue
        name=$(basename "${file%.*}")
        case $file in
            *.bin) vemspool set-data "$printer (Wine)" "$name" --binary "$file" ;;
            *.dword) vemspool set-data "$printer (Wine)" "$name" --dword "$(cat "$file")" ;;
            *.string) vemspool set-data "$printer (Wine)" "$name" --string "$(cat "$file")" ;;
        esac
    done
}

compare() {
    local status=0 what
    for what in prefs stocks properties; do
        case $what in
            prefs)
                vemconfig -p "$printer" --devmode "$work/linux.rec" prefs >"$work/linux.$what"
                vemconfig -p "$printer" --devmode "$work/wine/document.rec" prefs >"$work/wine.$what"
                ;;
            *)
                vemconfig -p "$printer" "$what" >"$work/linux.$what"
                vemconfig -p "$printer (Wine)" "$what" >"$work/wine.$what"
                ;;
        esac
        if diff -u --label "Linux $what" --label "Wine $what" "$work/linux.$what" "$work/wine.$what"; then
            echo "$what: the same on both sides:"
            sed 's/^/    /' "$work/linux.$what"
        else
            status=1
        fi
    done
    # The displayed lengths are rounded; the stored bytes must match too.
    local spool=$root/$host/tools/vemspool/vemspool value
    for value in FORMS InstalledForm; do
        "$spool" --root "$work/root" get-data "$printer" $value --raw >"$work/linux.$value"
        "$spool" --root "$work/root" get-data "$printer (Wine)" $value --raw >"$work/wine.$value"
    done
    for what in linux.rec:wine/document.rec linux.FORMS:wine.FORMS \
        linux.InstalledForm:wine.InstalledForm; do
        if cmp "$work/${what%%:*}" "$work/${what#*:}"; then
            echo "${what%%:*}: the same bytes ($(stat -c %s "$work/${what%%:*}"))"
        else
            cmp -l "$work/${what%%:*}" "$work/${what#*:}" | head -20
            status=1
        fi
    done
    return $status
}

step() {
    local name=$1 start=$SECONDS
    shift
    echo "== $name"
    "$@"
    echo "== $name: $((SECONDS - start)) s"
}

step "build $win64 and $host" build
step "edits in the sheets under Wine" wine_edits
step "the same edits with vemconfig" linux_edits
step "Wine's printer data on Linux" wine_printer
step "comparison" compare
