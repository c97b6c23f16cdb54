#!/bin/sh
# Runs the accessibility check on the X display and D-Bus session it is started in (xvfb-run, dbus-run-session),
# under the openbox window manager: run.sh PROBE [TREE_FILE]
set -eu
openbox >/dev/null 2>&1 &
wm=$!
trap 'kill $wm 2>/dev/null || true' EXIT
# The window manager announces itself on the root window once it runs.
for _ in $(seq 1 200); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
done
/usr/bin/python3 "$(dirname "$0")/test_accessibility.py" "$@"
