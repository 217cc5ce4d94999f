#pragma once

#include <string>
#include <vector>

#include "mkpic/checks.h"
#include "mkpic/page_kind.h"

namespace mkpic {

// One line on standard error, named after the tool.
void say(const std::string& line);

// "(x, y)", the way every message names a cell.
std::string at(Spot s);

// "12 regions a child can colour, the largest 71 % of the picture, lines 14 %".
std::string describe(const PageKind& kind);

// One warning line a kind of problem, with how many there are and the first place;
// `verbose` lists every place after it. The lines are added to `lines`.
void report(const Findings& found, int min_region, bool verbose, std::vector<std::string>& lines);

}  // namespace mkpic
