#!/usr/bin/env bash
# Screenshots of the main window in a fixed sequence of states, on a private
# Xvfb under openbox: the start, the four circuits chosen by their radio
# buttons and pictures, typing into the fields, every unit list open and a
# unit chosen, the fixed duty ratio, results and error dialogs. Each state is
# shot several times, half a second of caret blinking apart, and the distinct
# pictures are kept (STATE-a.png, STATE-b.png, …), so that two builds can be
# compared state by state:
#   bench/startup/window_states.sh OLD_QUOMIRA old/
#   bench/startup/window_states.sh NEW_QUOMIRA new/
#   bench/startup/window_states.sh --compare old/ new/
set -uo pipefail

if [[ ${1:-} == --compare ]]; then
  old=$2 new=$3 fail=0
  for state in $(ls "$old" "$new" | grep -o '^[0-9]*-[a-z0-9-]*[a-z0-9]' | sed 's/-[a-z]$//' |
    sort -u); do
    # Every picture of a state in one build matches one of the other's.
    same="AE 0 pair by pair"
    for side in "$old:$new" "$new:$old"; do
      for shot in "${side%%:*}/$state"-?.png; do
        best=
        for other in "${side##*:}/$state"-?.png; do
          [[ -e $other ]] || continue
          ae=$(compare -metric AE "$shot" "$other" null: 2>&1)
          [[ -z $best || $ae -lt $best ]] && best=$ae
        done
        [[ $best == 0 ]] || {
          echo "DIFF $shot: ${best:-no} pixels off"
          same="DIFFERENT"
          fail=1
        }
      done
    done
    echo "$state: $(ls "$old/$state"-?.png | wc -l) / $(ls "$new/$state"-?.png | wc -l) pictures," \
      "$same"
  done
  exit $fail
fi

quomira=$(realpath "$1")
out=$(realpath -m "$2")
mkdir -p "$out"
rm -f "$out"/*.png
. "$(dirname "$0")/../../tests/platform/xvfb.sh"
real_window_setup Xvfb openbox xdotool import compare
start_xvfb 300 1280x1024 || { echo "Xvfb did not start"; exit 1; }
pids+=("$xvfb_pid")
openbox --sm-disable >"$work/openbox.log" 2>&1 &
pids+=($!)
wait_for 20 bash -c "xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'" ||
  { echo "openbox did not start"; exit 1; }

export XDG_CONFIG_HOME=$work/config XDG_RUNTIME_DIR=$work/runtime LC_ALL=C.UTF-8
mkdir -m 700 "$XDG_RUNTIME_DIR"
QT_QPA_PLATFORM=xcb "$quomira" >"$work/app.log" 2>&1 &
app=$!
pids+=("$app")
wait_for 20 eval 'main=$(xdotool search --onlyvisible --pid $app --name . | head -1); [[ -n $main ]]' ||
  { echo "the window did not open"; cat "$work/app.log"; exit 1; }
sleep 1
read -r ox oy < <(xwininfo -id "$main" | awk '/Absolute upper-left X/ {x=$4}
  /Absolute upper-left Y/ {y=$4} END {print x, y}')

n=0
shoot() {  # shoot NAME: the distinct pictures of the screen over 1.5 s
  local name
  n=$((n + 1))
  name=$(printf '%02d-%s' "$n" "$1")
  xdotool mousemove --sync 1270 1010
  sleep 0.6
  local i kept=() letter=a
  for i in 0 1 2 3 4 5; do
    import -window root "$work/shot.png"
    local same=
    for k in "${kept[@]}"; do
      [[ $(compare -metric AE "$work/shot.png" "$k" null: 2>&1) == 0 ]] && same=1 && break
    done
    if [[ -z $same ]]; then
      cp "$work/shot.png" "$out/$name-$letter.png"
      kept+=("$out/$name-$letter.png")
      letter=$(echo "$letter" | tr a-y b-z)
    fi
    sleep 0.3
  done
  echo "$name: ${#kept[@]} picture(s)"
}
click() {  # click X Y, in the window's client coordinates
  xdotool mousemove --sync $((ox + $1)) $((oy + $2)) click 1
  sleep 0.4
}
field() {  # field X Y TEXT: replaces a field's text by typing
  click "$1" "$2"
  xdotool key --clearmodifiers ctrl+a BackSpace
  xdotool type --delay 40 "$3"
  sleep 0.3
}
dialog() {  # dialog NAME: shoots an open dialog, then closes it with Enter
  sleep 0.8
  shoot "$1"
  xdotool key --clearmodifiers Return
  sleep 0.6
}

shoot start
click 250 172 && shoot mode2-radio          # 無安定動作 2
click 80 364 && shoot mode3-radio           # 単安定動作
click 400 172 && shoot mode4-radio          # 無安定動作 3
click 84 84 && shoot mode1-picture
click 236 84 && shoot mode2-picture
click 84 276 && shoot mode3-picture
click 388 84 && shoot mode4-picture
click 84 84

# Mode 1: an empty form's buttons, then Ra, Rb, C typed and each result.
click 412 296 && dialog empty-hz
field 288 210 1 && field 288 242 10 && shoot typed-ra-rb
field 288 274 10 && shoot typed-c
click 412 296 && shoot hz-result
click 412 338 && shoot duty-result
field 288 210 abc && shoot letters-refused
field 288 210 0 && click 412 296 && dialog zero-ra
field 288 210 1.5.5 && shoot two-points
click 412 296 && dialog bad-number
field 288 210 2.2 && click 412 210 && shoot ra-result
click 412 242 && shoot rb-result
click 412 274 && shoot c-result

# The unit lists: open each, shoot it, choose an entry.
click 356 210 && shoot list-ra-open && xdotool key Down Return && sleep 0.3 && shoot unit-ra
click 356 242 && shoot list-rb-open && xdotool key Down Down Return && sleep 0.3 && shoot unit-rb
click 356 274 && shoot list-c-open && xdotool key Up Return && sleep 0.3 && shoot unit-c
click 356 306 && shoot list-f-open && xdotool key Down Return && sleep 0.3 && shoot unit-f
click 412 296 && shoot hz-in-khz

# Fixed duty ratio: the R button, its result and its refusals.
click 310 360 && shoot fixed-duty
field 344 338 60 && click 412 226 && shoot r-result
field 344 338 40 && click 412 226 && dialog duty-too-low
field 344 338 "" && click 412 226 && dialog duty-missing

# Each other circuit with the same figures.
for mode in "250 172 mode2" "80 364 mode3" "400 172 mode4"; do
  set -- $mode
  click "$1" "$2" && shoot "$3-typed"
  click 412 296 && sleep 0.5 && shoot "$3-hz"
  click 412 210 && sleep 0.5 && shoot "$3-ra"
done
click 400 172 && click 310 360 && field 344 338 50 && click 412 226 && shoot mode4-r
field 288 274 "" && click 412 226 && dialog mode4-missing-c
click 80 364 && field 288 306 "" && click 412 274 && dialog mode3-missing-time
field 288 306 0.001 && click 412 274 && shoot mode3-c
kill "$app"
