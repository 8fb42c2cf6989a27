#!/usr/bin/env bash
# Installs the Debian packages of build/packages on a clean Debian 12 with `apt install ./….deb`
# alone, in a disposable chroot made by debootstrap (minbase), and runs them there as a new
# user: the CLI against the installed stand-in (a refused sign-in, an upload), the GUI offscreen
# up to its login window; then checks the files in the user's XDG folders and purges the
# packages. Not part of `make test`: it downloads a base system and the GUI's dependencies
# (about 200 MB) and takes a few minutes.
#
# usage: sudo scripts/check-clean-install.sh [BUILD_DIR] [CHROOT_DIR]
#   BUILD_DIR   the build with its packages (default build; run `make package` first)
#   CHROOT_DIR  reuse a chroot made before; otherwise a new one is made and removed afterwards
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
chroot_dir=${2:-}
[ "$(id -u)" -eq 0 ] || { echo "run as root (debootstrap and chroot need it)" >&2; exit 2; }
command -v debootstrap > /dev/null ||
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq debootstrap > /dev/null
# The CLI first: what it costs a build machine shows on the clean system.
debs=("$build"/packages/orlo-devtool-cli_*.deb "$build"/packages/orlo-devserver_*.deb
      "$build"/packages/orlo-devtool_*.deb)
for deb in "${debs[@]}"; do [ -f "$deb" ] || { echo "no $deb: run make package" >&2; exit 2; }; done

made=
if [ -z "$chroot_dir" ]; then
    chroot_dir=$(mktemp -d)
    chmod 755 "$chroot_dir"  # the system's users (apt's, the test user) walk through it
    made=1
fi
mounted=()
cleanup() {
    for ((index = ${#mounted[@]} - 1; index >= 0; index--)); do umount "${mounted[index]}"; done
    [ -n "$made" ] && rm -rf "$chroot_dir"
}
trap cleanup EXIT

if [ ! -x "$chroot_dir/usr/bin/apt" ]; then
    echo "--- debootstrap bookworm (minbase) into $chroot_dir"
    debootstrap --variant=minbase bookworm "$chroot_dir" http://deb.debian.org/debian > /dev/null
fi
mount -t proc proc "$chroot_dir/proc"
mounted+=("$chroot_dir/proc")
mount --bind /dev "$chroot_dir/dev"
mounted+=("$chroot_dir/dev")
mount -t devpts devpts "$chroot_dir/dev/pts"
mounted+=("$chroot_dir/dev/pts")
mkdir -p "$chroot_dir/tmp/debs"
cp "${debs[@]}" "$chroot_dir/tmp/debs/"

in_chroot() { chroot "$chroot_dir" /usr/bin/env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin \
                  DEBIAN_FRONTEND=noninteractive "$@"; }

echo "--- apt install of each package"
in_chroot apt-get update -qq
for deb in "${debs[@]}"; do
    name=$(basename "$deb")
    output=$(in_chroot apt install -y "/tmp/debs/$name" 2>&1) || { echo "$output"; exit 1; }
    grep -E '^(Need to get|After this operation)' <<< "$output" | sed "s|^|$name: |" || true
done
in_chroot apt-get check -qq

echo "--- the installed programs as a new user"
in_chroot id dev > /dev/null 2>&1 || in_chroot useradd -m dev
cat > "$chroot_dir/tmp/road.sh" << 'EOF'
#!/bin/bash
set -euo pipefail
work=$(mktemp -d) && cd "$work"
export HOME=/home/dev
orlo-devserver --data-dir data --platform-port 0 --storage-port 0 --quiet > server.out 2>&1 &
server=$!
for _ in $(seq 100); do grep -q ready server.out 2>/dev/null && break; sleep 0.1; done
platform=$(awk '/platform/ {print $3}' server.out)
export ORLO_ACCOUNT_SERVICE_URL=$platform ORLO_DEVELOPER_SERVICE_URL=$platform
export ORLO_WEB_URL=$platform ORLO_STORAGE_ENDPOINT=$(awk '/storage/ {print $3}' server.out)
export ORLO_ACCOUNT=demo
status=0
ORLO_PASSWORD=wrong-password orlo-devtool-cli games > /dev/null 2>&1 || status=$?
[ "$status" -eq 3 ] || { echo "a wrong password gave exit code $status, not 3"; exit 1; }
head -c 3000000 /dev/urandom > game.zip
ORLO_PASSWORD=demo1234 orlo-devtool-cli upload --game 1001 --name clean-install game.zip \
    > upload.out 2>&1 || { cat upload.out; exit 1; }
QT_QPA_PLATFORM=offscreen orlo-devtool > gui.out 2>&1 &
gui=$!
log=$HOME/.local/state/orlo-devtool/orlo-devtool.log
for _ in $(seq 200); do grep -q "window shown: OrloDeveloperToolLoginWnd" "$log" 2>/dev/null && break; sleep 0.1; done
kill "$gui" "$server"
grep -q "window shown: OrloDeveloperToolLoginWnd" "$log" || { cat gui.out; exit 1; }
for file in .config/orlo-devtool/OrloDeveloperUserConfig.json \
            .local/state/orlo-devtool/orlo-devtool.log \
            .local/state/orlo-devtool/orlo-devtool-cli.log; do
    [ "$(stat -c %a "$HOME/$file")" = 600 ] || { echo "$file: missing or not private"; exit 1; }
    echo "~/$file"
done
! grep -q demo1234 "$HOME"/.local/state/orlo-devtool/*.log
EOF
chmod 755 "$chroot_dir/tmp/road.sh"
chroot --userspec=dev:dev "$chroot_dir" /usr/bin/env -i PATH=/usr/bin:/bin /tmp/road.sh

echo "--- apt purge"
in_chroot apt-get purge -y -qq orlo-devtool orlo-devtool-cli orlo-devserver > /dev/null
[ ! -e "$chroot_dir/usr/share/orlo-devtool" ] || { echo "files left after purge" >&2; exit 1; }
echo "ok"
