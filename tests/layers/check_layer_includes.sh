#!/usr/bin/env bash
# The build's check of relative includes across layers, tried on a small tree: an
# include that climbs into a layer above fails and is named; one into a layer below,
# or into the layer itself, passes.
set -u
script="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
mkdir -p "$work/src/transfer" "$work/src/terminal" "$work/src/common"
touch "$work/src/terminal/frmTerminal.h" "$work/src/common/Clock.h" "$work/src/transfer/Own.h"

check() { cmake -DROOT="$work/src" -DLAYER=transfer -DALLOWED="common" -P "$script" 2>&1; }

for upward in '#include "../terminal/frmTerminal.h"' '  #  include "../../src/terminal/frmTerminal.h"'; do
    printf '%s\n' "$upward" > "$work/src/transfer/Bad.cpp"
    if out="$(check)"; then
        fail "an upward include passed: $upward"
    else
        echo "$out" | grep -q "Bad.cpp" || fail "the offending file is not named: $out"
        echo "$out" | grep -q "terminal" || fail "the layer reached is not named: $out"
    fi
done

printf '%s\n%s\n' '#include "../common/Clock.h"' '#include "../transfer/Own.h"' \
    > "$work/src/transfer/Bad.cpp"
out="$(check)" || fail "a downward include was refused: $out"

[ "$failures" -eq 0 ] && echo "layer include checks passed"
exit "$failures"
