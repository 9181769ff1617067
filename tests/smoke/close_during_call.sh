#!/usr/bin/env bash
# Closing the window while a call waits on a node that never answers: the
# window goes, and the program ends with nothing of it left running before
# the node request could have given up by itself (it may wait a minute), so
# it did not live on hidden until then.
# Given a locale (say de_DE, with its decimal comma), the program runs in it:
# the send of 0.5 reaches the node only when the amount is read as written.
# usage: close_during_call.sh <probe> <page.html> <close-window helper> <work folder> [locale]
set -uo pipefail
PROBE=$1
PAGE=$2
CLOSE=$3
WORK=$4
LOCALE=${5:-}
TEST_NAME="close during a call${LOCALE:+ in $LOCALE}"
# shellcheck source-path=SCRIPTDIR source=lib.sh
source "$(dirname "$0")/lib.sh"

[ -x "$PROBE" ] || die "the probe $PROBE was not built"
[ -x "$CLOSE" ] || die "the helper $CLOSE was not built"
need_tools Xvfb xdotool import python3 setsid pgrep
PROBE=$(realpath "$PROBE")
rm -rf "$WORK"
mkdir -p "$WORK/home"
XVFB_PID=""
NODE_PID=""
PROBE_SID=""
cleanup() {
    if [ -n "$PROBE_SID" ]; then pkill -KILL -s "$PROBE_SID" 2>/dev/null; fi
    [ -n "$NODE_PID" ] && kill "$NODE_PID" 2>/dev/null
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null
}
trap cleanup EXIT
start_xvfb "$WORK" 1280x800x24

LOCALE_ENV=()
if [ -n "$LOCALE" ]; then
    need_tools localedef
    # Made here: a test machine has few locales installed.
    mkdir -p "$WORK/locale"
    localedef -i "$LOCALE" -f UTF-8 "$WORK/locale/$LOCALE.UTF-8" >"$WORK/localedef.log" 2>&1
    [ -d "$WORK/locale/$LOCALE.UTF-8" ] || die "could not make the locale $LOCALE"
    LOCALE_ENV=(LOCPATH="$WORK/locale" LC_ALL="$LOCALE.UTF-8")
fi

python3 "$(dirname "$0")/hold_node.py" >"$WORK/node.out" 2>"$WORK/node.err" &
NODE_PID=$!
for _ in $(seq 100); do [ -s "$WORK/node.out" ] && break; sleep 0.1; done
PORT=$(head -n1 "$WORK/node.out")
[[ "$PORT" =~ ^[0-9]+$ ]] || die "the silent node did not start"
sed "s/@PORT@/$PORT/" "$PAGE" >"$WORK/page.html"

# A session of its own: whatever the window starts (the engine's helper
# processes) belongs to it, so what outlives the program can be seen.
env HOME="$WORK/home" "${LOCALE_ENV[@]}" setsid "$PROBE" "$WORK/page.html" >"$WORK/probe.out" 2>"$WORK/probe.err" </dev/null &
PROBE_SID=$!

# The send has reached the node and waits for its answer.
for _ in $(seq 600); do grep -q '^request$' "$WORK/node.out" && break; kill -0 "$PROBE_SID" 2>/dev/null || break; sleep 0.1; done
grep -q '^request$' "$WORK/node.out" || { tail -n 20 "$WORK/probe.out" "$WORK/probe.err"; die "the send of 0.5 never reached the node"; }
# The node request may wait this long before it gives up by itself (a
# minute), less a margin for the time it took to reach the node.
REQUEST_GIVES_UP_AT=$((SECONDS + 55))
grep -q '^PROBE-ACCOUNT 0x' "$WORK/probe.out" && ok "an account was made and the send waits on the node" \
    || bad "no account was made: $(grep PROBE "$WORK/probe.out")"

WIN=$(xdotool search --name '^hostile-page-probe$' 2>/dev/null | head -n1)
[ -n "$WIN" ] || die "the window is not there"
# The window keeps painting while the call waits: the page's flipping block
# is seen both black and white.
seen=""
for _ in $(seq 100); do
    colour=""
    import -window "$WIN" "$WORK/shot.png" 2>/dev/null \
        && colour=$(convert "$WORK/shot.png" -format '%[fx:round(255*p{640,400}.r)]' info: 2>/dev/null)
    case "$colour" in 0) seen="${seen/black/}black" ;; 255) seen="${seen/white/}white" ;; esac
    [[ "$seen" == *black* && "$seen" == *white* ]] && break
    # Leave most of the node request's minute for the close itself.
    [ "$SECONDS" -lt $((REQUEST_GIVES_UP_AT - 30)) ] || break
    sleep 0.1
done
[[ "$seen" == *black* && "$seen" == *white* ]] && ok "the window keeps painting while the call waits" \
    || bad "the window did not repaint while the call waited (saw: ${seen:-nothing})"

"$CLOSE" "$WIN" || bad "could not send the close request"
# The program must have ended before its node request could have ended it:
# an order, not a measured time. Everything the machine needs to close the
# window and end the program fits in the rest of that minute many times over.
left_s=$((REQUEST_GIVES_UP_AT - SECONDS))
[ "$left_s" -ge 20 ] || die "the window was closed only ${left_s} s before the node request could give up: too late to tell"
wait_exit "$PROBE_SID" $((left_s * 5))
if [ -z "$exit_status" ]; then
    bad "the program still runs after its window was closed, until its node request could give up by itself"
elif [ "$exit_status" = 0 ]; then
    ok "the program ended with status 0 before its node request gave up"
else
    bad "the program ended with status $exit_status"; tail -5 "$WORK/probe.err"
fi
left=""
for _ in $(seq 50); do
    left=$(pgrep -s "$PROBE_SID" -a)
    [ -z "$left" ] && break
    sleep 0.2
done
[ -z "$left" ] && ok "nothing the window started is left running" || bad "left running: $left"
grep -q '^PROBE-ANSWERED' "$WORK/probe.out" && bad "the page was answered after its window was closed" \
    || ok "no answer reached the closed page"
finish
