#!/bin/sh
# Installs what is missing, builds the game and its data and starts it from
# the repository root so that ./data/ resolves.
set -e
cd "$(dirname "$0")"
sh tools/install_deps.sh
# As ./test.sh: compiler cache keys relative to the tree, so another clone on
# this machine reuses what was compiled.
export CCACHE_BASEDIR="$(pwd)"
export CCACHE_NOHASHDIR=1
# The same folder and options as ./test.sh's normal build: either script
# reuses what the other built instead of rebuilding everything. Only the game
# and its generated data: the driver and the tests are ./test.sh's to build.
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDROVANTA_WERROR=ON >/dev/null
cmake --build build -j "$(nproc)" --target drovanta drovanta_data
exec ./build/drovanta "$@"
