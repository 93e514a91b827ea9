#!/usr/bin/env bash
# Installs what Pelmaron needs on Debian 12 (when missing) and builds it into build/.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-qpa-plugins libqt6svg6 libgl-dev
  libreoffice-writer libreoffice-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-noto-cjk xvfb xauth unzip
  locales qt6-translations-l10n
  cups-daemon cups-client poppler-utils unzip
  libopencc-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y "${missing[@]}"
fi

# The locales the tests run under: the system code page GBK, and Chinese
# standard buttons and time formats.
for loc in zh_CN.GBK:GBK zh_CN.UTF-8:UTF-8 zh_TW.UTF-8:UTF-8; do
  name=${loc%%:*}
  charset=${loc##*:}
  norm=$(echo "$name" | sed 's/UTF-8/utf8/;s/GBK/gbk/')
  if ! locale -a 2>/dev/null | grep -qx "$norm"; then
    sudo_cmd=()
    [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" localedef -i "${name%%.*}" -f "$charset" "$name"
  fi
done

# CI sets PELMARON_WERROR=ON: warnings fail its build.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELMARON_WERROR="${PELMARON_WERROR:-OFF}"
cmake --build build -j"$(nproc)"
