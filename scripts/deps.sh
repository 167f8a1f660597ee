#!/bin/bash
# Installs the Debian packages the build and the tests need, when missing;
# with --fuzz also those of the fuzz build (cmake --preset fuzz).
# breeze-icon-theme gives the window its icons; libqt6svg6 lets Qt draw them (they are SVG).
set -euo pipefail
packages=(cmake ninja-build g++ pkg-config ccache qt6-base-dev libgl-dev libjsoncpp-dev libcurl4-openssl-dev
          libpugixml-dev libssl-dev googletest libgtest-dev libgmock-dev libbenchmark-dev iproute2 socat tftpd-hpa tftp-hpa
          python3 fonts-liberation2 desktop-file-utils breeze-icon-theme libqt6svg6)
packages+=(qt6-svg-dev fonts-dejavu-core)  # the build renders the device-frame pictures from their SVG sources; the canvas fonts
packages+=(curl)  # file vault transfers run curl
packages+=(locales)  # the locale sources from which the number tests build a decimal-comma locale
packages+=(libpulse-dev pulseaudio pulseaudio-utils)  # audio loopback: libpulse headers for the build (the library is bound at first use), a private PulseAudio daemon and pactl for its tests
packages+=(clang)  # the header check of the tests compiles every header once with clang (Debian 12: clang 14)
if [ "${1:-}" = "--fuzz" ]; then
  packages+=(libclang-rt-14-dev)  # the fuzz build only: libFuzzer and clang's sanitizer libraries
fi
packages+=(xvfb openbox x11-utils libxcb1-dev)  # the desktop tests: a private X server, a window manager on it, xprop to see it up, xcb for the test's own stepwise window manager
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" = 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
