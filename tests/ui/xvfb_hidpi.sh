#!/usr/bin/env bash
# The real program on a high-density screen: the same session is shown at QT_SCALE_FACTOR=1 on an
# 800 x 600 virtual X screen and at QT_SCALE_FACTOR=2 on a 1600 x 1200 one, so both have the same
# 800 x 600 of logical room and choose the same panel layout. From a screenshot of each, the
# selection view and then the results view after "Create", it checks that at scale 2
#   - the three plots are in their bands: series bands at the top and the bottom, the blue
#     observable curve in the middle band, which holds no series band;
#   - the plots grew with the window: series bands are twice as high;
#   - lines stay crisp, one device pixel wide: cosmetic pens draw the letters with 2 times the dark
#     pixels (scaled pens would give 4), and a plot's area holds only its pure colours;
#   - texts keep their size relative to the controls: the summary's lines take about 4 times the ink.
# Exit 77 (skipped) without an X server or the tools.
set -uo pipefail

program="$1"
out="${2:-${TMPDIR:-/tmp}/quorvane-hidpi-$$}"
caption="Обнаружение фрагментов и разбиение последовательности на серии идентичных фрагментов (образец задан)."

for tool in Xvfb xdotool import convert xdpyinfo; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "SKIPPED: $tool is not installed (scripts/install-deps.sh installs it)"
    exit 77
  fi
done

source "$(dirname "$0")/start_xvfb.sh"
xvfb=""
app=""
cleanup() {
  [ -n "$app" ] && kill "$app" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  app=""
  xvfb=""
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  [ -f "$out-log.txt" ] && { echo "--- the program's output:"; tail -n 20 "$out-log.txt"; }
  exit 1
}

# Pixels of `colours` (one or two, within `fuzz`) in the part of `image` from x0%,y0% to x1%,y1%
# of its size.
count() {
  local image=$1 colours=$2 fuzz=$3 x0=$4 y0=$5 x1=$6 y1=$7
  local marks=()
  for colour in $colours; do marks+=(-opaque "$colour"); done
  convert "$image" -crop "$(( x1 - x0 ))%x$(( y1 - y0 ))%+$(( W * x0 / 100 ))+$(( H * y0 / 100 ))" +repage \
    -fuzz "$fuzz" -fill "rgb(1,2,3)" "${marks[@]}" -fuzz 0 -fill black +opaque "rgb(1,2,3)" \
    -fill white -opaque "rgb(1,2,3)" -format "%[fx:round(mean*w*h)]" info: 2>/dev/null || echo 0
}

# Height of the box around the pixels of `colours` in the same part: the plots' own height,
# whatever run the program drew (it seeds itself from the clock, so the bands' widths vary).
height() {
  local image=$1 colours=$2 x0=$3 y0=$4 x1=$5 y1=$6
  local marks=()
  for colour in $colours; do marks+=(-opaque "$colour"); done
  convert "$image" -crop "$(( x1 - x0 ))%x$(( y1 - y0 ))%+$(( W * x0 / 100 ))+$(( H * y0 / 100 ))" +repage \
    -fill "rgb(1,2,3)" "${marks[@]}" -fill black +opaque "rgb(1,2,3)" -fill white -opaque "rgb(1,2,3)" \
    -bordercolor black -border 1 -trim +repage -format "%h" info: 2>/dev/null || echo 0
}

# Pixels that are not white in the same part.
ink() {
  local image=$1 x0=$2 y0=$3 x1=$4 y1=$5
  convert "$image" -crop "$(( x1 - x0 ))%x$(( y1 - y0 ))%+$(( W * x0 / 100 ))+$(( H * y0 / 100 ))" +repage \
    -fill black +opaque white -format "%[fx:round((1-mean)*w*h)]" info: 2>/dev/null || echo 0
}

# Starts the program at `scale` on a fresh W x H screen and leaves $out-$scale-selection.ppm and
# $out-$scale-results.ppm (uncompressed, quick to measure): the selection view, then the results view of letters 1 and 9.
shoot() {
  local scale=$1
  start_xvfb "${W}x${H}x24"

  QT_SCALE_FACTOR=$scale QT_QPA_PLATFORM=xcb "$program" >"$out-log.txt" 2>&1 &
  app=$!
  local window=""
  for _ in $(seq 1 300); do
    kill -0 "$app" 2>/dev/null || break
    # The program's windows are found by its process, and their captions read in a UTF-8 locale
    # of the test's own: in the C locale xdotool can neither match nor print a Cyrillic caption.
    for candidate in $(xdotool search --pid "$app" 2>/dev/null); do
      if [ "$(LC_ALL=C.UTF-8 xdotool getwindowname "$candidate" 2>/dev/null)" = "$caption" ]; then window=$candidate; break; fi
    done
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "no window captioned as the program within 30 s at scale $scale"
  sleep 0.5
  import -display "$display" -window root "$out-$scale-selection.ppm" 2>/dev/null ||
    fail "no screenshot at scale $scale"

  eval "$(xdotool getwindowgeometry --shell "$window")"
  local cell_w=$(( WIDTH * 3 / 4 / 7 )) cell_h=$(( HEIGHT * 3 / 4 / 3 ))
  xdotool mousemove --sync $(( X + cell_w / 2 )) $(( Y + cell_h / 2 + 20 * scale )) click 1
  sleep 0.2
  xdotool mousemove --sync $(( X + cell_w * 3 / 2 )) $(( Y + cell_h * 3 / 2 )) click 1
  sleep 0.2
  # "Create" has the focus from the start.
  xdotool key --window "$window" space
  local bands=0
  for _ in $(seq 1 40); do
    sleep 0.25
    import -display "$display" -window root "$out-$scale-results.ppm" 2>/dev/null || continue
    bands=$(count "$out-$scale-results.ppm" "rgb(255,255,55)" 0% 0 0 100 100)
    [ "${bands:-0}" -gt 500 ] && break
  done
  [ "${bands:-0}" -gt 500 ] || fail "no results view after Create at scale $scale"
  cleanup
}

W=800 H=600 shoot 1
W=1600 H=1200 shoot 2

# Every measure is taken on the same part of the window at both scales, in percent of its size.
measure() {
  local scale=$1 W=$2 H=$3
  local sel="$out-$scale-selection.ppm" res="$out-$scale-results.ppm"
  # Series bands are yellow and cyan, over the whole width of the top and bottom plots.
  local series="rgb(255,255,55) rgb(55,255,255)"
  top=$(count "$res" "$series" 0% 5 5 60 33)
  middle=$(count "$res" "$series" 0% 5 38 60 62)
  curve=$(count "$res" "rgb(0,0,255)" 0% 5 38 60 62)
  bottom=$(count "$res" "$series" 0% 5 70 60 97)
  high=$(( $(height "$res" "$series" 5 5 60 33) + $(height "$res" "$series" 5 70 60 97) ))
  # The middle plot right of its title: only white, the curve's blue and the axis' black.
  colours=$(convert "$res" -crop "35%x22%+$(( W / 4 ))+$(( H * 38 / 100 ))" +repage -format "%k" info:)
  # The letters' curves in the alphabet pane, and the summary's first six lines.
  letters=$(count "$sel" "rgb(0,0,0)" 25% 2 5 70 70)
  text=$(ink "$res" 74 45 97 68)
  echo "scale $scale: bands $top / $middle / $bottom (height $high), blue curve $curve, plot colours $colours," \
       "letter ink $letters, summary ink $text"
}

measure 1 800 600
high1=$high letters1=$letters text1=$text
measure 2 1600 1200

[ "$top" -gt 0 ] && [ "$bottom" -gt 0 ] || fail "no series band in the top or the bottom plot"
[ "$middle" -eq 0 ] || fail "series band pixels in the middle plot's band"
[ "$curve" -gt 0 ] || fail "no observable curve in the middle band"
[ "$colours" -le 4 ] || fail "the middle plot holds $colours colours: its lines are blurred"
ratio() { awk -v a="$1" -v b="$2" -v lo="$3" -v hi="$4" 'BEGIN { r = b > 0 ? a / b : 0; exit !(r >= lo && r <= hi) }'; }
ratio "$high" "$high1" 1.8 2.2 || fail "the series bands did not grow twice as high"
ratio "$letters" "$letters1" 1.5 2.7 || fail "the letters' lines are not one device pixel wide"
ratio "$text" "$text1" 2.5 6 || fail "the summary's texts did not grow with the window"
echo "PASS: at scale 2 every band is where it belongs, lines are crisp and texts scale; screenshots $out-*.ppm"
exit 0
