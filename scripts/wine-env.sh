# Sourced by the scripts that run Windows programs under Wine: the environment for a headless
# Wine that never talks to this machine's print system, a fresh prefix, and an Xvfb display.
# Each script keeps its own cleanup trap and calls wine_env_cleanup from it.
#   wine_prefix DIR [ARCH]  a fresh prefix in DIR (ARCH win64 by default) with its own detached
#                           server; a crash ends the program instead of showing a dialog.
#                           Fails when Wine cannot start a prefix of that architecture.
#   wine_display N          starts Xvfb on display :N (1024x768, 24 bits) and exports DISPLAY.
#   wine_fonts REPL FACE... the named faces draw with the installed face REPL.
#   wine_env_cleanup        stops the prefix's server and the display started here.

export WINEDEBUG=-all
export CUPS_SERVER=/nonexistent/cups.sock # never talk to a cupsd on this machine
export WINEDLLOVERRIDES="mscoree,mshtml=" # no Mono/Gecko installer prompts

wine_xvfb_pid=

wine_prefix() {
    export WINEPREFIX=$1 WINEARCH=${2:-win64}
    mkdir -p "$WINEPREFIX"
    wineserver -k 2>/dev/null || true
    wineserver -w 2>/dev/null || true
    # Started detached, so that Wine's background services hold on to no caller's output.
    wineserver -p </dev/null >/dev/null 2>&1 || true
    wine wineboot -i </dev/null >/dev/null 2>&1 || return 1
    wine reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0 /f \
        </dev/null >/dev/null 2>&1
}

wine_display() {
    export DISPLAY=:$1
    Xvfb "$DISPLAY" -screen 0 1024x768x24 >/dev/null 2>&1 &
    wine_xvfb_pid=$!
    sleep 1
}

wine_fonts() {
    local replacement=$1 face
    shift
    for face in "$@"; do
        wine reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "$face" /t REG_SZ \
            /d "$replacement" /f </dev/null >/dev/null 2>&1
    done
}

wine_env_cleanup() {
    [[ -n ${WINEPREFIX:-} ]] && wineserver -k 2>/dev/null || true
    if [[ -n $wine_xvfb_pid ]]; then
        kill "$wine_xvfb_pid" 2>/dev/null || true
        wine_xvfb_pid=
    fi
}
