#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12. Idempotent.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
packages=(cmake ninja-build g++ clang googletest zlib1g-dev g++-mingw-w64-i686-posix mingw-w64-tools
  libz-mingw-w64-dev wine wine32:i386 wine64 xvfb gstreamer1.0-plugins-base:i386
  gstreamer1.0-plugins-good:i386 xdotool x11-apps lame)
missing=()
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  $SUDO dpkg --add-architecture i386
  need_update=1
fi
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
elif [ "${need_update:-0}" = 1 ]; then
  $SUDO apt-get update -qq
fi
