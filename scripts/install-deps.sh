#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the benchmarks need.
# Idempotent and quiet: packages already present are not touched.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config git
  clang libclang-rt-14-dev llvm
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  python3
  qtbase5-dev libqt5x11extras5-dev libx11-dev libegl-dev xvfb
  zlib1g-dev libssl-dev openssl libexpat1-dev
  libpng-dev libjpeg-dev libssh2-1-dev
  libplist-utils jq libxml2-utils socat
  imagemagick libjpeg-turbo-progs openssh-server openssh-client iproute2
  xkb-data x11proto-dev xdotool xclip x11-xserver-utils x11-utils tightvncserver
  libzxcvbn-dev tzdata unicode-cldr-core xvfb
  x11-xkb-utils libx11-dev libx11-xcb-dev libxcb1-dev libxcb-xkb-dev libxkbcommon-dev libxkbcommon-x11-dev libqt5x11extras5-dev
  libasound2-dev libopus-dev libasound2-plugins pulseaudio pulseaudio-utils opus-tools sox ffmpeg
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
