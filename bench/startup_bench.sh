#!/usr/bin/env bash
# The GUI as the user waits for it, on a virtual X display (Xvfb) against the stand-in services,
# with the demo game holding 1,000 packages:
#   start -> login   from starting the process to the login window's first frame on the screen
#   sign-in -> list  from the sign-in's answer to the main window's first frame, its package list
#                    filled with the game's 1,000 rows
#   resident memory  at the login window, at the main window with its 1,000 rows, and during an
#                    upload of a UPLOAD_MIB package from the GUI (largest and median sample)
# Times come from the program's log ("window on screen: ..." is written once a window's first
# frame has been painted; the sign-in's service call is logged when its answer is in), whose
# clock is the wall clock; the start is read just before the process is started.
# With BASELINE_DEVTOOL set to another build's orlo-devtool (one that writes the same two log
# lines: "window on screen: NAME" and "package list: game ID, N rows"), runs alternate between
# the two, so the figures are side by side in one run. Prints medians of REPEAT runs and the
# load average.
#
# usage: bench/startup_bench.sh [BUILD_DIR] [REPEAT] [UPLOAD_MIB]   (defaults: build 7 1024;
#        UPLOAD_MIB 0 leaves the upload out)
set -euo pipefail

build_dir=${1:-build}
repeat=${2:-7}
upload_mib=${3:-1024}
devserver="$build_dir/bin/orlo-devserver"
packages=1000

# shellcheck source-path=SCRIPTDIR source=../scripts/lib/xvfb-session.sh
source "$(dirname "$0")/../scripts/lib/xvfb-session.sh"
if missing=$(missing_tool Xvfb xdotool sqlite3 zip); then
    echo "startup_bench: skipped, $missing is not installed"
    exit 0
fi
begin_session
fail() {
    echo "startup_bench: $*" >&2
    exit 1
}

# A virtual display on a free number.
start_xvfb || fail "Xvfb did not start"

# The stand-in, its demo game brought to $packages packages (finished builds).
"$devserver" --data-dir "$work/data" --platform-port 0 --storage-port 0 --quiet \
    --etag-from-crc64 > "$work/devserver.out" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q ready "$work/devserver.out" 2> /dev/null && break; sleep 0.1; done
platform=$(sed -n 's/^orlo-devserver platform //p' "$work/devserver.out")
storage=$(sed -n 's/^orlo-devserver storage //p' "$work/devserver.out")
if [ -z "$platform" ] || [ -z "$storage" ]; then fail "orlo-devserver did not start"; fi
export ORLO_ACCOUNT_SERVICE_URL=$platform ORLO_DEVELOPER_SERVICE_URL=$platform ORLO_WEB_URL=$platform \
    ORLO_STORAGE_ENDPOINT=$storage
catalogue="$work/data/platform.sqlite3"
have=$(sqlite3 "$catalogue" "SELECT count(*) FROM packages WHERE game_id = 1001")
sqlite3 "$catalogue" "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n
    WHERE i < $((packages - have))) INSERT INTO packages
    (game_id, name, md5, size, torrent_file_name, uploaded_at, fixed_state)
    SELECT 1001, 'starsea-1.' || i || '-nightly', '187AB53409230CDED6DFED2949D0B808',
    500 + i % 64, '', 1700000000 + i * 60, 100 FROM n"

# Each program in a folder of its own with its skin: its settings and log stay there.
variants=(current)
install_variant() {
    mkdir -p "$work/$1"
    cp "$2" "$work/$1/orlo-devtool"
    cp -r "$(dirname "$2")/skin" "$work/$1/skin"
}
install_variant current "$build_dir/bin/orlo-devtool"
if [ -n "${BASELINE_DEVTOOL:-}" ]; then
    install_variant baseline "$BASELINE_DEVTOOL"
    variants+=(baseline)
fi

now_ms() { date +%s%3N; }
# The wall-clock time (ms) of the first log line matching PATTERN, or nothing.
logged_ms() {
    local stamp
    stamp=$(grep -m1 -E "$2" "$1" 2> /dev/null | sed -n 's/^\[\([^]]*\)\].*/\1/p')
    [ -n "$stamp" ] && date -d "$stamp" +%s%3N
}
wait_logged() {
    for _ in $(seq 1500); do
        grep -q -E "$2" "$1" 2> /dev/null && return 0
        sleep 0.01
    done
    return 1
}
rss_mib() { awk '/^VmRSS/ { printf "%.1f\n", $2 / 1024 }' "/proc/$1/status"; }
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
click() {
    xdotool mousemove --window "$1" "$2" "$3" click 1
    sleep 0.1
}
# window_of TITLE [TRIES]: the id of the visible window of that title, polled every 20 ms.
window_of() {
    for _ in $(seq "${2:-300}"); do
        local id
        id=$(xdotool search --onlyvisible --name "$1" 2> /dev/null | head -1 || true)
        [ -n "$id" ] && echo "$id" && return 0
        sleep 0.02
    done
    return 1
}

# start VARIANT: starts the program afresh (no settings, no log); sets app_pid, app_log, started.
start() {
    local folder="$work/$1"
    rm -rf "$folder/log" "$folder/userdata" "$folder/GameIcon"
    app_log="$folder/log/orlo-devtool.log"
    started=$(now_ms)
    "$folder/orlo-devtool" > "$work/$1.out" 2>&1 &
    app_pid=$!
    pids+=("$app_pid")
}
stop() {
    kill "$app_pid" 2> /dev/null || true
    wait "$app_pid" 2> /dev/null || true
}
# sign_in: the demo account typed and sent; returns once the main window is on the screen.
sign_in() {
    local login
    login=$(window_of '^OrloDeveloperToolLoginWnd$') || fail "no login window"
    click "$login" 200 249
    xdotool type --delay 0 demo
    click "$login" 200 297
    xdotool type --delay 0 demo1234
    click "$login" 200 365
    wait_logged "$app_log" 'window on screen: OrloDeveloperToolMainWnd' ||
        fail "no main window after signing in"
    grep -q "package list: game 1001, $packages rows" "$app_log" ||
        fail "the main window does not list $packages packages"
}

# run VARIANT: one start and sign-in; appends "login_ms list_ms rss_login rss_list".
run() {
    start "$1"
    wait_logged "$app_log" 'window on screen: OrloDeveloperToolLoginWnd' ||
        fail "$1: no login window on the screen"
    local login_ms=$(($(logged_ms "$app_log" 'window on screen: OrloDeveloperToolLoginWnd') - started))
    sleep 0.3
    local rss_login
    rss_login=$(rss_mib "$app_pid")
    sign_in
    local answered shown
    answered=$(logged_ms "$app_log" 'ClientRequest.*Data\.ashx: resultCode 1 \(succeeded\)')
    shown=$(logged_ms "$app_log" 'window on screen: OrloDeveloperToolMainWnd')
    sleep 0.3
    echo "$login_ms $((shown - answered)) $rss_login $(rss_mib "$app_pid")" >> "$work/$1.txt"
    stop
}

# upload VARIANT: signs in and uploads the package through the add-package dialog; appends
# the resident memory sampled every 0.2 s while the upload window is open (MiB, one a line).
upload() {
    start "$1"
    sign_in
    local main add="" chooser
    main=$(window_of '^OrloDeveloperToolMainWnd$') || fail "no main window"
    # A click while the window still settles may go unheard: click until the dialog is there.
    for _ in $(seq 10); do
        eval "$(xdotool getwindowgeometry --shell "$main")"
        click "$main" $((WIDTH - 82)) 248
        add=$(window_of '^AddPackageWindow$' 50) && break
    done
    [ -n "$add" ] || fail "no add-package dialog"
    click "$add" 240 109
    xdotool type --delay 0 "bench-upload-$1"
    click "$add" 410 184
    chooser=$(window_of '^选择程序包$') || fail "no file dialog"
    eval "$(xdotool getwindowgeometry --shell "$chooser")"
    click "$chooser" 300 $((HEIGHT - 50))
    xdotool type --delay 0 "$work/package.zip"
    # The first Return may only take the completer's choice; the dialog closes on a later one.
    for _ in $(seq 10); do
        xdotool search --onlyvisible --name '^选择程序包$' > /dev/null 2>&1 || break
        xdotool key Return
        sleep 0.3
    done
    click "$add" 407 287
    window_of '^UpLoadGameWindow$' > /dev/null || fail "no upload window"
    for _ in $(seq 3000); do
        rss_mib "$app_pid" >> "$work/$1.upload.txt"
        grep -q -E 'PackageUpload.*(complete: |upload failed)' "$app_log" && break
        sleep 0.2
    done
    wait_logged "$app_log" "registration: game 1001, package \"bench-upload-$1\".*: registered" ||
        fail "$1: the upload did not succeed"
    stop
    # The next program finds the catalogue as this one did.
    sqlite3 "$catalogue" "DELETE FROM packages WHERE name = 'bench-upload-$1'"
}

echo "startup_bench: load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
for ((i = 1; i <= repeat; i++)); do
    for variant in "${variants[@]}"; do run "$variant"; done
done
if [ "$upload_mib" -gt 0 ]; then
    head -c "$((upload_mib * 1024 * 1024))" /dev/urandom > "$work/payload.bin"
    (cd "$work" && zip -q -0 package.zip payload.bin && rm payload.bin)
    for variant in "${variants[@]}"; do upload "$variant"; done
fi
echo "startup_bench: load average after: $(cut -d' ' -f1-3 /proc/loadavg)"

# column VARIANT N: the median of the Nth figure of the variant's runs.
column() { awk -v n="$2" '{ print $n }' "$work/$1.txt" | median; }
printf '%-9s %16s %17s %10s %14s %20s\n' program "start->login ms" "sign-in->list ms" \
    "RSS login" "RSS 1000 rows" "RSS upload max/med"
for variant in "${variants[@]}"; do
    uploaded="-"
    if [ -s "$work/$variant.upload.txt" ]; then
        uploaded="$(sort -g "$work/$variant.upload.txt" | tail -1)/$(median < "$work/$variant.upload.txt") MiB"
    fi
    printf '%-9s %16s %17s %6s MiB %10s MiB %20s\n' "$variant" "$(column "$variant" 1)" \
        "$(column "$variant" 2)" "$(column "$variant" 3)" "$(column "$variant" 4)" "$uploaded"
done
echo "medians of $repeat runs; each run's start->login/sign-in->list in ms:"
for variant in "${variants[@]}"; do
    echo "  $variant: $(awk '{ printf "%s/%s ", $1, $2 }' "$work/$variant.txt")"
done
