#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the front-end (xdg-utils
# opens its folders and help page) need, when missing.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  libjpeg62-turbo-dev libfreetype-dev libfontconfig-dev
  fonts-dseg fonts-dejavu-core fonts-droid-fallback
  qt6-base-dev xdg-utils
  libgtest-dev
  time
  imagemagick
)

missing=()
for package in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  if [[ $(id -u) -ne 0 ]]; then sudo_cmd=(sudo); fi
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
fi
