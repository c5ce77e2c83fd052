#!/usr/bin/env bash
# Installs the Debian packages the build needs, when any is missing.
set -euo pipefail

packages=(
  cmake ninja-build g++ lld pkg-config ccache
  # each source is also parsed on its own by clang++ (scripts/check_compile_alone.sh)
  clang
  libgtest-dev libgmock-dev libbenchmark-dev
  qt6-base-dev libzip-dev zlib1g-dev libdeflate-dev libisal-dev libpugixml-dev libssl-dev
  fonts-liberation libsodium-dev
  # tapster's X11 desktop: the libraries it links, and for its tests a private display, a
  # window manager and the session and accessibility buses
  libx11-dev libxtst-dev libxres-dev libatspi2.0-dev libdbus-1-dev
  xvfb openbox dbus-daemon at-spi2-core x11-xkb-utils
  # a GTK application on the accessibility bus for those tests
  python3-gi gir1.2-gtk-3.0
  # the Word file tests check that what is saved opens in another reader
  python3-docx
  # Word's spelling checker and, for the programs, a dictionary to start with
  libhunspell-dev hunspell-en-us
  # language tags of Word files to Windows language identifiers
  libicu-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  sudo=""
  if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
