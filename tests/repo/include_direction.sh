#!/usr/bin/env bash
# Includes run one way, downwards: a folder of src/ includes only folders of
# a lower layer (the table below, bottom first), never one of its own layer
# or above. A folder missing from the table fails the check, so a new one is
# placed on purpose. Includes that climb out with "../" fail as well.
# usage: include_direction.sh <source folder>
set -euo pipefail
cd "$1"

layers='
base 0
crypto 1
abicodec 2
rpc 2
store 2
accounts 3
accounts/eth 4
accounts/sol 4
accounts/keystore 4
accounts/phrase 4
common 5
common/contracts 6
common/activity 6
chainaccounts 6
ethchain/tx 7
solchain/tx 7
solchain/spl 8
ethchain 9
solchain 9
serverapi 10
pageservices 11
app 12
shell 12
shell/gtk 13
wallet 14
tools 14
'

# Every quoted include of every file, as <file>:<line>:<text>, read in one pass.
includes=$( { find src -name '*.h' -o -name '*.cpp'; find tools -name '*.cpp' 2>/dev/null; } \
    | sort | xargs grep -Hn '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' || true)

failures=$(awk -v table="$layers" '
    BEGIN {
        n = split(table, rows, "\n")
        for (i = 1; i <= n; i++) if (split(rows[i], f, " ") == 2) layer[f[1]] = f[2]
    }
    function folder(path,    cut) { cut = match(path, /\/[^\/]*$/); return cut ? substr(path, 1, cut - 1) : "" }
    {
        split($0, part, ":"); file = part[1]; line = part[2]
        if (!match($0, /"[^"]*"/)) next
        path = substr($0, RSTART + 1, RLENGTH - 2)
        own = file ~ /^tools\// ? "tools" : folder(substr(file, 5))
        if (own == "") own = "wallet"
        where = file ":" line ": "
        if (path ~ /(^|\/)\.\.\//) { print where "climbs out of its folder with ../"; next }
        target = folder(path)
        if (target == "" || target == own) next
        edges++
        if (!(own in layer)) { print where "folder " own " is not in the table of layers"; next }
        if (!(target in layer)) { print where "includes " target ", which is not in the table of layers"; next }
        if (layer[target] >= layer[own]) print where own " (layer " layer[own] ") includes " target " (layer " layer[target] ")"
    }
    END { print "counted " edges + 0 }' <<<"$includes")
# The last line is the count of includes between folders; the others are failures.
edges=${failures##*counted }
failures=$(sed '$d' <<<"$failures")

if [ -n "$failures" ]; then
    echo "FAILED: includes that run upward or sideways:"
    echo "$failures"
    exit 1
fi
echo "ok: $edges includes between folders, all downward"
