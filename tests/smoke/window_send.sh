#!/usr/bin/env bash
# A send typed into the real window, end to end: the page in WebKitGTK, the
# bound functions, the call worker, the key store and a real node (anvil).
# The home holds one of anvil's funded development accounts and names the
# node; the test switches the language to simplified Chinese on the settings
# page, then types recipient and amount on the transfer page as a user would
# and presses the button; the confirmation that opens shows the transaction
# and asks for the password. A wrong password first must send nothing and
# keep the confirmation; the right one must land exactly the typed amount
# from the account on the node, under the hash the dialog shows.
# usage: window_send.sh <mistrova> <mistrova-bridge> <close-window helper> <anvil> <work folder>
set -uo pipefail

APP=$1
BRIDGE=$2
CLOSE=$3
ANVIL=$4
WORK=$5
TEST_NAME="send in the window"
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

need_tools Xvfb xdotool xclip convert import node
[ -x "$APP" ] || die "the program $APP was not built"
[ -x "$BRIDGE" ] || die "the bridge host $BRIDGE was not built"
[ -x "$CLOSE" ] || die "the helper $CLOSE was not built"
[ -x "$ANVIL" ] || die "anvil is missing: $ANVIL (run scripts/bootstrap)"
APP=$(realpath "$APP")
BRIDGE=$(realpath "$BRIDGE")
CLOSE=$(realpath "$CLOSE")

# anvil's first development account (its fixed test mnemonic).
DEV_KEY=ac0974bec39a17e36ba4a6b4d238ff944bacb478cbed5efcae784d7bf4f2ff80
DEV_ADDRESS=0xf39fd6e51aad88f6f4ce6ab8827279cfffb92266
PASSWORD=password1
WRONG_PASSWORD=password2
# A fraction with a digit in the last places a float would round away.
AMOUNT=1.234567890123456789
AMOUNT_WEI=1234567890123456789

rm -rf "$WORK"
mkdir -p "$WORK/home"
XVFB_PID=""
APP_PID=""
ANVIL_PID=""
cleanup() {
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null
    [ -n "$ANVIL_PID" ] && kill "$ANVIL_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
}
trap cleanup EXIT

# --- The node and the home ------------------------------------------------------
"$ANVIL" --host 127.0.0.1 --port 0 >"$WORK/anvil.out" 2>&1 &
ANVIL_PID=$!
NODE=""
for _ in $(seq 300); do
    NODE=$(sed -n 's/^Listening on \(127\.0\.0\.1:[0-9]*\)[[:space:]]*$/http:\/\/\1/p' "$WORK/anvil.out")
    [ -n "$NODE" ] && break
    kill -0 "$ANVIL_PID" 2>/dev/null || break
    sleep 0.2
done
[ -n "$NODE" ] || die "anvil did not start: $(tail -5 "$WORK/anvil.out")"

# rpc <method> <params as JSON> <JavaScript expression of the answer `r`>: one
# JSON-RPC call to the node; prints the expression, or "ERROR ..." when the
# node refused or did not answer (a hang guard of 60 s).
rpc() {
    node -e '
const [url, method, params, expression] = process.argv.slice(1);
fetch(url, {
    method: "POST",
    headers: { "content-type": "application/json" },
    body: JSON.stringify({ jsonrpc: "2.0", id: 1, method, params: JSON.parse(params) }),
    signal: AbortSignal.timeout(60000),
}).then((response) => response.json()).then((answer) => {
    if (answer.error) return console.log("ERROR", answer.error.message);
    const r = answer.result;
    console.log(String(eval(expression)));
}).catch((error) => console.log("ERROR", error.message));' "$NODE" "$1" "$2" "$3"
}
balance_wei() { rpc eth_getBalance "[\"$1\",\"latest\"]" 'BigInt(r)'; }
nonce_of() { rpc eth_getTransactionCount "[\"$1\",\"latest\"]" 'BigInt(r)'; }

# A recipient no one has used: whatever it holds afterwards came from this send.
RECIPIENT=0x$(od -An -N20 -tx1 /dev/urandom | tr -d ' \n')
[ "$(balance_wei "$RECIPIENT")" = 0 ] || die "the fresh recipient $RECIPIENT already holds coins"
[ "$(nonce_of "$DEV_ADDRESS")" = 0 ] || die "the development account has sent before"

# The bridge host (the program's own functions) names the node and imports
# the account, with the light key cost a throw-away home allows.
node -e '
const [node, password, key] = process.argv.slice(1);
const settings = { ethAddress: node, polAddress: "", solAddress: "", phrsAddress: "", contractDir: "", language: "en" };
const calls = [["doConfig", [JSON.stringify(settings)]], ["doImportAccount", [password, "dev", key]]];
calls.forEach(([name, args], i) => console.log(JSON.stringify({ id: i + 1, name, args: JSON.stringify(args) })));' \
    "$NODE" "$PASSWORD" "$DEV_KEY" >"$WORK/prepare.in"
env -i PATH="$PATH" HOME="$WORK/home" MISTROVA_BRIDGE_LIGHT_KDF=1 "$BRIDGE" \
    <"$WORK/prepare.in" >"$WORK/prepare.out" 2>"$WORK/prepare.err"
[ "$(grep -c '"status":0.*\\"Code\\":0' "$WORK/prepare.out")" = 2 ] \
    && ok "the home names the node and holds the development account" \
    || die "preparing the home failed: $(cat "$WORK/prepare.out" "$WORK/prepare.err")"

# --- The window -----------------------------------------------------------------
start_xvfb "$WORK" 1600x1000x24
(cd "$WORK" && exec env HOME="$WORK/home" "$APP" >"$WORK/app.out" 2>"$WORK/app.err") &
APP_PID=$!
wait_window "$APP_PID" 300
[ -n "$WIN" ] || die "no window titled Mistrova appeared: $(tail -5 "$WORK/app.err")"
ok "the window opened"

# copy_selection: selects all of what has the focus (a field, or else the
# whole page), copies it as a user would and prints the clipboard's text.
# The copy lands a moment after the keys: tried again until the clipboard
# holds text (a hang guard of 60 s); prints nothing when it never does.
copy_selection() {
    local text=""
    local until=$((SECONDS + 60))
    while [ "$SECONDS" -lt "$until" ]; do
        printf '' | xclip -selection clipboard
        xdotool key ctrl+a ctrl+c
        sleep 0.25
        text=$(xclip -o -selection clipboard 2>/dev/null)
        [ -n "$text" ] && break
    done
    printf '%s\n' "$text"
}
# The page's text: its labels, the menu and the dialog's message (fields give
# their text only when copied alone). A click on an empty spot below the page
# leaves no field focused, and drops the selection again afterwards (its
# colour would hide the menu bar).
page_text() {
    xdotool windowfocus --sync "$WIN" 2>/dev/null
    xdotool mousemove --window "$WIN" 640 760 click 1
    copy_selection
    xdotool mousemove --window "$WIN" 640 760 click 1
}
# page_until <file> <grep -E pattern>: copies the page's text into the file
# until it holds the pattern (a hang guard of 60 s).
page_until() {
    local until=$((SECONDS + 60))
    while [ "$SECONDS" -lt "$until" ]; do
        page_text >"$1"
        grep -Eq "$2" "$1" && return 0
        kill -0 "$APP_PID" 2>/dev/null || return 1
        sleep 0.25
    done
    return 1
}
# Focuses the field <n> Tabs from the start of the page (the account and
# network selectors of the menu bar come first).
focus_field() {
    xdotool windowfocus --sync "$WIN" 2>/dev/null
    xdotool mousemove --window "$WIN" 640 760 click 1
    for _ in $(seq "$1"); do xdotool key Tab; done
}
# The text of field <n>, once it holds some.
field_text() {
    focus_field "$1"
    copy_selection
}
# field_holds <n> <text>: true once field <n> holds the text (typed keys
# reach the page a moment after the copy's; a hang guard of 60 s). Leaves
# what it last held in $held.
field_holds() {
    local until=$((SECONDS + 60))
    while [ "$SECONDS" -lt "$until" ]; do
        held=$(field_text "$1")
        [ "$held" = "$2" ] && return 0
        sleep 0.25
    done
    return 1
}
# type_into <n> <text>: types the text into field <n> as a user would and
# waits until the field holds it. On a loaded machine the typed keys once
# reached the field only in part (the first 32 of 42 characters; no script of
# the page moves the focus): a field holding anything else is emptied and
# typed again, at most three times, and each retry is reported.
type_into() {
    local try
    for try in 1 2 3; do
        focus_field "$1"
        xdotool key ctrl+a BackSpace
        xdotool type --delay 20 "$2"
        field_holds "$1" "$2" && return 0
        echo "note: field $1 held \"$held\" after typing (try $try); typing it again"
    done
    return 1
}
# Clicks the menu bar item <n> (1 = Wallet), found on a screenshot once the
# bar shows its six items.
click_menu() {
    local start="" end=""
    local until=$((SECONDS + 60))
    while [ "$SECONDS" -lt "$until" ]; do
        import -window "$WIN" "$WORK/menu.png" 2>/dev/null \
            && [ "$(menu_items "$WORK/menu.png" | wc -l)" -ge 6 ] \
            && read -r start end < <(menu_items "$WORK/menu.png" | sed -n "${1}p")
        [ -n "$start" ] && break
        sleep 0.5
    done
    [ -n "$start" ] || return 1
    xdotool mousemove --window "$WIN" $(((start + end) / 2)) 24 click 1
    MENU_LEFT=$start
}
# Clicks the dialog's close label, at the right end of its title bar (the box
# spans 30% to 70% of the width from 20% of the height), and waits until the
# overlay is gone, so that the next dialog seen is a new one.
close_dialog() {
    xdotool mousemove --window "$WIN" 865 180 click 1
    local until=$((SECONDS + 60))
    while [ "$SECONDS" -lt "$until" ]; do
        dialog_shown || return 0
        sleep 0.25
    done
    die "the dialog did not close"
}
# The red overlay of the dialog over the light page.
dialog_shown() {
    import -window "$WIN" "$WORK/dialog.png" 2>/dev/null || return 1
    [ "$(convert "$WORK/dialog.png" -format '%[fx:round(255*p{100,700}.r)],%[fx:round(255*p{100,700}.g)]' info:)" = 253,49 ]
}
wait_dialog() {
    local until=$((SECONDS + 60))
    while [ "$SECONDS" -lt "$until" ]; do
        dialog_shown && return 0
        sleep 0.25
    done
    return 1
}

# The wallet page has drawn its table's head: the shell is up.
page_until "$WORK/wallet.txt" "^Type[[:space:]]" || die "the wallet page did not load: $(head -5 "$WORK/wallet.txt")"

# --- The language: System > System Config, Chinese, Save ----------------------------
# "System Config" is the fifth entry of the System drop-down, whose grey
# (180,180,180) entries of 25px hang under the 47px menu bar.
open_settings() {
    click_menu 6 || return 1
    local x=$((MENU_LEFT + 20)) y=$((47 + 4 * 25 + 12))
    local until=$((SECONDS + 60))
    while [ "$SECONDS" -lt "$until" ]; do
        import -window "$WIN" "$WORK/dropdown.png" 2>/dev/null \
            && [ "$(convert "$WORK/dropdown.png" -format "%[fx:round(255*p{$x,$y}.r)]" info:)" = 180 ] && break
        sleep 0.5
    done
    xdotool mousemove --window "$WIN" "$x" "$y" click 1
}
open_settings || die "no System item in the menu bar"
page_until "$WORK/settings-en.txt" '^Language' || die "the settings page did not open: $(cat "$WORK/settings-en.txt")"
grep -q '^Eth Address' "$WORK/settings-en.txt" && ok "the settings page shows its English labels" \
    || bad "the settings page's labels: $(head -12 "$WORK/settings-en.txt")"
# The language selector is the sixth field; Home picks its first entry
# (simplified Chinese), then Tab reaches Save.
focus_field 8
xdotool key Home Tab Return
wait_dialog && page_until "$WORK/saved.txt" '^(Success|操作成功)$' && ok "the settings were saved" \
    || die "saving the settings showed: $(tail -3 "$WORK/saved.txt")"
close_dialog
open_settings || die "no System item in the menu bar"
if page_until "$WORK/settings-zh.txt" '^以太坊节点地址'; then
    ok "after the switch the settings page's label reads 以太坊节点地址"
else
    bad "the label did not change with the language: $(head -12 "$WORK/settings-zh.txt")"
fi

# --- The transfer page ------------------------------------------------------------
click_menu 3 || die "no Transfer item in the menu bar"
page_until "$WORK/transfer.txt" '^金额' || die "the transfer page did not open: $(cat "$WORK/transfer.txt")"
# Sender (3) and balance (5) are filled once the node has answered.
sender=$(field_text 3)
balance=$(field_text 5)
[ "${sender,,}" = "$DEV_ADDRESS" ] && ok "the transfer page sends from the development account" \
    || die "the transfer page's sender is \"$sender\""
[ "$balance" = 10000 ] && ok "its balance 10000 is shown" || bad "the shown balance is \"$balance\""

# Recipient (7), amount (8), the button (9).
type_into 7 "$RECIPIENT" || die "the recipient field holds \"$held\", not $RECIPIENT"
type_into 8 "$AMOUNT" || die "the amount field holds \"$held\", not $AMOUNT"

# The button opens the confirmation (titled 确认交易 in Chinese) over the page.
# On a loaded machine a Tab of the way to the button was once lost, and the
# Return went to a text field: the button is pressed again, at most three
# times, and each retry is reported.
# confirm_until <file> <grep -E pattern>: the page's text with the
# confirmation open, copied into the file until it holds the pattern (a hang
# guard of 60 s). Each try first clicks left of the confirmation's box, on
# its overlay (never on its buttons), which takes the focus from its password
# field: the confirmation gives the focus back to that field when an answer
# comes, and a password field's text is never copied.
confirm_until() {
    local until=$((SECONDS + 60)) text
    while [ "$SECONDS" -lt "$until" ]; do
        xdotool windowfocus --sync "$WIN" 2>/dev/null
        xdotool mousemove --window "$WIN" 100 760 click 1
        printf '' | xclip -selection clipboard
        xdotool key ctrl+a ctrl+c
        sleep 0.25
        text=$(xclip -o -selection clipboard 2>/dev/null)
        printf '%s\n' "$text" >"$1"
        xdotool mousemove --window "$WIN" 100 760 click 1
        grep -Eq "$2" "$1" && return 0
        kill -0 "$APP_PID" 2>/dev/null || return 1
        sleep 0.25
    done
    return 1
}
open_confirmation() {
    local try
    for try in 1 2 3; do
        focus_field 9
        xdotool key Return
        confirm_until "$WORK/confirm.txt" '^确认交易$' && return 0
        echo "note: no confirmation after pressing the button (try $try); pressing it again"
    done
    return 1
}
open_confirmation || die "no confirmation opened: $(head -20 "$WORK/confirm.txt")"
grep -qi "${RECIPIENT:2:4} ${RECIPIENT:6:4}" "$WORK/confirm.txt" \
    && ok "the confirmation shows the recipient in groups of four" \
    || bad "the confirmation does not show the recipient $RECIPIENT: $(head -40 "$WORK/confirm.txt")"
grep -q "($AMOUNT_WEI wei)" "$WORK/confirm.txt" && ok "the confirmation shows the amount in wei" \
    || bad "the confirmation does not show $AMOUNT_WEI wei"

# confirm_with <password>: types it into the confirmation's password field and
# presses Enter. A click on the overlay takes the focus from wherever it is;
# the first Tab then brings it to the password field (the confirmation keeps
# the focus to itself).
confirm_with() {
    xdotool windowfocus --sync "$WIN" 2>/dev/null
    xdotool mousemove --window "$WIN" 100 760 click 1
    xdotool key Tab
    xdotool type --delay 20 "$1"
    xdotool key Return
}

confirm_with "$WRONG_PASSWORD"
confirm_until "$WORK/wrong.txt" 'could not decrypt key with given password' \
    || die "no failure shown for a wrong password: $(head -40 "$WORK/wrong.txt")"
grep -q '^确认交易$' "$WORK/wrong.txt" && ok "a wrong password keeps the confirmation open" \
    || bad "the confirmation closed after a wrong password"
if [ "$(balance_wei "$RECIPIENT")" = 0 ] && [ "$(nonce_of "$DEV_ADDRESS")" = 0 ]; then
    ok "a wrong password sends nothing"
else
    bad "a wrong password sent a transaction"
fi

# The right password, typed again (at most three times, each retry reported)
# should the keys reach the field only in part: the password cannot be read
# back, so a try shows itself only by the answer's dialog.
send_with() {
    local try
    for try in 1 2 3; do
        confirm_with "$1"
        if wait_dialog; then
            page_until "$WORK/answer.txt" '^(关闭|Close)$' || return 1
            sed -n '/^\(关闭\|Close\)$/,$p' "$WORK/answer.txt" | sed 1d >"$WORK/message.txt"
            return 0
        fi
        echo "note: no answer after typing the password (try $try); typing it again"
    done
    return 1
}

send_with "$PASSWORD" || die "no answer to the send"
HASH=$(grep -Eo '0x[0-9a-fA-F]{64}' "$WORK/message.txt" | head -n1)
[ -n "$HASH" ] && ok "the dialog shows the transaction hash $HASH" \
    || bad "the dialog shows no transaction hash: $(head -c 300 "$WORK/message.txt")"

# On the node: exactly the typed amount arrived, from the account, in one
# transaction, the one the dialog named.
got=$(balance_wei "$RECIPIENT")
[ "$got" = "$AMOUNT_WEI" ] && ok "the recipient holds exactly $AMOUNT ($AMOUNT_WEI wei)" \
    || bad "the recipient holds $got wei, not $AMOUNT_WEI"
sent=$(nonce_of "$DEV_ADDRESS")
[ "$sent" = 1 ] && ok "the account sent exactly one transaction" || bad "the account sent $sent transactions"
if [ -n "$HASH" ]; then
    tx=$(rpc eth_getTransactionByHash "[\"$HASH\"]" "r && [r.from.toLowerCase(), String(r.to).toLowerCase(), BigInt(r.value)].join(' ')")
    [ "$tx" = "$DEV_ADDRESS $RECIPIENT $AMOUNT_WEI" ] && ok "the node holds that transaction: from the account, to the recipient, the amount" \
        || bad "the transaction $HASH on the node: $tx"
    status=$(rpc eth_getTransactionReceipt "[\"$HASH\"]" 'r && r.status')
    [ "$status" = 0x1 ] && ok "it was mined and succeeded" || bad "its receipt status is $status"
fi
"$CLOSE" "$WIN" || bad "could not send the close request"
wait_exit "$APP_PID" 300
if [ "$exit_status" = 0 ]; then ok "closing the window ends the program with status 0"
else bad "the program ended with '${exit_status:-still running}'"; fi
APP_PID=""
finish
