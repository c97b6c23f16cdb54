#!/bin/sh
# Runs the accessibility check in a world of its own: a home and runtime folder of its own (the accessibility bus
# keeps its socket in the runtime folder), a virtual X display that the X server picks free, a D-Bus session, and
# the openbox window manager. So it never meets another run of itself or any other AT-SPI client. It waits on
# events only; CTest's timeout is its one time bound. Usage: run.sh PROBE [TREE_FILE]
set -eu
if [ "${TRAWLIX_A11Y_WORLD:-}" = "" ]; then
    world=$(mktemp -d)
    xvfb=
    trap 'if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi; rm -rf "$world"' EXIT
    mkdir -m 700 "$world/home" "$world/runtime"
    export HOME="$world/home" XDG_RUNTIME_DIR="$world/runtime" XDG_CONFIG_HOME="$world/home/.config" \
        XDG_CACHE_HOME="$world/home/.cache" XDG_DATA_HOME="$world/home/.local/share" TRAWLIX_A11Y_WORLD="$world"
    unset DBUS_SESSION_BUS_ADDRESS AT_SPI_BUS_ADDRESS XAUTHORITY 2>/dev/null || true
    # The X server writes the number of the display it found free, once it takes connections.
    mkfifo "$world/display"
    echo "waiting for the X server" >&2
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$world/display" 2>"$world/xvfb.log" &
    xvfb=$!
    read -r display <"$world/display" || { cat "$world/xvfb.log" >&2; exit 1; }
    export DISPLAY=":$display"
    status=0
    dbus-run-session -- sh "$0" "$@" || status=$?
    exit "$status"
fi
echo "waiting for the window manager" >&2
openbox >"$TRAWLIX_A11Y_WORLD/openbox.log" 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true' EXIT
# The window manager announces itself on the root window once it runs; one that ended says why.
until xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; do
    if ! kill -0 "$wm" 2>/dev/null; then
        echo "openbox ended:" >&2
        cat "$TRAWLIX_A11Y_WORLD/openbox.log" >&2
        exit 1
    fi
    sleep 0.05
done
/usr/bin/python3 "$(dirname "$0")/test_accessibility.py" "$@"
