#!/usr/bin/env bash
# Runs a QTest program on a real X display: Xvfb at 1366x768 with openbox as window manager.
#   run_x.sh <test program> [test arguments]
set -euo pipefail

if [ "${1:-}" = "--inside" ]; then
  shift
  openbox >/dev/null 2>&1 &
  wm=$!
  # Ready when it has announced itself on the root window.
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  status=0
  QT_QPA_PLATFORM=xcb "$@" || status=$?
  kill "$wm" 2>/dev/null || true
  exit "$status"
fi

for tool in xvfb-run openbox xprop; do
  if ! command -v "$tool" >/dev/null; then
    echo "run_x: SKIPPED: $tool is not installed (tools/setup --tests installs it)"
    exit 77
  fi
done
exec xvfb-run -a -s "-screen 0 1366x768x24" bash "$0" --inside "$@"
