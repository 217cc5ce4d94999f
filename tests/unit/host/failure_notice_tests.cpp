// The words a failure notice carries are the screen's text as a reader reads it.
#include "app/failure_notice.h"

#include <gtest/gtest.h>

#include "files/file_error.h"

namespace {

TEST(FailureNotice, ScreenTextsReadInLogicalOrderWithoutTheirBlanks) {
  const struct {
    std::string_view stored;
    std::string words;
  } cases[] = {
      {files::texts::kNoRoom, "אין מקום !!"},
      {files::texts::kCannotSave, "אי אפשר לשמור !!"},
      {files::texts::kFileNotFound, "קובץ לא נמצא"},
      {"   ", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(host::reading_order(c.stored), c.words) << c.words;
}

}  // namespace
