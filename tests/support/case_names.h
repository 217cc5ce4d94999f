#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace support {

// A table case's test name from the words that tell it apart: letters and digits kept, every
// other run of characters one underscore, the case's place in the table in front so that two
// cases never share a name. The same from run to run, whatever the case holds.
std::string case_name(size_t index, std::string_view words);

// For INSTANTIATE_TEST_SUITE_P: names each case by `words(case)`.
template <typename Words>
auto named_by(Words words) {
  return [words](const auto& info) { return case_name(info.index, words(info.param)); };
}

}  // namespace support
