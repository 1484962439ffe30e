# The terminal console for real: the console demonstration program in tmux, under
# three terminal descriptions. Glyphs and colours cell by cell, the keys as PC
# keys, the mouse driver fed by xterm mouse reports (the wheel too), a too-small
# window, and the terminal handed over and taken back.
#   bash terminal_console_test.sh <selkoran-binary> <zdrive-folder>
source "$(dirname "$0")/lib.sh"
e2e_build_program demo selkoran-console-demo

check_terminal() {
  E2E_TERM=$1
  local colours
  colours=$(tput -T "$E2E_TERM" colors)
  e2e_start "$demo"
  e2e_wait_for "SELKORAN console demo"

  # --- glyphs: the double-line frame and code page 437 characters ---
  e2e_expect_row 1 "╔═══"
  e2e_expect_row 1 "═╗"
  e2e_expect_row 12 "╚═══"
  e2e_expect_row 6 "╔═╗║╚╝ ┌─┐│└┘ ░▒▓█▀▄ ·«»öü¿≈ ↑↓→← ☺♥"
  # Black on black cannot be seen; the cell still holds the character.
  # --- colours: PC order mapped to ANSI by name; bright as 8-15 or as bold ---
  local bright_white="fg=15" bright_red="fg=9" dark_grey="fg=8" bold=""
  if ((colours < 16)); then bright_white="fg=7" bright_red="fg=1" dark_grey="fg=0" bold=" bold"; fi
  e2e_expect_style 1 1 "╔|$bright_white bg=4$bold"
  e2e_expect_style 1 30 "S|fg=$( ((colours < 16)) && echo 3 || echo 11) bg=4$bold"
  e2e_expect_style 3 13 "0|fg=0 bg=0"
  e2e_expect_style 3 14 "1|fg=4 bg=0"     # blue
  e2e_expect_style 3 16 "3|fg=6 bg=0"     # cyan
  e2e_expect_style 3 17 "4|fg=1 bg=0"     # red
  e2e_expect_style 3 19 "6|fg=3 bg=0"     # brown
  e2e_expect_style 3 20 "7|fg=7 bg=0"
  e2e_expect_style 3 21 "8|$dark_grey bg=0$bold"
  e2e_expect_style 4 14 "1|$bright_white bg=4$bold"
  e2e_expect_style 4 17 "4|$bright_white bg=1$bold"
  e2e_expect_style 4 19 "6|$bright_white bg=3$bold"
  e2e_expect_style 5 13 "B|$bright_white bg=4$bold"     # "Bright"
  e2e_expect_style 5 20 "D|fg=7 bg=4"                    # "Dim"
  e2e_expect_style 5 24 "B|$bright_red bg=4$bold blink"  # "Blinking"
  e2e_expect_row 11 "Video mode 3"

  # --- keys: characters, or 0 and the PC scan code ---
  local -a keys=(
    "Up:0:72" "Down:0:80" "Left:0:75" "Right:0:77" "Home:0:71" "End:0:79"
    "PPage:0:73" "NPage:0:81" "IC:0:82" "DC:0:83" "F1:0:59" "F5:0:63" "F10:0:68"
    "Escape:27:0" "Enter:13:0" "Tab:9:0" "BSpace:8:0" "C-c:3:0" "M-x:0:45" "M-a:0:30"
    "a:97:0"
  )
  local k name ch scan
  for k in "${keys[@]}"; do
    IFS=: read -r name ch scan <<<"$k"
    e2e_keys "$name"
    e2e_wait_row 8 "Last key: ch=$ch scan=$scan "
  done
  e2e_type "ö"
  e2e_wait_row 8 "Last key: ch=148 scan=0 "

  # --- Ctrl-L: lines another program wrote to the terminal go, the picture is
  # whole again; Ctrl-L itself is no key ---
  local before
  before=$(e2e_screen | awk '{ l[NR] = $0 } NF { last = NR } END { for (i = 1; i <= last; i++) print l[i] }')
  printf 'a line from elsewhere\n\n\n' >"$(e2e_pane pane_tty)"
  e2e_wait_for "a line from elsewhere"
  e2e_keys C-l
  e2e_wait_gone "a line from elsewhere"
  e2e_wait_settled
  [[ "$(e2e_screen | awk '{ l[NR] = $0 } NF { last = NR } END { for (i = 1; i <= last; i++) print l[i] }')" == "$before" ]] ||
    e2e_fail "Ctrl-L did not restore the picture"
  e2e_expect_style 1 1 "╔|$bright_white bg=4$bold"
  e2e_expect_style 3 17 "4|fg=1 bg=0"
  e2e_expect_row 8 "Last key: ch=148 scan=0 "

  # --- mouse: pixels of 640 x 200, 8 per cell; presses counted per button ---
  e2e_click 5 10
  e2e_wait_row 9 "x=72 y=32 buttons=0 presses=1/0"
  e2e_mouse_press 3 3
  e2e_wait_row 9 "x=16 y=16 buttons=1 presses=2/0"
  e2e_mouse_drag 8 21
  e2e_wait_row 9 "x=160 y=56 buttons=1"
  e2e_mouse_release 8 21
  e2e_wait_row 9 "x=160 y=56 buttons=0"
  e2e_mouse_press 2 2 2
  e2e_wait_row 9 "x=8 y=8 buttons=2 presses=2/1"
  e2e_mouse_release 2 2 2
  e2e_wait_row 9 "buttons=0 presses=2/1"
  # A button whose release happened outside the window is let go by a key.
  e2e_mouse_press 4 4
  e2e_wait_row 9 "buttons=1"
  e2e_keys Down
  e2e_wait_row 9 "buttons=0"
  # The wheel (X10 or SGR reports, as the terminal description says): steps, no presses.
  e2e_wheel 7 30 down
  e2e_wheel 7 30 down
  e2e_wheel 7 30 up
  e2e_wait_row 9 "x=232 y=48 buttons=0 presses=3/1 wheel=1 "

  # --- a window smaller than 80 x 25, then larger again ---
  _e2e_tmux resize-window -t e2e -x 70 -y 20
  e2e_wait_for "needs a window of at least 80 x 25"
  e2e_wait_for "press Esc to end SELKORAN."
  e2e_type "z"  # not taken while nothing can be seen
  _e2e_tmux resize-window -t e2e -x 90 -y 28
  e2e_wait_for "SELKORAN console demo"
  e2e_expect_row 12 "╚═══"
  e2e_row 14 | grep -q z && e2e_fail "a key typed into the too-small window was taken"
  _e2e_tmux resize-window -t e2e -x 80 -y 25

  # --- handing the terminal over: full-screen mode is left (no mouse reports,
  # the cursor keys in their normal mode) but not the alternate screen, where the
  # grid's text stays; a key wait there does not redraw, and the grid comes back
  # afterwards ---
  e2e_type "P"
  e2e_wait_for "Terminal handed over: press a key to return"
  e2e_wait_pane mouse_button_flag 0
  [[ "$(e2e_pane keypad_cursor_flag)" == 0 ]] || e2e_fail "the cursor keys still in keypad mode while handed over"
  [[ "$(e2e_pane alternate_on)" == 1 ]] || e2e_fail "the handover left the alternate screen: the user's screen is written on"
  e2e_expect_row 1 "╔═══"
  [[ "$(e2e_pane mouse_any_flag)" == 0 ]] || e2e_fail "mouse reports still on while handed over"
  e2e_keys F2
  e2e_wait_pane alternate_on 1
  e2e_wait_row 8 "Last key: ch=0 scan=60 "
  e2e_wait_pane mouse_button_flag 1
  e2e_click 6 6
  e2e_wait_row 9 "x=40 y=40 buttons=0 presses=4/1"

  # --- a pause ends early on a key, and the key stays waiting ---
  e2e_type "W"
  e2e_wait_row 7 "Pausing..."
  e2e_type "y"
  e2e_wait_row 7 "Pause ended after 0 s"
  e2e_wait_row 8 "Last key: ch=121 scan=0 "

  e2e_type "Q"
  e2e_wait_exit
  e2e_pass "console"
}

# Under a locale that is not UTF-8: lines and corners from the terminal's
# line-drawing set (shift-out in tmux's capture), other characters in ASCII.
check_ascii_locale() {
  E2E_TERM=screen
  E2E_ENV=(LANG=C LC_ALL=C)
  e2e_start "$demo"
  e2e_wait_for "SELKORAN console demo"
  e2e_screen_sgr | sed -n 1p | grep -qF $'\x0elqqqq' || e2e_fail "the frame is not drawn with line drawing"
  e2e_expect_row 6 "lqkxmj lqkxmj haa000 ~<>ou?~ -.+, ov"
  e2e_type "Q"
  e2e_wait_exit
  unset E2E_ENV
  e2e_pass "ASCII locale"
}

# NO_COLOR: no colour at all; bright is bold, a white ground reverse, blink blinks,
# and the video mode is the monochrome one.
check_no_colour() {
  E2E_TERM=xterm-256color
  E2E_ENV=(NO_COLOR=1)
  e2e_start "$demo"
  e2e_wait_for "SELKORAN console demo"
  e2e_expect_row 11 "Video mode 7"
  e2e_expect_style 1 1 "╔|fg=d bg=d bold"
  e2e_expect_style 3 13 " |fg=d bg=d"            # black on black cannot be seen
  e2e_expect_style 3 20 "7|fg=d bg=d"
  e2e_expect_style 3 21 "8|fg=d bg=d bold"
  e2e_expect_style 4 20 "7|fg=d bg=d bold reverse"
  e2e_expect_style 5 20 "D|fg=d bg=d"
  e2e_expect_style 5 24 "B|fg=d bg=d bold blink"
  e2e_type "Q"
  e2e_wait_exit
  unset E2E_ENV
  e2e_pass "no colour"
}

for t in xterm-256color screen tmux-256color; do
  check_terminal "$t"
done
check_ascii_locale
check_no_colour
