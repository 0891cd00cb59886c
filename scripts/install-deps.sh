#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the Debian packages the project needs (as root, or through sudo).
# Does nothing when they are all present.
set -euo pipefail
packages=(
  cmake ninja-build g++ pkg-config clang
  qt6-base-dev qt6-multimedia-dev qt6-svg-dev
  ffmpeg libavformat-dev libavcodec-dev libavutil-dev
  libzip-dev libsqlite3-dev libjpeg-dev libgif-dev libpng-dev zlib1g-dev liblzma-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libx11-dev libxrandr-dev
  fonts-wine fonts-liberation fonts-dejavu-core
  shared-mime-info hicolor-icon-theme adwaita-icon-theme
  xvfb xauth xdotool x11-utils openbox imagemagick tinyproxy zip unzip
  qt6-translations-l10n desktop-file-utils appstream dpkg-dev lintian
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
