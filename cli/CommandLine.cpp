#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <ostream>
#include <string_view>

#include "cli/ChannelList.h"
#include "cli/TextOption.h"
#include "songinfo/InfoField.h"

namespace orvanex {

namespace {

constexpr const char* kTextOptions[kTextFieldCount] = {
    "--vendor", "--carrier", "--category", "--title", "--artist", "--lyricist",
    "--composer", "--arranger", "--copyright", "--created-date", "--updated-date"};

struct UsageError {
  std::string message;
};

std::uint8_t CopyStatusOf(const std::string& word) {
  if (word == "ok") return 0x00;       // "Save:OK, Copy:OK"
  if (word == "no-copy") return 0x01;  // "Save:OK, Copy:No"
  if (word == "no-save") return 0x03;  // "Save:No, Copy:No"
  throw UsageError{"--copy-status: '" + word + "' is not one of ok, no-copy, no-save"};
}

// Digits only, within the range of `unsigned`.
unsigned JobsOf(const std::string& word) {
  unsigned jobs = 0;
  const char* end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data(), end, jobs);
  if (word.empty() || error != std::errc() || stop != end)
    throw UsageError{"--jobs: '" + word + "' is not a number of workers (0 or more)"};
  return jobs;
}

bool IsCommandName(std::string_view word) {
  return word == "convert" || word == "inspect" || word == "check" || word == "render" || word == "export";
}

}  // namespace

const char* TextOptionName(TextField field) { return kTextOptions[field]; }

int ReportUsageError(std::ostream& err, std::string_view message) {
  err << "smf2velm: " << message << "\nRun with --help for more information.\n";
  return kExitUsage;
}

std::optional<int> ParseCommandLine(int argc, const char* const* argv, CommandLine& commandLine,
                                    std::ostream& out, std::ostream& err) {
  CLI::App app{"Converts Standard MIDI Files into VELM files and checks them for the QB-1 chip.", "smf2velm"};
  app.set_version_flag("--version", "smf2velm " ORVANEX_VERSION);
  app.require_subcommand(1);

  CLI::App* convert = app.add_subcommand("convert", "Convert MIDI files (and the .mid/.midi files of folders) to VELM");
  convert->add_option("PATH", commandLine.paths, "MIDI files or folders")->required();
  convert->add_option("--log", commandLine.logPath, "Log file (default: KqcQB1.log beside the program)");
  convert->add_option("--songinfo", commandLine.songInfoPath,
                      "Song-information defaults (default: songinfo.dat beside the program)");
  convert->add_flag("-r,--recursive", commandLine.recursive, "Walk subfolders of folders too");
  // Taken as text so that a bad value is reported in the option's own words.
  std::optional<std::string> jobs;
  convert->add_option("-j,--jobs", jobs, "Number of workers (default 1); 0: one per core")->type_name("N");
  std::optional<std::string> channels;
  convert->add_option("--channels", channels,
                      "One to four distinct MIDI channels, 1 to 16 (default 1,2,3,4), or auto: the suggested ones");
  std::array<std::optional<std::string>, kTextFieldCount> texts;
  for (int f = 0; f < kTextFieldCount; ++f)
    convert->add_option(kTextOptions[f], texts[f], std::string(kInfoFieldTexts[f].label) + " text (UTF-8)");
  std::optional<std::string> copyStatus;
  convert->add_option("--copy-status", copyStatus, "ok | no-copy | no-save");

  CLI::App* inspect = app.add_subcommand(
      "inspect", "Show the chunks, texts, voices and events of a VELM file, or the channels of a MIDI file");
  inspect->add_option("FILE", commandLine.file, "VELM or MIDI file")->required();
  inspect->add_flag("--json", commandLine.json, "Print JSON");

  CLI::App* check = app.add_subcommand("check", "Run the QB-1 conversion on a VELM file");
  check->add_option("FILE", commandLine.file, "VELM file")->required();

  // The render program parses (and explains) its own options.
  CLI::App* render = app.add_subcommand("render", "Draw a VELM or MIDI file as a piano roll (see render --help)");
  render->prefix_command();
  render->set_help_flag();

  CLI::App* exportCommand = app.add_subcommand(
      "export", "Write what a VELM file plays as a Standard MIDI File (format 1, MIDI channels 1 to 4)");
  exportCommand->add_option("IN", commandLine.file, "VELM file")->required();
  exportCommand->add_option("-o,--output", commandLine.output, "MIDI file to write")->required();
  exportCommand->add_option("--qb1", commandLine.noteSet,
                            "all | kept | left-out: every VELM note, or only those the QB-1 keeps or leaves out")
      ->check(CLI::IsMember({"all", "kept", "left-out"}));

  try {
    // A mistyped command would otherwise be reported as a missing one.
    if (argc > 1 && argv[1][0] != '-' && !IsCommandName(argv[1]))
      throw UsageError{"'" + std::string(argv[1]) + "' is not a command: use convert, inspect, check, render or export"};
    app.parse(argc, argv);
    if (jobs) commandLine.jobs = JobsOf(*jobs);
    if (channels && *channels == "auto") {
      commandLine.autoChannels = true;
    } else if (channels) {
      std::string error;
      const auto mask = ParseChannelList(*channels, error);
      if (!mask) throw UsageError{"--channels: " + error};
      commandLine.channelMask = *mask;
    }
    for (int f = 0; f < kTextFieldCount; ++f) {
      if (!texts[f]) continue;
      std::string error;
      auto bytes = Utf8ToCp932(*texts[f], error);
      if (!bytes) throw UsageError{std::string(kTextOptions[f]) + ": " + error};
      commandLine.texts[f] = std::move(*bytes);
    }
    if (copyStatus) commandLine.copyStatus = CopyStatusOf(*copyStatus);
  } catch (const CLI::CallForHelp&) {
    out << (app.got_subcommand(convert) ? convert->help()
            : app.got_subcommand(inspect) ? inspect->help()
            : app.got_subcommand(check) ? check->help()
            : app.got_subcommand(exportCommand) ? exportCommand->help() : app.help());
    return 0;
  } catch (const CLI::CallForVersion& e) {
    out << e.what() << '\n';
    return 0;
  } catch (const CLI::ParseError& e) {
    return ReportUsageError(err, e.what());
  } catch (const UsageError& e) {
    return ReportUsageError(err, e.message);
  }
  if (app.got_subcommand(render)) {
    commandLine.command = Command::kRender;
    commandLine.renderArguments = render->remaining();
    return std::nullopt;
  }
  commandLine.command = app.got_subcommand(convert) ? Command::kConvert
                        : app.got_subcommand(inspect) ? Command::kInspect
                        : app.got_subcommand(check) ? Command::kCheck : Command::kExport;
  return std::nullopt;
}

}  // namespace orvanex
