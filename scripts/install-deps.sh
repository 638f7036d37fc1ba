#!/usr/bin/env bash
# Installs the Debian 12 packages the build, tests and demo need, only those missing
# (with apt-get, as root or through sudo). What `make` runs first.
set -eu

usage="usage: scripts/install-deps.sh"
case "${1:-}" in
    "") ;;
    -h|--help) echo "$usage"; exit 0 ;;
    -*) echo "install-deps.sh: unknown option $1" >&2; echo "$usage" >&2; exit 2 ;;
    *) echo "install-deps.sh: unexpected argument $1" >&2; echo "$usage" >&2; exit 2 ;;
esac

packages=(
    build-essential cmake ninja-build pkg-config ccache
    juce-modules-source fst-dev libboost-math-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libxcomposite-dev
    libfreetype-dev libfontconfig1-dev libgl-dev libasound2-dev libjack-jackd2-dev
    libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev libcurl4-openssl-dev
    xvfb xauth libgl1-mesa-dri fonts-dejavu-core sox patch
    python3 python3-fonttools fonts-inter fonts-liberation2 fonts-roboto-unhinted
    fonts-wqy-microhei fonts-noto-cjk fonts-crosextra-carlito
    clang libclang-rt-14-dev libclang-rt-19-dev
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" != "0" ]; then
    sudo="sudo"
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
