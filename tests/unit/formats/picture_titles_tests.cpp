// A folder's titles.conf: what a parent may write in it, what is skipped, and the order a
// title is drawn in.
#include "formats/picture_titles.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The text opens with a UTF-8 byte order mark, mixes CRLF with LF and has no line break at the
// end; none of this may end up in a title or lose a line.
TEST(PictureTitles, ReadsGoodLinesAndSkipsEachBadOneWithItsLineNumber) {
  const formats::Titles titles = formats::parse_titles(
      "\xEF\xBB\xBF# the family's drawings\r\n"
      "1 = חתולים\r\n"
      "\n"
      "  c=  תרנגולת  \n"
      "u = מכונית 2\n"
      "V = לא קוד\n"
      "2 חסר\n"
      "3 = café\n"
      "4 = \n"
      "5 = תרנגולת גדולה מאוד\n"
      "G = ראשון\n"
      "g = שני");
  // Codes become indexes: digits stand for themselves and letters go on from A = 10, so C is 12, G
  // is 16 and U is 30, in either case.
  EXPECT_EQ(titles.utf8[1], "חתולים");
  EXPECT_EQ(titles.utf8[12], "תרנגולת");
  EXPECT_EQ(titles.utf8[30], "מכונית 2");
  EXPECT_EQ(titles.utf8[16], "שני") << "a later line replaces an earlier one";
  for (int number : {2, 3, 4, 5}) EXPECT_EQ(titles.utf8[number], "") << number;
  ASSERT_EQ(titles.problems.size(), 5u);
  EXPECT_EQ(titles.problems[0], "line 6: not a picture code (1 to 9 or A to U) before the =");
  EXPECT_EQ(titles.problems[1], "line 7: not CODE = TITLE");
  EXPECT_EQ(titles.problems[2],
            "line 8: the book's code page has no 'é' (Hebrew letters and ASCII only)");
  EXPECT_EQ(titles.problems[3], "line 9: the title is empty");
  EXPECT_EQ(titles.problems[4],
            "line 10: the title has 18 characters and the choice screen's column for code 5 "
            "holds 15");
}

// Each of the sixteen letters takes two bytes in UTF-8, so the limit has to count characters, not
// the 32 bytes.
TEST(PictureTitles, TheLeftHandColumnHoldsOneMore) {
  const std::string sixteen = "אבגדהוזחטיכלמנסע";
  EXPECT_NE(formats::title_problem(sixteen, 15), "");
  EXPECT_EQ(formats::title_problem(sixteen, 16), "");
  EXPECT_NE(formats::title_problem("\x01", 16), "");
  EXPECT_NE(formats::title_problem("\xD7", 16), "") << "cut short in the middle of a letter";
}

// Hebrew runs right to left and numbers and Latin words left to right inside it, in code
// page 862 (alef is 0x80).
TEST(PictureTitles, TitlesAreDrawnInVisualOrder) {
  EXPECT_EQ(formats::title_cp862("אבג"), "\x82\x81\x80");
  EXPECT_EQ(formats::title_cp862("אב 12"), "12 \x81\x80");
  EXPECT_EQ(formats::title_cp862("א BMW ב"), "\x81 BMW \x80");
}

TEST(PictureTitles, WritingATitleReplacesItsLineAndKeepsTheRest) {
  EXPECT_EQ(formats::with_title("", 12, "תרנגולת"), "C = תרנגולת\n");
  // The later C line goes too: the last line for a code wins when the file is read, so leaving it
  // would hide the new title.
  EXPECT_EQ(formats::with_title("# ours\nc = ישן\n1 = חתולים\nC = עוד\n", 12, "חדש"),
            "# ours\nC = חדש\n1 = חתולים\n");
  // The last line gets its missing line break first, or the new title would run on from it.
  EXPECT_EQ(formats::with_title("1 = חתולים", 30, "סוף"), "1 = חתולים\nU = סוף\n");
}

}  // namespace
