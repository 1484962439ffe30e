# The tile list browser in the real binary, in tmux, on a freshly built archive of
# 39 tile sets: the list and its marks, the mouse wheel, the key list, paging, the
# letter search, re-sorting by date across the century, dragging the highlight with
# the mouse, and no work files left behind.
#   bash browser_test.sh <selkoran-binary> <zdrive-folder>
source "$(dirname "$0")/lib.sh"
selkoran=$1
zdrive=$2
dir=$(e2e_dir)

names=(ALPHA AMBER ARROW BEACH BIRCH BLAZE DELTA DUNES EMBER FABLE FROST GLADE GROVE HAVEN
  IVORY JADE KOALA LOTUS MAPLE MESA NOVA OASIS ONYX PEARL PRISM RAVEN RIVER SAGE SLATE
  STONE TIDE TULIP UMBER VELVET WILLOW XENON YARROW YODEL YUCCA)
mkdir -p "$dir/stage"
for n in "${names[@]}"; do
  printf 'tiles of %s' "$n" >"$dir/stage/$n.TIL"
  touch -d "1995-01-01 12:00" "$dir/stage/$n.TIL"
done
printf -- '-B1\r\n' >"$dir/stage/DELTA.ARG"
touch -d "2024-06-15 12:00" "$dir/stage/YUCCA.TIL"
touch -d "1999-12-31 12:00" "$dir/stage/ALPHA.TIL"
e2e_archive_from_stage "$zdrive"

highlight=$(e2e_pc_style 14 4)  # yellow on red
plain=$(e2e_pc_style 15 1)      # bright white on blue

e2e_run "$selkoran"
e2e_wait_row 8 "◘     1  Tessarin  │"

# --- the first window ---
e2e_expect_row 9 "│     2  ALPHA     │"
e2e_expect_row 15 "│ *   8  DELTA     │"
e2e_expect_row 22 "◘    15  HAVEN     ↓"
e2e_expect_style 8 19 "T|$highlight"
e2e_expect_style 9 19 "A|$plain"
e2e_expect_row 24 "F3·Sort Date"
for f in TS.LST TS.WRK TILE.TBL zip.out; do
  [[ -e "$dir/$f" ]] && e2e_fail "$f was left behind"
done

# --- the wheel: three lines a step, paging at the window's edge as the keys do ---
e2e_wheel 12 20 down
e2e_expect_style 11 19 "A|$highlight"  # ARROW, entry 4
e2e_expect_style 8 19 "T|$plain"
for _ in 1 2 3 4 5; do e2e_wheel 3 70 down; done
e2e_wait_row 8 "◘    16  IVORY     │"
e2e_expect_style 11 19 "L|$highlight"  # LOTUS, entry 19
e2e_wheel 12 20 up
e2e_wheel 12 20 up
e2e_wait_row 22 "◘    15  HAVEN     ↓"
e2e_expect_style 20 19 "G|$highlight"  # GLADE, entry 13

# --- F1: the key list over the list; a key closes it and does nothing else ---
e2e_keys F1
e2e_wait_for "┤ Keys and mouse ├"
e2e_keys Down
e2e_wait_gone "Keys and mouse"
e2e_expect_row 8 "◘     1  Tessarin  │"
e2e_expect_style 20 19 "G|$highlight"

# --- paging: End, PgUp, Home ---
e2e_keys End
e2e_wait_row 8 "◘    31  STONE     │"
e2e_expect_row 17 "│    40  YUCCA     │"
e2e_expect_row 18 "│                  │"
e2e_expect_row 22 "◘                  ↑"
e2e_keys PgUp
e2e_wait_row 22 "◘    30  SLATE     ↕"
e2e_expect_style 22 19 "S|$highlight"
e2e_keys Home
e2e_wait_row 22 "◘    15  HAVEN     ↓"
e2e_expect_style 8 19 "T|$highlight"

# --- the argument file box follows the highlight ---
e2e_keys Down Down Down Down Down Down Down
e2e_wait_for "│ Argument File │"
e2e_keys Down
e2e_wait_gone "Argument File"

# --- Ins and a letter ---
e2e_keys IC
e2e_wait_row 16 "┌─┬─┬─┬─┬─┬─┬─┬─┬─┐"
e2e_expect_row 21 "│S│T│U│V│W│X│Y│Z│↑│"
e2e_type "t"
e2e_wait_row 8 "◘    31  STONE     │"
e2e_expect_style 9 19 "T|$highlight"
e2e_wait_row_gone 16 "┌─┬"

# --- F3: newest first, 2024 above 1999; again: back to name order ---
e2e_keys F3
e2e_wait_for "F3·Sort Name"
e2e_keys Home
e2e_wait_row 9 "│     2  YUCCA     │"
e2e_expect_row 10 "│     3  ALPHA     │"
e2e_keys F3
e2e_wait_for "F3·Sort Date"
e2e_wait_row 9 "│     2  ALPHA     │"

# --- dragging with the left button held moves the highlight ---
e2e_mouse_press 8 15
e2e_mouse_drag 10 15
e2e_mouse_drag 12 16
e2e_mouse_release 12 16
e2e_expect_style 12 19 "B|$highlight"
e2e_expect_style 8 19 "T|$plain"
e2e_expect_style 10 19 "A|$plain"

# --- E leaves the program ---
e2e_type "e"
e2e_expect_exit 0
e2e_pass "browser"
