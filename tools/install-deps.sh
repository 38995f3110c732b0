#!/usr/bin/env bash
# Installs every Debian package Ferrolane needs to build, test and run.
# Idempotent: does nothing when all packages are present. Without root it
# prints the one apt-get line to run instead.
#   --web   also what the browser build and its test need (emscripten, hb-subset, headless Chromium);
#           tools/build-web.sh builds with them, and the `web` tests run only where they are.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  libsdl2-dev libepoxy-dev libstb-dev libgl1-mesa-dri xvfb xauth
  libopenal-dev libvorbis-dev libbullet-dev
  libfreetype-dev libharfbuzz-dev libfribidi-dev libraqm-dev fonts-noto-core fonts-noto-cjk iso-codes
  libglm-dev libcurl4-openssl-dev libboost-dev libsqlite3-dev libpq-dev libssl-dev libicu-dev nlohmann-json3-dev
  libjpeg62-turbo-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  postgresql nginx-light wrk
)

for arg in "$@"; do
  case $arg in
    --web) packages+=(emscripten libharfbuzz-bin chromium chromium-driver) ;;
    *) echo "install-deps.sh: unknown option '$arg'" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

line="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    exec sudo -n bash -c "$line"
  fi
  echo "Missing packages. Run as root:" >&2
  echo "  $line" >&2
  exit 1
fi
echo "Installing: ${missing[*]}" >&2
bash -c "$line"
