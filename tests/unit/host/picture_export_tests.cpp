// The family's copy of a save: its name from the choice screen's title, in logical order.
#include <gtest/gtest.h>

#include <ctime>
#include <string>

#include "app/picture_export.h"

namespace {

TEST(PictureExport, TitleIsTheChoiceScreensInLogicalOrder) {
  struct Case {
    int number;
    const char* title;
  };
  for (const Case& c :
       {Case{1, "החתולים"}, Case{2, "מפלצת החלל"}, Case{11, "היצור מאנדרומדה"},
        Case{15, "הזאב והגדי"}, Case{16, "לוחם משבט ויקינג"}, Case{20, "הנינג`ה והנחש"},
        Case{26, "רובוטים"}, Case{30, "בעולם מיר"}, Case{0, ""}, Case{31, ""}}) {
    EXPECT_EQ(host::picture_title(c.number), c.title) << c.number;
  }
}

TEST(PictureExport, AFoldersOwnTitleThatFitsIsTheOneTheChoiceScreenShows) {
  // "the moon" in code page 862, in the order it is drawn.
  const std::string moon = "\x87\x98\x89\x84";
  EXPECT_EQ(host::picture_title(7, moon), "הירח");
  EXPECT_EQ(host::picture_title(7, std::string(16, '\x80')), "נחיתה על הירח");  // too long
}

TEST(PictureExport, NameIsCodeTitleAndMinute) {
  std::tm when{};
  when.tm_year = 2026 - 1900;
  when.tm_mon = 0;
  when.tm_mday = 5;
  when.tm_hour = 9;
  when.tm_min = 7;
  EXPECT_EQ(host::export_name(12, when), "C השועל והתרנגול 2026-01-05 09-07");
  EXPECT_EQ(host::export_name(0, when), "fl0 2026-01-05 09-07");
}

}  // namespace
