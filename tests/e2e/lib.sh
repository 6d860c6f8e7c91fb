# Shared by the end-to-end tests: a private X server with a small window manager, and what a
# user does there: look at windows, type, click, copy and paste. Source it from bash.
# Every wait is a bounded poll; every process started here is ended by the EXIT trap.

set -uo pipefail

readonly E2E_SKIP=77
e2e_tmp=$(mktemp -d)
e2e_pids=()
app_pid=
app_name=

log() { printf '[%s] %s\n' "$(date +%H:%M:%S)" "$*"; }

fail() {
    log "FAIL: $*"
    if [ -n "${DISPLAY:-}" ]; then
        log "X focus on $(xdotool getwindowfocus 2>/dev/null), active window $(xdotool getactivewindow 2>/dev/null)"
        declare -F describe_windows >/dev/null && describe_windows
    fi
    if [ -n "${DISPLAY:-}" ] && command -v import >/dev/null && [ -n "${E2E_SCREENSHOTS:-}" ]; then
        import -window root "$E2E_SCREENSHOTS/failure-$(date +%s).png" 2>/dev/null &&
            log "screenshot of the screen in $E2E_SCREENSHOTS"
    fi
    [ -s "$e2e_tmp/app.log" ] && { log "the program's output:"; sed 's/^/    /' "$e2e_tmp/app.log"; }
    exit 1
}

# A test that cannot run here says so and is reported as skipped; in CI it must run.
cannot_run() {
    if [ "${CI:-}" = true ]; then fail "$* (and in CI this test must run)"; fi
    log "SKIP: $*"
    exit "$E2E_SKIP"
}

require_tools() {
    local missing=() tool
    for tool in "$@"; do command -v "$tool" >/dev/null || missing+=("$tool"); done
    [ ${#missing[@]} -eq 0 ] ||
        cannot_run "no ${missing[*]} here, so no X session (scripts/install-deps e2e installs them)"
}

# Ends a process we started: politely, then for good after two seconds.
stop_process() {
    local pid=$1 tries=20
    kill "$pid" 2>/dev/null || return 0
    while kill -0 "$pid" 2>/dev/null && [ $tries -gt 0 ]; do sleep 0.1; tries=$((tries - 1)); done
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

cleanup() {
    local i
    for ((i = ${#e2e_pids[@]} - 1; i >= 0; i--)); do stop_process "${e2e_pids[i]}"; done
    rm -rf "$e2e_tmp"
}
trap cleanup EXIT
trap "exit 1" INT TERM   # so that the EXIT trap cleans up after an interruption, too

# Runs a command every tenth of a second until it succeeds; fails after `seconds`.
wait_until() {
    local seconds=$1
    shift
    local deadline=$(($(date +%s%N) + seconds * 1000000000))
    until "$@" >/dev/null 2>&1; do
        [ "$(date +%s%N)" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# ---- The session ------------------------------------------------------------------------------

# The monitor windows are centred on: "x y width height" (start_x's screen, or set_primary_monitor).
primary_monitor="0 0 1280 1024"

# Xvfb picks a free display number itself and writes it to a file descriptor.
# usage: start_x [width x height x depth], 1280x1024x24 unless given
start_x() {
    local screen=${1:-1280x1024x24} width height
    IFS=x read -r width height _ <<<"$screen"
    primary_monitor="0 0 $width $height"
    Xvfb -displayfd 3 -screen 0 "$screen" -noreset -nolisten tcp \
        3>"$e2e_tmp/display" >"$e2e_tmp/xvfb.log" 2>&1 &
    e2e_pids+=($!)
    wait_until 15 test -s "$e2e_tmp/display" ||
        cannot_run "Xvfb could not be started: $(tail -n 3 "$e2e_tmp/xvfb.log" | tr '\n' ' ')"
    DISPLAY=":$(head -n 1 "$e2e_tmp/display")"
    export DISPLAY
    wait_until 10 xdpyinfo || fail "Xvfb on $DISPLAY does not answer"
    log "Xvfb on $DISPLAY, screen $(xdpyinfo | sed -n 's/^ *dimensions: *\([0-9x]*\) pixels.*/\1/p')"
}

# Splits the screen into monitors, each "name x y width height", the first one primary: the
# primary monitor takes the screen's output, as a graphics card's first output would.
split_into_monitors() {
    local first=1 name x y w h
    for monitor in "$@"; do
        read -r name x y w h <<<"$monitor"
        if ((first)); then
            xrandr --setmonitor "*$name" "$w/338x$h/270+$x+$y" screen >/dev/null || fail "xrandr could not make monitor $name"
            primary_monitor="$x $y $w $h"
            first=0
        else
            xrandr --setmonitor "$name" "$w/338x$h/270+$x+$y" none >/dev/null || fail "xrandr could not make monitor $name"
        fi
    done
    log "monitors: $(xrandr --listmonitors | tail -n +2 | tr -s ' ' | tr '\n' ';')"
}

wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }

start_wm() {
    openbox --sm-disable >"$e2e_tmp/openbox.log" 2>&1 &
    e2e_pids+=($!)
    wait_until 15 wm_running || fail "openbox did not come up: $(tail -n 3 "$e2e_tmp/openbox.log")"
    log "openbox is the window manager"
}

# ---- The program under test -------------------------------------------------------------------

start_app() {
    app_name=$(basename "$1")
    "$@" >"$e2e_tmp/app.log" 2>&1 &
    app_pid=$!
    e2e_pids+=("$app_pid")
    log "started $app_name (pid $app_pid)"
}

app_running() { kill -0 "$app_pid" 2>/dev/null; }

# Waits for the program to end by itself and checks its exit code.
expect_exit() {
    local want=$1 seconds=${2:-20} rc
    wait_until "$seconds" bash -c "! kill -0 $app_pid" || fail "$app_name still runs after ${seconds}s"
    wait "$app_pid"
    rc=$?
    [ "$rc" -eq "$want" ] || fail "$app_name ended with exit code $rc, expected $want"
    log "$app_name ended with exit code $rc"
}

# ---- Windows ----------------------------------------------------------------------------------

net_wm_name() { xprop -id "$1" -notype _NET_WM_NAME 2>/dev/null | sed -n 's/^_NET_WM_NAME = "\(.*\)"$/\1/p'; }
wm_class() { xprop -id "$1" -notype WM_CLASS 2>/dev/null | sed -n 's/^WM_CLASS = //p'; }
active_window() { xdotool getactivewindow 2>/dev/null; }

# The visible window of the program whose title is exactly `title`.
window_titled() {
    local id
    for id in $(xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null); do
        [ "$(net_wm_name "$id")" = "$1" ] && { echo "$id"; return 0; }
    done
    return 1
}

window_gone() { ! window_titled "$1"; }
is_active() { [ "$(active_window)" = "$1" ]; }

# Waits until a window with this title is shown and active; its id goes to $window.
# (Results go to variables, not to standard output: a failure must end the test itself, not a
# command substitution's subshell.)
window=
wait_for_window() {
    local title=$1 seconds=${2:-20}
    wait_until "$seconds" window_titled "$title" || fail "no window \"$title\" within ${seconds}s"
    window=$(window_titled "$title")
    wait_until 10 is_active "$window" || fail "window \"$title\" is shown but not active"
}

expect_closed() {
    wait_until 10 window_gone "$1" || fail "window \"$1\" is still open"
}

# "x y width height" of a window's client area on the screen (xwininfo, since xdotool counts
# the frame of a reparenting window manager twice).
geometry_of() {
    xwininfo -id "$1" | awk -F: '/Absolute upper-left X/{x=$2} /Absolute upper-left Y/{y=$2}
        /^ *Width/{w=$2} /^ *Height/{h=$2} END{print x+0, y+0, w+0, h+0}'
}

# "x y width height" of a window with the window manager's frame around it.
outer_geometry_of() {
    local x y w h left right top bottom
    read -r x y w h < <(geometry_of "$1")
    IFS=, read -r left right top bottom < <(xprop -id "$1" -notype _NET_FRAME_EXTENTS |
        sed -n 's/.*= //p' | tr -d ' ')
    left=${left:-0} right=${right:-0} top=${top:-0} bottom=${bottom:-0}
    echo $((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))
}

# Whether the whole window, frame included, lies on the primary monitor.
on_screen() {
    local x y w h sx sy sw sh
    read -r x y w h < <(outer_geometry_of "$1")
    read -r sx sy sw sh <<<"$primary_monitor"
    ((x >= sx && y >= sy && x + w <= sx + sw && y + h <= sy + sh))
}

# Centred on the primary monitor, frame included: left = its left + (its width − width) / 2,
# top likewise.
is_centred() {
    local x y w h sx sy sw sh
    read -r x y w h < <(outer_geometry_of "$1")
    read -r sx sy sw sh <<<"$primary_monitor"
    centred_at="$((sx + (sw - w) / 2)),$((sy + (sh - h) / 2))" seen_at="$x,$y" seen_size="${w}x$h"
    ((x == sx + (sw - w) / 2 && y == sy + (sh - h) / 2))
}
check_centred() {
    wait_until 5 is_centred "$1" ||
        fail "window $seen_size (with frame) is at $seen_at, not centred at $centred_at"
    on_screen "$1" || fail "window $seen_size at $seen_at leaves the screen"
    log "ok: window $seen_size (with frame) centred at $centred_at"
}

# Whether the window manager was told the window cannot be resized (minimum = maximum size).
fixed_size() {
    local hints min max
    hints=$(xprop -id "$1" WM_NORMAL_HINTS)
    min=$(sed -n 's/.*program specified minimum size: \(.*\)$/\1/p' <<<"$hints")
    max=$(sed -n 's/.*program specified maximum size: \(.*\)$/\1/p' <<<"$hints")
    [ -n "$min" ] && [ "$min" = "$max" ]
}

allowed_actions() { xprop -id "$1" -notype _NET_WM_ALLOWED_ACTIONS 2>/dev/null; }

# ---- Input ------------------------------------------------------------------------------------

press() { xdotool key --clearmodifiers "$@"; }
type_text() { xdotool type --clearmodifiers --delay 25 "$1"; }
click_at() { xdotool mousemove --window "$1" "$2" "$3" click 1; }

# The close box: the request a title bar's close button makes to the window manager.
close_box() { wmctrl -i -c "$1"; }

# Closes a message box one way: close-box, click-OK (the button centred at its foot), or a key
# (Escape, Return, space, alt+F4 — openbox turns the last into a close request).
close_box_by() {
    local way=$1 box=$2
    case $way in
        close-box) close_box "$box" ;;
        click-OK)
            local x y w h
            read -r x y w h < <(geometry_of "$box")
            click_at "$box" $((w / 2)) $((h - 22))
            ;;
        *) press "$way" ;;
    esac
}

# ---- The clipboard ----------------------------------------------------------------------------

clipboard() { timeout 5 xclip -o -selection clipboard 2>/dev/null; }
clipboard_is() { [ "$(clipboard)" = "$1" ]; }

# Puts text on the clipboard; xclip serves it until another program takes the clipboard.
put_on_clipboard() {
    printf '%s' "$1" | xclip -quiet -i -selection clipboard >/dev/null 2>&1 &
    e2e_pids+=($!)
    wait_until 5 clipboard_is "$1" || fail "could not put \"$1\" on the clipboard"
}

copied_marker="<kein Text kopiert>"
clipboard_changed() { ! clipboard_is "$copied_marker"; }

# Copies as the user does, select all and Ctrl+C, into $copied: from the edit field at (x, y)
# of window `id` after a click into it, or without arguments from the field that has the focus.
copied=
copy_field() {
    put_on_clipboard "$copied_marker"
    [ $# -eq 3 ] && click_at "$1" "$2" "$3"
    press ctrl+a ctrl+c
    wait_until 5 clipboard_changed || fail "nothing was copied from the field${1:+ at $2,$3}"
    copied=$(clipboard)
}

expect_eq() {
    [ "$2" = "$3" ] || fail "$1: got \"$2\", expected \"$3\""
    log "ok: $1 is \"$3\""
}
