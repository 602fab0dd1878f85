#!/bin/sh
# Runs a test binary where it can open windows: on the display there is (DISPLAY), or on a
# virtual one that xvfb-run starts for it and stops afterwards. The other tests run on Qt's
# offscreen platform; these need the real X11 one.
#
# xvfb-run looks for a free display number upward from the one it is given, and two of them
# started at the same moment can both take the same one: each run starts its search at a
# number of its own (from the process id) and keeps its cookie in a file of its own.
# -noreset: by default the server resets when its last client leaves, and a program started
# right after another has closed (the next test) finds no display while it does.
set -eu
unset QT_QPA_PLATFORM
if [ -n "${DISPLAY:-}" ]; then
  exec "$@"
fi
auth=$(mktemp)
trap 'rm -f "$auth"' EXIT
status=0
xvfb-run --auto-servernum --server-num=$((100 + $$ % 800)) --auth-file="$auth" \
  --server-args="-screen 0 1280x1024x24 -nolisten tcp -noreset" "$@" || status=$?
exit "$status"
