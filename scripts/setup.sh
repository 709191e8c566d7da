#!/usr/bin/env bash
# Installs everything the build and the tests need on a fresh Debian 12 machine.
# Idempotent: every step is skipped when its result is already there.
#
# Debian 12 ships JUCE 7, which lacks the web-view bridge, so the JUCE 9 modules are
# taken from Debian's unstable suite and unpacked into .deps/ without installing them:
# nothing already on the machine is upgraded. The unstable and testing suites are added
# with pin priority 1, so apt never picks them unless a package is named explicitly.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
deps="$root/.deps"
mkdir -p "$deps"

sudo_if_needed() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

debianPackages=(
  build-essential cmake ninja-build pkg-config ccache git xz-utils patch
  libgtk-3-dev libwebkit2gtk-4.1-dev libasound2-dev libcurl4-gnutls-dev
  libfreetype-dev libfontconfig-dev libwebp-dev libjpeg-dev libpng-dev
  libflac-dev libvorbis-dev libopus-dev libopusfile-dev libopusenc-dev
  libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev
  libxcomposite-dev libgl-dev xvfb xauth
  libgtest-dev libgmock-dev libbenchmark-dev lilv-utils serdi lv2-dev
  clang libclang-rt-14-dev chromium
  ardour gdb audacity
  dragonfly-reverb-lv2 liblilv-dev
  dragonfly-reverb-clap qtractor
  file lintian debootstrap
  x11-utils x11-xserver-utils xsettingsd imagemagick jalv jackd2 xdotool
)

# shellcheck source=archive-url.sh
. "$root/scripts/archive-url.sh"

addSidSources() {
  local list=/etc/apt/sources.list.d/praxle-sid.sources
  [ -f "$list" ] && return 0
  local url
  url=$(archiveUrl)
  [ -n "$url" ] || { echo "setup: no Debian archive address in the apt sources" >&2; exit 1; }
  sudo_if_needed tee "$list" >/dev/null <<SRC
Types: deb deb-src
URIs: $url
Suites: unstable trixie
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  sudo_if_needed tee /etc/apt/preferences.d/praxle-sid >/dev/null <<PIN
Package: *
Pin: release a=unstable
Pin-Priority: 1

Package: *
Pin: release n=trixie
Pin-Priority: 1
PIN
  needUpdate=1
}

needUpdate=0
stamp="$deps/.apt-packages"
want=$(printf '%s\n' "${debianPackages[@]}" | sha1sum | cut -c1-12)
addSidSources
if [ "$needUpdate" = 1 ] || [ ! -f "$stamp" ] || [ "$(cat "$stamp")" != "$want" ]; then
  export DEBIAN_FRONTEND=noninteractive
  sudo_if_needed apt-get update -q
  sudo_if_needed apt-get install -y -q --no-install-recommends "${debianPackages[@]}"
  echo "$want" >"$stamp"
fi

# Unpacks Debian packages of a suite into a folder without installing them.
unpackFromSuite() {
  local suite=$1 dest=$2
  shift 2
  local work
  work=$(mktemp -d)
  chmod 755 "$work" # apt downloads as its own unprivileged user
  (cd "$work" && for p in "$@"; do apt-get download -q "$p/$suite"; done)
  mkdir -p "$dest"
  for deb in "$work"/*.deb; do dpkg -x "$deb" "$dest"; done
  rm -rf "$work"
}

# JUCE 9: modules, CMake package config and the prebuilt juceaide, with our fixes to the
# framework (patches/juce, each explained at its top). The stamp names the patches applied,
# so a new or changed patch unpacks the framework afresh.
jucePatches=("$root"/patches/juce/*.patch)
juceStamp=$(cat "${jucePatches[@]}" | sha1sum | cut -c1-12)
if [ "$(cat "$deps/juce/.done" 2>/dev/null)" != "$juceStamp" ]; then
  rm -rf "$deps/juce"
  unpackFromSuite unstable "$deps/juce" juce-modules-source juce-modules-source-data
  for p in "${jucePatches[@]}"; do
    if ! patch -d "$deps/juce" -p1 --forward --batch --binary --quiet <"$p"; then
      echo "setup: $(basename "$p") no longer applies to this framework release; check whether it is still needed" >&2
    fi
  done
  echo "$juceStamp" >"$deps/juce/.done"
fi

# juceaide from unstable needs unstable's C library: a private runtime, used only by the wrapper.
if [ ! -f "$deps/juce-rt/.done" ]; then
  rm -rf "$deps/juce-rt"
  unpackFromSuite unstable "$deps/juce-rt" libc6 libstdc++6 libgcc-s1 libwebp7 libsharpyuv0 \
    libpng16-16t64 libfreetype6 libfontconfig1 libjpeg62-turbo zlib1g libbrotli1 libexpat1 libbz2-1.0
  touch "$deps/juce-rt/.done"
fi

# The CLAP headers: no Debian 12 package has them, but unstable's dpf-source carries a copy of
# the CLAP 1.1 API under distrho/src/clap/. Only the headers are used; nothing of that framework is built.
if [ ! -f "$deps/clap/.done" ]; then
  rm -rf "$deps/clap"
  unpackFromSuite unstable "$deps/clap" dpf-source
  ls "$deps/clap/usr/share/dpf/distrho/src/clap/entry.h" >/dev/null
  touch "$deps/clap/.done"
fi

# Steinberg's VST3 SDK sources, for building the validator the tests run.
if [ ! -f "$deps/vst3sdk/.done" ]; then
  rm -rf "$deps/vst3sdk" "$deps/vst3sdk-src"
  mkdir -p "$deps/vst3sdk-src" "$deps/vst3sdk"
  (cd "$deps/vst3sdk-src" && chmod 755 . && apt-get source --download-only -q vst3sdk/trixie || true)
  # The .dsc and the Debian tarball are not served, so apt-get source reports an error
  # after fetching the upstream tarballs, which are all that is needed.
  ls "$deps"/vst3sdk-src/vst3sdk_*.orig.tar.* >/dev/null
  for t in "$deps"/vst3sdk-src/vst3sdk_*.orig*.tar.*; do
    case "$t" in *.asc) continue ;; esac
    component=$(basename "$t" | sed -n 's/.*\.orig-\([a-z0-9-]*\)\.tar\..*/\1/p')
    case "$component" in
      "") dir="$deps/vst3sdk" ;;
      public-sdk) dir="$deps/vst3sdk/public.sdk" ;;
      vstgui4) continue ;;
      *) dir="$deps/vst3sdk/$component" ;;
    esac
    mkdir -p "$dir"
    tar -xf "$t" -C "$dir" --strip-components=1
  done
  touch "$deps/vst3sdk/.done"
fi
# The page's test tools from the npm registry (Debian's Node.js when the machine has none).
if ! command -v npm >/dev/null 2>&1; then
  DEBIAN_FRONTEND=noninteractive sudo_if_needed apt-get install -y -q --no-install-recommends nodejs npm
fi
lockStamp="$deps/.npm-lock"
lockSum=$(sha1sum "$root/package-lock.json" | cut -c1-12)
if [ ! -d "$root/node_modules" ] || [ ! -f "$lockStamp" ] || [ "$(cat "$lockStamp")" != "$lockSum" ]; then
  (cd "$root" && npm ci --no-audit --no-fund)
  echo "$lockSum" >"$lockStamp"
fi
# The page's fonts come from their npm packages; the build embeds whatever ui/fonts holds.
sh "$root/scripts/fonts.sh"

echo "setup: dependencies ready in $deps"
