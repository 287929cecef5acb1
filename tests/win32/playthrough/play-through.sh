#!/usr/bin/env bash
# The shipped ValdrisWin32.exe with the sample Resource.dll under wine, played by real X key and
# mouse events as a player plays it: title, NEW GAME, the opening scene skipped, the town, the
# walk east through its gate into the field, an attack, SAVE from the system menu, the program
# closed and started again, and CONTINUE back on the same map and tile.
#
# usage: play-through.sh <program folder> <probe> <out folder> <wine-run>
# The program folder holds ValdrisWin32.exe, drovane.dll and Resource.dll. Each checkpoint's
# screen is kept as <out folder>/screens/<n>-<name>.ppm (the window's 480 x 320 pixels); a
# checkpoint not reached in its time fails the run, and its last look is kept as *-failed.ppm
# with the whole screen as failed.xwd.
set -u
if [ $# -ne 4 ]; then echo "usage: play-through.sh <program folder> <probe> <out folder> <wine-run>" >&2; exit 2; fi
mkdir -p "$3" || exit 2
program=$(cd "$1" && pwd) probe=$(realpath "$2") out=$(cd "$3" && pwd) wine_run=$(realpath "$4")
run=$out/run screens=$out/screens
rm -rf "$run" "$screens"
mkdir -p "$run" "$screens" || exit 2
for f in ValdrisWin32.exe drovane.dll Resource.dll; do cp "$program/$f" "$run/" || exit 2; done
export DISPLAY=${DISPLAY:-:${DROVANE_DISPLAY:-99}}
started=$(date +%s%N)
pid=

# On the error stream: the steps run in command substitutions too.
log() { printf '[%6.2f s] %s\n' "$(( ($(date +%s%N) - started) / 10000000 ))e-2" "$*" >&2; }

stop_program() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; fi
  pid=
}
trap stop_program EXIT

fail() {
  log "FAIL: $*"
  xwd -root -silent > "$screens/failed.xwd" 2>/dev/null
  if [ -f "$run/_drovane/ks_assert.log" ]; then log "ks_assert.log:"; cat "$run/_drovane/ks_assert.log"; fi
  exit 1
}

# Runs a command every 0.2 s until it succeeds or the seconds are over.
poll() {
  local seconds=$1; shift
  local until=$(( $(date +%s%N) + seconds * 1000000000 ))
  while :; do
    "$@" && return 0
    [ "$(date +%s%N)" -lt "$until" ] || return 1
    sleep 0.2
  done
}

# The program's visible top-level window of a title (the main dialog, its message boxes).
window_named() {
  found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | tail -1)
  [ -n "$found" ]
}

# The game window's place on the screen: the main dialog's corner and the game's place in its
# landscape skin (64, 29), 480 x 320.
locate_game() {
  local X Y WIDTH HEIGHT SCREEN WINDOW
  eval "$(xdotool getwindowgeometry --shell "$dialog" 2>/dev/null)" || return 1
  [ -n "${X:-}" ] || return 1
  dialog_x=$X dialog_y=$Y dialog_w=$WIDTH dialog_h=$HEIGHT
  game_x=$((X + 64)) game_y=$((Y + 29))
}

shots=0
# One look at the game window: kept as the checkpoint's picture, true when the screen is showing.
look() {
  local name=$1 kind=$2
  xwd -root -silent > "$screens/last.xwd" 2>/dev/null || return 1
  measured=$("$probe" screen "$screens/last.xwd" "$game_x" "$game_y" 480 320 "$screens/look.ppm" "$kind")
}

# Waits for a screen; its picture is kept under the checkpoint's number and name.
checkpoint() {
  local name=$1 kind=$2 seconds=$3
  shots=$((shots + 1))
  if poll "$seconds" look "$name" "$kind"; then
    mv "$screens/look.ppm" "$screens/$shots-$name.ppm"
    log "checkpoint $shots $name ($measured)"
  else
    mv "$screens/look.ppm" "$screens/$shots-$name-failed.ppm" 2>/dev/null
    fail "checkpoint $name: the $kind screen did not show within $seconds s (last: $measured)"
  fi
}

# A key stroke as a player types it, held for some frames: a press and a release that reach the
# game within one frame are one record, and the press is lost (a busy machine stretches frames).
key() {
  xdotool keydown "$1"; sleep 0.2; xdotool keyup "$1"; sleep 0.1
}

# A click on a point of the game's 320 x 240 frame, which the window shows at 480 x 320.
click_frame() {
  local x=$((game_x + $1 * 480 / 320)) y=$((game_y + $2 * 320 / 240))
  xdotool mousemove "$x" "$y"; sleep 0.05
  xdotool mousedown 1; sleep 0.25; xdotool mouseup 1; sleep 0.1
}

# A click on a point of the main dialog's client area.
click_dialog() {
  xdotool mousemove "$((dialog_x + $1))" "$((dialog_y + $2))"; sleep 0.05
  xdotool mousedown 1; sleep 0.25; xdotool mouseup 1; sleep 0.1
}

# The visible windows' titles, for a failure's message.
windows() {
  local w
  for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do printf '"%s" ' "$(xdotool getwindowname "$w")"; done
}
answer_error() {
  if window_named ERROR; then
    xdotool windowfocus "$found" 2>/dev/null
    key Return
  fi
  ! window_named ERROR
}
landscape() { locate_game && [ "$dialog_w" -gt "$dialog_h" ]; }

start_program() {
  (cd "$run" && exec "$wine_run" ValdrisWin32.exe </dev/null >"$out/program.log" 2>&1) &
  pid=$!
  # Under wine the start page never loads: its error box is answered, and the game starts.
  poll 60 window_named ERROR || fail "no \"Navigate2 Error\" box; windows: $(windows)"
  poll 10 answer_error || fail "the \"Navigate2 Error\" box stays"
  window_named ORBELLE || fail "no main dialog"
  dialog=$found
  poll 30 landscape || fail "the game did not start in the main dialog; windows: $(windows)"
  xdotool windowfocus "$dialog" 2>/dev/null
}

# Clicks a point of the frame until a screen shows. A click is at times not taken (on a busy
# machine a frame can outlast it, see key), so a click that changed nothing is given again.
click_until() {
  local name=$1 kind=$2 x=$3 y=$4 try
  for try in 1 2 3 4; do
    click_frame "$x" "$y"
    if poll 4 look "$name" "$kind"; then
      [ "$try" = 1 ] || log "($name: the click was taken at try $try)"
      return 0
    fi
  done
  return 1
}

# Clicks a point of the frame until the screen changes from what it showed before the click.
click_until_changed() {
  local name=$1 x=$2 y=$3 try
  look "$name" logo
  mv "$screens/look.ppm" "$screens/before-click.ppm"
  for try in 1 2 3 4; do
    click_frame "$x" "$y"
    if poll 4 changed; then
      [ "$try" = 1 ] || log "($name: the click was taken at try $try)"
      rm -f "$screens/before-click.ppm"
      return 0
    fi
  done
  return 1
}
changed() {
  look changed logo
  ! "$probe" compare "$screens/before-click.ppm" "$screens/look.ppm" 0.3 >/dev/null
}

# Waits for a screen of play, a talk on the way (a map's scene) read on by the select key.
through_talk() {
  local name=$1 kind=$2 seconds=$3
  local until=$(( $(date +%s%N) + seconds * 1000000000 ))
  while [ "$(date +%s%N)" -lt "$until" ]; do
    if look "$name" talk; then
      log "($name: a talk is read on)"
      key Return
      sleep 0.3
    elif look "$name" "$kind"; then
      break
    else
      sleep 0.2
    fi
  done
  checkpoint "$name" "$kind" 1
}

# The title, left by a key; the main menu's NEW GAME and CONTINUE are the overlay's buttons.
to_main_menu() {
  checkpoint "$1-logo" logo 30
  checkpoint "$1-title" title 30
  key Return
  checkpoint "$1-menu" menu 15
}

start_program
log "game window at $game_x, $game_y"
to_main_menu first
click_until new-game slots 160 110 || fail "NEW GAME did not open the slot list"
checkpoint slots slots 5
# The empty first slot, then the first class chosen by a click on its preview.
click_until_changed slot 160 72 || fail "the first slot did not open the class page"
sleep 0.5
click_until_changed class 158 112 || fail "a click on the class did not choose it"
checkpoint opening talk 40
# "#" skips the scene; given again while its talk stays.
for try in 1 2 3; do
  key Tab
  poll 5 eval '! look skip talk' && break
done
through_talk town town 40
# East along row 9 through the town's east gate into the field.
xdotool keydown Right
poll 30 look field field-arrived
xdotool keyup Right
through_talk field field 30
sleep 1
# An attack swing where the hero stands, at the field's west end (tile 1, 7): in a frame after the
# key his sword shows beside him.
cp "$screens/$shots-field.ppm" "$screens/before-attack.ppm"
swung() {
  look attack field && ! "$probe" compare "$screens/before-attack.ppm" "$screens/look.ppm" 0.06 20 100 100 70 >/dev/null
}
key Return
shots=$((shots + 1))
if poll 3 swung; then
  mv "$screens/look.ppm" "$screens/$shots-attack.ppm"
  log "checkpoint $shots attack ($("$probe" compare "$screens/before-attack.ppm" "$screens/$shots-attack.ppm" 1 20 100 100 70) beside the hero)"
else
  mv "$screens/look.ppm" "$screens/$shots-attack-failed.ppm" 2>/dev/null
  fail "checkpoint attack: no swing showed beside the hero"
fi
rm -f "$screens/before-attack.ppm"
sleep 1.5
look before-save field || fail "the field did not show before SAVE"
mv "$screens/look.ppm" "$screens/before-save.ppm"
# SAVE from the system menu: the menu opens on its first tab, SYSTEM lies left of it, its first
# entry is SAVE, asked and confirmed. Each step waits for its screen; a key that changed nothing
# is given again. Prints the slot's map and tile once it is written anew.
save_by_menu() {
  local before=$out/slot-before.dat try
  rm -f "$before"
  [ -f "$run/_drovane/Save0.dat" ] && cp "$run/_drovane/Save0.dat" "$before"
  for try in 1 2 3; do
    key Escape
    poll 4 look menu game-menu && break
  done
  look menu game-menu || fail "the menu did not open"
  key Left
  sleep 0.4
  for try in 1 2 3 4; do
    key Return
    poll 3 look question popup && break
  done
  look question popup || fail "SAVE did not ask"
  for try in 1 2 3; do
    key Return
    poll 5 written "$before" && break
  done
  written "$before" || fail "SAVE wrote no new Save0.dat"
  for try in 1 2 3; do
    poll 3 look confirmation popup || break
    key Return
  done
  for try in 1 2 3; do
    key Escape
    poll 4 look closed field && break
  done
  look closed field || fail "the menu did not close"
  "$probe" save "$run/_drovane/Save0.dat" || fail "Save0.dat does not read as a save slot"
}
written() {
  [ -s "$run/_drovane/Save0.dat" ] && ! cmp -s "$1" "$run/_drovane/Save0.dat"
}
saved=$(save_by_menu) || exit 1
log "saved: $saved"
case $saved in "map 1 tile "*) ;; *) fail "the slot was saved on another map than the field: $saved" ;; esac
tile=${saved#map 1 tile }; tile=${tile%% level*}

# The program closed as a player closes it: back to the start page (the portrait skin), the
# exit button, OK in the prompt.
portrait() { locate_game && [ "$dialog_w" -lt "$dialog_h" ]; }
prompt_shown() {
  prompt=$(xdotool search --onlyvisible --name '^ORBELLE$' 2>/dev/null | grep -vx "$dialog" | tail -1)
  [ -n "$prompt" ]
}
click_dialog 585 187
poll 10 portrait || fail "the back button did not lead back to the start page"
click_dialog 187 585
poll 10 prompt_shown || fail "no exit prompt"
xdotool windowfocus "$prompt" 2>/dev/null
key Return
poll 20 eval '! kill -0 "$pid" 2>/dev/null' || fail "the program did not end"
wait "$pid" 2>/dev/null
pid=
log "the program ended"

start_program
to_main_menu again
click_until continue slots 160 68 || fail "CONTINUE did not open the slot list"
click_until_changed slot 160 72 || fail "the first slot did not load"
checkpoint continued field 40
sleep 2
shots=$((shots + 1))
look settled field || fail "the field did not stay after CONTINUE"
mv "$screens/look.ppm" "$screens/$shots-settled.ppm"
log "(against the screen before SAVE: $("$probe" compare "$screens/before-save.ppm" "$screens/$shots-settled.ppm" 1))"
# Saved again where CONTINUE put the hero: the same map and tile.
again=$(save_by_menu) || exit 1
log "saved again: $again"
[ "${again%% level*}" = "${saved%% level*}" ] || fail "CONTINUE put the hero elsewhere: $again, saved $saved"
log "continued on map 1 tile $tile"
if [ -s "$run/_drovane/ks_assert.log" ]; then fail "an assertion failed"; fi
rm -f "$screens/last.xwd"
log "PASS"
