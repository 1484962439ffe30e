# The installed manager on the demo workspace, with nothing on PATH but the
# system: the first window with its marks and colours; the bar moved by keys and
# past the window's edge; paging by the menu and the list marks (mouse); a click on
# an empty line beeps; sorting by the F3 label; Ins in date order beeps; the letter
# search with the letters clicked, also for a letter no name starts with; a play
# by the right button and back; the setup screen by its key label, an edit thrown
# away with F6, and the program left with Esc there.
#   bash demo_browser_test.sh <installed selkoran> <installed zdrive-folder>
#   (E2E_BUILD: the build tree, for selkoran-mkdemo)
source "$(dirname "$0")/lib.sh"
selkoran=$1
zdrive=$2
dir=$(e2e_dir)
work="$dir/work"
e2e_build_program mkdemo selkoran-mkdemo
"$mkdemo" "$work" >/dev/null || e2e_fail "selkoran-mkdemo failed"

# The list line of window line L is row L + 7; its name starts in column 19.
bar() { e2e_expect_pc "$1" 19 "$2" 14 4; }    # highlighted: yellow on red
plain() { e2e_expect_pc "$1" 19 "$2" 15 1; }  # bright white on blue

E2E_CWD=$work
E2E_ENV=(PATH=/usr/bin:/bin TESSARIN_LOG="$dir/game.log")
e2e_run "$selkoran"

# --- start-up: the first window of 42 entries ---
e2e_wait_row 9 "│     2  ABACUS    │"
e2e_expect_row 8 "◘ *   1  Tessarin  │"
e2e_expect_row 22 "◘    15  FANS      ↓"
bar 8 T
plain 9 A
e2e_expect_pc 7 10 "┌" 15 1
e2e_expect_pc 22 29 "↓" 30 1   # the scroll marker blinks, yellow on blue
e2e_expect_pc 7 46 T 14 3      # "TESSARIN.PRM Active" on the menu's top edge
e2e_expect_pc 8 37 "{" 0 3     # the menu's keys in red, the rest black on cyan
e2e_expect_pc 8 38 E 4 3
e2e_expect_row 4 "│ Argument File │"   # the built-in set has one in the archive
e2e_expect_pc 4 7 A 14 4
e2e_pass "start-up on the demo archive"

# --- moving: the argument box follows the bar; past line 15 the next window ---
e2e_keys Down Down Down Down Down Down Down Down Down Down Down Down Down
bar 21 D
plain 8 T
e2e_expect_row 4 "│ Argument File │"  # DRAGONS has one
e2e_keys Down
bar 22 F
plain 21 D
e2e_wait_gone "Argument File"       # FANS has none
e2e_keys Down
e2e_wait_row 8 "◘    16  FISH      │"
bar 8 F
e2e_expect_pc 22 29 "↕" 30 1
e2e_keys Up
e2e_wait_row 22 "◘    15  FANS      ↓"
bar 22 F
e2e_pass "moving"

# --- paging: keys, then the menu and the list marks clicked ---
e2e_keys PgDn PgDn
e2e_wait_row 8 "◘    31  ORIGAMI   │"
e2e_expect_row 19 "│ *  42  ZODIAC    │"
e2e_expect_row 20 "│                  │"
e2e_expect_row 22 "◘                  ↑"
bar 8 O
e2e_bell_reset
e2e_click 21 15  # an empty line: a beep, the bar stays
e2e_wait_bell
bar 8 O
e2e_click 13 38  # {PgUp}: the previous window, its last line
e2e_wait_row 8 "◘    16  FISH      │"
bar 22 O
e2e_click 8 10   # the upper mark: Up
bar 21 N
plain 22 O
e2e_click 22 10  # the lower mark: Down
bar 22 O
plain 21 N
e2e_click 14 38  # {Home}
e2e_wait_row 22 "◘    15  FANS      ↓"
bar 8 T
e2e_click 14 20  # list line 7
bar 14 C
plain 8 T
e2e_pass "paging"

# --- sorting by the F3 label: newest first, the bar on the same line ---
e2e_click 24 35
e2e_wait_for "F3·Sort Name"
e2e_wait_row 9 "│     2  CIRCLES   │"
e2e_expect_row 10 "│     3  TEAPOTS   │"
e2e_expect_row 14 "│ *   7  BIRDS     │"
e2e_expect_row 8 "◘ *   1  Tessarin  │"
bar 14 B
# The letter search works in name order only: Ins beeps and shows no grid.
e2e_bell_reset
e2e_keys IC
e2e_wait_bell
e2e_wait_settled
e2e_row 16 | grep -qF "┌─┬" && e2e_fail "the letter grid was shown in date order"
e2e_keys F3
e2e_wait_for "F3·Sort Date"
e2e_wait_row 9 "│     2  ABACUS    │"
e2e_pass "sorting"

# --- the letter search, the cells clicked ---
e2e_click 15 55  # the Ins label on the menu's edge
e2e_wait_row 16 "┌─┬─┬─┬─┬─┬─┬─┬─┬─┐"
e2e_expect_pc 17 47 A 4 3
e2e_expect_pc 21 63 "↑" 30 1
e2e_click 19 49  # K
e2e_wait_row 13 "│    21  KEYS      │"
bar 13 K
e2e_wait_row_gone 16 "┌─┬"
e2e_keys IC
e2e_wait_row 16 "┌─┬"
e2e_click 19 61  # Q: no name starts with it, so the last one before it
e2e_wait_row 10 "│ *  33  PLANETS   │"
bar 10 P
e2e_keys IC
e2e_wait_row 16 "┌─┬"
e2e_click 21 63  # the arrow cell closes the grid
e2e_wait_row_gone 16 "┌─┬"
bar 10 P
e2e_pass "letter search"

# --- a play by the right button: PLANETS with its argument file, and back ---
e2e_click 12 50 2
e2e_wait_for "Press any key to return."
e2e_expect_row 3 "Command tail: -C4 -D15 -M -UPLANETS"
e2e_wait_for "PLANETS.TIL is in the current directory"
[[ -f "$work/PLANETS.ARG" ]] || e2e_fail "PLANETS.ARG was not extracted for the game"
e2e_keys Space
e2e_wait_for "Removing {PLANETS} files from hard drive!"
e2e_wait_gone "Removing {PLANETS}"
e2e_wait_row 9 "│     2  ABACUS    │"
bar 8 T
[[ -e "$work/PLANETS.TIL" || -e "$work/PLANETS.ARG" ]] && e2e_fail "the extracted files were left behind"
[[ "$(tr -d '\r' <"$dir/game.log")" == "-C4 -D15 -M -UPLANETS" ]] || e2e_fail "the game got: $(cat "$dir/game.log")"
e2e_pass "play by the right button"

# --- the setup screen by its key label: an edit thrown away with F6 ---
e2e_click 24 70
e2e_wait_for "Setup Drive and Paths for the following files:"
e2e_expect_row 10 "1.  TESSARIN.EXE      ► Z:\\"
e2e_expect_row 12 "3.  PKUNZIP.EXE         Z:\\"
e2e_expect_pc 10 38 "►" 30 0
e2e_expect_pc 10 40 Z 14 4
e2e_type "c:\\elsewhere"
e2e_keys Enter
e2e_wait_row 11 "2.  TESSTILE.ZIP      ►"
e2e_expect_row 10 "1.  TESSARIN.EXE        C:\\ELSEWHERE\\"
e2e_click 20 47  # {F6}=No Changes
e2e_wait_row 9 "│     2  ABACUS    │"
e2e_keys F5
e2e_wait_for "Setup Drive and Paths for the following files:"
e2e_expect_row 10 "1.  TESSARIN.EXE      ► Z:\\"
e2e_click 20 23  # {Esc}=Exit to Dos
e2e_expect_exit 0
[[ -e "$work/SELKORAN.PRM" ]] && e2e_fail "the setup file was written without F9"
for f in TS.LST TS.WRK TILE.TBL zip.out; do
  [[ -e "$work/$f" ]] && e2e_fail "$f was left behind"
done
e2e_pass "setup screen"
