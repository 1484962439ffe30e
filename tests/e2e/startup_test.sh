# The real program in a real terminal: a first start in an empty folder, the
# setup screen saved and read back on the next start, a corrupt setup file, and a
# forced failure that shows the fatal error box and ends with a failure status.
#   bash startup_test.sh <selkoran-binary> <zdrive-folder>
source "$(dirname "$0")/lib.sh"
bin=$(realpath "$1")
zdrive=$(realpath "$2")
[[ -x "$bin" ]] || { echo "missing $bin" >&2; exit 1; }

# The program runs under the wrapper of e2e_run, so its exit status and the state
# of the terminal it left behind can be read.
start() { e2e_run "$bin" "$@"; }

# --- --help, its other spellings and --version never touch the screen ---
for help in --help -h '/?'; do
  out=$("$bin" "$help" </dev/null) || e2e_fail "$help failed"
  grep -q "/Z" <<<"$out" || e2e_fail "$help does not name /Z"
  for var in SELKORAN_DRIVES SELKORAN_PRINTER SELKORAN_LOCK_WAIT SELKORAN_DOSBOX SELKORAN_DOSBOX_CONF NO_COLOR; do
    grep -q "^  $var " <<<"$out" || e2e_fail "$help does not list $var"
  done
  [[ "$out" != *$'\e'* ]] || e2e_fail "$help wrote escape sequences"
done
out=$("$bin" --version </dev/null) || e2e_fail "--version failed"
[[ "$out" == selkoran* ]] || e2e_fail "--version printed: $out"
e2e_pass "--help, -h, /? and --version"

# --- a word the program does not know is refused before the terminal is taken:
# one line naming it on stderr, status 2, nothing on stdout. A path holding "/z"
# is such a word, not the switch. ---
dir=$(e2e_dir)
for word in --bogus -v /ZM x/zy /home/u/zips/tiles /Z/ ""; do
  status=0
  (cd "$dir" && "$bin" /z "$word" </dev/null >out 2>err) || status=$?
  ((status == 2)) || e2e_fail "'$word' ended with status $status"
  [[ ! -s $dir/out ]] || e2e_fail "'$word' wrote to stdout: $(cat -A "$dir/out")"
  [[ $(wc -l <"$dir/err") == 1 && $(cat "$dir/err") == *"'$word'"*"try 'selkoran --help'"* ]] ||
    e2e_fail "'$word' was refused with: $(cat -A "$dir/err")"
done
[[ ! -e $dir/ZIP.LOG ]] || e2e_fail "a refused command line made a ZIP.LOG"
rm -f "$dir/out" "$dir/err"
e2e_pass "unknown words refused with status 2"

# --- a start outside a remapped C: is refused, not run at C:'s root ---
mkdir -p "$dir/c-drive" "$dir/elsewhere"
status=0
(cd "$dir/elsewhere" && SELKORAN_DRIVES="C=$dir/c-drive" "$bin" </dev/null >out 2>err) || status=$?
((status == 1)) || e2e_fail "a start outside C: ended with status $status"
[[ $(wc -l <"$dir/elsewhere/err") == 1 &&
   $(cat "$dir/elsewhere/err") == *"the current folder $dir/elsewhere is not on drive C: ($dir/c-drive)"* ]] ||
  e2e_fail "a start outside C: was refused with: $(cat -A "$dir/elsewhere/err")"
[[ -z "$(ls -A "$dir/c-drive")" ]] || e2e_fail "a start outside C: wrote into C:'s root"
rm -rf "$dir/c-drive" "$dir/elsewhere"
e2e_pass "a start outside a remapped C: refused"

# --- /m on a colour terminal: drawn as a monochrome screen is, no colour but the
# terminal's white on black, with bold and reverse video (no bright text on grey) ---
mkdir -p "$dir/mono"
E2E_CWD="$dir/mono"
start /m
e2e_wait_for "Setup Drive and Paths for the following files:"
e2e_wait_settled
colours=$(e2e_screen_sgr | grep -oE $'\e\\[[0-9;]*m' | tr -d $'\e[m' | tr ';' '\n' | sort -u | tr '\n' ' ')
[[ " $colours" != *" 3"[0-689]" "* && " $colours" != *" 4"[1-9]" "* && " $colours" != *" 9"* && " $colours" != *" 10"[0-7]" "* ]] ||
  e2e_fail "/m drew colours: $colours"
[[ " $colours" == *" 7 "* ]] || e2e_fail "/m drew no reverse video: $colours"
e2e_keys Escape
e2e_expect_exit 0
e2e_pass "/m on a colour terminal: bold and reverse video, no colours"

# --- a first start in an empty folder: "Unable to find: " and the setup screen ---
mkdir -p "$dir/first" "$dir/games"
E2E_CWD="$dir/first"
E2E_ENV=(SELKORAN_DRIVES="D=$dir/games")
start
e2e_wait_row 22 "Unable to find: TESSTILE.ZIP"
e2e_wait_for "Setup Drive and Paths for the following files:"
e2e_expect_row 10 "1.  TESSARIN.EXE      ► Z:\\"
# The archive appears now; the game is copied to D:\ and its path typed in field 1.
(cd "$dir/first" && printf 'tiles\r\n' >DRAGONS.TIL && "$zdrive/PKZIP.EXE" -a TESSTILE DRAGONS.TIL >/dev/null && rm DRAGONS.TIL)
cp "$zdrive/TESSARIN.EXE" "$dir/games/"
e2e_type "d:"
e2e_keys Enter
e2e_wait_row 10 "D:\\"
e2e_keys F9
e2e_wait_for "Writing setup file {SELKORAN.PRM} to hard drive"
e2e_wait_for "DRAGONS"
[[ "$(tr -d '\r' <"$dir/first/SELKORAN.PRM" | head -1)" == 'D:\' ]] || e2e_fail "setup file: $(cat -A "$dir/first/SELKORAN.PRM")"
e2e_type "e"
e2e_expect_exit 0
e2e_pass "first start, setup saved"

# --- the next start reads the saved setup: straight to the browser ---
start
e2e_wait_for "DRAGONS"
e2e_keys F5
e2e_wait_for "Setup Drive and Paths for the following files:"
e2e_expect_row 10 "1.  TESSARIN.EXE      ► D:\\"
e2e_pass "setup read back"

# --- F8: the user's shell below the line, then the setup screen again ---
cp "$dir/first/TESSTILE.ZIP" "$dir/games/"
e2e_keys Down
e2e_type "d:"
e2e_keys Enter F8
e2e_wait_row 1 "Enter EXIT to return to program:"
e2e_type "cd / && echo shell-here"
e2e_keys Enter
e2e_wait_for "shell-here"
e2e_expect_row 1 "Enter EXIT to return to program:"
e2e_type "exit"
e2e_keys Enter
e2e_wait_for "Setup Drive and Paths for the following files:"
e2e_expect_row 11 "2.  TESSTILE.ZIP        D:\\"
# The directory is the one of before: saving writes the setup file there.
e2e_keys F9
e2e_wait_for "DRAGONS"
e2e_type "e"
e2e_expect_exit 0
[[ "$(tr -d '\r' <"$dir/first/SELKORAN.PRM" | sed -n 2p)" == 'D:\' ]] || e2e_fail "the setup file was not written in the folder of before"
e2e_pass "shell escape"

# --- typing over a longer path: the field shows only the typed text, with the text
# cursor after it (line 2 names a folder of a long name that holds the archive) ---
mkdir -p "$dir/long/a-folder-of-a-long-name"
cp "$dir/first/TESSTILE.ZIP" "$dir/long/a-folder-of-a-long-name/"
dos_long="C:$(tr / '\\' <<<"$dir/long/a-folder-of-a-long-name")\\"
printf '\r\n%s\r\n\r\n\r\n\r\n' "$dos_long" >"$dir/long/SELKORAN.PRM"
E2E_CWD="$dir/long"
start
e2e_wait_for "DRAGONS"
e2e_keys F5
e2e_wait_for "Setup Drive and Paths for the following files:"
e2e_keys Down
upper_long=$(tr '[:lower:]' '[:upper:]' <<<"$dos_long")
e2e_wait_row 11 "► ${upper_long:0:35}"
e2e_wait_pane cursor_flag 1
e2e_type "d:"
e2e_wait_row 11 "► d:$(printf '%38s' '')║"
[[ "$(e2e_pane cursor_y),$(e2e_pane cursor_x)" == 10,41 ]] ||
  e2e_fail "the text cursor is at $(e2e_pane cursor_y),$(e2e_pane cursor_x), not after the typed text"
e2e_keys Escape Escape
e2e_expect_exit 0
e2e_pass "typing over a longer path shows the typed text and the cursor"

# --- an archive the user may not read: "Access denied: ", not "Unable to find: ",
# and the setup screen (run as the user nobody, for whom the archive is closed) ---
as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups --)
mkdir -p "$dir/denied"
(cd "$dir/denied" && printf 'tiles\r\n' >DRAGONS.TIL && "$zdrive/PKZIP.EXE" -a TESSTILE DRAGONS.TIL >/dev/null && rm DRAGONS.TIL)
chmod 755 "$dir"
chmod 777 "$dir/denied"
chmod 000 "$dir/denied/TESSTILE.ZIP"
if ! "${as_user[@]}" test -x "$bin" 2>/dev/null || "${as_user[@]}" test -r "$dir/denied/TESSTILE.ZIP"; then
  echo "skipped [$E2E_NAME]: an unreadable archive needs the user nobody (setpriv, as root)"
else
  E2E_CWD="$dir/denied"
  e2e_run "${as_user[@]}" "$bin"
  e2e_wait_row 22 "Access denied: TESSTILE.ZIP"
  e2e_wait_for "Setup Drive and Paths for the following files:"
  e2e_keys Escape
  e2e_expect_exit 0
  e2e_pass "an unreadable archive: Access denied"
fi

# --- a setup file of three lines: the flashing message, then the end ---
mkdir -p "$dir/corrupt"
printf 'a\r\nb\r\nc\r\n' >"$dir/corrupt/SELKORAN.PRM"
E2E_CWD="$dir/corrupt"
start
e2e_wait_row 22 "Setup file corrupted!  Delete SELKORAN.PRM and re-run."
e2e_expect_exit nonzero
e2e_pass "corrupt setup file"

# --- a failure during start-up: the log cannot be created where a folder is ---
mkdir -p "$dir/fatal/ZIP.LOG"
E2E_CWD="$dir/fatal"
start /z
e2e_wait_row 19 "Error: "
e2e_expect_row 19 ", @ Line  0 "
e2e_expect_row 20 "Depress any key to exit: "
e2e_absent_for 300 "exit status "
e2e_keys x
e2e_expect_exit nonzero
e2e_pass "fatal error box"
