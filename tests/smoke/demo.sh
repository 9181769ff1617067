#!/usr/bin/env bash
# `make demo` under Xvfb: the demo sets up its nodes and accounts, the real
# window opens, the transfer page shows the funded balance of the selected
# account, and closing the window stops everything the demo started.
# usage: demo.sh <source folder> <build folder> <close-window helper> <work folder>
set -uo pipefail

SRC=$(realpath "$1")
BUILD=$(realpath "$2")
CLOSE=$3
WORK=$4
TEST_NAME="demo smoke"
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"
# A fatal failure shows the end of the demo's own output too.
die() { bad "$*"; [ -f "$WORK/demo.out" ] && tail -20 "$WORK/demo.out"; finish; }

need_tools Xvfb xdotool xclip convert import node
[ -x "$CLOSE" ] || die "the helper $CLOSE was not built"
CLOSE=$(realpath "$CLOSE")

rm -rf "$WORK"
mkdir -p "$WORK"
XVFB_PID=""
DEMO_SID=""
cleanup() {
    # Whatever is left of the demo's session goes, then the display.
    if [ -n "$DEMO_SID" ]; then pkill -KILL -s "$DEMO_SID" 2>/dev/null; fi
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
}
trap cleanup EXIT

start_xvfb "$WORK" 1600x1000x24

# A session of its own: every process the demo starts belongs to it, so
# what is left afterwards can be seen (and is cleaned up here either way).
setsid node "$SRC/scripts/demo.mjs" "$BUILD" >"$WORK/demo.out" 2>&1 </dev/null &
DEMO_SID=$!

wait_window "$DEMO_SID" 900
[ -n "$WIN" ] || die "the demo opened no window"
ok "the demo opened the wallet's window"

grep -Eq '^  password +demo-[A-Za-z0-9_-]{12}' "$WORK/demo.out" && ok "the demo printed the accounts' password" \
    || bad "no password line in the demo's output"
HOME_DIR=$(sed -n 's/^  home folder *\([^ ]*\).*/\1/p' "$WORK/demo.out")
[ -d "$HOME_DIR" ] && ok "the throw-away home $HOME_DIR exists while the window is open" \
    || bad "no home folder named in the output"
# The wallet writes its diagnostics to a log in that home, not to the demo's terminal.
LOG_FILE=$(sed -n 's/^  log *\([^ ]*\).*/\1/p' "$WORK/demo.out")
[ -n "$LOG_FILE" ] && [ "$(dirname "$LOG_FILE")" = "$HOME_DIR" ] && [ -f "$LOG_FILE" ] \
    && ok "the wallet's log $LOG_FILE is in the home folder" || bad "no log file named in the output: '$LOG_FILE'"
ETH_LINES=$(grep -E '^    ETH  0x[0-9a-fA-F]{40}  [0-9.]+ ETH$' "$WORK/demo.out")
[ "$(wc -l <<<"$ETH_LINES")" = 2 ] && ok "two funded Ethereum accounts" || bad "Ethereum accounts: $ETH_LINES"
grep -Eq '^  ERC-20 token +0x[0-9a-fA-F]{40} ' "$WORK/demo.out" && ok "a deployed ERC-20 token" || bad "no token"
grep -Eq '^  SPL mint +[1-9A-HJ-NP-Za-km-z]{32,44} ' "$WORK/demo.out" && ok "an SPL mint" || bad "no SPL mint"
grep -Eq '^    SOL  [1-9A-HJ-NP-Za-km-z]{32,44}  [0-9.]+ SOL$' "$WORK/demo.out" && ok "funded Solana accounts" \
    || bad "no funded Solana account"

# The page paints its menu bar once it has loaded: six items.
items=0
for _ in $(seq 60); do
    import -window "$WIN" "$WORK/wallet.png" 2>/dev/null && items=$(menu_items "$WORK/wallet.png" | wc -l)
    [ "$items" -ge 6 ] && break
    sleep 0.5
done
[ "$items" -ge 6 ] || die "the menu bar shows $items items, not six"
# The third item is "Transfer".
read -r t_start t_end < <(menu_items "$WORK/wallet.png" | sed -n 3p)
xdotool mousemove --window "$WIN" $(((t_start + t_end) / 2)) 24 click 1

# Reads a field of the transfer page as a user would copy it: click an empty
# spot, Tab to the field (the account and network selectors come first),
# Ctrl+C, and the clipboard's text.
copy_field() {
    local tabs=$1
    xdotool windowfocus --sync "$WIN" 2>/dev/null
    xdotool mousemove --window "$WIN" 640 760 click 1
    printf '' | xclip -selection clipboard
    for _ in $(seq "$tabs"); do xdotool key Tab; done
    sleep 0.2
    xdotool key ctrl+c
    sleep 0.3
    xclip -o -selection clipboard 2>/dev/null
}
address="" balance="" expected=""
for _ in $(seq 60); do
    address=$(copy_field 3)
    balance=$(copy_field 5)
    expected=$(awk -v a="$address" '$1 == "ETH" && $2 == a { print $3 }' <<<"$ETH_LINES")
    [ -n "$expected" ] && [ "$balance" = "$expected" ] && break
    sleep 0.5
done
import -window "$WIN" "$WORK/transfer.png" 2>/dev/null
if [ -n "$expected" ]; then ok "the transfer page shows the selected demo account $address"
else bad "the transfer page's account is \"$address\", not a demo account"; fi
if [ -n "$expected" ] && [ "$balance" = "$expected" ]; then ok "its funded balance $balance ETH is on the transfer page"
else bad "the transfer page's balance is \"$balance\", the demo funded \"$expected\""; fi
awk -v b="$balance" 'BEGIN { exit !(b + 0 >= 10) }' && ok "the balance is a real funding" || bad "balance \"$balance\" is too small"

# Close the window as a window manager would: the demo must stop its nodes,
# remove its home folder and end with status 0, leaving no process behind.
"$CLOSE" "$WIN" || bad "could not send the close request"
wait_exit "$DEMO_SID" 300
status=$exit_status
if [ "$status" = 0 ]; then ok "closing the window ended the demo with status 0"
else bad "the demo did not end cleanly after the window closed (status '${status:-still running}')"; tail -5 "$WORK/demo.out"; fi
sleep 0.5
# Dead children of the engine that the system has not reaped yet (state Z)
# are not running.
left=$(ps -o pid=,stat=,args= -s "$DEMO_SID" 2>/dev/null | awk '$2 !~ /^Z/')
if [ -z "$left" ]; then ok "no process of the demo is left running"
else bad "processes of the demo still run:"$'\n'"$left"; fi
[ -n "$HOME_DIR" ] && [ ! -e "$HOME_DIR" ] && ok "the throw-away home was removed" || bad "$HOME_DIR is still there"
grep -q "^demo: stopped everything" "$WORK/demo.out" && ok "the demo said it stopped everything" \
    || bad "the demo's last words: $(tail -n1 "$WORK/demo.out")"

finish
