#!/usr/bin/env bash
# The designer as a person meets it, on Xvfb under a window manager (openbox):
# on each common screen (1280 × 800, 1366 × 768, 1920 × 1080 and 2560 × 1600
# at 200 %) both windows' frames, title bars and buttons included, lie on the
# screen. On 1280 × 800 also: Escape in an open list closes only the list;
# the inputs and the place survive closing and starting again; メイン画面へ
# leaves the main window's frequency field showing the designer's figure.
# Usage: designer_window_check.sh QUOMIRA. Exits 77 (skipped) when Xvfb,
# openbox or the X tools are missing. With SHOT_DIR set, saves screenshots.
set -uo pipefail
quomira=$1
. "$(dirname "$0")/../platform/xvfb.sh"
real_window_setup Xvfb openbox xwininfo xdotool xprop xclip

fail=0
ok() { echo "ok   $*"; }
bad() {
  echo "FAIL $*"
  fail=1
}

designer_id() { xdotool search --onlyvisible --name '^標準部品で設計$' 2>/dev/null | head -1; }
main_id() { xdotool search --onlyvisible --pid "$app_pid" --name '.' 2>/dev/null |
  while read -r id; do [[ $(xdotool getwindowname "$id") != 標準部品で設計 ]] && echo "$id"; done |
  head -1; }
visible_count() { xdotool search --onlyvisible --pid "$app_pid" 2>/dev/null | wc -l; }

# Starts the program with the designer open and waits until the window
# manager has placed both windows.
start_app() {
  QT_QPA_PLATFORM=xcb XDG_CONFIG_HOME="$work/config" LC_ALL=C.UTF-8 "$quomira" --designer \
    >>"$work/app.log" 2>&1 &
  app_pid=$!
  pids+=("$app_pid")
  if ! wait_for 20 eval '[[ -n $(designer_id) && -n $(main_id) ]]'; then
    bad "the designer did not open"
    cat "$work/app.log"
    return 1
  fi
  designer=$(designer_id)
  main=$(main_id)
  local before= now
  for _ in $(seq 40); do  # until the frame stops moving
    now=$(geometry "$(outer_window "$designer")")
    [[ $now == "$before" ]] && break
    before=$now
    sleep 0.1
  done
}
stop_app() {
  kill "$app_pid" 2>/dev/null
  wait "$app_pid" 2>/dev/null
}

# Both frames on the screen.
check_fit() {  # check_fit LABEL WIDTH HEIGHT
  local label=$1 sw=$2 sh=$3 name id x y w h
  for name in designer main; do
    id=${!name}
    read -r x y w h < <(geometry "$(outer_window "$id")")
    if ((x >= 0 && y >= 0 && x + w <= sw && y + h <= sh)); then
      ok "$label $name frame $x,$y ${w}x$h lies on the ${sw}x$sh screen"
    else
      bad "$label $name frame $x,$y ${w}x$h leaves the ${sw}x$sh screen"
    fi
  done
  read -r x y w h < <(geometry "$(outer_window "$designer")")
  local mx my mw mh
  read -r mx my mw mh < <(geometry "$(outer_window "$main")")
  # A screen as wide as both windows side by side holds them so.
  if ((x >= mx + mw || x + w <= mx || y >= my + mh || y + h <= my)); then
    ok "$label: the designer stands beside the main window"
  elif ((sw / ${label##*@} >= 1920)); then
    bad "$label: the designer covers part of the main window on a screen wide enough for both"
  else
    echo "     $label: the designer overlaps the main window, both title bars in view"
  fi
}

# Reads a field: selects its text with the keyboard (Home, Shift+End) and
# takes the X selection.
read_field() {
  xdotool key --clearmodifiers Home shift+End
  sleep 0.2
  xclip -o -selection primary 2>/dev/null
}

run_screen() {  # run_screen WIDTH HEIGHT SCALE
  local sw=$1 sh=$2 scale=$3 label="$1x$2@$3"
  if ! start_xvfb $((400 + $$ % 500)) "${sw}x$sh"; then
    echo "skipped: Xvfb did not start"
    cat "$work/xvfb.log"
    exit 77
  fi
  local xvfb=$xvfb_pid
  pids+=("$xvfb")
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  local wm=$!
  pids+=("$wm")
  wait_for 20 bash -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" ||
    { bad "openbox did not start"; return; }
  rm -rf "$work/config"
  export QT_SCALE_FACTOR=$scale
  if start_app; then
    # Qt sees the screen in logical pixels; the frame is in device pixels.
    check_fit "$label" "$sw" "$sh"
    [[ -n ${SHOT_DIR:-} ]] && import -window root "$SHOT_DIR/designer-$label.png"
    [[ $label == 1280x800@1 ]] && run_interactions "$label" "$sw" "$sh"
    stop_app
  fi
  unset QT_SCALE_FACTOR
  kill "$wm" "$xvfb" 2>/dev/null
  wait "$wm" "$xvfb" 2>/dev/null
}

run_interactions() {
  local label=$1
  xdotool windowactivate --sync "$designer" 2>/dev/null
  sleep 0.3
  # The target field has the keyboard; the next control is its unit list.
  xdotool key --clearmodifiers ctrl+a
  xdotool type --delay 30 2345
  xdotool key --clearmodifiers Tab
  local windows
  windows=$(visible_count)
  xdotool key --clearmodifiers alt+Down
  if wait_for 5 eval '(($(visible_count) > windows))'; then
    ok "$label: the unit list opened"
  else
    bad "$label: the unit list did not open"
  fi
  xdotool key --clearmodifiers Escape
  sleep 0.5
  if wait_for 5 eval '(($(visible_count) == windows))' && [[ -n $(designer_id) ]]; then
    ok "$label: Escape closed the list and left the designer open"
  else
    bad "$label: Escape in the list did not leave the designer open"
  fi

  # Closed with Escape, the program started again: the same place and target.
  xdotool key --clearmodifiers shift+Tab
  local placed
  placed=$(geometry "$(outer_window "$designer")")
  xdotool key --clearmodifiers Escape
  wait_for 5 eval '[[ -z $(designer_id) ]]' || bad "$label: Escape did not close the designer"
  stop_app
  start_app || return
  local again
  again=$(geometry "$(outer_window "$designer")")
  [[ $again == "$placed" ]] && ok "$label: the designer came back at $again" ||
    bad "$label: the designer came back at $again, not at $placed"
  xdotool windowactivate --sync "$designer" 2>/dev/null
  sleep 0.3
  local target
  target=$(read_field)
  [[ $target == 2345 ]] && ok "$label: the target came back: $target" ||
    bad "$label: the target came back as '$target', not 2345"

  # メイン画面へ (Alt+M), then the main window's frequency field.
  xdotool key --clearmodifiers alt+m
  sleep 1
  local mx my
  read -r mx my _ _ < <(geometry "$main")
  xdotool mousemove --sync $((mx + 248 + 40)) $((my + 296 + 10)) click 1
  # The hand-over and the click wait for a busy machine: read until the
  # field holds a figure, or give up after five seconds.
  local shown
  wait_for 5 eval 'shown=$(read_field); [[ $shown =~ ^2\.[0-9]+$ ]]'
  shown=$(read_field)
  # The best row of 2345 Hz is within a few per cent of it.
  if [[ $shown =~ ^2\.[0-9]+$ ]] && awk -v v="$shown" 'BEGIN { exit !(v > 2.2 && v < 2.5) }'; then
    ok "$label: the main window's frequency field shows $shown (KHz), the designer's figure"
  else
    bad "$label: the main window's frequency field shows '$shown'"
  fi
  [[ -n ${SHOT_DIR:-} ]] && import -window root "$SHOT_DIR/designer-$label-handoff.png"
}

run_screen 1280 800 1
run_screen 1366 768 1
run_screen 1920 1080 1
run_screen 2560 1600 2
exit "$fail"
