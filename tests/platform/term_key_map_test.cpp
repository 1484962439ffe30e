// Terminal input to PC keys: ncurses key codes, typed characters, Alt letters and
// the raw byte sequences read while the console is suspended.
#include <curses.h>
#include <gtest/gtest.h>

#include <string>

#include "platform/term/key_map.h"

namespace sk::platform::term {
namespace {

Key Ext(uint8_t s) { return Key{0, s}; }

TEST(TermKeyMap, CursesCodesGiveScanCodes) {
  const struct {
    int code;
    Key key;
  } cases[] = {
      {KEY_F(1), Ext(59)},   {KEY_F(5), Ext(63)},        {KEY_F(10), Ext(68)},
      {KEY_HOME, Ext(71)},   {KEY_UP, Ext(72)},          {KEY_PPAGE, Ext(73)},
      {KEY_LEFT, Ext(75)},   {KEY_RIGHT, Ext(77)},       {KEY_END, Ext(79)},
      {KEY_DOWN, Ext(80)},   {KEY_NPAGE, Ext(81)},       {KEY_IC, Ext(82)},
      {KEY_DC, Ext(83)},     {KEY_FIND, Ext(71)},        {KEY_A1, Ext(71)},
      {KEY_SELECT, Ext(79)}, {KEY_LL, Ext(79)},          {KEY_C1, Ext(79)},
      {KEY_F(11), Ext(133)}, {KEY_F(12), Ext(134)},      {KEY_F(13), Ext(84)},
      {KEY_BTAB, Ext(15)},   {KEY_BACKSPACE, Key{8, 0}}, {KEY_ENTER, Key{13, 0}},
  };
  for (const auto& c : cases) {
    const auto k = KeyFromCursesCode(c.code);
    ASSERT_TRUE(k.has_value()) << "code " << c.code;
    EXPECT_EQ(*k, c.key) << "code " << c.code;
  }
}

TEST(TermKeyMap, CursesCodesWithoutPcMeaningGiveNothing) {
  for (int code : {KEY_RESIZE, KEY_MOUSE, KEY_F(23), KEY_B2})
    EXPECT_FALSE(KeyFromCursesCode(code).has_value()) << code;
}

// The numeric keypad, as ncurses reports it and as the raw bytes of a terminal in
// application keypad mode: Enter is Enter, the corner keys move like Home, PgUp,
// End and PgDn, and the centre key is no key.
TEST(TermKeyMap, KeypadKeys) {
  const struct {
    int code;  // an ncurses code, or 0 for the raw bytes
    std::string bytes;
    int ch, scan;  // ch -1: no key
  } cases[] = {
      {KEY_ENTER, "", 13, 0}, {KEY_A1, "", 0, 71},  {KEY_A3, "", 0, 73},  {KEY_C1, "", 0, 79},
      {KEY_C3, "", 0, 81},    {KEY_B2, "", -1, 0},  {0, "\x1bOM", 13, 0}, {0, "\x1bOH", 0, 71},
      {0, "\x1bOF", 0, 79},   {0, "\x1bOA", 0, 72}, {0, "\x1bOB", 0, 80}, {0, "\x1b[E", -1, 0},
  };
  for (const auto& c : cases) {
    size_t used = 0;
    const auto k = c.code ? KeyFromCursesCode(c.code) : DecodeKeyBytes(c.bytes, used);
    SCOPED_TRACE(c.code ? std::to_string(c.code) : testing::PrintToString(c.bytes));
    if (!c.code) {
      EXPECT_EQ(used, c.bytes.size());
    }
    if (c.ch < 0) {
      EXPECT_FALSE(k.has_value());
    } else {
      ASSERT_TRUE(k.has_value());
      EXPECT_EQ(*k, (Key{static_cast<uint8_t>(c.ch), static_cast<uint8_t>(c.scan)}));
    }
  }
}

TEST(TermKeyMap, TypedCharacters) {
  const struct {
    char32_t ch;
    int want;  // -1: no key
  } cases[] = {
      {U'a', 'a'},  {U'Z', 'Z'},  {U'\r', 13}, {U'\t', 9},   {0x7F, 8},    {8, 8},
      {27, 27},     {3, 3},       {U'\n', 10}, {U'ö', 0x94}, {U'¿', 0xA8}, {U'«', 0xAE},
      {U'é', 0x82}, {U'≈', 0xF7}, {U'€', -1},  {U'日', -1},  {0, -1},
  };
  for (const auto& c : cases) {
    const auto k = KeyFromChar(c.ch);
    if (c.want < 0) {
      EXPECT_FALSE(k.has_value()) << static_cast<unsigned>(c.ch);
    } else {
      ASSERT_TRUE(k.has_value()) << static_cast<unsigned>(c.ch);
      EXPECT_EQ(*k, (Key{static_cast<uint8_t>(c.want), 0})) << static_cast<unsigned>(c.ch);
    }
  }
}

TEST(TermKeyMap, AltLettersFollowTheKeyboardRows) {
  const struct {
    char32_t ch;
    uint8_t scan;
  } cases[] = {{U'q', 16}, {U'p', 25}, {U'a', 30}, {U'l', 38}, {U'z', 44},
               {U'm', 50}, {U'X', 45}, {U'e', 18}, {U'1', 0},  {U'-', 0}};
  for (const auto& c : cases) EXPECT_EQ(AltLetterScan(c.ch), c.scan) << static_cast<char>(c.ch);
}

TEST(TermKeyMap, RawSequences) {
  const struct {
    std::string bytes;
    int ch, scan;  // ch -1: no key
    size_t used;
  } cases[] = {
      // clang-format off
      {"\x1b[A", 0, 72, 3},      {"\x1bOB", 0, 80, 3},      {"\x1b[D", 0, 75, 3},
      {"\x1b[C", 0, 77, 3},      {"\x1b[H", 0, 71, 3},      {"\x1bOF", 0, 79, 3},
      {"\x1b[1~", 0, 71, 4},     {"\x1b[4~", 0, 79, 4},     {"\x1b[7~", 0, 71, 4},
      {"\x1b[8~", 0, 79, 4},     {"\x1b[2~", 0, 82, 4},     {"\x1b[3~", 0, 83, 4},
      {"\x1b[5~", 0, 73, 4},     {"\x1b[6~", 0, 81, 4},     {"\x1bOP", 0, 59, 3},
      {"\x1bOS", 0, 62, 3},      {"\x1b[15~", 0, 63, 5},    {"\x1b[21~", 0, 68, 5},
      {"\x1b[24~", 0, 134, 5},   {"\x1b[[A", 0, 59, 4},     {"\x1b[1;5A", 0, 72, 6},
      {"\x1b[Z", 0, 15, 3},      {"\x1bx", 0, 45, 2},       {"\x1b", 27, 0, 1},
      {"\x1b[", 27, 0, 2},       {"\x1b[99~", -1, 0, 5},    {"\x1b" "1", 27, 0, 1},
      {"\r", 13, 0, 1},          {"\x7f", 8, 0, 1},         {"q", 'q', 0, 1},
      {"\xc3\xb6", 0x94, 0, 2},  {"\xe2\x95\x94", 0xC9, 0, 3}, {"\xc3", -1, 0, 1},
      {"ab", 'a', 0, 1},
      // clang-format on
  };
  for (const auto& c : cases) {
    size_t used = 99;
    const auto k = DecodeKeyBytes(c.bytes, used);
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_EQ(used, c.used);
    if (c.ch < 0) {
      EXPECT_FALSE(k.has_value());
    } else {
      ASSERT_TRUE(k.has_value());
      EXPECT_EQ(*k, (Key{static_cast<uint8_t>(c.ch), static_cast<uint8_t>(c.scan)}));
    }
  }
}

// Reports that are no key (mouse reports in a form the terminal description does
// not name, private-mode replies) are swallowed whole: none of their bytes may
// turn up as typed keys, and above all not as Esc or Enter.
TEST(TermKeyMap, ForeignReportsAreSwallowedWhole) {
  const struct {
    std::string bytes;
    size_t used;
  } cases[] = {
      {"\x1b[M !!", 6},           {"\x1b[M\xff\xff\xff", 6}, {"\x1b[<0;5;5M", 9},
      {"\x1b[<0;5;5m", 9},        {"\x1b[32;5;5M", 9},       {"\x1b[?1;2c", 7},
      {"\x1b[<65;300;2000M", 15}, {"\x1b[2 q", 5},           {"\x1b[>0;10;1c", 10},
  };
  for (const auto& c : cases) {
    size_t used = 99;
    const auto k = DecodeKeyBytes(c.bytes, used);
    SCOPED_TRACE(testing::PrintToString(c.bytes));
    EXPECT_FALSE(k.has_value());
    EXPECT_EQ(used, c.used);
  }
}

// Where an escape sequence read one character at a time ends: after its final
// byte, after the three bytes of an X10 mouse report, after the letter of the
// Linux console's F1-F5, after the one character of an SS3 sequence.
TEST(TermKeyMap, EscapeSequenceEnds) {
  const struct {
    std::string bytes;
    bool complete;
  } cases[] = {
      {"\x1b[", false},   {"\x1b[1", false},   {"\x1b[1;5", false},  {"\x1b[1;5B", true},
      {"\x1b[B", true},   {"\x1b[15~", true},  {"\x1b[<0;5", false}, {"\x1b[<0;5;5M", true},
      {"\x1b[M", false},  {"\x1b[M !", false}, {"\x1b[M !!", true},  {"\x1b[[", false},
      {"\x1b[[A", true},  {"\x1bO", false},    {"\x1bOB", true},     {"\x1b[2 ", false},
      {"\x1b[2 q", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(EscapeSequenceComplete(c.bytes), c.complete) << testing::PrintToString(c.bytes);
}

TEST(TermKeyMap, RawBytesDecodeOneKeyAfterAnother) {
  const std::string bytes = "a\x1b[Bz\x1b";
  std::vector<Key> keys;
  std::string_view rest = bytes;
  while (!rest.empty()) {
    size_t used = 0;
    if (auto k = DecodeKeyBytes(rest, used)) keys.push_back(*k);
    ASSERT_GT(used, 0u);
    rest.remove_prefix(used);
  }
  EXPECT_EQ(keys, (std::vector<Key>{{'a', 0}, {0, 80}, {'z', 0}, {27, 0}}));
}

}  // namespace
}  // namespace sk::platform::term
