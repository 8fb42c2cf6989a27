#!/usr/bin/env bash
# Drives the real program on a virtual X display along the road of one package: sign in with the
# demo account, add a zip package, upload it, and find it registered and listed. Screenshots of
# each step go to SCREENSHOT_DIR/xvfb-*.png (and xvfb-failure.png when a step fails).
#
#   upload-road-xvfb.sh DEVTOOL DEVTOOL_CLI DEVSERVER SCREENSHOT_DIR
#
# Exits 77 (skipped) when Xvfb, xdotool, ImageMagick's import or zip is missing. Clicks land on
# the places the skin's layouts give the controls; a changed layout moves them here too.
set -euo pipefail

devtool=$1
cli=$2
devserver=$3
shots=$4

# shellcheck source-path=SCRIPTDIR source=../../scripts/lib/xvfb-session.sh
source "$(dirname "$0")/../../scripts/lib/xvfb-session.sh"
if missing=$(missing_tool Xvfb xdotool import zip); then
  echo "skipped: $missing is not installed"
  exit 77
fi
begin_session
mkdir -p "$shots"
rm -f "$shots/xvfb-failure.png"

shot() { import -window root "$shots/xvfb-$1.png"; }
fail() {
  echo "FAILED: $*" >&2
  shot failure || true
  for log in "$work"/*.log; do echo "--- $log" >&2; tail -20 "$log" >&2; done
  exit 1
}
# The first visible window whose title matches the extended regular expression.
wait_window() {
  local id
  for _ in $(seq 150); do
    id=$(xdotool search --onlyvisible --name "$1" 2> /dev/null | head -1 || true)
    if [ -n "$id" ]; then
      echo "$id"
      return 0
    fi
    sleep 0.1
  done
  return 1
}
# The first visible window of the program with the given size (a message box has no title).
wait_window_sized() {
  local id
  for _ in $(seq 150); do
    for id in $(xdotool search --onlyvisible --classname orlo-devtool 2> /dev/null || true); do
      eval "$(xdotool getwindowgeometry --shell "$id")"
      if [ "$WIDTH" = "$1" ] && [ "$HEIGHT" = "$2" ]; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.1
  done
  return 1
}
wait_gone() {
  for _ in $(seq 150); do
    xdotool search --onlyvisible --name "$1" > /dev/null 2>&1 || return 0
    sleep 0.1
  done
  return 1
}
# A left click at a point of a window, in the window's own coordinates.
click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
  sleep 0.2
}
type_text() {
  xdotool type --delay 15 "$1"
  sleep 0.1
}

# A virtual display on a free number.
start_xvfb || fail "Xvfb did not start"

# The stand-in services on free ports, builds moving on every second.
"$devserver" --platform-port 0 --storage-port 0 --data-dir "$work/data" --build-step-seconds 1 \
  > "$work/devserver.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do grep -q 'orlo-devserver ready' "$work/devserver.log" && break; sleep 0.1; done
platform_url=$(sed -n 's/^orlo-devserver platform //p' "$work/devserver.log")
storage_endpoint=$(sed -n 's/^orlo-devserver storage //p' "$work/devserver.log")
[ -n "$platform_url" ] && [ -n "$storage_endpoint" ] || fail "orlo-devserver did not start"
export ORLO_ACCOUNT_SERVICE_URL=$platform_url ORLO_DEVELOPER_SERVICE_URL=$platform_url
export ORLO_WEB_URL=$platform_url ORLO_STORAGE_ENDPOINT=$storage_endpoint

# The package: a zip of a few MiB, so that it goes up in several parts.
head -c 3500000 /dev/urandom > "$work/payload.bin"
(cd "$work" && zip -q -0 road-build.zip payload.bin)
package="$work/road-build.zip"
digest=$(md5sum "$package" | cut -d' ' -f1 | tr 'a-f' 'A-F')

# The program keeps its settings beside its executable: a copy keeps the build's own untouched.
# Its skin folder goes with it.
mkdir "$work/app"
cp "$devtool" "$work/app/orlo-devtool"
cp -r "$(dirname "$devtool")/skin" "$work/app/skin"
"$work/app/orlo-devtool" > "$work/devtool.log" 2>&1 &
pids+=($!)

# Sign in (login window 400 x 480: account, password, the sign-in button).
login=$(wait_window '^OrloDeveloperToolLoginWnd$') || fail "no login window"
click "$login" 200 249
type_text demo
click "$login" 200 297
type_text demo1234
shot login
click "$login" 200 365

# The main window with the first game's packages.
main=$(wait_window '^OrloDeveloperToolMainWnd$') || fail "no main window after signing in"
sleep 1
shot main
eval "$(xdotool getwindowgeometry --shell "$main")"
# "AddPackageBtn" sits at the right edge above the list.
click "$main" $((WIDTH - 82)) 248

# Add package (480 x 330): name, the file through the file dialog, then upload.
add=$(wait_window '^AddPackageWindow$') || fail "no add-package dialog"
click "$add" 240 109
type_text road-build-xvfb
click "$add" 410 184
chooser=$(wait_window '^选择程序包$') || fail "no file dialog"
eval "$(xdotool getwindowgeometry --shell "$chooser")"
click "$chooser" 300 $((HEIGHT - 50))
type_text "$package"
shot file-chooser
xdotool key Return
wait_gone '^选择程序包$' || fail "the file dialog stayed open"
sleep 0.3
shot add-package
click "$add" 407 287

# The upload window, then the success box over it once the package is registered.
wait_window '^UpLoadGameWindow$' > /dev/null || fail "no upload window"
# The message box is 350 x 222.
box=$(wait_window_sized 350 222) || fail "no message box after the upload"
sleep 0.5
shot upload-done
# The box's single button ("好") sits at (130, 170)-(219, 206).
click "$box" 174 188
wait_gone '^UpLoadGameWindow$' || fail "the upload window stayed open"
wait_window '^OrloDeveloperToolMainWnd$' > /dev/null || fail "the main window lost its title"
sleep 0.5
shot listed

# The service holds the package with the file's digest; the list shows what the service holds.
listing=$(ORLO_PASSWORD=demo1234 "$cli" --account demo --json packages --game 1001) ||
  fail "the command line could not list the packages"
echo "$listing" | grep -q "\"name\":\"road-build-xvfb\",\"md5\":\"$digest\"" ||
  fail "road-build-xvfb ($digest) is not registered: $listing"
echo "road-build-xvfb ($digest) uploaded, registered and listed; screenshots in $shots/xvfb-*.png"
