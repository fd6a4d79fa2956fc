#!/bin/sh
# Installs what is missing, builds the game and starts it from the repository
# root so that ./data/ resolves.
set -e
cd "$(dirname "$0")"
sh tools/install_deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
exec ./build/drovanta "$@"
