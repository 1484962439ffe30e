# Hostile input on the real terminal: keys in another form than the terminal
# description names and reports nobody asked for must neither end the program nor
# act as other keys.
#   bash chaos_input_test.sh <selkoran-binary> <zdrive-folder>
source "$(dirname "$0")/lib.sh"
selkoran=$1
zdrive=$2
dir=$(e2e_dir)

mkdir -p "$dir/stage"
for n in AMBER BIRCH CEDAR; do printf 'tiles of %s' "$n" >"$dir/stage/$n.TIL"; done
e2e_archive_from_stage "$zdrive"
highlight=$(e2e_pc_style 14 4)
# The terminal layer reads input a byte at a time: a paste of a megabyte keeps the
# program busy for seconds even on an idle machine, so what comes after one gets a
# longer bound.
paste_bound=$((E2E_TIMEOUT * 4))
plain=$(e2e_pc_style 15 1)

# --- an arrow in the cursor form the description does not name is still an arrow ---
e2e_run "$selkoran"
e2e_wait_row 9 "│     2  AMBER     │"
e2e_expect_style 8 19 "T|$highlight"
if [[ "$(tput -T "$E2E_TERM" kcud1)" == $'\eOB' ]]; then
  e2e_bytes "1b 5b 42"  # ESC [ B
else
  e2e_bytes "1b 4f 42"  # ESC O B
fi
e2e_expect_style 9 19 "A|$highlight"
e2e_expect_style 8 19 "T|$plain"
e2e_pass "the other form of Down moves the highlight"

# --- a mouse report in the form not asked for, a terminal's reply, a cut report ---
# (a click at row 10 would move the highlight there; Esc or Enter would leave)
if [[ "$(tput -T "$E2E_TERM" kmous)" == $'\e[<' ]]; then
  e2e_bytes "1b 5b 4d 20 34 2a 1b 5b 4d 23 34 2a"  # X10 press and release at row 10
else
  e2e_type $'\e[<0;20;10M\e[<0;20;10m'            # SGR press and release at row 10
fi
e2e_type $'\e[?1;2c\e[>0;10;1c'
e2e_wait_settled
e2e_expect_style 9 19 "A|$highlight"
e2e_expect_style 10 19 "B|$plain"
[[ "$(e2e_pane pane_dead)" == 0 ]] || e2e_fail "the program ended on a report"
e2e_pass "reports nobody asked for change nothing"

# --- a paste of a great many cut sequences: read one after another, no crash ---
head -c 600000 /dev/zero | tr '\0' x | sed 's/xx/\x1b[/g' >"$dir/paste.txt"
_e2e_tmux load-buffer "$dir/paste.txt"
_e2e_tmux paste-buffer -t e2e
e2e_keys Down
E2E_TIMEOUT=$paste_bound e2e_expect_style 10 19 "B|$highlight"
[[ "$(e2e_pane pane_dead)" == 0 ]] || e2e_fail "the program ended on the paste"
e2e_screen | grep -qF "exit status" && e2e_fail "the program ended on the paste"
e2e_pass "a paste of 300000 cut sequences"

# --- one sequence of a million parameter digits: dropped whole, in good time ---
# (should the paste reach the program in pieces far apart, what leaks out are
# digits and a "~", which the list passes over)
{ printf '\033[1;'; head -c 1000000 /dev/zero | tr '\0' 9; printf '~'; } >"$dir/long.txt"
_e2e_tmux load-buffer "$dir/long.txt"
_e2e_tmux paste-buffer -t e2e
e2e_keys Up
E2E_TIMEOUT=$paste_bound e2e_expect_style 9 19 "A|$highlight"
e2e_expect_style 10 19 "B|$plain"
e2e_pass "a sequence of a million digits"

# --- a flood of wrong keys at a question that beeps at each: it does not fall
# behind by the flood (a third of a second a key), the answer after it is taken ---
e2e_type a
e2e_wait_for "Continue: {Y}es, {N}o"
head -c 3000 /dev/zero | tr '\0' x >"$dir/wrong.txt"
_e2e_tmux load-buffer "$dir/wrong.txt"
_e2e_tmux paste-buffer -t e2e
e2e_wait_settled
e2e_type n
e2e_wait_gone "Continue: {Y}es, {N}o"
e2e_expect_style 8 19 "T|$highlight"  # the list anew, from its first line
e2e_pass "a flood of wrong keys at a question"

# --- Esc is still Esc ---
e2e_keys Escape
e2e_expect_exit 0
e2e_pass "Esc still leaves"
