#!/usr/bin/env bash
# The program's command line without a display: --version and --help print
# and end, anything else is refused with the usage, and none of them starts
# the wallet (no home folder is made).
# usage: cli.sh <mistrova> <work folder> <version>
set -uo pipefail

APP=$1
WORK=$2
VERSION=$3
TEST_NAME=cli
# shellcheck source-path=SCRIPTDIR source=../smoke/lib.sh
source "$(dirname "$0")/../smoke/lib.sh"

[ -x "$APP" ] || die "the program $APP was not built"
rm -rf "$WORK"
mkdir -p "$WORK/home"

# arguments # status # standard output must match (grep -E) # standard error must match ('' = empty)
cases=(
    "--version#0#^mistrova $VERSION\$#"
    "--help#0#^Usage: mistrova \\[--version \\| --help\\]#"
    "-h#0#^Usage: mistrova#"
    "--bogus#2##^mistrova: unknown arguments --bogus"
    "--version extra#2##^mistrova: unknown arguments --version extra"
    "run#2##^mistrova: unknown arguments run"
)
for entry in "${cases[@]}"; do
    IFS='#' read -r args want_status want_out want_err <<<"$entry"
    # shellcheck disable=SC2086  # the arguments are split on purpose
    env -u DISPLAY -u WAYLAND_DISPLAY HOME="$WORK/home" timeout 10 "$APP" $args >"$WORK/out" 2>"$WORK/err"
    status=$?
    out=$(cat "$WORK/out"); err=$(cat "$WORK/err")
    problems=""
    [ "$status" = "$want_status" ] || problems+=" status $status, not $want_status;"
    if [ -n "$want_out" ]; then grep -Eq "$want_out" <<<"$out" || problems+=" output \"$out\";"
    else [ -z "$out" ] || problems+=" unexpected output \"$out\";"; fi
    if [ -n "$want_err" ]; then
        grep -Eq "$want_err" <<<"$err" || problems+=" error output \"$err\";"
        grep -q "^Usage: mistrova" <<<"$err" || problems+=" no usage on standard error;"
    else [ -z "$err" ] || problems+=" unexpected error output \"$err\";"; fi
    if [ -z "$problems" ]; then ok "mistrova $args"; else bad "mistrova $args:$problems"; fi
done
[ -e "$WORK/home/.mistrova" ] && bad "an option started the wallet: the home folder was made" \
    || ok "no option made the home folder"

# Started plainly without a display: the missing display is the first thing
# said, and the wallet's home folder is neither made nor read.
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$WORK/home" timeout 30 "$APP" >"$WORK/out" 2>"$WORK/err"
status=$?
first=$(cat "$WORK/out" "$WORK/err" | head -n 1)
[ "$status" = 1 ] && ok "without a display it ends with status 1" || bad "without a display: status $status"
grep -q "no display" <<<"$first" && ok "the missing display is said first" \
    || bad "the first line said is not about the display: \"$first\""
[ -e "$WORK/home/.mistrova" ] && bad "without a display the home folder was made" \
    || ok "without a display nothing was made in the home folder"
# (The window toolkit may make its empty cache folder while it looks for a
# display; that is not the wallet's.)
left=$(ls -A "$WORK/home" | grep -vx '.cache')
[ -z "$left" ] && ok "without a display the home folder holds nothing of the wallet's" \
    || bad "without a display the home folder holds: $left"

finish
