# Sourced by the real-window checks: their scratch folder, bounded waits, a
# private Xvfb and the geometry of windows as the window manager framed them.

# real_window_setup TOOL…: skips the check (exit 77) when one of the tools
# is missing; makes $work, a scratch folder, and on exit ends every process
# listed in $pids (the last started first) and removes the folder.
real_window_setup() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool not installed"; exit 77; }
  done
  work=$(mktemp -d)
  pids=()
  trap real_window_cleanup EXIT
  trap 'exit 1' INT TERM
}
real_window_cleanup() {
  local i
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}

wait_for() {  # wait_for SECONDS COMMAND…
  local deadline=$((SECONDS + $1))
  shift
  until "$@" 2>/dev/null; do
    ((SECONDS < deadline)) || return 1
    sleep 0.1
  done
}

# start_xvfb FIRST SIZE: a private Xvfb (SIZE as 1024x768) on the first free
# display from FIRST on, so that checks running side by side never share one.
# It runs with -noreset: a client that leaves must not reset the server under
# a window that is connecting. Sets xvfb_pid and DISPLAY; fails when no
# server starts, with its log in $work/xvfb.log.
start_xvfb() {
  local display
  xvfb_pid=
  for ((display = $1; display < $1 + 20; display++)); do
    [[ -e /tmp/.X$display-lock ]] && continue
    : >"$work/display"
    exec 3>"$work/display"
    Xvfb ":$display" -displayfd 3 -screen 0 "$2x24" -nolisten tcp -noreset \
      >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    exec 3>&-
    # Ready when it reports its display; gone at once when the number is taken.
    wait_for 10 eval '[[ -s $work/display ]] || ! kill -0 $xvfb_pid'
    if [[ -s $work/display ]]; then
      export DISPLAY=":$display"
      return 0
    fi
    kill "$xvfb_pid" 2>/dev/null
    xvfb_pid=
  done
  return 1
}

# The window the window manager put around a client (or the client itself):
# the ancestor whose parent is the root window.
outer_window() {
  local id=$1 line
  for _ in 1 2 3 4 5 6 7 8; do
    line=$(xwininfo -id "$id" -tree | grep 'Parent window id:')
    [[ -z $line || $line == *"(the root window)"* ]] && break
    id=$(awk '{print $4}' <<<"$line")
  done
  echo "$id"
}
geometry() {  # geometry ID -> "x y width height"
  xwininfo -id "$1" | awk '/Absolute upper-left X/ {x=$4} /Absolute upper-left Y/ {y=$4}
    /^ *Width:/ {w=$2} /^ *Height:/ {h=$2} END {print x, y, w, h}'
}
