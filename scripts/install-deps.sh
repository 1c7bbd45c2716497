#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the game need, only when some are missing.
# With the argument "fuzz" it adds clang and its libFuzzer runtime, which only `make fuzz` needs.
set -euo pipefail

packages=(
  cmake ninja-build g++ make pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libglm-dev libbullet-dev librecast-dev nlohmann-json3-dev
  libsdl2-dev libepoxy-dev libegl-dev libegl-mesa0 libgl1-mesa-dri libx11-dev xvfb xauth
  libstb-dev fonts-dejavu-core fonts-wqy-microhei
  libimgui-dev libcurl4-openssl-dev openssl ca-certificates libcli11-dev
  libopenal-dev
)
if [ "${1:-}" = "fuzz" ]; then packages+=(clang libclang-rt-dev); fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=(); else sudo=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
