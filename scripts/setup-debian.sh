#!/usr/bin/env bash
# Installs what Zelvo needs to build, test and run on Debian 12 (as root, or through sudo).
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev libgl-dev libisal-dev zlib1g-dev
  libgtest-dev libbenchmark-dev
  fonts-liberation desktop-file-utils shared-mime-info xdg-utils libglib2.0-bin dpkg-dev
  xvfb xauth imagemagick time clang
  xfsprogs
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
