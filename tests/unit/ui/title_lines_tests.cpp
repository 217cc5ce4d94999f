// A folder's own titles on the choice screen's lines: each in its half, set to the right as
// the built-in entries are, the other half and the other lines as built in.
#include "ui/title_lines.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_book.h"
#include "ui/texts.h"

namespace {

TEST(TitleLines, AFoldersTitleTakesItsEntrysPlaceAndNothingElseChanges) {
  support::TestBook t;
  for (size_t k = 1; k <= 15; ++k)
    EXPECT_EQ(ui::title_line(t.book, k), ui::texts::kTitleLines[k - 1]);

  t.pc.files.set_title(1, "ABC");
  t.pc.files.set_title(16, std::string(16, 'x'));
  t.pc.files.set_title(3, std::string(16, 'y'));  // longer than the right-hand column
  const std::string line1 = ui::title_line(t.book, 1);
  EXPECT_EQ(line1, std::string(16, 'x') + "-G" + std::string(13, ' ') + "ABC-1");
  EXPECT_EQ(ui::title_line(t.book, 3), ui::texts::kTitleLines[2]);
  EXPECT_EQ(ui::title_line(t.book, 2), ui::texts::kTitleLines[1]);
}

}  // namespace
