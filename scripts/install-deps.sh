#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and runs with.
# Non-interactive and idempotent: packages already present are not touched.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang-format clang-14 libclang-rt-14-dev
  qt6-base-dev qt6-tools-dev qt6-tools-dev-tools libqt6uitools6 qt6-svg-dev libqt6opengl6-dev libgl-dev
  qt6-translations-l10n
  libcurl4-openssl-dev curl libssl-dev openssl libcrypto++-dev
  rapidjson-dev libjsoncpp-dev libtinyxml2-dev
  libcpp-httplib-dev libsqlite3-dev sqlite3
  libgtest-dev libgmock-dev libbenchmark-dev
  liblzma-dev libisal-dev libcli11-dev
  fonts-wqy-microhei xvfb xauth x11-apps xdotool imagemagick zip
  dpkg-dev file help2man lintian
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
