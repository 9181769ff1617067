#!/usr/bin/env bash
# The include-direction check fails on what it must catch: a copy of the
# source tree with one upward, one sideways, one climbing and one unplaced
# include planted, each on its own, must be refused with that file named.
# usage: include_direction_catches.sh <source folder>
set -euo pipefail
source_dir=$(cd "$1" && pwd)
checker="$source_dir/tests/repo/include_direction.sh"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

plant() {  # <file> <include line>
    rm -rf "$work/tree"
    mkdir -p "$work/tree"
    cp -r "$source_dir/src" "$work/tree/src"
    cp -r "$source_dir/tools" "$work/tree/tools"
    sed -i "1i $2" "$work/tree/$1"
    if output=$(bash "$checker" "$work/tree" 2>&1); then
        echo "FAILED: not refused: $2 in $1"
        exit 1
    fi
    grep -q "^$1:1:" <<<"$output" || { echo "FAILED: refusal does not name $1: $output"; exit 1; }
}

bash "$checker" "$source_dir" >/dev/null || { echo "FAILED: the tree itself does not pass"; exit 1; }
plant src/base/hex.cpp '#include "common/msg.h"'
plant src/ethchain/coin.cpp '#include "solchain/sol_chain.h"'
plant src/crypto/keccak.cpp '#include "../shell/call_worker.h"'
plant src/store/db.cpp '#include "newfolder/thing.h"'
echo "ok: every planted include refused"
