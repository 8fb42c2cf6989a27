#!/usr/bin/env bash
# The Debian packages as a user gets them: builds them with CPack, unpacks them with
# `dpkg-deb -x` into a temporary root and runs the programs from there, as installed programs
# with their own XDG folders:
#  - orlo-devtool-cli has no Qt in its dependencies or its libraries;
#  - the CLI signs in to a stand-in started from the unpacked orlo-devserver, uploads a small
#    zip and registers it, and leaves its log in $XDG_STATE_HOME/orlo-devtool/ and the zip's
#    digest in the cache of $XDG_CACHE_HOME/orlo-devtool/;
#  - the GUI, offscreen, reaches its login window with the skin of the unpacked share/ folder and
#    keeps its configuration in $XDG_CONFIG_HOME/orlo-devtool/;
#  - lintian finds no error in the packages.
# Nothing is written beside the unpacked executables.
#
# usage: extracted-packages.sh BUILD_DIR     (ORLO_PACKAGES_KEEP=1 keeps the work folder)
set -euo pipefail

build=$(cd "$1" && pwd)
work=$(mktemp -d)
root=$work/root
server_pid=
gui_pid=
cleanup() {
    [ -n "$gui_pid" ] && kill "$gui_pid" 2>/dev/null && wait "$gui_pid" 2>/dev/null
    [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null && wait "$server_pid" 2>/dev/null
    [ -n "${ORLO_PACKAGES_KEEP:-}" ] && echo "kept $work" || rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}
step() { echo "--- $*"; }

step "building the packages"
(cd "$build" && cpack > "$work/cpack.log" 2>&1) || { cat "$work/cpack.log"; fail "cpack"; }
packages=()
for name in orlo-devtool orlo-devtool-cli orlo-devserver; do
    deb=$(ls "$build"/packages/"${name}"_*.deb)
    packages+=("$deb")
    dpkg-deb -x "$deb" "$root"
    echo "$(basename "$deb"): $(du -k "$deb" | cut -f1) KiB"
done

step "the command line package needs no Qt"
cli_deb=$(ls "$build"/packages/orlo-devtool-cli_*.deb)
if dpkg-deb -f "$cli_deb" Depends | grep -qi qt; then
    fail "orlo-devtool-cli depends on Qt: $(dpkg-deb -f "$cli_deb" Depends)"
fi
if ldd "$root/usr/bin/orlo-devtool-cli" | grep -qi qt; then
    fail "orlo-devtool-cli loads Qt"
fi

# A user of its own: home and XDG folders in the work folder.
export HOME=$work/home
export XDG_CONFIG_HOME=$work/xdg/config XDG_CACHE_HOME=$work/xdg/cache XDG_STATE_HOME=$work/xdg/state
mkdir -p "$HOME"
state=$XDG_STATE_HOME/orlo-devtool

step "the unpacked orlo-devserver"
"$root/usr/bin/orlo-devserver" --data-dir "$work/data" --platform-port 0 --storage-port 0 \
    --quiet > "$work/server.out" 2>&1 &
server_pid=$!
for _ in $(seq 100); do grep -q ready "$work/server.out" 2>/dev/null && break; sleep 0.1; done
platform=$(awk '/platform/ {print $3}' "$work/server.out")
storage=$(awk '/storage/ {print $3}' "$work/server.out")
[ -n "$storage" ] || { cat "$work/server.out"; fail "orlo-devserver did not start"; }
export ORLO_ACCOUNT_SERVICE_URL=$platform ORLO_DEVELOPER_SERVICE_URL=$platform ORLO_WEB_URL=$platform
export ORLO_STORAGE_ENDPOINT=$storage

step "the unpacked CLI signs in and uploads"
cli=$root/usr/bin/orlo-devtool-cli
"$cli" --version | grep -q "^orlo-devtool-cli " || fail "--version"
ORLO_ACCOUNT=demo ORLO_PASSWORD=demo1234 "$cli" games > "$work/games.out" 2>&1 ||
    { cat "$work/games.out"; fail "games"; }
grep -q 1001 "$work/games.out" || fail "the demo games are not listed"
mkdir -p "$work/build"
head -c 300000 /dev/urandom > "$work/build/game.bin"
(cd "$work/build" && zip -q game.zip game.bin)
sleep 0.2  # a file that changed just before its digest was taken is kept out of the cache
ORLO_ACCOUNT=demo ORLO_PASSWORD=demo1234 "$cli" upload --game 1001 --name extracted-build \
    "$work/build/game.zip" > "$work/upload.out" 2> "$work/upload.err" ||
    { cat "$work/upload.out" "$work/upload.err"; fail "upload"; }
grep -qE '^[0-9]+$' "$work/upload.out" || fail "the upload printed no package id"
[ -f "$state/orlo-devtool-cli.log" ] || fail "no CLI log in $state"
[ "$(stat -c %a "$state/orlo-devtool-cli.log")" = 600 ] || fail "the CLI log is readable by others"
grep -q 'registration: game 1001, package "extracted-build"' "$state/orlo-devtool-cli.log" ||
    fail "the CLI log misses the registration"
! grep -q demo1234 "$state/orlo-devtool-cli.log" || fail "the CLI log holds the password"
digests=$XDG_CACHE_HOME/orlo-devtool/PackageDigests.txt
grep -q " $work/build/game.zip\$" "$digests" 2>/dev/null || fail "the zip's digest is not in $digests"
[ "$(stat -c %a "$digests")" = 600 ] || fail "the digest cache is readable by others"

step "the unpacked GUI reaches its login window"
QT_QPA_PLATFORM=offscreen "$root/usr/bin/orlo-devtool" > "$work/gui.out" 2>&1 &
gui_pid=$!
gui_log=$state/orlo-devtool.log
for _ in $(seq 200); do
    grep -q "window shown: OrloDeveloperToolLoginWnd" "$gui_log" 2>/dev/null && break
    kill -0 "$gui_pid" 2>/dev/null || break
    sleep 0.1
done
grep -q "window shown: OrloDeveloperToolLoginWnd" "$gui_log" 2>/dev/null ||
    { cat "$work/gui.out" "$gui_log" 2>/dev/null; fail "the GUI did not show its login window"; }
grep -q "(installed).*skin $root/usr/share/orlo-devtool/skin/" "$gui_log" ||
    { cat "$gui_log"; fail "the GUI did not take the skin of the unpacked share/ folder"; }
config=$XDG_CONFIG_HOME/orlo-devtool/OrloDeveloperUserConfig.json
for _ in $(seq 50); do [ -f "$config" ] && break; sleep 0.1; done
[ -f "$config" ] || fail "no user configuration in $XDG_CONFIG_HOME/orlo-devtool"
[ "$(stat -c %a "$config")" = 600 ] || fail "the user configuration is readable by others"
kill "$gui_pid"
wait "$gui_pid" 2>/dev/null || true
gui_pid=

step "nothing beside the executables"
extra=$(find "$root/usr/bin" -mindepth 1 ! -name 'orlo-*')
[ -z "$extra" ] || fail "written beside the executables: $extra"

step "lintian"
status=0
lintian --fail-on error "${packages[@]}" > "$work/lintian.out" 2>&1 || status=$?
grep -v "running with root privileges" "$work/lintian.out" || true
[ "$status" -eq 0 ] || fail "lintian found errors"
echo "ok"
