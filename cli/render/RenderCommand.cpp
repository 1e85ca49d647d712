/*
 * Runs the render command from its arguments to its exit status: it settles the options and the
 * output kind, reads the input, builds a roll model with its VELM bytes, and hands both to the
 * kind's render function. Options are checked before the input is read, except those that depend
 * on what the input holds, such as --arrange and --channels. A MIDI file is arranged or converted,
 * while a VELM file is taken as it is. Helpers report a bad value by throwing UsageError, which
 * RunRender turns into a usage message.
 */
#include "cli/render/RenderCommand.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <unistd.h>

#include "arrange/Arrangement.h"
#include "base/ResourceStrings.h"
#include "base/ShownText.h"
#include "cli/AutoChannels.h"
#include "cli/ChannelList.h"
#include "cli/CommandLine.h"
#include "cli/FileKind.h"
#include "cli/RenderOptions.h"
#include "cli/StandardStreams.h"
#include "cli/UnknownOption.h"
#include "cli/render/RenderKinds.h"
#include "job/ChannelLogLines.h"
#include "midi/SmfSignature.h"
#include "roll/RollConversion.h"
#include "roll/RollLayout.h"
#include "save/FileSystem.h"
#include "save/InputFile.h"
#include "save/SameFile.h"

namespace orvanex {

namespace {

struct FreeBlock {
  void operator()(std::uint8_t* block) const { std::free(block); }
};

int WidthOf(const std::string& word) {
  int width = 0;
  const char* end = word.data() + word.size();
  // from_chars has to use up the whole word: "800px" stops at the p and is refused, as are a
  // leading space and a plus sign.
  const auto [stop, error] = std::from_chars(word.data(), end, width);
  if (word.empty() || error != std::errc() || stop != end || width < kRollMinWidth || width > kRollMaxWidth)
    throw UsageError{"--width: '" + word + "' is not a number of pixels from " + std::to_string(kRollMinWidth) +
                     " to " + std::to_string(kRollMaxWidth)};
  return width;
}

double GainOf(const std::string& word) {
  double db = 0;
  // from_chars takes no plus sign, so one is stepped over: "+3.5" gives 3.5.
  const char* begin = word.data() + (word.starts_with('+') ? 1 : 0);
  const char* end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(begin, end, db);
  // The range tests are negated so that "nan", which from_chars reads as a number, fails them as
  // well.
  if (word.empty() || error != std::errc() || stop != end || !(db >= kRenderMinGainDb) || !(db <= kRenderMaxGainDb))
    throw UsageError{"--gain: '" + word + "' is not a number of dB from " + std::to_string(kRenderMinGainDb) + " to " +
                     std::to_string(kRenderMaxGainDb)};
  return db;
}

// The long names of the options given ("--width").
std::vector<std::string> GivenOptions(const CLI::App& app) {
  std::vector<std::string> given;
  // An option given by its short name is listed by its long one, the form OptionMisfit is handed;
  // one without a long name adds nothing.
  for (const CLI::Option* option : app.get_options())
    if (option->count() > 0)
      for (const std::string& name : option->get_lnames()) given.push_back("--" + name);
  return given;
}

// --arrange: the song's channels to arrange (any number; default every
// channel but 10), and channel 10 with --drums.
std::uint16_t SourcesOf(const RenderRequest& request) {
  std::uint16_t sources = kDefaultSources;
  if (request.channels) {
    if (*request.channels == "auto")
      throw UsageError{"--channels auto does not go with --arrange: name the channels to arrange"};
    std::string error;
    const auto mask = ParseChannelList(*request.channels, error, 16);
    if (!mask) throw UsageError{"--channels: " + error};
    sources = *mask;
  }
  // Added by OR, so the drum channel joins a --channels list as well as the default set, and
  // naming it twice changes nothing.
  if (request.drums) sources |= static_cast<std::uint16_t>(1u << kDrumChannel);
  return sources;
}

// The roll of the arranged song: its voices, with the song's notes that no
// voice took as the grey context.
RollModel ArrangedRoll(const Arrangement& arrangement, const std::string& name, std::vector<std::uint8_t>* velm) {
  RollModel model = RollFromSmf(arrangement.smf.data(), arrangement.smf.size(), 0x000F, name, velm);
  // Drops whatever context RollFromSmf filled in from the arranged song, so that the untaken notes
  // are the sole context.
  model.context.clear();
  for (const SongNote& n : arrangement.untaken)
    AddContextNote(model, n.start / 1000.0, n.end / 1000.0, n.key, n.channel, n.velocity);
  return model;
}

std::uint16_t ChannelMaskOf(const std::optional<std::string>& channels, const std::uint8_t* smf, std::size_t size) {
  if (!channels) return 0x000F;  // channels 1 to 4, as the dialog opens
  if (*channels == "auto") return AutoChannels(smf, size);
  std::string error;
  const auto mask = ParseChannelList(*channels, error);
  if (!mask) throw UsageError{"--channels: " + error};
  return *mask;
}

}  // namespace

int RunRender(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  RenderRequest request;
  RenderTexts texts;
  const std::unique_ptr<CLI::App> app = RenderCommandLine(request, texts);

  const RenderKind* kind = nullptr;
  try {
    // Runs ahead of parse() so that an unknown option gets this message, with its hint for file
    // names, instead of CLI11's own.
    if (auto unknown = UnknownOption(*app, argc, argv, 1)) throw UsageError{std::move(*unknown)};
    app->parse(argc, argv);
    if (IsStandardStream(request.output)) {
      if (!request.format) throw UsageError{"-o -: standard output needs --format KIND (png, svg, pdf, flac or ogg)"};
      kind = RenderKindNamed(*request.format);
      if (kind == nullptr)
        throw UsageError{"--format: '" + *request.format + "' is not one of png, svg, pdf, flac, ogg"};
      if (!kind->streams)
        throw UsageError{"--format: " + *request.format +
                         " cannot go to standard output (its header is written last); use flac or ogg"};
    } else {
      if (request.format) throw UsageError{"--format applies to -o - only; OUT's extension picks the kind"};
      kind = RenderKindOf(request.output);
    }
    if (kind == nullptr)
      throw UsageError{"-o: '" + request.output + "' does not end in one of " + RenderExtensionList()};
    request.extension = std::string(kind->extension);
    // Progress needs a terminal on standard error, so a redirected log stays free of it.
    request.progress = !request.quiet && isatty(STDERR_FILENO) == 1;
    // Needs the kind, hence its place after the choice above. The values are read later, so an
    // option that does not suit the kind is reported ahead of a bad number in it.
    if (std::string misfit = OptionMisfit(RenderKinds(), *kind, GivenOptions(*app), request.output); !misfit.empty())
      throw UsageError{std::move(misfit)};
    if (texts.width) request.width = WidthOf(*texts.width);
    if (texts.gain) request.gainDb = GainOf(*texts.gain);
  } catch (const CLI::CallForHelp&) {
    // CallForHelp derives from ParseError, so its handler has to stand first, or --help would end
    // as a usage error.
    out << app->help();
    return FinishOutput(out, err, 0);
  } catch (const CLI::ParseError& e) {
    return ReportUsageError(err, e.what());
  } catch (const UsageError& e) {
    return ReportUsageError(err, e.message);
  }

  std::uint8_t* block = nullptr;
  std::size_t length = 0;
  InputStatus read;
  if (ReadInput(request.input, &block, &length, &read) != ReadResult::kOk) {
    err << "smf2velm: cannot read " << ShownText(request.input) << ": " << ReadFailureText(read) << '\n';
    return 1;
  }
  const std::unique_ptr<std::uint8_t, FreeBlock> data(block);
  if (const auto wrong = WrongKindText(KindOf(data.get(), length), "render", Reads::kMidiOrVelm)) {
    err << "smf2velm: " << ShownText(request.input) << ": " << *wrong << '\n';
    return 1;
  }
  request.inputFile = read.file;
  // Stops before any conversion when saving would replace the input. Standard output has no path
  // to compare and skips the test.
  if (!IsStandardStream(request.output) && SavesOverInput(DefaultFileSystem(), request.output, read.file)) {
    err << "smf2velm: cannot write " << ShownText(request.output) << ": " << LoadResourceString(kIdsIsTheInput) << '\n';
    return 1;
  }

  RenderSource source;
  // LooksLikeSmf goes by the bytes, not the file name, which is why these option checks wait until
  // the input is read.
  if ((request.arrange || request.drums) && !LooksLikeSmf(data.get(), length))
    return ReportUsageError(err, "--arrange applies to a MIDI file; " + request.input + " is read as a VELM file");
  if (request.drums && !request.arrange) return ReportUsageError(err, "--drums goes with --arrange only");
  if (request.arrange) {
    std::uint16_t sources = 0;
    try {
      sources = SourcesOf(request);
    } catch (const UsageError& e) {
      return ReportUsageError(err, e.message);
    }
    Arrangement arrangement;
    SmfProblem problem;
    if (!ArrangeSmf(data.get(), length, sources, arrangement, &problem)) {
      err << "smf2velm: " << request.input << ": " << ReasonOf(problem) << '\n';
      return 1;
    }
    source.model = ArrangedRoll(arrangement, request.input, &source.velm);
  } else if (LooksLikeSmf(data.get(), length)) {
    std::uint16_t mask = 0;
    try {
      mask = ChannelMaskOf(request.channels, data.get(), length);
    } catch (const UsageError& e) {
      return ReportUsageError(err, e.message);
    }
    source.model = RollFromSmf(data.get(), length, mask, request.input, &source.velm);
    // A MIDI file that cannot be converted: one line, in the words convert
    // gives for it.
    if (source.velm.empty()) {
      // An empty velm is how the failure shows here; the conversion runs a second time to get its
      // wording, with problem standing in for an empty reason.
      const RollConversion failed = ConvertForRoll(data.get(), length, mask);
      err << "smf2velm: " << ShownText(request.input) << ": "
          << (failed.reason.empty() ? failed.problem : failed.reason) << '\n';
      return 1;
    }
  } else {
    if (request.channels)
      return ReportUsageError(err, "--channels applies to a MIDI file; " + request.input + " is read as a VELM file");
    source.model = RollFromVelm(data.get(), length, request.input);
    // The bytes are copied so that source.velm is filled on this path as on the MIDI ones.
    source.velm.assign(data.get(), data.get() + length);
  }
  // Problems are told but do not stop the rendering; they count again in the exit status.
  for (const std::string& problem : source.model.problems)
    err << "smf2velm: " << ShownText(request.input) << ": " << problem << '\n';
  if (!source.model.hasSequence) {
    err << "smf2velm: " << ShownText(request.input) << ": no sequence data to render; " << ShownText(request.output)
        << " is not written\n";
    return 1;
  }
  // Written all the same, as convert writes its file, but not without a word.
  if (source.model.noNotesWarning)
    err << "smf2velm: " << ShownText(request.input) << ": " << *source.model.noNotesWarning << '\n';
  else if (source.model.notes.empty())
    err << "smf2velm: " << ShownText(request.input) << ": " << WarningWords(LoadResourceString(kIdsSongHoldsNoNotes))
        << '\n';
  const int status = kind->render(source, request, err);
  // A failed render keeps its own status. A finished one still gives 1 when the model has
  // problems, while the warning about a song without notes leaves the status alone.
  return status != 0 ? status : (source.model.problems.empty() ? 0 : 1);
}

}  // namespace orvanex
