#!/usr/bin/env bash
# Installs the Debian packages that the build and the tests need, when they
# are missing. Uses sudo only when not run as root.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang-format
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libcurl4-openssl-dev libssl-dev libjpeg62-turbo-dev libcups2-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  qt6-translations-l10n fonts-liberation2 fonts-dejavu-core adwaita-icon-theme
  xvfb xauth xdg-utils python3-aiosmtpd libxcb1-dev
  cups printer-driver-cups-pdf poppler-utils
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
