#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, and only those missing.
# `setup.sh fuzz` adds clang and libFuzzer, `setup.sh package` the Debian packaging tools;
# the plain call (make run, make test) never needs either.
set -euo pipefail
# qt6-base-private-dev: the tests and a benchmark switch Qt's accessibility layer on, which
# only the platform's private switch does offscreen.
pkgs=(qt6-base-dev qt6-base-private-dev libqt6svg6 fonts-dejavu-core libsqlite3-dev zlib1g-dev libgtest-dev libbenchmark-dev cmake g++ make git)

fuzz_pkgs() {
    pkgs+=(clang libclang-rt-14-dev)
}

package_pkgs() {
    # dpkg-shlibdeps computes the package's library dependencies.
    pkgs+=(dpkg-dev)
}

case "${1:-}" in
    fuzz) fuzz_pkgs ;;
    package) package_pkgs ;;
    "") ;;
    *) echo "usage: $0 [fuzz|package]" >&2; exit 2 ;;
esac

missing=()
for p in "${pkgs[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
