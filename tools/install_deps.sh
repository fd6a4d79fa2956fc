#!/bin/sh
# Installs every Debian package the build, the data generator and the tests
# need. A no-op when all of them are present. Must run as root (or with sudo
# available) on a fresh Debian 12 machine.
set -e

PACKAGES="
build-essential cmake ninja-build ccache pkg-config clang
libexpat1-dev libgtest-dev libgmock-dev libbenchmark-dev
libglm-dev libstb-dev
libsdl2-dev libsdl2-mixer-dev libepoxy-dev libegl-mesa0 libgl1-mesa-dri libegl1
libcal3d12-dev libluabind-dev liblua5.2-dev libbullet-dev
fonts-dejavu-core glslang-tools
"

missing=""
for p in $PACKAGES; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -z "$missing" ]; then
    exit 0
fi

echo "install_deps: installing:$missing"
SUDO=""
if [ "$(id -u)" != "0" ]; then
    SUDO="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
# shellcheck disable=SC2086
$SUDO apt-get install -y -qq --no-install-recommends $missing
