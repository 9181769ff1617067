# shellcheck shell=bash
# Shared by the window and package test scripts (sourced, not run): counted
# checks, the tools a script needs, and a display of its own under Xvfb.
# Set TEST_NAME before sourcing: it heads the tally that finish prints.
# shellcheck disable=SC2034  # XVFB_PID and exit_status are for the caller
passed=0
failed=0

ok()  { echo "ok: $*"; passed=$((passed + 1)); }
bad() { echo "FAILED: $*"; failed=$((failed + 1)); }
# Prints the tally and ends the script: status 0 only when nothing failed.
finish() {
    echo "$TEST_NAME: $passed passed, $failed failed"
    [ "$failed" -eq 0 ] && exit 0
    exit 1
}
die() { bad "$*"; finish; }

# Ends the script at the first tool that is not installed.
need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || die "$tool is not installed"
    done
}

# start_xvfb <work folder> <screen, e.g. 1600x1000x24>: a display of our own;
# Xvfb picks a free number and reports it. Sets XVFB_PID and DISPLAY.
start_xvfb() {
    # -noreset: by default the server resets when its last client leaves,
    # and a program started during the reset (the next start of a test that
    # closes one window and opens another) is refused the display.
    Xvfb -displayfd 3 -screen 0 "$2" -nolisten tcp -noreset 3>"$1/display" 2>"$1/xvfb.log" &
    XVFB_PID=$!
    for _ in $(seq 100); do
        [ -s "$1/display" ] && break
        sleep 0.1
    done
    [ -s "$1/display" ] || die "Xvfb did not start"
    DISPLAY=":$(head -n1 "$1/display")"
    export DISPLAY
}

# wait_exit <pid> <tries>: waits up to tries x 0.2 s for the process to end;
# sets exit_status to its status, or to "" while it still runs.
# wait_window <pid> <tries>: sets WIN to the visible window titled Mistrova,
# polling every 0.2 s up to <tries> times (a hang guard) while <pid> lives;
# WIN stays empty when none appeared.
wait_window() {
    WIN=""
    for _ in $(seq "$2"); do
        WIN=$(xdotool search --onlyvisible --name '^Mistrova$' 2>/dev/null | head -n1)
        [ -n "$WIN" ] && break
        kill -0 "$1" 2>/dev/null || break
        sleep 0.2
    done
}

wait_exit() {
    exit_status=""
    for _ in $(seq "$2"); do
        if ! kill -0 "$1" 2>/dev/null; then
            wait "$1"
            exit_status=$?
            return
        fi
        sleep 0.2
    done
}

# menu_items <screenshot>: the menu bar's items as "<first x> <last x>", one a
# line from the left. The items are white text on the #333 bar; a run of
# text columns is one item (the gaps inside "Contract Asset" are narrower).
menu_items() {
    convert "$1" -crop 620x16+0+16 +repage -colorspace gray -scale 620x1! -depth 8 txt:- |
        awk -F'[,:() ]+' 'NR > 1 { print $1, $4 }' |
        awk '{ bright = ($2 > 60)
               if (bright && !run) { start = $1; run = 1 }
               if (bright) last = $1
               if (!bright && run && $1 - last >= 12) { print start, last; run = 0 } }
             END { if (run) print start, last }'
}
