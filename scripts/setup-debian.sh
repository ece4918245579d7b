#!/usr/bin/env bash
# Installs what Zelvo needs to build, test and run on Debian 12 (as root, or through sudo).
set -euo pipefail
packages=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev libgl-dev libisal-dev zlib1g-dev
  libgtest-dev libbenchmark-dev
  fonts-liberation qt6-translations-l10n desktop-file-utils shared-mime-info xdg-utils libglib2.0-bin dpkg-dev
  xvfb xauth imagemagick time clang
  # the recovery data (PAR 2.0) are made, checked and used by par2
  par2
  # manual pages (scdoc makes them; man-db renders them in the tests)
  scdoc man-db
  # the tests: info --json read back, the completions in their shells, the package checked
  nlohmann-json3-dev bash zsh fish lintian appstream
  # file names under a generated ISO-8859-1 locale (localedef and its sources)
  locales
  # the tests and benchmarks on a loop-mounted XFS, where blocks are shared
  xfsprogs
  # the tests on the media part sets travel on: FAT32, exFAT and NTFS images, mounted through
  # FUSE where the kernel has no driver
  dosfstools exfatprogs exfat-fuse fusefat ntfs-3g e2fsprogs
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  if [ "$(id -u)" -ne 0 ]; then
    command -v sudo >/dev/null ||
      { echo "setup-debian.sh: run it as root (su -c 'bash scripts/setup-debian.sh') or install sudo" >&2; exit 1; }
    sudo_cmd=(sudo)
  fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
