#!/usr/bin/env bash
# Installs the Debian packages the game and its tests need, only those that are missing.
# As root it runs apt-get itself; otherwise it uses sudo when available, or prints the command and fails.
#   scripts/install-deps.sh            the game's and the tests' packages
#   scripts/install-deps.sh --checks   the clang toolchain of the checks (clang build, tidy, format, fuzzer)
#   scripts/install-deps.sh PKG...     just these (the asset tools use it for theirs)
#   scripts/install-deps.sh --print    list the game's packages
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build
  libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev
  libcurl4-openssl-dev libsqlite3-dev zlib1g-dev nlohmann-json3-dev libutf8proc-dev libtweeny-dev
  libspdlog-dev libcli11-dev libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  xvfb xauth xdotool python3 python3-pil python3-numpy ccache
)
# clang-tidy brings run-clang-tidy; libclang-rt-14-dev the sanitizer and libFuzzer runtimes of clang.
check_packages=(clang clang-tidy clang-format libclang-rt-14-dev)
if [ "${1:-}" = "--print" ]; then printf '%s\n' "${packages[@]}"; exit 0; fi
if [ "${1:-}" = "--checks" ]; then
  packages=("${check_packages[@]}")
elif [ $# -gt 0 ]; then
  packages=("$@")
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
elif command -v sudo >/dev/null 2>&1; then
  sudo env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
else
  echo "install-deps: missing packages; run as root:" >&2
  echo "  apt-get install -y ${missing[*]}" >&2
  exit 1
fi
