#!/usr/bin/env bash
# End-to-end check of the real program: from a copy of the built program folder,
# under a virtual X display of 1366x768, log in with the first-access password,
# see the launcher, then leave through its exit picture.
#   run_smoke.sh <built program folder>
set -euo pipefail

if [ "${1:-}" = "--inside" ]; then
  prog=$2
  work=$3
  log() { echo "smoke: $*"; }
  fail() {
    echo "smoke: FAILED: $*" >&2
    [ -s "$work/program.log" ] && { echo "smoke: program output:" >&2; tail -60 "$work/program.log" >&2; }
    import -window root "${TMPDIR:-/tmp}/velmora_smoke_failure.png" 2>/dev/null \
      && echo "smoke: screen at the failure: ${TMPDIR:-/tmp}/velmora_smoke_failure.png" >&2
    kill "${pid:-}" 2>/dev/null || true
    exit 1
  }

  # Map state of the top-level window with the given exact title (empty when absent).
  map_state() { xwininfo -name "$1" 2>/dev/null | sed -n 's/^ *Map State: *//p'; }
  # Up to 30 s: a loaded CI machine starts the program slowly; a healthy run takes about a second.
  wait_viewable() {
    for _ in $(seq 1 300); do
      [ "$(map_state "$1")" = "IsViewable" ] && return 0
      sleep 0.1
    done
    return 1
  }
  geometry() { xwininfo "$@" | awk '/Absolute upper-left X/{x=$4} /Absolute upper-left Y/{y=$4} /Width:/{w=$2} /Height:/{h=$2} END{print x, y, w, h}'; }
  pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6; }

  # The real display, whatever platform the calling test run asked for.
  QT_QPA_PLATFORM=xcb "$prog/velmora" >"$work/program.log" 2>&1 &
  pid=$!

  wait_viewable " Velmora - Accesso" || fail "the login screen did not appear"
  [ "$(map_state " Velmora")" != "IsViewable" ] || fail "the launcher is visible before the login"
  log "login screen visible"

  login_id=$(xwininfo -name " Velmora - Accesso" | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
  xdotool windowfocus --sync "$login_id"
  xdotool type --delay 20 "girasolemarino"
  xdotool key Return

  wait_viewable " Velmora" || fail "the launcher did not appear after the first-access password"
  for _ in $(seq 1 50); do
    [ "$(map_state " Velmora - Accesso")" = "IsViewable" ] || break
    sleep 0.1
  done
  [ "$(map_state " Velmora - Accesso")" != "IsViewable" ] || fail "the login screen is still visible"
  sleep 0.5
  import -window root "$work/launcher.png"
  log "launcher visible"

  # The launcher's panel (995 x 692) is centred in its window: find the tiles by colour.
  read -r wx wy ww wh < <(geometry -name " Velmora")
  px=$((wx + (ww - 995) / 2))
  py=$((wy + (wh - 692) / 2))
  button=$(pixel "$work/launcher.png" $((px + 60)) $((py + 548)))
  [ "$button" = "4682B4" ] || fail "the first tile's button is not where it belongs (colour $button)"
  band=$(pixel "$work/launcher.png" $((px + 500)) $((py + 20)))
  [ "$band" = "FFFFFF" ] || fail "the title band is not white (colour $band)"

  # Second tile: the operations menu replaces the launcher; its exit picture brings the launcher back.
  xdotool mousemove $((px + 369 + 129)) $((py + 544 + 22)) click 1
  menu=""
  for _ in $(seq 1 50); do
    menu=$(xdotool search --onlyvisible --name "^ Velmora - Registrazione Operazioni$" || true)
    [ -n "$menu" ] && break
    sleep 0.1
  done
  [ "$(echo "$menu" | grep -c .)" = 1 ] || fail "the operations menu did not appear alone"
  [ "$(map_state " Velmora")" != "IsViewable" ] || fail "the launcher stayed visible beside the menu"
  log "operations menu visible"
  read -r mx my mw mh < <(geometry -id "$menu")
  mpx=$((mx + (mw - 720) / 2))
  mpy=$((my + (mh - 520) / 2))
  xdotool mousemove $((mpx + 570 + 65)) $((mpy + 456 + 22)) click 1
  wait_viewable " Velmora" || fail "the menu's exit picture did not bring the launcher back"
  sleep 0.3
  log "back on the launcher"

  # The exit picture ends the program although the login screen still exists, hidden.
  read -r wx wy ww wh < <(geometry -name " Velmora")
  px=$((wx + (ww - 995) / 2))
  py=$((wy + (wh - 692) / 2))
  xdotool mousemove $((px + 958 + 8)) $((py + 662 + 9)) click 1
  for _ in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    kill "$pid"
    fail "the program did not end on the exit picture"
  fi
  wait "$pid" || fail "the program ended with an error"
  log "program ended through the exit picture"
  exit 0
fi

built=${1:?usage: run_smoke.sh <built program folder>}
for tool in xvfb-run xwininfo xdotool import convert; do
  if ! command -v "$tool" >/dev/null; then
    echo "smoke: skipped, $tool is not installed (tools/setup installs it)"
    exit 77
  fi
done
[ -x "$built/velmora" ] || { echo "smoke: no program in $built" >&2; exit 1; }
[ -f "$built/unins000.dll" ] || { echo "smoke: no password store in $built" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$built" "$work/program"
xvfb-run -a -s "-screen 0 1366x768x24" bash "$0" --inside "$work/program" "$work"
