/*
 * Feeds script text to parse_script and checks the Script that comes back: its parsed lines, or
 * the messages for its bad ones. A ScriptLine holds its kind and numbers, while its key bytes and
 * file name are asked for through the Script it belongs to. Two tables cover single good and bad
 * lines. The tests after them cover whole scripts, with line numbering, the cap on messages and
 * the memory a long script may take.
 */
#include "headless/input_script.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace host {
namespace {

using Kind = ScriptLine::Kind;
using Bytes = std::vector<uint8_t>;

struct KeyCase {
  std::string line;
  // The bytes after all repeats, so "key Enter 2" lists 0x0d twice.
  Bytes keys;
};

class ScriptKeyLines : public testing::TestWithParam<KeyCase> {};

TEST_P(ScriptKeyLines, Parse_KeyLine_GivesItsCharacters) {
  const Script script = parse_script(GetParam().line);
  ASSERT_TRUE(script.errors.empty()) << script.errors.front();
  ASSERT_EQ(script.lines.size(), 1u);
  const ScriptLine& line = script.lines[0];
  EXPECT_EQ(line.kind, Kind::keys);
  Bytes delivered;
  // The script hands out the bytes of one press and the line says how often to repeat them. For
  // "key Right 3" that is {0, 0x4d} with a count of 3, which makes six bytes here.
  const std::span<const uint8_t> keys = script.keys(line);
  for (int i = 0; i < line.count; ++i) delivered.insert(delivered.end(), keys.begin(), keys.end());
  EXPECT_EQ(delivered, GetParam().keys);
}

// Function and arrow keys give two bytes, a zero and then the key's own code, as a DOS program
// reads them. Hex digits may be one or two and of either case. Blanks before the event and a
// carriage return at the end are dropped.
INSTANTIATE_TEST_SUITE_P(
    Table, ScriptKeyLines,
    testing::Values(KeyCase{"key Enter", {0x0d}}, KeyCase{"key Esc", {0x1b}},
                    KeyCase{"key F1", {0x00, 0x3b}}, KeyCase{"key F7", {0x00, 0x41}},
                    KeyCase{"key F10", {0x00, 0x44}}, KeyCase{"key Up", {0x00, 0x48}},
                    KeyCase{"key Down", {0x00, 0x50}}, KeyCase{"key Left", {0x00, 0x4b}},
                    KeyCase{"key Right 3", {0, 0x4d, 0, 0x4d, 0, 0x4d}},
                    KeyCase{"key Enter 2", {0x0d, 0x0d}},
                    // type keeps everything after the first blank, blanks included
                    KeyCase{"type Yes 1", {'Y', 'e', 's', ' ', '1'}},
                    KeyCase{"type  a ", {' ', 'a', ' '}}, KeyCase{"type #", {'#'}},
                    KeyCase{"byte 0", {0x00}}, KeyCase{"byte 8f", {0x8f}},
                    KeyCase{"byte FF", {0xff}}, KeyCase{"  key Esc\r", {0x1b}}));

struct BadCase {
  std::string line;
  // Only this part is searched for, so the rest of the wording can change without touching the
  // table.
  std::string reason;  // part of the message
};

class ScriptBadLines : public testing::TestWithParam<BadCase> {};

TEST_P(ScriptBadLines, Parse_BadLine_NamesLineNumberTextAndReason) {
  // Two good lines and a comment before it: the number counts every line of the file.
  const Script script = parse_script("key Enter\n# note\n\ntype y\n" + GetParam().line + "\n");
  ASSERT_EQ(script.errors.size(), 1u);
  const std::string& message = script.errors[0];
  EXPECT_NE(message.find("line 5"), std::string::npos) << message;
  EXPECT_NE(message.find("\"" + GetParam().line + "\""), std::string::npos) << message;
  EXPECT_NE(message.find(GetParam().reason), std::string::npos) << message;
}

// Event and key names are case-sensitive, so "Key Enter" and "key enter" both fail, each for its
// own reason. Counts start at 1, must be digits to the end, and must not overflow: 99999999999
// does not fit in 32 bits. A tab does not separate type from its text.
INSTANTIATE_TEST_SUITE_P(
    Table, ScriptBadLines,
    testing::Values(BadCase{"press Enter", "unknown event"}, BadCase{"Key Enter", "unknown event"},
                    BadCase{"close now", "expected: close"}, BadCase{"key", "key NAME"},
                    BadCase{"key enter", "unknown key name"},
                    BadCase{"key F11", "unknown key name"}, BadCase{"key Up 0", "COUNT"},
                    BadCase{"key Up -2", "COUNT"}, BadCase{"key Up 2x", "COUNT"},
                    BadCase{"key Up 99999999999", "COUNT"}, BadCase{"key Up 1 2", "key NAME"},
                    BadCase{"type", "type TEXT"}, BadCase{"type\tx", "type TEXT"},
                    BadCase{"type caf\xc3\xa9", "ASCII"}, BadCase{"byte", "byte HH"},
                    BadCase{"byte 100", "byte HH"}, BadCase{"byte g1", "byte HH"},
                    BadCase{"byte 0x1", "byte HH"}, BadCase{"mouse", "mouse move"},
                    BadCase{"mouse move 10", "mouse move X Y"},
                    BadCase{"mouse move -1 5", "mouse move X Y"},
                    BadCase{"mouse move 1 2 3", "mouse move X Y"},
                    BadCase{"mouse move 1 2 3 4 5 6 7 8", "mouse move X Y"},
                    BadCase{"mouse down middle", "mouse down left|right"},
                    BadCase{"mouse up", "mouse up left|right"}, BadCase{"idle", "idle N"},
                    BadCase{"idle 0", "idle N"}, BadCase{"idle many", "idle N"},
                    BadCase{"screenshot", "screenshot FILE"}));

TEST(Script, Parse_MouseIdleAndScreenshot_KeepTheirValuesAndLineNumbers) {
  const Script script = parse_script(
      "# a comment\n"
      "mouse move 12 345\n"
      "\n"
      "mouse down right\r\n"
      "mouse up left\n"
      "idle 7\n"
      "screenshot shots/after fill.png\n");
  ASSERT_TRUE(script.errors.empty());
  ASSERT_EQ(script.lines.size(), 5u);
  const ScriptLine& move = script.lines[0];
  EXPECT_EQ(move.kind, Kind::mouse_move);
  EXPECT_EQ(move.x(), 12);
  EXPECT_EQ(move.y(), 345);
  EXPECT_EQ(script.lines[1].kind, Kind::mouse_down);
  EXPECT_EQ(script.lines[1].button, ScriptLine::Button::right);
  EXPECT_EQ(script.lines[2].kind, Kind::mouse_up);
  EXPECT_EQ(script.lines[2].button, ScriptLine::Button::left);
  EXPECT_EQ(script.lines[3].kind, Kind::idle);
  EXPECT_EQ(script.lines[3].count, 7);
  EXPECT_EQ(script.lines[4].kind, Kind::screenshot);
  // The name runs to the end of the line, so the blank in it needs no quotes.
  EXPECT_EQ(script.file(script.lines[4]), "shots/after fill.png");
  // Comments and blank lines are not kept in lines but still count, so the fifth kept line is
  // number 7.
  EXPECT_EQ(script.number(script.lines[4]), 7);
}

// Parsing goes on after a bad line, and the last line is read even without a newline at its end.
TEST(Script, Parse_SeveralBadLines_ReportsEveryOne) {
  const Script script = parse_script("key Nope\ntype ok\nidle -1\nwobble");
  ASSERT_EQ(script.errors.size(), 3u);
  EXPECT_NE(script.errors[0].find("line 1"), std::string::npos);
  EXPECT_NE(script.errors[1].find("line 3"), std::string::npos);
  EXPECT_NE(script.errors[2].find("line 4"), std::string::npos);
}

// Written out, 500 lines of a million two-byte presses would take about 1 GB. Keeping the count
// beside a single press is what lets such a script load.
TEST(Script, Parse_RepeatCounts_StayCountsAndBadLinesStayFew) {
  std::string text;
  for (int i = 0; i < 500; ++i) text += "key F1 1000000\n";
  const Script good = parse_script(text);
  ASSERT_TRUE(good.errors.empty());
  ASSERT_EQ(good.lines.size(), 500u);
  const std::span<const uint8_t> keys = good.keys(good.lines[499]);
  EXPECT_EQ(Bytes(keys.begin(), keys.end()), (Bytes{0x00, 0x3b}));
  EXPECT_EQ(good.lines[499].count, 1'000'000);

  // A bad line after them: nothing of the script is kept, only the message.
  const Script bad = parse_script(text + "key F1 x\n");
  EXPECT_TRUE(bad.lines.empty());
  ASSERT_EQ(bad.errors.size(), 1u);
  EXPECT_NE(bad.errors[0].find("line 501"), std::string::npos) << bad.errors[0];

  // Endless bad lines: a few messages and a count, each quoting only a line's start, in
  // characters a terminal shows as they are.
  const Script noise = parse_script(std::string(100'000, 'x') + "\n" + std::string(50'000, '\x1b'));
  // One message per bad line. The first must stay under 200 bytes although its line has 100,000
  // characters.
  ASSERT_EQ(noise.errors.size(), 2u);
  EXPECT_LT(noise.errors[0].size(), 200u);
  // The escape character is spelled out as the four characters \x1b, and the raw byte must not
  // appear anywhere in the message.
  EXPECT_NE(noise.errors[1].find("\"\\x1b\\x1b"), std::string::npos) << noise.errors[1];
  EXPECT_EQ(noise.errors[1].find('\x1b'), std::string::npos);
  std::string many;
  for (int i = 0; i < 1000; ++i) many += "nope\n";
  const Script lots = parse_script(many);
  ASSERT_EQ(lots.errors.size(), kMostErrors + 1);
  // The first 20 of the 1000 bad lines get a message each, and one closing entry counts the other
  // 980.
  EXPECT_EQ(lots.errors.back(), "and 980 more bad script lines");
}

// The shortest line sets the limit: "hide" and its newline are 5 bytes, which leaves 15 bytes for
// its ScriptLine, whatever it puts in the store, and unused capacity. A new field in ScriptLine
// can break this.
TEST(Script, Parse_ManyShortLines_HoldsAtMostThreeTimesTheText) {
  for (const std::string line : {"hide\n", "key F1\n", "type a\n", "idle 1\n", "byte 0d\n",
                                 "mouse move 1 2\n", "screenshot a\n"}) {
    std::string text;
    while (text.size() < (size_t{1} << 20)) text += line;
    const Script script = parse_script(text);
    ASSERT_TRUE(script.errors.empty()) << line;
    // Capacity rather than size, because room reserved while the vectors grow is memory held too.
    const size_t held = script.lines.capacity() * sizeof(ScriptLine) + script.store.capacity();
    EXPECT_LE(held, 3 * text.size()) << line;
  }
}

// A bad script has no lines either, so callers have to look at errors to tell the two apart.
TEST(Script, Parse_OnlyCommentsAndBlanks_IsAnEmptyGoodScript) {
  const Script script = parse_script("\n# nothing\n   \n\t# indented comment\n");
  EXPECT_TRUE(script.errors.empty());
  EXPECT_TRUE(script.lines.empty());
}

}  // namespace
}  // namespace host
