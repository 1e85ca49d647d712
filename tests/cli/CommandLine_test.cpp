/*
 * Drives the command-line parser with made-up argument lists and compares what it returns, stores
 * and prints with exact values. Parse adds the program's name, calls ParseCommandLine and gathers
 * the status, the filled CommandLine and both streams into one Parsed, which the tests then read.
 * A test looks at the status first: without one there is a command to run and the fields count,
 * while 0 means help or version was printed and 2 a usage error. Help texts are mostly compared
 * with one another, so rewording them breaks few tests. The last test starts the real program to
 * see the same results across a process boundary.
 */
#include "cli/CommandLine.h"

#include <gtest/gtest.h>
#include <sstream>

#include "CliTestSupport.h"
#include "cli/RenderOptions.h"

namespace orvanex {
namespace {

// What one parse left behind. An empty status means that parsing ended nothing and the command is
// to be run; a value is the exit status to end with, and then the streams are what matters.
struct Parsed {
  std::optional<int> status;
  CommandLine commandLine;
  std::string out;
  std::string err;
};

// Takes its arguments by value because it puts the program's name in front of them. The pointers
// in argv lead into that copy and end with this call, so a Parsed may hold only strings of its
// own. No null pointer closes the array; argc alone marks its end.
Parsed Parse(std::vector<std::string> args) {
  args.insert(args.begin(), "smf2velm");
  std::vector<const char*> argv;
  // Pointers are taken only after the insert: inserting moves the strings, and a short string may
  // keep its characters inside the object itself, so an earlier c_str() would dangle.
  for (const std::string& a : args) argv.push_back(a.c_str());
  Parsed p;
  std::ostringstream out, err;
  p.status = ParseCommandLine(static_cast<int>(argv.size()), argv.data(), p.commandLine, out, err);
  p.out = out.str();
  p.err = err.str();
  return p;
}

// One refused command line. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits and underscores. The arguments leave out the program's name, which
// Parse adds.
struct UsageCase {
  const char* name;
  std::vector<std::string> args;
  const char* message;  // the first line on standard error
};

// Several rows sit just past a limit: a fifth channel after four, channels 0 and 17 around the
// range 1 to 16, and 1025 characters where 1024 are allowed. The title's bytes C3 A9 are the UTF-8
// form of U+00E9, which the message names by code point. 99999999999 is a well-formed number but
// does not fit in 32 bits, and gets the same message as a word. Each row should hold one mistake,
// since just one message is expected.
const UsageCase kUsageCases[] = {
    {"fifth_channel",
     {"convert", "--channels", "1,2,3,4,5", "a.mid"},
     "smf2velm: --channels: at most four channels can be kept"},
    {"channel_17",
     {"convert", "--channels", "17", "a.mid"},
     "smf2velm: --channels: channel 17 is not between 1 and 16"},
    {"channel_0", {"convert", "--channels", "0", "a.mid"}, "smf2velm: --channels: channel 0 is not between 1 and 16"},
    {"empty_list", {"convert", "--channels", "", "a.mid"}, "smf2velm: --channels: the list of channels is empty"},
    {"duplicate", {"convert", "--channels", "3,3", "a.mid"}, "smf2velm: --channels: channel 3 is given twice"},
    {"unknown_option",
     {"convert", "--tempo", "120", "a.mid"},
     "smf2velm: --tempo: unknown option; name such a file as ./--tempo or after --"},
    {"not_in_cp932",
     {"convert", "--title", "caf\xC3\xA9", "a.mid"},
     "smf2velm: --title: the character U+00E9 cannot be written in CP932"},
    {"too_long",
     {"convert", "--copyright", std::string(1025, 'c'), "a.mid"},
     "smf2velm: --copyright: the value has 1025 characters, more than 1024"},
    {"bad_copy_status",
     {"convert", "--copy-status", "maybe", "a.mid"},
     "smf2velm: --copy-status: 'maybe' is not one of ok, no-copy, no-save"},
    {"no_path", {"convert"}, "smf2velm: PATH is required"},
    {"no_subcommand", {}, "smf2velm: A subcommand is required"},
    {"unknown_subcommand",
     {"play", "a.mid"},
     "smf2velm: 'play' is not a command: use convert, inspect, check, render, export, arrange or help"},
    // Said in the option's own words: "Could not convert" would read as a
    // failed conversion.
    {"negative_jobs",
     {"convert", "-j", "-1", "a.mid"},
     "smf2velm: --jobs: '-1' is not a number of workers (0 or more)"},
    {"word_jobs",
     {"convert", "--jobs", "all", "a.mid"},
     "smf2velm: --jobs: 'all' is not a number of workers (0 or more)"},
    {"huge_jobs",
     {"convert", "-j", "99999999999", "a.mid"},
     "smf2velm: --jobs: '99999999999' is not a number of workers (0 or more)"},
    {"inspect_without_file", {"inspect"}, "smf2velm: FILE is required"},
    // A name that begins with "-" is taken for an option, and said so.
    {"dash_name_convert",
     {"convert", "-song.mid"},
     "smf2velm: -song.mid: unknown option; name such a file as ./-song.mid or after --"},
    {"dash_name_inspect",
     {"inspect", "a.vlm", "--x.vlm"},
     "smf2velm: --x.vlm: unknown option; name such a file as ./--x.vlm or after --"},
    {"dash_name_export",
     {"export", "-a.vlm", "-o", "a.mid"},
     "smf2velm: -a.vlm: unknown option; name such a file as ./-a.vlm or after --"},
    {"standard_input_needs_output", {"convert", "-"}, "smf2velm: -: standard input needs -o OUT for its VELM file"},
    {"output_of_two",
     {"convert", "-o", "x.vlm", "a.mid", "b.mid"},
     "smf2velm: -o: names the output of one input; use -d for several"},
    {"output_and_folder", {"convert", "-o", "x.vlm", "-d", "out", "a.mid"}, "smf2velm: -o and -d: give one of them"},
    {"output_to_standard_output",
     {"convert", "-o", "-", "a.mid"},
     "smf2velm: -o: the VELM file needs a name; standard output carries the log"},
};

// Adds nothing to the base class; it only ties the table's row type to the test below.
class UsageErrorTest : public testing::TestWithParam<UsageCase> {};

// Adds the closing hint that all the messages share, so a row spells out only its first line. The
// whole text is compared, and a second complaint or a stray line fails the test as well.
TEST_P(UsageErrorTest, EndsWithStatusTwoAndAMessage) {
  const Parsed p = Parse(GetParam().args);
  EXPECT_EQ(p.status, std::optional<int>(2));
  EXPECT_EQ(p.err, std::string(GetParam().message) + "\nsmf2velm: Run with --help for more information.\n");
  EXPECT_EQ(p.out, "");
}

// The lambda names each run after its row, as in
// Args/UsageErrorTest.EndsWithStatusTwoAndAMessage/channel_0, so a single row can be picked with a
// test filter.
INSTANTIATE_TEST_SUITE_P(Args, UsageErrorTest, testing::ValuesIn(kUsageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CommandLineTest, ConvertDefaultsAreThoseOfTheDialogOpening) {
  const Parsed p = Parse({"convert", "a.mid", "folder"});
  // ASSERT rather than EXPECT: after a refused command line the fields below say nothing, and the
  // parser's own message shows why it was refused.
  ASSERT_FALSE(p.status.has_value()) << p.err;
  const CommandLine& c = p.commandLine;
  EXPECT_EQ(c.command, Command::kConvert);
  // Names are kept as given and in their order. The test creates neither of them, so parsing must
  // not depend on their being there.
  EXPECT_EQ(c.paths, (std::vector<std::string>{"a.mid", "folder"}));
  // Bit n-1 stands for channel n, so 0x000F is channels 1 to 4.
  EXPECT_EQ(c.channelMask, 0x000F);
  EXPECT_FALSE(c.autoChannels);
  EXPECT_EQ(c.jobs, 1u);
  EXPECT_FALSE(c.recursive);
  // Options that were not given must stay without a value rather than become empty strings,
  // because an empty string can itself be given.
  EXPECT_FALSE(c.logPath.has_value());
  EXPECT_FALSE(c.songInfoPath.has_value());
  EXPECT_FALSE(c.copyStatus.has_value());
  for (const auto& text : c.texts) EXPECT_FALSE(text.has_value());
}

// Covers the song information and the batch options in one line; output names, --json and the
// quiet and verbose flags have tests further down.
TEST(CommandLineTest, ConvertTakesEveryOption) {
  const Parsed p = Parse({"convert",
                          "-r",
                          "-j",
                          "0",
                          "--log",
                          "l.log",
                          "--songinfo",
                          "s.dat",
                          "--channels",
                          "10,2",
                          "--vendor",
                          "V",
                          "--carrier",
                          "C",
                          "--category",
                          "K",
                          "--title",
                          "\xE6\x97\xA5",
                          "--artist",
                          "A",
                          "--lyricist",
                          "L",
                          "--composer",
                          "M",
                          "--arranger",
                          "R",
                          "--copyright",
                          "(C) A,B",
                          "--created-date",
                          "2024",
                          "--updated-date",
                          "",
                          "--copy-status",
                          "no-save",
                          "x.mid"});
  ASSERT_FALSE(p.status.has_value()) << p.err;
  const CommandLine& c = p.commandLine;
  EXPECT_TRUE(c.recursive);
  // 0 is accepted and stored as it is, not turned into a number of workers here; the default is 1.
  EXPECT_EQ(c.jobs, 0u);
  EXPECT_EQ(c.logPath, std::optional<std::string>("l.log"));
  EXPECT_EQ(c.songInfoPath, std::optional<std::string>("s.dat"));
  // Channel 10 sets 0x0200 and channel 2 sets 0x0002. The list is given in descending order to
  // show that order does not matter.
  EXPECT_EQ(c.channelMask, 0x0202);  // channels 2 and 10
  // The position is the field's index, so this order must follow the text fields' numbering. The
  // title went in as the UTF-8 bytes E6 97 A5 and comes out as 93 FA, the same character in CP932.
  // Should kTextFieldCount grow, the entries left over here are empty optionals, which is right
  // for an option not given above.
  const std::array<std::optional<std::string>, kTextFieldCount> texts = {"V", "C", "K",       "\x93\xFA", "A", "L",
                                                                         "M", "R", "(C) A,B", "2024",     ""};
  EXPECT_EQ(c.texts, texts);  // CP932, not yet escaped; an empty value is a value
  EXPECT_EQ(c.copyStatus, std::optional<std::uint8_t>(0x03));
}

TEST(CommandLineTest, ChannelsAuto) {
  // auto sets a flag of its own; the mask is not looked at here.
  const Parsed p = Parse({"convert", "--channels", "auto", "a.mid"});
  ASSERT_FALSE(p.status.has_value()) << p.err;
  EXPECT_TRUE(p.commandLine.autoChannels);
  const Parsed word = Parse({"convert", "--channels", "Auto", "a.mid"});
  EXPECT_EQ(word.status, std::optional<int>(kExitUsage));  // the word is exact
}

// The third word, no-save, gives 0x03 and is tried with the full set of options above. No word
// gives 0x02, a code that the converter's list would turn into 0x00.
TEST(CommandLineTest, CopyStatusWords) {
  EXPECT_EQ(Parse({"convert", "--copy-status", "ok", "a"}).commandLine.copyStatus, std::optional<std::uint8_t>(0x00));
  EXPECT_EQ(Parse({"convert", "--copy-status", "no-copy", "a"}).commandLine.copyStatus,
            std::optional<std::uint8_t>(0x01));
}

// These commands put their names in files, while convert puts its own in paths; code that handles
// a command must read the matching list.
TEST(CommandLineTest, InspectAndCheck) {
  const Parsed inspect = Parse({"inspect", "--json", "f.vlm"});
  ASSERT_FALSE(inspect.status.has_value()) << inspect.err;
  EXPECT_EQ(inspect.commandLine.command, Command::kInspect);
  EXPECT_EQ(inspect.commandLine.files, (std::vector<std::string>{"f.vlm"}));
  EXPECT_TRUE(inspect.commandLine.json);
  const Parsed check = Parse({"check", "g.vlm"});
  ASSERT_FALSE(check.status.has_value()) << check.err;
  EXPECT_EQ(check.commandLine.command, Command::kCheck);
  EXPECT_EQ(check.commandLine.files, (std::vector<std::string>{"g.vlm"}));
}

TEST(CommandLineTest, HelpAndVersionEndWithStatusZero) {
  const Parsed version = Parse({"--version"});
  EXPECT_EQ(version.status, std::optional<int>(0));
  // The version macro is joined to the literals around it at compile time, so the build must
  // define it as a quoted string.
  EXPECT_EQ(version.out, "smf2velm " ORVANEX_TEST_VERSION "\n");
  const Parsed help = Parse({"--help"});
  EXPECT_EQ(help.status, std::optional<int>(0));
  EXPECT_NE(help.out.find("convert"), std::string::npos);
  EXPECT_NE(help.out.find("inspect"), std::string::npos);
  EXPECT_NE(help.out.find("check"), std::string::npos);
  const Parsed convertHelp = Parse({"convert", "--help"});
  EXPECT_EQ(convertHelp.status, std::optional<int>(0));
  EXPECT_NE(convertHelp.out.find("--channels"), std::string::npos);
  EXPECT_NE(convertHelp.out.find("--copy-status"), std::string::npos);
  // The joined text is empty only if both are: help that was asked for belongs on standard output
  // alone.
  EXPECT_EQ(help.err + convertHelp.err, "");
}

TEST(CommandLineTest, HelpCommandAndUsageLinesNameTheProgram) {
  const Parsed helpConvert = Parse({"help", "convert"});
  EXPECT_EQ(helpConvert.status, std::optional<int>(0));
  EXPECT_EQ(helpConvert.out, Parse({"convert", "--help"}).out);
  EXPECT_NE(helpConvert.out.find("Usage: smf2velm convert [OPTIONS] PATH..."), std::string::npos) << helpConvert.out;
  for (const char* option : {"--output-dir", "--no-clobber", "--quiet", "--verbose"})
    EXPECT_NE(helpConvert.out.find(option), std::string::npos) << option;
  EXPECT_NE(Parse({"help", "inspect"}).out.find("Usage: smf2velm inspect [OPTIONS] FILE..."), std::string::npos);
  EXPECT_NE(Parse({"check", "--help"}).out.find("Usage: smf2velm check [OPTIONS] FILE..."), std::string::npos);
  const Parsed help = Parse({"help"});
  EXPECT_EQ(help.status, std::optional<int>(0));
  EXPECT_EQ(help.out, Parse({"--help"}).out);
  EXPECT_NE(help.out.find("Usage: smf2velm [OPTIONS] SUBCOMMAND"), std::string::npos) << help.out;
  // render's options are its own program's: help asks it.
  const Parsed render = Parse({"help", "render"});
  // No status here, unlike help for convert: the parser does not finish the request but turns it
  // into a render command with --help as its only argument, for the caller to run.
  EXPECT_FALSE(render.status.has_value());
  EXPECT_EQ(render.commandLine.command, Command::kRender);
  EXPECT_EQ(render.commandLine.renderArguments, std::vector<std::string>{"--help"});
  const Parsed unknown = Parse({"help", "play"});
  EXPECT_EQ(unknown.status, std::optional<int>(2));
  // The same complaint as for an unknown first word, but with "help: " in front to show which word
  // was wrong.
  EXPECT_EQ(unknown.err,
            "smf2velm: help: 'play' is not a command: use convert, inspect, check, render, export, arrange or help\n"
            "smf2velm: Run with --help for more information.\n");
}

// Only the command named first has its options built; its help is the same
// as when every command's options are (help COMMAND, or -h before it).
TEST(CommandLineTest, CommandHelpIsTheSameHoweverItIsAsked) {
  // render is not in this list because its help is passed on as an argument instead of being
  // finished by the parser.
  for (const char* command : {"convert", "inspect", "check", "export", "arrange"}) {
    const Parsed named = Parse({command, "--help"});
    EXPECT_EQ(named.status, std::optional<int>(0)) << command;
    EXPECT_EQ(named.out, Parse({"help", command}).out) << command;
    EXPECT_EQ(named.out, Parse({"-h", command}).out) << command;
  }
  // --version alone builds no command's options, and says the same as
  // with a command after it.
  EXPECT_EQ(Parse({"--version"}).out, Parse({"--version", "check", "a.vlm"}).out);
}

// The man page is made from this text: the program's help and then every
// command's, each with its own usage line.
TEST(CommandLineTest, HelpAllHoldsEveryCommand) {
  const Parsed all = Parse({"--help-all"});
  EXPECT_EQ(all.status, std::optional<int>(0));
  // rfind from position 0 can match only at the very start, so this checks that the full text
  // begins with the program's help.
  EXPECT_EQ(all.out.rfind(Parse({"--help"}).out, 0), 0u);
  for (const char* command : {"convert", "inspect", "check", "export"})
    EXPECT_NE(all.out.find(Parse({"help", command}).out), std::string::npos) << command;
  // render's options too, though a program of its own parses them.
  EXPECT_NE(all.out.find("Command render:\n" + RenderHelp()), std::string::npos) << all.out;
  // Spelled out as literals because the check above builds its expected text from RenderHelp()
  // itself and would pass even if that returned nothing.
  for (const char* option : {"--output", "--channels", "--width", "--soundfont", "--qb1", "--gain"})
    EXPECT_NE(all.out.find(option), std::string::npos) << option;
}

// A name that begins with "-" is a name after "--" or written as ./-name;
// "-" alone is standard input, and an option's value may begin with "-".
TEST(CommandLineTest, NamesThatBeginWithADash) {
  // Here -x- is taken as the title's value, and the -- that ends the options is not kept among the
  // paths.
  const Parsed after = Parse({"convert", "--title", "-x-", "--", "-song.mid", "--b.mid"});
  ASSERT_FALSE(after.status.has_value()) << after.err;
  EXPECT_EQ(after.commandLine.paths, (std::vector<std::string>{"-song.mid", "--b.mid"}));
  // The ./ stays in the stored name, and "-" is stored like any other name, to be told apart
  // later.
  const Parsed dotted = Parse({"inspect", "./-a.vlm", "-"});
  ASSERT_FALSE(dotted.status.has_value()) << dotted.err;
  EXPECT_EQ(dotted.commandLine.files, (std::vector<std::string>{"./-a.vlm", "-"}));
  // With -o present, "-" is accepted, where the table above has it refused without one. It also
  // shows that options may follow the names.
  const Parsed piped = Parse({"convert", "-", "-o", "x.vlm", "--json"});
  ASSERT_FALSE(piped.status.has_value()) << piped.err;
  EXPECT_EQ(piped.commandLine.outputFile, std::optional<std::string>("x.vlm"));
  EXPECT_TRUE(piped.commandLine.json);
  // Three short ways of writing: a value joined to its letter, a value after an equals sign, and
  // two flags behind one dash. Only the number of workers is compared; for the others it is enough
  // that the line is accepted.
  const Parsed attached = Parse({"convert", "-j4", "--channels=1-2", "-qn", "a.mid"});
  ASSERT_FALSE(attached.status.has_value()) << attached.err;
  EXPECT_EQ(attached.commandLine.jobs, 4u);
}

// The help shows what to type, never the parser's value types.
TEST(CommandLineTest, HelpShowsPlaceholders) {
  // The spaces around PATH and IN are part of the search, so that they match an entry standing in
  // its own column and not the same letters inside a word or a usage line.
  const std::string all = Parse({"--help-all"}).out;
  for (const char* shown : {"  PATH ...  ", "-o,--output OUT", "--channels LIST", "--qb1 all|kept|left-out", "  IN  "})
    EXPECT_NE(all.find(shown), std::string::npos) << shown;
  for (const char* hidden : {"TEXT ...", "REQUIRED", ":{", "IN TEXT"})
    EXPECT_EQ(all.find(hidden), std::string::npos) << hidden;
}

// Case matters: -V is the version, while convert's -v means verbose.
TEST(CommandLineTest, ShortVersionFlag) {
  const Parsed version = Parse({"-V"});
  EXPECT_EQ(version.status, std::optional<int>(0));
  EXPECT_EQ(version.out, "smf2velm " ORVANEX_TEST_VERSION "\n");
}

TEST(CommandLineTest, ConvertEverydayOptions) {
  // Quiet and verbose are accepted together, and each keeps its own flag.
  const Parsed p = Parse({"convert", "-d", "out", "-n", "-q", "-v", "--channels", "1-3, 9", "a.mid"});
  ASSERT_FALSE(p.status.has_value()) << p.err;
  EXPECT_EQ(p.commandLine.outputDir, std::optional<std::string>("out"));
  EXPECT_TRUE(p.commandLine.noClobber);
  EXPECT_TRUE(p.commandLine.quiet);
  EXPECT_TRUE(p.commandLine.verbose);
  // The range 1-3 gives 0x0007 and channel 9 gives 0x0100; the space after the comma is skipped.
  EXPECT_EQ(p.commandLine.channelMask, 0x0107);
  const Parsed longNames = Parse({"convert", "--output-dir", "o", "--no-clobber", "--quiet", "--verbose", "a.mid"});
  ASSERT_FALSE(longNames.status.has_value()) << longNames.err;
  EXPECT_EQ(longNames.commandLine.outputDir, std::optional<std::string>("o"));
  EXPECT_TRUE(longNames.commandLine.noClobber && longNames.commandLine.quiet && longNames.commandLine.verbose);
  const Parsed several = Parse({"inspect", "a.vlm", "b.vlm", "c.vlm"});
  EXPECT_EQ(several.commandLine.files, (std::vector<std::string>{"a.vlm", "b.vlm", "c.vlm"}));
  const Parsed checkJson = Parse({"check", "--json", "a.vlm"});
  EXPECT_TRUE(checkJson.commandLine.json);
}

// The program itself: the same statuses and messages on its own streams.
TEST(CommandLineTest, ProgramExitStatuses) {
  // Holds the files that catch the program's output, so it must outlive each run below.
  test::TempFolder dir;
  const auto usage = test::RunSmf2Velm({"convert", "--channels", "1,2,3,4,5", "a.mid"}, dir.Path());
  // A program that could not be started or was ended by a signal has status -1 here, so this also
  // rules out a crash.
  EXPECT_EQ(usage.status, 2);
  EXPECT_EQ(
      usage.err,
      "smf2velm: --channels: at most four channels can be kept\nsmf2velm: Run with --help for more information.\n");
  EXPECT_EQ(usage.out, "");
  const auto version = test::RunSmf2Velm({"--version"}, dir.Path());
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "smf2velm " ORVANEX_TEST_VERSION "\n");
  const auto help = test::RunSmf2Velm({"inspect", "--help"}, dir.Path());
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--json"), std::string::npos);
}

}  // namespace
}  // namespace orvanex
