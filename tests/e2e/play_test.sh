# Playing a tile set and printing the list in the real binary, in tmux: the game
# stand-in gets exactly the designed command line and finds the extracted files,
# which are gone afterwards; F2 hands a byte-exact listing to a printer command.
# After the play the exit gives the user's own screen back as it was; on a
# terminal without an alternate screen (TERM=linux) the exit clears it, and where
# the cursor cannot be hidden (TERM=vt100) it waits in the bottom right corner.
#   bash play_test.sh <selkoran-binary> <zdrive-folder>
source "$(dirname "$0")/lib.sh"
selkoran=$1
zdrive=$2
dir=$(e2e_dir)

# The archive, built by the bundled archiver.
mkdir -p "$dir/stage"
printf 'dragon tiles' >"$dir/stage/DRAGONS.TIL"
printf -- '-E\r\n' >"$dir/stage/DRAGONS.ARG"
printf 'knights' >"$dir/stage/KNIGHTS.TIL"
e2e_archive_from_stage "$zdrive"
printf -- '-M\r\n' >"$dir/TESSARIN.PRM"

E2E_ENV=(TESSARIN_LOG="$dir/game.log" SELKORAN_PRINTER="dd of=$dir/print.out status=none")
# The user's own lines stand on the screen before the manager starts.
run_after_own_lines() {
  e2e_start bash -c 'printf "my own line one\nmy own line two\n"; exec bash "$@"' _ \
    "$E2E_LIB_DIR/wrappers/report_exit.sh" "$@"
}
run_after_own_lines "$selkoran"
e2e_wait_row 9 "DRAGONS"

# --- play DRAGONS: -E from DRAGONS.ARG instead of the -M of TESSARIN.PRM ---
e2e_keys Down Enter
e2e_wait_for "Press any key to return."
e2e_expect_row 3 "Command tail: -E -UDRAGONS"
e2e_wait_for "DRAGONS.TIL is in the current directory (12 bytes)"
[[ -f "$dir/DRAGONS.TIL" && -f "$dir/DRAGONS.ARG" ]] || e2e_fail "the extracted files are missing while the game runs"
[[ -f "$dir/KNIGHTS.TIL" ]] && e2e_fail "KNIGHTS.TIL was extracted for a play of DRAGONS"
e2e_keys Space
e2e_wait_for "Removing {DRAGONS} files from hard drive!"
e2e_wait_gone "Removing {DRAGONS} files"
e2e_wait_row 9 "DRAGONS"
[[ -e "$dir/DRAGONS.TIL" || -e "$dir/DRAGONS.ARG" ]] && e2e_fail "the extracted files were left behind"
[[ "$(tr -d '\r' <"$dir/game.log")" == "-E -UDRAGONS" ]] || e2e_fail "game log: $(cat "$dir/game.log")"

# --- play KNIGHTS: no argument file, so the game gets the -M of TESSARIN.PRM ---
e2e_keys Down Down Enter
e2e_wait_for "Press any key to return."
e2e_expect_row 3 "Command tail: -M -UKNIGHTS"
e2e_keys Space
e2e_wait_gone "Removing {KNIGHTS} files"
e2e_wait_row 9 "DRAGONS"

# --- F2: the listing, one page for three entries ---
e2e_keys F2
e2e_wait_file_ends "$dir/print.out" 0c  # the listing ends in a form feed
expected=$(mktemp)
{
  printf '   * = Argument File%39sSorted by: Name\r\n' ''
  printf ' \r\n'
  names=("" " Tessarin" "*DRAGONS" " KNIGHTS")
  for ((r = 1; r <= 50; r++)); do
    line=""
    for ((c = 0; c < 4; c++)); do
      n=$((50 * c + r))
      flag=" " name=""
      if ((n <= 3)); then flag=${names[n]:0:1} name=${names[n]:1}; fi
      line+=$(printf '%3d. %s %-8.8s    ' "$n" "$flag" "$name")
    done
    printf '%s \r\n' "$line"
  done
  printf '\f'
} >"$expected"
first=$(head -c 77 "$dir/print.out")
[[ "$first" =~ ^[0-9]{2}-[0-9]{2}-[0-9]{4}\ {4}[0-9]{2}:[0-9]{2}:[0-9]{2}\ {7}Tessarin\ Tile\ File\ {22}Page\ \ 1\ $ ]] ||
  e2e_fail "line 1 of the listing: '$first'"
[[ "$(head -c 79 "$dir/print.out" | tail -c 2 | od -An -tx1 | tr -d ' ')" == 0d0a ]] ||
  e2e_fail "line 1 of the listing does not end in CR LF"
cmp <(tail -c +80 "$dir/print.out") "$expected" || e2e_fail "the listing differs after line 1"
rm -f "$expected"

e2e_keys E
e2e_wait_row 3 "exit status 0."
[[ "$(e2e_screen | head -3)" == $'my own line one\nmy own line two\nexit status 0.' ]] ||
  e2e_fail "the user's screen is not back after a play and the exit"
[[ -z "$(e2e_screen | tail -n +4 | tr -d ' \n')" ]] || e2e_fail "the manager left text on the user's screen"
e2e_expect_exit 0
e2e_pass "play and print; the user's screen back after the exit"

# The terminals that lack something: once, whichever terminal the run is for.
[[ $E2E_TERM == screen ]] || exit 0
term_of_run=$E2E_TERM

# --- TERM=linux, no alternate screen: after a play the exit clears the screen.
# The archive is one a user makes with Info-ZIP, as the README shows. ---
rm -rf "$dir/TESSTILE.ZIP" "$dir/my-sets"
mkdir -p "$dir/my-sets"
printf 'birds' >"$dir/my-sets/Birds.TIL"
printf -- '-E\r\n' >"$dir/my-sets/BIRDS.ARG"
(cd "$dir" && zip -q -j TESSTILE.ZIP my-sets/*.TIL my-sets/*.ARG) || e2e_fail "zip -j failed"
E2E_TERM=linux
run_after_own_lines "$selkoran"
e2e_wait_row 9 "BIRDS"
e2e_keys Down Enter
e2e_wait_for "Press any key to return."
e2e_expect_row 3 "Command tail: -E -UBIRDS"
e2e_keys Space
e2e_wait_gone "Removing {BIRDS} files"
e2e_wait_row 9 "BIRDS"
e2e_keys E
e2e_wait_row 1 "exit status 0."
[[ -z "$(e2e_screen | tail -n +2 | tr -d ' \n')" ]] || e2e_fail "TERM=linux: the exit did not clear the screen"
e2e_expect_exit 0
e2e_pass "TERM=linux: an archive made by zip -j plays, and the exit clears the screen"

# --- TERM=vt100, whose cursor cannot be hidden: it waits in the bottom right
# corner. No printer here (no lp on the PATH, no SELKORAN_PRINTER): F2 says
# "Printer Not Ready!", and the line at the end says why and what to do. ---
E2E_TERM=vt100
mkdir -p "$dir/no-lp"
ln -sf "$(command -v bash)" "$dir/no-lp/bash"  # the PATH holds the wrapper's shell alone
E2E_ENV=(PATH="$dir/no-lp")
e2e_run "$selkoran"
e2e_wait_row 9 "BIRDS"
e2e_wait_pane cursor_y 24
[[ "$(e2e_pane cursor_x)" == 79 ]] || e2e_fail "TERM=vt100: the cursor is in column $(e2e_pane cursor_x)"
e2e_keys F2
e2e_wait_for "Printer Not Ready!"
e2e_wait_gone "Printer Not Ready!"
e2e_keys E
e2e_wait_for "exit status 0."
[[ "$(e2e_screen | tr -d '\n')" == *"selkoran: the list was not printed (Printer Not Ready!): no printer: lp is not on the PATH; install cups-client for lp, or set SELKORAN_PRINTER"* ]] ||
  e2e_fail "the end does not say why the list was not printed"
e2e_expect_exit 0
E2E_TERM=$term_of_run
e2e_pass "TERM=vt100: the cursor waits in the bottom right corner; no printer said at the end"
