#pragma once

#include <ctime>
#include <functional>
#include <string>

#include "platform/graphics.h"
#include "platform/record_file.h"

namespace host {

// The title of picture `number` (1 to 30) as the choice screen offers it, in Hebrew in
// logical order, UTF-8: `own` (the folder's title, code page 862 in the order it is drawn)
// when it fits the screen's column, else the built-in one; empty for any other number.
std::string picture_title(int number, const std::string& own = {});

// "<code> <title> <yyyy-mm-dd hh-mm>" for picture `number` saved at `when` (local time); a
// number without a code gives "fl<number> <yyyy-mm-dd hh-mm>".
std::string export_name(int number, const std::tm& when, const std::string& own = {});

// The picture area with its one-pixel frame (398 x 398 screen pixels on VGA, 200 x 200 on
// CGA), each screen pixel a 3 x 3 square in the screen's colours, as an indexed PNG written
// whole into `folder` (made 0700 when missing) as `name`.png, never over an earlier file:
// " 2", " 3" … are added. Returns what went wrong, empty when `placed` names the new file.
std::string export_picture(const platform::Screen& screen, const std::string& folder,
                           const std::string& name, std::string& placed);

// What the book's files device tells the family: a refused save as one line, and with an
// export folder every coloured picture saved also as a PNG there. A failed export is one
// line too; the save itself stands.
class SaveReports : public platform::FileObserver {
 public:
  using Complain = std::function<void(const std::string&)>;
  // `export_folder` empty: no export.
  SaveReports(const platform::Graphics& graphics, const platform::Files& files,
              std::string export_folder, Complain complain)
      : graphics_(graphics),
        files_(files),
        export_folder_(std::move(export_folder)),
        complain_(complain) {}

  void save_refused(const std::string& line) override { complain_(line); }
  void saved(const std::string& name) override;

 private:
  const platform::Graphics& graphics_;
  const platform::Files& files_;
  std::string export_folder_;
  Complain complain_;
};

}  // namespace host
