#!/usr/bin/env bash
# Compiles the Windows halves of the platform layer and the CLI (the *_win.cpp files, which no
# Linux build compiles) with the MinGW-w64 cross compiler, front end only, so they keep
# building while nobody builds on Windows. Needs the configured build for its generated headers.
#
# usage: scripts/check-windows.sh [BUILD_DIR]     (installs g++-mingw-w64-x86-64-posix if missing)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build}
compiler=x86_64-w64-mingw32-g++-posix

if ! command -v "$compiler" > /dev/null; then
    sudo_if_needed=()
    [ "$(id -u)" -eq 0 ] || sudo_if_needed=(sudo)
    "${sudo_if_needed[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -q g++-mingw-w64-x86-64-posix > /dev/null
fi

status=0
while IFS= read -r source; do
    if "$compiler" -std=c++20 -fsyntax-only -Wall -Wextra -Werror -DUNICODE -D_UNICODE \
        -Isrc -I"$build_dir/generated" "$source"; then
        echo "ok    $source"
    else
        echo "FAIL  $source"
        status=1
    fi
done < <(find src -name '*_win.cpp' | sort)
exit $status
