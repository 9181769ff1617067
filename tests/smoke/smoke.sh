#!/usr/bin/env bash
# Smoke test of the real program under Xvfb: the first start on a fresh home
# folder, then a home that holds an account.
# usage: smoke.sh <mistrova> <close-window helper> <work folder> <mistrova-bridge>
set -uo pipefail

APP=$1
CLOSE=$2
WORK=$3
BRIDGE=${4:-}
TEST_NAME=smoke
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

need_tools Xvfb xdotool convert import
[ -x "$APP" ] || die "the program $APP was not built"
[ -x "$CLOSE" ] || die "the helper $CLOSE was not built"
[ -x "$BRIDGE" ] || die "the bridge host $BRIDGE was not built"
APP=$(realpath "$APP")
CLOSE=$(realpath "$CLOSE")
BRIDGE=$(realpath "$BRIDGE")

rm -rf "$WORK"
mkdir -p "$WORK/home" "$WORK/home-account"
XVFB_PID=""
APP_PID=""
cleanup() {
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
}
trap cleanup EXIT

start_xvfb "$WORK" 1600x1000x24

# Colour of one pixel of a screenshot, as "r,g,b" in 0..255.
pixel() { convert "$1" -format "%[fx:round(255*p{$2,$3}.r)],%[fx:round(255*p{$2,$3}.g)],%[fx:round(255*p{$2,$3}.b)]" info:; }
# True when the pixel is within 8 of the expected colour on every channel.
near() {
    local got expected
    IFS=, read -r -a got <<<"$(pixel "$1" "$2" "$3")"
    IFS=, read -r -a expected <<<"$4"
    for i in 0 1 2; do
        local d=$((got[i] - expected[i]))
        [ "${d#-}" -le 8 ] || return 1
    done
}
# count_colour <image> <r,g,b> [<geometry>]: how many pixels (of the region)
# are within about 2% of the colour.
count_colour() {
    local region=()
    [ -n "${3:-}" ] && region=(-crop "$3" +repage)
    convert "$1" "${region[@]}" -alpha off -fuzz 2% -fill '#ff00ff' -opaque "rgb($2)" \
        -fill black +opaque '#ff00ff' -format '%[fx:round(mean.r*w*h)]' info:
}
# count_dark <image> <geometry>: pixels of the region darker than 40% (text).
count_dark() {
    convert "$1" -crop "$2" +repage -colorspace gray -threshold 40% -negate -format '%[fx:round(mean*w*h)]' info:
}
# Takes screenshots of the window until the condition holds (about 30 s).
shot_until() {
    local file=$1; shift
    for _ in $(seq 60); do
        import -window "$WIN" "$file" 2>/dev/null && "$@" "$file" && return 0
        sleep 0.5
    done
    return 1
}

# What the display was doing when a start failed (once the program said "no
# display" although the first start on the same display had just worked).
display_state() {
    if kill -0 "$XVFB_PID" 2>/dev/null; then echo "Xvfb $XVFB_PID still runs on $DISPLAY"
    else echo "Xvfb $XVFB_PID has ended"; fi
    xdotool getdisplaygeometry 2>&1 | sed 's/^/the display answers: /'
    tail -5 "$WORK/xvfb.log"
}

# start_app <home> <name>: starts the program on that home folder, its output
# in <name>.out and <name>.err; sets APP_PID and WIN.
start_app() {
    (cd "$WORK" && exec env HOME="$1" "$APP" >"$WORK/$2.out" 2>"$WORK/$2.err") &
    APP_PID=$!
    wait_window "$APP_PID" 300
    [ -n "$WIN" ] || { cat "$WORK/$2.err" "$WORK/$2.out"; display_state; die "no window titled Mistrova appeared"; }
    ok "$2: a window titled Mistrova opened"
}

# close_app <name>: closes the window as a window manager would; the program
# must end with 0.
close_app() {
    "$CLOSE" "$WIN" || bad "$1: could not send the close request"
    wait_exit "$APP_PID" 150
    local status=$exit_status done_pid=$APP_PID
    APP_PID=""
    if [ "$status" = 0 ]; then ok "$1: closing the window ends the program with status 0"
    elif [ -z "$status" ]; then bad "$1: the program did not end after its window was closed"; kill "$done_pid" 2>/dev/null
    else bad "$1: the program ended with status $status"; cat "$WORK/$1.err"; fi
}

# The overlay is red at 80% over everything but the dialog: over the light
# page it is (253,49,49), over the #333 menu bar (214,10,10).
RED_ON_PAGE=253,49,49
RED_ON_BAR=214,10,10
# The welcome's box and the strip that carries the node check's message.
WELCOME_BOX=232,241,252
WELCOME_NOTE=255,246,214

# --- The first start: a fresh home, no account, no node. ---------------------
start_app "$WORK/home" first-start
eval "$(xdotool getwindowgeometry --shell "$WIN")"
if [ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 800 ]; then ok "the window is 1280x800"
else bad "the window is ${WIDTH}x${HEIGHT}, not 1280x800"; fi

# The welcome box sits centred under the menu bar (the page's content starts
# 60px down); its note strip holds the message. Kept as the test's artifact.
welcome_shown() {
    [ "$(count_colour "$1" $WELCOME_BOX)" -gt 20000 ] && [ "$(count_colour "$1" $WELCOME_NOTE)" -gt 5000 ]
}
if shot_until "$WORK/first-start.png" welcome_shown; then
    ok "the first start shows the welcome with its message strip ($WORK/first-start.png)"
else
    bad "no welcome on screen: $(count_colour "$WORK/first-start.png" $WELCOME_BOX) box pixels, $(count_colour "$WORK/first-start.png" $WELCOME_NOTE) note pixels"
fi
# Nothing red anywhere: no dialog's overlay over page or bar.
red=$(count_colour "$WORK/first-start.png" $RED_ON_PAGE)
red_bar=$(count_colour "$WORK/first-start.png" $RED_ON_BAR)
if [ "$red" -eq 0 ] && [ "$red_bar" -eq 0 ] && near "$WORK/first-start.png" 1200 20 51,51,51 \
    && near "$WORK/first-start.png" 100 700 245,245,245; then
    ok "no dialog at the first start: the #333 menu bar on the light page, no red overlay"
else
    bad "a dialog at the first start: $red red page pixels, $red_bar red bar pixels, bar $(pixel "$WORK/first-start.png" 1200 20)"
fi
# The welcome holds text: its title, the message, the steps and the buttons'
# words are dark pixels inside the box (the box spans the middle of the
# page), a few percent of it: a blank box has none, an overlay darkens all.
text=$(count_dark "$WORK/first-start.png" 700x300+290+80)
if [ "$text" -gt 2000 ] && [ "$text" -lt 30000 ]; then ok "the welcome shows its text ($text dark pixels)"
else bad "the welcome is empty ($text dark pixels)"; fi
if near "$WORK/first-start.png" 10 20 100,145,100; then ok "the wallet item is highlighted"
else bad "first menu item colour is $(pixel "$WORK/first-start.png" 10 20)"; fi
close_app first-start

# Start-up made the home folder and reported the missing nodes.
[ -d "$WORK/home/.mistrova" ] && ok ".mistrova was made" || bad ".mistrova is missing"
[ -d "$WORK/home/.mistrova/data" ] && ok ".mistrova/data was made" || bad ".mistrova/data is missing"
for line in "have not config ethereum node" "have not config solana node"; do
    grep -qx "$line" "$WORK/first-start.out" && ok "printed \"$line\"" || bad "did not print \"$line\""
done
grep -q "can not read html" "$WORK/first-start.out" && bad "the main page was missing" || ok "the main page was found"

# --- A home with an account and no node: the start-up dialog. ----------------
# The account is imported by the bridge host (the program's own functions).
printf '%s\n' '{"id":1,"name":"doImportAccount","args":"[\"password1\",\"first\",\"4c0883a69102937d6231471b5dbb6204fe5129617082792ae468d01a3f362318\"]"}' \
    | env -i PATH="$PATH" HOME="$WORK/home-account" MISTROVA_BRIDGE_LIGHT_KDF=1 "$BRIDGE" >"$WORK/import.out" 2>"$WORK/import.err"
grep -q '"status":0' "$WORK/import.out" && grep -q '\\"Code\\":0' "$WORK/import.out" \
    && ok "an account was imported into the second home" || die "the import failed: $(cat "$WORK/import.out" "$WORK/import.err")"

start_app "$WORK/home-account" with-account
dialog_shown() { near "$1" 100 700 $RED_ON_PAGE && near "$1" 1200 20 $RED_ON_BAR && near "$1" 640 400 255,255,255; }
if shot_until "$WORK/dialog.png" dialog_shown; then
    ok "the red overlay of the dialog covers page and menu bar, the dialog box is white"
else
    bad "no dialog overlay on screen: page $(pixel "$WORK/dialog.png" 100 700), bar $(pixel "$WORK/dialog.png" 1200 20), box $(pixel "$WORK/dialog.png" 640 400)"
fi
if near "$WORK/dialog.png" 500 178 131,174,230; then ok "the dialog has its blue title bar"
else bad "title bar colour is $(pixel "$WORK/dialog.png" 500 178)"; fi

# Close the dialog with its close label, at the right end of the title bar
# (the box spans 30% to 70% of the width from 20% of the height).
xdotool mousemove --window "$WIN" 880 180 click 1
no_dialog() { near "$1" 1200 20 51,51,51 && near "$1" 100 700 245,245,245; }
if shot_until "$WORK/main.png" no_dialog; then
    ok "after the close label: the #333 menu bar on the light page"
else
    bad "dialog still shown or wrong colours: bar $(pixel "$WORK/main.png" 1200 20), page $(pixel "$WORK/main.png" 100 700)"
fi
if [ "$(count_colour "$WORK/main.png" $WELCOME_BOX)" -eq 0 ]; then ok "no welcome beside an account"
else bad "the welcome is shown although an account exists"; fi
close_app with-account

finish
