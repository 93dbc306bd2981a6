#!/usr/bin/env bash
# Checks on a real X server (Xvfb), without and with a window manager
# (openbox), that a message dialog's outer frame corner lands where it was
# asked to, that a negative coordinate centres it, and that the main window
# gets its outer size. Usage: message_dialog_placement.sh PROBE
# Exits 77 (skipped) when Xvfb or the X tools are missing. With SHOT_DIR set,
# saves a screenshot of every case there.
set -uo pipefail
probe=$1
. "$(dirname "$0")/xvfb.sh"
real_window_setup Xvfb xwininfo xdotool xprop

fail=0
check() {  # check NAME ACTUAL EXPECTED [TOLERANCE]
  local diff=$(($2 - $3))
  if ((${diff#-} > ${4:-0})); then
    echo "FAIL $1: $2, expected $3"
    fail=1
  else
    echo "ok   $1: $2"
  fi
}

run_case() {  # run_case LABEL X Y
  local label=$1 x=$2 y=$3 out="$work/$1.out"
  QT_QPA_PLATFORM=xcb "$probe" "$x" "$y" >"$out" 2>"$work/$1.err" &
  local probe_pid=$!
  pids+=("$probe_pid")
  if ! wait_for 15 grep -q '^dialog ' "$out"; then
    echo "FAIL $label: the dialog never appeared"
    cat "$work/$1.err"
    fail=1
    return
  fi
  read -r _ form_id _ _ _ _ < <(grep '^form ' "$out")
  read -r _ dialog_id _ _ dialog_w dialog_h < <(grep '^dialog ' "$out")
  read -r fx fy fw fh < <(geometry "$(outer_window "$form_id")")
  read -r dx dy dw dh < <(geometry "$(outer_window "$dialog_id")")
  echo "$label: main window frame $fx,$fy ${fw}x$fh; dialog frame $dx,$dy ${dw}x$dh"
  check "$label main window outer width" "$fw" 481
  check "$label main window outer height" "$fh" 410
  check "$label dialog outer width as Qt sees it" "$dialog_w" "$dw"
  check "$label dialog outer height as Qt sees it" "$dialog_h" "$dh"
  if ((x >= 0)); then check "$label dialog left" "$dx" "$x"; else
    check "$label dialog left (centred)" "$dx" $(((screen_w - dw) / 2)) 1; fi
  if ((y >= 0)); then check "$label dialog top" "$dy" "$y"; else
    check "$label dialog top (centred)" "$dy" $(((screen_h - dh) / 2)) 1; fi
  [[ -n ${SHOT_DIR:-} ]] && import -window root "$SHOT_DIR/message-dialog-$label.png"

  # Escape closes it (the one button is also the cancel button).
  xdotool windowfocus --sync "$dialog_id" 2>/dev/null
  xdotool key --clearmodifiers Escape
  if wait_for 5 grep -q '^closed' "$out"; then
    echo "ok   $label: Escape closed the dialog"
  else
    echo "FAIL $label: Escape did not close the dialog"
    fail=1
  fi
  kill "$probe_pid" 2>/dev/null
  wait "$probe_pid" 2>/dev/null
}

screen_w=1024
screen_h=768
# A display number derived from our PID, well away from the :0 and :99 that
# other X sessions on the machine tend to use.
if ! start_xvfb $((300 + $$ % 600)) "${screen_w}x${screen_h}"; then
  echo "skipped: Xvfb did not start"
  cat "$work/xvfb.log"
  exit 77
fi
pids+=("$xvfb_pid")
echo "display $DISPLAY"

run_case bare 100 150
run_case bare-centred -1 150

if command -v openbox >/dev/null; then
  openbox --sm-disable >"$work/openbox.log" 2>&1 &
  pids+=($!)
  if wait_for 20 bash -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'"; then
    run_case openbox 100 150
    run_case openbox-centred -1 -1
  else
    echo "FAIL openbox did not start"
    cat "$work/openbox.log"
    fail=1
  fi
else
  echo "openbox not installed: only the case without a window manager ran"
fi

exit "$fail"
