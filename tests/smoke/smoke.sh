#!/usr/bin/env bash
# Smoke test of the real program under Xvfb with a fresh home folder.
# usage: smoke.sh <mistrova> <close-window helper> <work folder>
set -uo pipefail

APP=$1
CLOSE=$2
WORK=$3
TEST_NAME=smoke
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

need_tools Xvfb xdotool convert import
[ -x "$APP" ] || die "the program $APP was not built"
[ -x "$CLOSE" ] || die "the helper $CLOSE was not built"
APP=$(realpath "$APP")
CLOSE=$(realpath "$CLOSE")

rm -rf "$WORK"
mkdir -p "$WORK/home"
XVFB_PID=""
APP_PID=""
cleanup() {
    [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
}
trap cleanup EXIT

start_xvfb "$WORK" 1600x1000x24

(cd "$WORK" && exec env HOME="$WORK/home" "$APP" >"$WORK/app.out" 2>"$WORK/app.err") &
APP_PID=$!

WIN=""
for _ in $(seq 300); do
    WIN=$(xdotool search --onlyvisible --name '^Mistrova$' 2>/dev/null | head -n1)
    [ -n "$WIN" ] && break
    kill -0 "$APP_PID" 2>/dev/null || break
    sleep 0.2
done
[ -n "$WIN" ] || { cat "$WORK/app.err"; die "no window titled Mistrova appeared"; }
ok "a window titled Mistrova opened"

eval "$(xdotool getwindowgeometry --shell "$WIN")"
if [ "$WIDTH" = 1280 ] && [ "$HEIGHT" = 800 ]; then ok "the window is 1280x800"
else bad "the window is ${WIDTH}x${HEIGHT}, not 1280x800"; fi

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
# Takes screenshots of the window until the condition holds (about 30 s).
shot_until() {
    local file=$1; shift
    for _ in $(seq 60); do
        import -window "$WIN" "$file" 2>/dev/null && "$@" "$file" && return 0
        sleep 0.5
    done
    return 1
}

# The overlay is red at 80% over everything but the dialog: over the light
# page it is (253,49,49), over the #333 menu bar (214,10,10).
RED_ON_PAGE=253,49,49
RED_ON_BAR=214,10,10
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
if near "$WORK/main.png" 10 20 100,145,100; then ok "the wallet item is highlighted"
else bad "first menu item colour is $(pixel "$WORK/main.png" 10 20)"; fi

# Close the window as a window manager would; the program must end with 0.
"$CLOSE" "$WIN" || bad "could not send the close request"
wait_exit "$APP_PID" 150
status=$exit_status
APP_PID_DONE=$APP_PID
APP_PID=""
if [ "$status" = 0 ]; then ok "closing the window ends the program with status 0"
elif [ -z "$status" ]; then bad "the program did not end after its window was closed"; kill "$APP_PID_DONE" 2>/dev/null
else bad "the program ended with status $status"; cat "$WORK/app.err"; fi

# Start-up made the home folder and reported the missing nodes.
[ -d "$WORK/home/.mistrova" ] && ok ".mistrova was made" || bad ".mistrova is missing"
[ -d "$WORK/home/.mistrova/data" ] && ok ".mistrova/data was made" || bad ".mistrova/data is missing"
for line in "have not config ethereum node" "have not config solana node"; do
    grep -qx "$line" "$WORK/app.out" && ok "printed \"$line\"" || bad "did not print \"$line\""
done
grep -q "can not read html" "$WORK/app.out" && bad "the main page was missing" || ok "the main page was found"

finish
