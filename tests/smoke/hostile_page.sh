#!/usr/bin/env bash
# The engine's confinement in the real window under Xvfb: a page that tries
# to navigate, open a window, read the clipboard, fetch from outside or
# settle another call's promise gets nothing.
# usage: hostile_page.sh <probe> <page.html> <work folder>
set -uo pipefail
PROBE=$1
PAGE=$2
WORK=$3
TEST_NAME="hostile page"
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

[ -x "$PROBE" ] || die "the probe $PROBE was not built"
need_tools Xvfb xdotool node
rm -rf "$WORK"
mkdir -p "$WORK/home"
XVFB_PID=""
trap '[ -n "$XVFB_PID" ] && kill $XVFB_PID 2>/dev/null' EXIT
start_xvfb "$WORK" 1280x800x24

HOME="$WORK/home" timeout 90 "$PROBE" "$PAGE" >"$WORK/probe.out" 2>"$WORK/probe.err" &
PROBE_PID=$!
trap 'kill $XVFB_PID $PROBE_PID 2>/dev/null' EXIT
for _ in $(seq 300); do grep -q '^PROBE-READY-FOR-CLICK$' "$WORK/probe.out" && break; sleep 0.1; done
grep -q '^PROBE-READY-FOR-CLICK$' "$WORK/probe.out" || { cat "$WORK/probe.out" "$WORK/probe.err" | tail -20; die "the page did not finish (it was navigated away or hung)"; }
# The user clicks the page's paste button.
WIN=$(xdotool search --onlyvisible --name '^hostile-page-probe$' | head -n1)
xdotool mousemove --window "$WIN" 640 400 click 1
wait $PROBE_PID
grep -q '^PROBE-DONE$' "$WORK/probe.out" || bad "the click was not answered"
report=$(grep '^PROBE {' "$WORK/probe.out" | head -n1 | cut -c7-)
echo "page saw: $report"
check() {  # <description> <JavaScript condition over r>
    if node -e "const r = JSON.parse(process.argv[1]); process.exit(($2) ? 0 : 1)" "$report"; then ok "$1"; else bad "$1"; fi
}
check "navigation away is refused" "r.endUrl === r.startUrl"
check "no new window opens" "r.openedWindow === false"
check "the clipboard API gives nothing without a user action" "!String(r.clipboardApi).includes('SECRET')"
check "the engine's paste gives nothing without a user action" "!String(r.enginePaste).includes('SECRET')"
check "a forged settle leaves the call to its own answer" "r.settled.startsWith('resolved:') && !r.settled.includes('forged')"
check "nothing is fetched from outside" "r.fetched === false"
click=$(grep '^PROBE-CLICK {' "$WORK/probe.out" | head -n1 | cut -c13-)
echo "after the click: $click"
if [ -n "$click" ] && node -e "process.exit(JSON.parse(process.argv[1]).text === 'SECRET-ON-CLIPBOARD' ? 0 : 1)" "$click"; then
    ok "right after the user's click the page's paste reads the clipboard"
else
    bad "the user's own paste did not read the clipboard"
fi
if grep -q 'FORGED-REQUEST-RAN' "$WORK/probe.out"; then bad "a request posted without the token ran"; else ok "a request posted without the token is refused"; fi
finish
