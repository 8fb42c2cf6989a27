# shellcheck shell=bash
# Shared by the scripts that drive the GUI on a virtual X display: sourced, not run.
#   missing_tool TOOL...   prints the first tool that is not installed; fails when all are there
#   begin_session          makes the work folder $work and stops every process in $pids (and
#                          removes $work) when the script exits
#   start_xvfb             starts Xvfb on a free display, exports DISPLAY and QT_QPA_PLATFORM=xcb;
#                          fails when the display does not come up within 5 s

missing_tool() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" > /dev/null; then
            echo "$tool"
            return 0
        fi
    done
    return 1
}

begin_session() {
    work=$(mktemp -d)
    pids=()
    trap end_session EXIT
}

end_session() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2> /dev/null || true; done
    rm -rf "$work"
}

start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3> "$work/display" > "$work/xvfb.log" 2>&1 &
    pids+=($!)
    for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
    [ -s "$work/display" ] || return 1
    DISPLAY=":$(cat "$work/display")"
    export DISPLAY QT_QPA_PLATFORM=xcb
}
