#!/usr/bin/env bash
# Configures and builds into the given folder: build.sh DIR [cmake options...]
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
dir="$1"
shift
# TRACKFERRY_WERROR=ON makes every warning an error (CI).
cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}" \
    -DTRACKFERRY_WERROR="${TRACKFERRY_WERROR:-OFF}" "$@" >/dev/null
# TRACKFERRY_TARGETS names the targets to build; all of them when unset.
targets=()
for t in ${TRACKFERRY_TARGETS:-}; do targets+=(--target "$t"); done
cmake --build "$dir" -j"$(nproc)" "${targets[@]}"
