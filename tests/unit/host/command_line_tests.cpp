/*
 * Checks how a list of arguments turns into options or an error message. Each test passes its
 * arguments through one small helper and gets back a result holding both the options and the
 * error, where an empty error means the line was accepted. Accepted lines are compared option by
 * option. Refused lines sit in one table at the end, and each runs as a test of its own that looks
 * for part of the message.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/case_names.h"

namespace host {
namespace {

CommandLine parse(const std::vector<std::string_view>& args) {
  return parse_command_line(args);
}

TEST(CommandLine, Parse_NoOptions_GivesTheDefaults) {
  const CommandLine cl = parse({});
  ASSERT_EQ(cl.error, "");
  EXPECT_EQ(cl.options.display, platform::Adapter::vga);
  EXPECT_FALSE(cl.options.headless);
  EXPECT_EQ(cl.options.printer, "LPT1.PRN");
  EXPECT_EQ(cl.options.drawings, "");
  // 0 can only mean that no scale was given, because --scale 0 itself is refused.
  EXPECT_EQ(cl.options.scale, 0);
}

TEST(CommandLine, Parse_EveryOption_IsTaken) {
  // The options are split over two command lines because --scale and --fullscreen are refused
  // together with --headless. The values "-" and "|lpr -P dots" must pass unchanged, and "/"
  // serves as a drawings folder that is sure to exist.
  const CommandLine headless =
      parse({"--display", "cga", "--headless", "--input", "-", "--screenshot", "s.png",
             "--trace=t.txt", "--printer", "|lpr -P dots", "--drawings", "/"});
  ASSERT_EQ(headless.error, "");
  EXPECT_EQ(headless.options.display, platform::Adapter::cga);
  EXPECT_TRUE(headless.options.headless);
  EXPECT_EQ(headless.options.input, "-");
  EXPECT_EQ(headless.options.screenshot, "s.png");
  EXPECT_EQ(headless.options.trace, "t.txt");
  EXPECT_EQ(headless.options.printer, "|lpr -P dots");
  EXPECT_EQ(headless.options.drawings, "/");

  const CommandLine window = parse({"--scale", "3", "--fullscreen"});
  ASSERT_EQ(window.error, "");
  EXPECT_EQ(window.options.scale, 3);
  EXPECT_TRUE(window.options.fullscreen);
  EXPECT_TRUE(parse({"-h"}).options.help);
}

TEST(CommandLine, Parse_Export_NamesAFolderOrNone) {
  struct Case {
    std::vector<std::string_view> args;
    // Three states: no value when the option is absent, an empty string for "no", otherwise the
    // folder.
    std::optional<std::string> folder;
  };
  const Case cases[] = {
      {{}, std::nullopt},
      {{"--export", "family pictures"}, "family pictures"},
      {{"--export=no"}, ""},
  };
  for (const Case& c : cases) {
    const CommandLine cl = parse(c.args);
    ASSERT_EQ(cl.error, "");
    EXPECT_EQ(cl.options.export_folder, c.folder);
  }
  // An empty value is an error and not another way to say "no".
  EXPECT_NE(parse({"--export="}).error, "");
}

TEST(CommandLine, Parse_PrinterLp_NamesTheSpoolerQueue) {
  struct Case {
    std::vector<std::string_view> args;
    // No value means the output does not go to the spooler; an empty string means lp was given
    // without a queue name.
    std::optional<std::string> queue;
    PrintStyle style;
    int delay = 0;
  };
  // The style may come before the printer it depends on, so the two can only be checked against
  // each other once both are read. A delay, unlike a style of dots, is also accepted with a
  // printer file.
  const Case cases[] = {
      {{"--printer", "lp"}, "", PrintStyle::colour},
      {{"--printer", "lp:Kitchen_Laser", "--print-style", "dots"},
       "Kitchen_Laser",
       PrintStyle::dots},
      {{"--print-style=colour", "--printer=lp"}, "", PrintStyle::colour},
      {{"--printer", "./lp"}, std::nullopt, PrintStyle::colour},  // a file called lp
      {{"--printer", "|lp"}, std::nullopt, PrintStyle::colour},
      {{"--printer", "lp", "--print-delay", "30"}, "", PrintStyle::colour, 30},
      {{"--print-delay=0", "--printer=out.prn"}, std::nullopt, PrintStyle::colour, 0},
  };
  for (const Case& c : cases) {
    const CommandLine cl = parse(c.args);
    // The second argument labels a failure, so each case here needs at least two arguments.
    ASSERT_EQ(cl.error, "") << c.args[1];
    EXPECT_EQ(cl.options.spooler_queue, c.queue) << c.args[1];
    EXPECT_EQ(cl.options.print_style, c.style) << c.args[1];
    EXPECT_EQ(cl.options.print_delay, c.delay) << c.args[1];
  }
}

struct BadCase {
  std::vector<std::string_view> args;
  // Must not be left empty: an empty string is found in any message, even in no message at all,
  // and the case would pass.
  std::string error;  // part of the message
};

class CommandLineErrors : public testing::TestWithParam<BadCase> {};

TEST_P(CommandLineErrors, Parse_BadCommandLine_SaysWhatIsWrong) {
  const CommandLine cl = parse(GetParam().args);
  EXPECT_NE(cl.error.find(GetParam().error), std::string::npos) << cl.error;
}

// Some rows sit just past a limit, such as 3601 seconds where 3600 is the highest. Rows about a
// clash with --headless also give --input, or the missing input would be an error as well.
// /etc/passwd exists but is a file, so it tests more than a missing path does.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineErrors,
    testing::Values(BadCase{{"--colour"}, "unknown option --colour"},
                    BadCase{{"picture.pic"}, "unexpected argument picture.pic"},
                    BadCase{{"--display", "ega"}, "vga or cga"},
                    BadCase{{"--display"}, "--display needs a value"},
                    BadCase{{"--scale", "0"}, "--scale"}, BadCase{{"--scale", "2.5"}, "--scale"},
                    BadCase{{"--scale", "17"}, "--scale"}, BadCase{{"--scale="}, "--scale"},
                    BadCase{{"--headless"}, "--headless needs --input"},
                    BadCase{{"--input", "s.txt"}, "--input needs --headless"},
                    BadCase{{"--headless", "--input", "s", "--scale", "2"}, "not with --headless"},
                    BadCase{{"--headless", "--input", "s", "--fullscreen"}, "not with --headless"},
                    BadCase{{"--trace", ""}, "must not be empty"},
                    BadCase{{"--printer", "|"}, "needs a command"},
                    BadCase{{"--printer", "lp:"}, "needs a queue name"},
                    BadCase{{"--print-style", "dots"}, "is for --printer lp"},
                    BadCase{{"--printer", "out.prn", "--print-style", "dots"},
                            "is for --printer lp"},
                    BadCase{{"--printer", "lp", "--print-style", "sepia"}, "colour or dots"},
                    BadCase{{"--print-delay", "-1"}, "whole number of seconds"},
                    BadCase{{"--print-delay", "1.5"}, "whole number of seconds"},
                    BadCase{{"--print-delay", "3601"}, "from 0 to 3600"},
                    BadCase{{"--drawings", "/no/such/dir"}, "not a directory"},
                    BadCase{{"--drawings", "/etc/passwd"}, "not a directory"},
                    BadCase{{"--fullscreen=yes"}, "takes no value"},
                    BadCase{{"--folder", "/no/such/dir"}, "not a directory"},
                    BadCase{{"--user-folder", "--folder", "/"}, "--folder and --user-folder"},
                    BadCase{{"--settings", ""}, "must not be empty"},
                    BadCase{{"--display", "vga", "--display", "cga"}, "given twice"}),
    support::named_by([](const BadCase& c) {
      // The whole command line goes into the name because many rows share their first argument,
      // and GoogleTest does not accept two tests of the same name in a suite.
      std::string words;
      for (const std::string_view arg : c.args) words += std::string(arg) + ' ';
      return words;
    }));

}  // namespace
}  // namespace host
