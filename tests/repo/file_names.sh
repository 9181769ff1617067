#!/usr/bin/env bash
# No two files of the source tree have names that differ only in letter
# case: on a file system that ignores case (a clone on macOS or Windows, or
# a folder shared with one) one of them would silently replace the other.
# usage: file_names.sh <source folder>
set -euo pipefail
cd "$1"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    list() { git ls-files --cached --others --exclude-standard; }
else
    list() { find . -path ./.git -prune -o -name node_modules -prune -o -path './build*' -prune -o -type f -print | sed 's|^\./||'; }
fi
# Every file and every folder above it, once each.
clashes=$(list | awk -F/ '{ path = ""; for (i = 1; i <= NF; i++) { path = path (i > 1 ? "/" : "") $i; print path } }' \
    | sort -u | sort -f | uniq -di)
if [ -n "$clashes" ]; then
    echo "FAILED: names that differ only in case (first of each group shown):"
    echo "$clashes"
    exit 1
fi
echo "ok: no two names differ only in case"
