/*
 * Reads the program's arguments into a CommandLine, or answers them at once with help, a version
 * or a usage error. A table of commands tells ParseCommandLine which subcommands to build, and
 * each entry's function binds its options either straight to the CommandLine or to a Values object
 * holding text still to be checked. After the parse, that text is checked and converted, and rules
 * that span several options are applied. Faults found inside the try block are thrown, and the
 * handlers after it turn them into output and an exit status.
 */
#include "cli/CommandLine.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <ostream>
#include <string_view>

#include "cli/ChannelList.h"
#include "cli/HelpFormatter.h"
#include "cli/RenderOptions.h"
#include "cli/StandardStreams.h"
#include "cli/TextOption.h"
#include "cli/UnknownOption.h"
#include "songinfo/InfoField.h"

namespace orvanex {

namespace {

constexpr const char* kProgram = "smf2velm";

// Indexed by TextField, in step with kInfoFieldTexts and the texts arrays. A changed order here
// would put a text into another field.
constexpr const char* kTextOptions[kTextFieldCount] = {"--vendor",    "--carrier",      "--category",    "--title",
                                                       "--artist",    "--lyricist",     "--composer",    "--arranger",
                                                       "--copyright", "--created-date", "--updated-date"};

// The match is exact, so "OK" is refused. The option is bound as plain text, which makes this the
// place where a wrong word is caught.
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
  // from_chars takes no sign for an unsigned number, so "-1" fails; "4x" fails because reading
  // stops before the end, and a number too large for unsigned sets the error code.
  if (word.empty() || error != std::errc() || stop != end)
    throw UsageError{"--jobs: '" + word + "' is not a number of workers (0 or more)"};
  return jobs;
}

// The commands in the order they were added, each with its help.
std::vector<CLI::App*> Commands(CLI::App& app) {
  // The overload with a filter looks at every command added to the parser, whereas the one without
  // arguments, used further down, gives only those found on the command line.
  return app.get_subcommands([](CLI::App*) { return true; });
}

// Finds only commands that were built for this run, and gives null for any other name.
CLI::App* CommandNamed(CLI::App& app, std::string_view name) {
  for (CLI::App* command : Commands(app))
    if (command->get_name() == name) return command;
  return nullptr;
}

// "convert, inspect, check or help"
std::string CommandNames(CLI::App& app) {
  const std::vector<CLI::App*> commands = Commands(app);
  std::string names;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    if (i > 0) names += i + 1 == commands.size() ? " or " : ", ";
    names += commands[i]->get_name();
  }
  return names;
}

// A command's help with the program's name in its usage line.
std::string CommandHelp(const CLI::App* command) { return command->help(kProgram); }

// The program's own help, whichever command was given.
std::string ProgramHelp(CLI::App& app) {
  // App::help would pass the request on to a command already parsed, so that "smf2velm help" would
  // explain the help command. Calling the formatter directly avoids this.
  return app.get_formatter()->make_help(&app, kProgram, CLI::AppFormatMode::Normal);
}

// The program's help, then every command's: what the man page is made from.
std::string AllHelp(CLI::App& app) {
  std::string text = ProgramHelp(app);
  for (const CLI::App* command : Commands(app)) {
    if (command->get_name() == "help") continue;
    // The render program's options are defined beside the others.
    text += "\nCommand " + command->get_name() + ":\n" +
            (command->get_name() == "render" ? RenderHelp() : CommandHelp(command));
  }
  return text;
}

// -o names the output of one input, which "-" (standard input) needs.
void CheckConvertNames(const CommandLine& commandLine) {
  // Without -o, files and folders need no further check, but standard input has no name from which
  // an output name could be made.
  const bool piped = std::any_of(commandLine.paths.begin(), commandLine.paths.end(),
                                 [](const std::string& path) { return IsStandardStream(path); });
  if (!commandLine.outputFile) {
    if (piped) throw UsageError{"-: standard input needs -o OUT for its VELM file"};
    return;
  }
  // This also covers "-" mixed with other inputs: "convert - a.mid -o x" has two paths and is
  // refused.
  if (commandLine.paths.size() != 1) throw UsageError{"-o: names the output of one input; use -d for several"};
  if (commandLine.outputDir) throw UsageError{"-o and -d: give one of them"};
  if (IsStandardStream(*commandLine.outputFile))
    throw UsageError{"-o: the VELM file needs a name; standard output carries the log"};
}

// Where the options' values go: the command line, or text that is checked
// after parsing.
struct Values {
  // The parser keeps references to these fields and to those of the CommandLine, so both objects
  // must stay in place until parsing is done.
  explicit Values(CommandLine& commandLine) : line(commandLine) {}
  CommandLine& line;
  std::optional<std::string> jobs;  // taken as text so that a bad value is reported in the option's own words
  std::optional<std::string> channels;
  // One slot per TextField. An unset slot means that the option was not given, which differs from
  // an option given with an empty text.
  std::array<std::optional<std::string>, kTextFieldCount> texts;
  std::optional<std::string> copyStatus;
  std::string topic;  // help COMMAND
};

void AddConvertOptions(CLI::App& command, Values& values) {
  // Being required, a call without any path is reported by the parser itself as a usage error.
  command.add_option("PATH", values.line.paths, "MIDI files or folders; - for standard input (with -o)")->required();
  command
      .add_option("-o,--output", values.line.outputFile,
                  "Write the VELM file of the one input to OUT (in place of beside it)")
      ->type_name("OUT");
  command.add_flag("--json", values.line.json,
                   "On standard output, one JSON record per file, one per line, in place of the log lines");
  command
      .add_option("-d,--output-dir", values.line.outputDir,
                  "Write the VELM files into DIR (created when missing; with -r the subfolders are recreated below it)")
      ->type_name("DIR");
  command.add_flag("-n,--no-clobber", values.line.noClobber,
                   "Leave an existing output alone and log SKIPPED in place of OUT");
  command.add_flag("-q,--quiet", values.line.quiet,
                   "No log lines on standard output (the log file still gets them), no progress line");
  command.add_flag("-v,--verbose", values.line.verbose,
                   "Per file, on standard error: where the notes are (the channel survey) and the channels kept");
  command.add_option("--log", values.line.logPath, "Log file (default: KqcQB1.log of the installation)")
      ->type_name("FILE");
  command
      .add_option("--songinfo", values.line.songInfoPath,
                  "Song-information defaults (default: songinfo.dat of the installation); must be readable")
      ->type_name("FILE");
  command.add_flag("-r,--recursive", values.line.recursive, "Walk subfolders of folders too");
  command.add_option("-j,--jobs", values.jobs, "Number of workers (default 1); 0: one per core")->type_name("N");
  command.add_flag("--arrange", values.line.arrange,
                   "Convert each file's arranged song (as 'arrange' writes it): four voices, on the song's own "
                   "timing; --channels then names the song's channels to arrange, any number (default: every "
                   "channel but 10; 10 adds a drums voice)");
  command.add_flag("--drums", values.line.drums,
                   "With --arrange: one voice of the drums (channel 10), which the arrangement otherwise leaves out");
  command
      .add_option("--channels", values.channels,
                  "One to four distinct MIDI channels 1 to 16, numbers or ranges (default 1-4; e.g. \"1-3,9\"), "
                  "or auto: each file's suggested channels")
      ->type_name("LIST");
  // Each text option writes into its own slot of values.texts; the conversion from UTF-8 waits
  // until after the parse, where a failure can be reported with the option's name.
  for (int f = 0; f < kTextFieldCount; ++f)
    command.add_option(kTextOptions[f], values.texts[f], std::string(kInfoFieldTexts[f].label) + " text (UTF-8)")
        ->type_name("TEXT");
  command.add_option("--copy-status", values.copyStatus, "ok | no-copy | no-save")->type_name("WORD");
}

void AddInspectOptions(CLI::App& command, Values& values) {
  command.add_option("FILE", values.line.files, "VELM or MIDI files; - for standard input")->required();
  command.add_flag("--json", values.line.json, "Print one JSON document per file, one per line");
  command.add_flag("--arrange", values.line.arrange,
                   "For MIDI files: the arrangement's voices (as convert --arrange makes them) and what the QB-1 "
                   "keeps of each");
  command.add_flag("--drums", values.line.drums, "With --arrange: the drums voice too");
  // The parser accepts this without --arrange too; ParseCommandLine refuses that combination
  // afterwards, as it does for --drums.
  command
      .add_option("--channels", values.channels,
                  "With --arrange: the MIDI channels 1 to 16 to arrange, numbers or ranges (default: every channel "
                  "but 10)")
      ->type_name("LIST");
}

void AddCheckOptions(CLI::App& command, Values& values) {
  command.add_option("FILE", values.line.files, "VELM files; - for standard input")->required();
  command.add_flag("--json", values.line.json, "Print one JSON document per file, one per line");
}

void AddExportOptions(CLI::App& command, Values& values) {
  command.add_option("IN", values.line.file, "VELM file; - for standard input")->required();
  command.add_option("-o,--output", values.line.output, "MIDI file to write (.mid or .midi); - for standard output")
      ->type_name("OUT")
      ->required();
  // Here the parser checks the word itself, unlike --copy-status, so no later step has to look at
  // it.
  command
      .add_option("--qb1", values.line.noteSet,
                  "Every VELM note (all, the default), or only those the QB-1 keeps or leaves out")
      ->option_text("all|kept|left-out")
      ->check(CLI::IsMember({"all", "kept", "left-out"}));
}

void AddArrangeOptions(CLI::App& command, Values& values) {
  command.add_option("IN", values.line.file, "MIDI file")->required();
  // Bound to output, not to the outputFile of convert, so the rules of CheckConvertNames do not
  // concern it.
  command.add_option("-o,--output", values.line.output, "MIDI file to write")->required();
  command
      .add_option("--channels", values.channels,
                  "Distinct MIDI channels 1 to 16 to arrange, numbers or ranges (default: every channel but 10; "
                  "10 adds a drums voice)")
      ->type_name("LIST");
  command.add_flag("--drums", values.line.drums,
                   "One voice of the drums (channel 10), which the arrangement otherwise leaves out");
}

void AddHelpOptions(CLI::App& command, Values& values) {
  command.add_option("COMMAND", values.topic, "The command to explain");
}

// The render program parses (and explains) its own options.
void AddRenderOptions(CLI::App& command, Values&) {
  // Makes the parser leave everything after the command's name untouched; the arguments are
  // fetched later with remaining().
  command.prefix_command();
  // Called without a name, this removes the help option, so "render --help" reaches the render
  // program as an ordinary argument.
  command.set_help_flag();
}

// The commands in the order of the help, each with its line of help.
struct CommandEntry {
  std::string_view name;
  const char* description;
  // All the functions share this signature so that one loop can call them, which is why
  // AddRenderOptions takes a Values it does not use.
  void (*addOptions)(CLI::App&, Values&);
};
// A new command needs an entry here and also a case at the end of ParseCommandLine, where a name
// that is not listed is taken for export.
constexpr CommandEntry kCommands[] = {
    {"convert", "Convert MIDI files (and the .mid/.midi files of folders) to VELM", AddConvertOptions},
    {"inspect", "Show the chunks, texts, voices and events of VELM files, or the channels of MIDI files",
     AddInspectOptions},
    {"check", "Run the QB-1 conversion on VELM files", AddCheckOptions},
    {"render", "Draw a VELM or MIDI file as a piano roll, or play it into an audio file", AddRenderOptions},
    {"export", "Write what a VELM file plays as a Standard MIDI File (format 1, MIDI channels 1 to 4)",
     AddExportOptions},
    {"arrange",
     "Write a MIDI file's arranged song: its channels on MIDI channels 1 to 4, every event at its true time on "
     "one tempo that the converter and a player share",
     AddArrangeOptions},
    {"help", "Show the help of smf2velm or of one command", AddHelpOptions},
};

}  // namespace

const char* TextOptionName(TextField field) { return kTextOptions[field]; }

// Returns the exit status for usage errors, so that a caller can print the message and return in
// one statement.
int ReportUsageError(std::ostream& err, std::string_view message) {
  err << "smf2velm: " << message << "\nsmf2velm: Run with --help for more information.\n";
  return kExitUsage;
}

// An empty result means that commandLine is filled and the command should now run. A number means
// that everything has been said on out or err and the program should end with that status.
std::optional<int> ParseCommandLine(int argc, const char* const* argv, CommandLine& commandLine, std::ostream& out,
                                    std::ostream& err) {
  // ORVANEX_VERSION has to be a string literal, since it is joined to the blank before it at
  // compile time.
  const std::string version = std::string(kProgram) + " " ORVANEX_VERSION;
  // The version alone needs no parser (as -V or --version says it below).
  if (argc == 2 && (std::string_view(argv[1]) == "-V" || std::string_view(argv[1]) == "--version")) {
    out << version << '\n';
    return 0;
  }
  CLI::App app{"Converts Standard MIDI Files into VELM files and checks them for the QB-1 chip.", kProgram};
  // Before the commands, which take it over.
  app.formatter(std::make_shared<HelpFormatter>());
  app.set_version_flag("-V,--version", version);
  app.add_flag_callback(
      "--help-all",
      [&] {
        out << AllHelp(app);
        // Throwing ends the parse at once, before the missing command could be reported; the
        // handler for Success below returns 0.
        throw CLI::Success();
      },
      "Print the help of every command");
  // Demands exactly one command, so given() never has to choose between several.
  app.require_subcommand(1);

  // Building the commands and their options is most of the program's
  // start, so a command named first is the only one built; where none is
  // (help, the program's own options, a mistyped name), all are. Nothing
  // else is ever parsed: the parser takes a single command, and every
  // argument after it is that command's.
  const std::string_view first = argc > 1 ? std::string_view(argv[1]) : std::string_view();
  const auto isFirst = [&](const CommandEntry& entry) { return entry.name == first; };
  // With no argument the name is empty and matches no entry, so the search ends at the end of the
  // table and all commands are built.
  const CommandEntry* named = std::find_if(std::begin(kCommands), std::end(kCommands), isFirst);
  // "help" needs them all because its topic is looked up among the built commands: "help check"
  // could not find check otherwise.
  const bool all = named == std::end(kCommands) || named->name == "help";
  Values values{commandLine};
  for (const CommandEntry& entry : kCommands) {
    if (!all && &entry != named) continue;
    // The options are bound to values here, which is why it is created before the loop.
    entry.addOptions(*app.add_subcommand(std::string(entry.name), entry.description), values);
  }
  std::optional<std::string>& jobs = values.jobs;
  std::optional<std::string>& channels = values.channels;
  std::array<std::optional<std::string>, kTextFieldCount>& texts = values.texts;
  std::optional<std::string>& copyStatus = values.copyStatus;
  const std::string& topic = values.topic;
  // The command given (nothing before parsing or without one).
  const auto given = [&app]() -> std::string {
    // Lists only the commands that were parsed, so it is empty until app.parse has met one.
    const std::vector<CLI::App*> parsed = app.get_subcommands();
    return parsed.empty() ? std::string() : parsed.front()->get_name();
  };

  // Set after the commands, which would otherwise inherit it.
  app.footer(
      "Run 'smf2velm help COMMAND' for the options of one command.\n"
      "Exit status: 0 when every file was converted (or kept by -n), inspected sound or found convertible; "
      "1 when any was not, or when the file system or standard output failed; 2 for a mistake on the command "
      "line.");

  try {
    // A mistyped command would otherwise be reported as a missing one.
    if (argc > 1 && argv[1][0] != '-' && CommandNamed(app, argv[1]) == nullptr)
      throw UsageError{"'" + std::string(argv[1]) + "' is not a command: use " + CommandNames(app)};
    // A name that begins with "-" would otherwise be reported as a missing
    // input. The render program checks its own options.
    if (const CLI::App* command = argc > 1 ? CommandNamed(app, argv[1]) : nullptr;
        command != nullptr && command->get_name() != "render" && command->get_name() != "help")
      if (auto unknown = UnknownOption(*command, argc, argv, 2)) throw UsageError{std::move(*unknown)};
    // The checks above must come first, because the parser would stop with its own message for the
    // same mistakes.
    app.parse(argc, argv);
    const std::string command = given();
    if (command == "help") {
      // "help" without a topic shows the same text as --help without a command.
      if (topic.empty()) {
        out << ProgramHelp(app);
        return 0;
      }
      const CLI::App* explained = CommandNamed(app, topic);
      if (explained == nullptr || topic == "help")
        throw UsageError{"help: '" + topic + "' is not a command: use " + CommandNames(app)};
      // A command run by a program of its own explains itself.
      if (topic == "render") {
        commandLine.command = Command::kRender;
        // "help render" is turned into "render --help" and returned as a command still to be run.
        commandLine.renderArguments = {"--help"};
        return std::nullopt;
      }
      out << CommandHelp(explained);
      return 0;
    }
    // When the option is absent, commandLine keeps the number of workers it came with.
    if (jobs) commandLine.jobs = JobsOf(*jobs);
    // The arrange command has no --arrange option, so its name has to be tested as well.
    if (commandLine.drums && !commandLine.arrange && command != "arrange")
      throw UsageError{"--drums goes with --arrange only"};
    // True for the arrange command and for convert or inspect with --arrange; it decides below how
    // many channels may be named.
    const bool arranging = commandLine.arrange || command == "arrange";
    if (channels && command == "inspect" && !commandLine.arrange)
      throw UsageError{"--channels goes with --arrange for inspect"};
    // Only convert without --arrange gets past this branch: inspect has either been refused above
    // or is arranging, and arrange always is. The mask is left alone, as no channels are known
    // yet.
    if (channels && *channels == "auto") {
      if (arranging) throw UsageError{"--channels auto does not go with --arrange: name the channels to arrange"};
      commandLine.autoChannels = true;
    } else if (channels) {
      std::string error;
      // "1-5" is refused for a plain convert, which takes four channels at most, but gives the
      // mask 0x001F when arranging.
      const auto mask = ParseChannelList(*channels, error, arranging ? 16 : 4);
      if (!mask) throw UsageError{"--channels: " + error};
      commandLine.channelMask = *mask;
      // Kept apart from the mask, so that a list of 1-4 typed by the user can be told from the
      // default of the same channels.
      commandLine.channelsGiven = true;
    }
    for (int f = 0; f < kTextFieldCount; ++f) {
      // A field whose option is absent stays unset in commandLine; one given as an empty text is
      // still converted and stored.
      if (!texts[f]) continue;
      std::string error;
      auto bytes = Utf8ToCp932(*texts[f], error);
      if (!bytes) throw UsageError{std::string(kTextOptions[f]) + ": " + error};
      commandLine.texts[f] = std::move(*bytes);
    }
    if (copyStatus) commandLine.copyStatus = CopyStatusOf(*copyStatus);
    // Only convert has several inputs and the choice between -o and -d, so the other commands skip
    // these rules.
    if (command == "convert") CheckConvertNames(commandLine);
  } catch (const CLI::CallForHelp&) {
    // The exception does not say whose help was wanted, so the command that was parsed is looked
    // for; if there is none, the program's own help is shown.
    for (const CLI::App* command : Commands(app)) {
      if (app.got_subcommand(command)) {
        out << CommandHelp(command);
        return 0;
      }
    }
    out << ProgramHelp(app);
    return 0;
  } catch (const CLI::CallForVersion& e) {
    out << e.what() << '\n';
    return 0;
  } catch (const CLI::Success&) {  // --help-all, printed already
    return 0;
  } catch (const CLI::ParseError& e) {
    // The help, version and success exceptions derive from ParseError, so this handler has to
    // follow theirs, or a request for help would end as a usage error.
    return ReportUsageError(err, e.what());
  } catch (const UsageError& e) {
    return ReportUsageError(err, e.message);
  }
  const std::string command = given();
  if (command == "render") {
    commandLine.command = Command::kRender;
    // Handed on unchecked, including options unknown here; the render program judges them.
    commandLine.renderArguments = app.get_subcommands().front()->remaining();
    return std::nullopt;
  }
  // Help and render have returned by now, so export is the one command left for the last case.
  commandLine.command = command == "convert"   ? Command::kConvert
                        : command == "inspect" ? Command::kInspect
                        : command == "check"   ? Command::kCheck
                        : command == "arrange" ? Command::kArrange
                                               : Command::kExport;
  return std::nullopt;
}

}  // namespace orvanex
