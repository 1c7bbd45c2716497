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

missing_packages() {
  missing=()
  for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
}

missing_packages
[ ${#missing[@]} -eq 0 ] && exit 0

# One install at a time (`make -j` can start this twice); a second run waits, then finds the
# packages there. apt itself also waits for a lock held by some other package manager.
exec 9>"${TMPDIR:-/tmp}/tervane-install-deps.$(id -u).lock"
flock 9
missing_packages
[ ${#missing[@]} -eq 0 ] && exit 0

apt=(apt-get -q -o DPkg::Lock::Timeout=300)
if [ "$(id -u)" -eq 0 ]; then
  run=(env DEBIAN_FRONTEND=noninteractive)
elif command -v sudo >/dev/null 2>&1 && { [ -t 0 ] || sudo -n true 2>/dev/null; }; then
  # sudo resets the environment, so the front end is passed on its command line.
  run=(sudo DEBIAN_FRONTEND=noninteractive)
else
  echo "install-deps: missing packages; as root run: apt-get install -y --no-install-recommends ${missing[*]}" >&2
  exit 1
fi
echo "install-deps: installing ${missing[*]}"
"${run[@]}" "${apt[@]}" update
"${run[@]}" "${apt[@]}" install -y --no-install-recommends "${missing[@]}"
