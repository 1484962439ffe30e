# The game and statistics stand-ins on a real terminal, in tmux: the game takes the
# screen, shows its options and the tile set, waits for a key (Ctrl-C included) and
# gives the terminal back as it found it; the statistics program pages a long file
# and runs the editor only where there is a terminal.
#   bash tools_game_test.sh <selkoran-binary> <zdrive-folder>
source "$(dirname "$0")/lib.sh"
zdrive=$2
dir=$(e2e_dir)
printf 'tiles' >"$dir/foo.til"

# The wrapper records the terminal settings before and after, and the exit status.
wrapper="$E2E_LIB_DIR/wrappers/record_stty.sh"

for key in q C-c; do
  rm -f "$dir/before" "$dir/after"
  e2e_start bash "$wrapper" "$zdrive/TESSARIN.EXE" -H -M -B12 -UFOO
  e2e_wait_for "Press any key to return."
  e2e_expect_row 6 "Hercules display"
  e2e_wait_for "FOO.TIL is in the current directory (5 bytes)"
  e2e_wait_pane alternate_on 1
  e2e_screen | grep -qF "exit status" && e2e_fail "the game ended without a key"
  e2e_keys "$key"
  e2e_wait_for "exit status 0"
  e2e_wait_pane alternate_on 0
  cmp -s "$dir/before" "$dir/after" || e2e_fail "terminal settings changed after the key $key"
done
e2e_pass "the game waits for a key and restores the terminal"

# A statistics file longer than a page is shown a page at a time.
for i in $(seq 1 40); do printf 'Line %02d of the statistics\r\n' "$i"; done >"$dir/LONG.STA"
e2e_start bash "$wrapper" "$zdrive/SCORVEX.EXE" LONG -D
e2e_wait_for "-- More --"
e2e_expect_row 4 "Line 01 of the statistics"
e2e_screen | grep -qF "Line 40" && e2e_fail "the second page came without a key"
e2e_keys Space
e2e_wait_for "Line 40 of the statistics"
e2e_wait_for "exit status 0"
cmp -s "$dir/before" "$dir/after" || e2e_fail "terminal settings changed by the pager"
e2e_pass "the statistics file is paged"

# -E runs the editor on the file when a terminal is there.
E2E_ENV=(EDITOR=touch VISUAL=)
e2e_start bash "$wrapper" "$zdrive/SCORVEX.EXE" NEWSTATS -E
e2e_wait_for "exit status 0"
[[ -e "$dir/NEWSTATS.STA" ]] || e2e_fail "the editor was not run on NEWSTATS.STA"
e2e_screen | grep -qF "showing the file instead" && e2e_fail "shown instead of edited"
e2e_pass "the editor is run on the statistics file"
