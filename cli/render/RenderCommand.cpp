#include "cli/render/RenderCommand.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cstdlib>
#include <memory>
#include <ostream>

#include "cli/ChannelList.h"
#include "cli/CommandLine.h"
#include "cli/render/RenderKinds.h"
#include "job/FileSystem.h"
#include "job/InputFile.h"
#include "preview/RollLayout.h"

namespace orvanex {

namespace {

struct UsageError {
  std::string message;
};

struct FreeBlock {
  void operator()(std::uint8_t* block) const { std::free(block); }
};

int WidthOf(const std::string& word) {
  int width = 0;
  const char* end = word.data() + word.size();
  const auto [stop, error] = std::from_chars(word.data(), end, width);
  if (word.empty() || error != std::errc() || stop != end || width < kRollMinWidth || width > kRollMaxWidth)
    throw UsageError{"--width: '" + word + "' is not a number of pixels from " + std::to_string(kRollMinWidth) +
                     " to " + std::to_string(kRollMaxWidth)};
  return width;
}

std::string ExtensionList() {
  std::string list;
  for (const RenderKind& kind : RenderKinds()) list += (list.empty() ? "" : ", ") + std::string(kind.extension);
  return list;
}

// Options that apply to some kinds only must fit OUT's kind.
void CheckOptionsApply(const CLI::App& app, const RenderKind& kind, const std::string& output) {
  for (const CLI::Option* option : app.get_options()) {
    if (option->count() == 0) continue;
    for (const std::string& longName : option->get_lnames()) {
      const std::string flag = "--" + longName;
      if (!IsKindOption(flag)) continue;
      if (std::find(kind.options.begin(), kind.options.end(), flag) != kind.options.end()) continue;
      std::string kinds;
      for (const RenderKind& other : RenderKinds())
        if (std::find(other.options.begin(), other.options.end(), flag) != other.options.end())
          kinds += (kinds.empty() ? "" : ", ") + std::string(other.extension);
      throw UsageError{flag + " applies to " + kinds + " only, not to " + output + " (" + std::string(kind.kind) +
                       ")"};
    }
  }
}

std::uint16_t ChannelMaskOf(const std::optional<std::string>& channels) {
  if (!channels) return 0x000F;  // channels 1 to 4, as the dialog opens
  if (*channels == "auto") throw UsageError{"--channels auto: the suggested choice is not available yet"};
  std::string error;
  const auto mask = ParseChannelList(*channels, error);
  if (!mask) throw UsageError{"--channels: " + error};
  return *mask;
}

}  // namespace

int RunRender(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
  RenderRequest request;
  CLI::App app{"Draws a VELM file, or a MIDI file converted in memory, as a piano roll: time from left to right, "
               "keys from bottom to top, one colour per VELM channel, the notes the QB-1 leaves out outlined and "
               "hatched.",
               "smf2velm render"};
  app.add_option("IN", request.input, "VELM or MIDI file")->required();
  app.add_option("-o,--output", request.output, "Output file; its extension picks the kind: " + ExtensionList())
      ->required();
  app.add_option("--channels", request.channels,
                 "For a MIDI file: one to four MIDI channels 1 to 16 (default 1,2,3,4), or auto");
  std::optional<std::string> width;
  app.add_option("--width", width, "Pictures: width in pixels (default " + std::to_string(kRollDefaultWidth) + ")")
      ->type_name("PIXELS");

  const RenderKind* kind = nullptr;
  try {
    app.parse(argc, argv);
    kind = RenderKindOf(request.output);
    if (kind == nullptr)
      throw UsageError{"-o: '" + request.output + "' does not end in one of " + ExtensionList()};
    CheckOptionsApply(app, *kind, request.output);
    if (width) request.width = WidthOf(*width);
  } catch (const CLI::CallForHelp&) {
    out << app.help();
    return 0;
  } catch (const CLI::ParseError& e) {
    err << "smf2velm: " << e.what() << "\nRun with --help for more information.\n";
    return kExitUsage;
  } catch (const UsageError& e) {
    err << "smf2velm: " << e.message << "\nRun with --help for more information.\n";
    return kExitUsage;
  }

  std::uint8_t* block = nullptr;
  std::size_t length = 0;
  if (ReadWholeFile(DefaultFileSystem(), request.input, &block, &length) != ReadResult::kOk) {
    err << "smf2velm: cannot read " << request.input << '\n';
    return 1;
  }
  const std::unique_ptr<std::uint8_t, FreeBlock> data(block);

  RenderSource source;
  if (LooksLikeSmf(data.get(), length)) {
    std::uint16_t mask = 0;
    try {
      mask = ChannelMaskOf(request.channels);
    } catch (const UsageError& e) {
      err << "smf2velm: " << e.message << "\nRun with --help for more information.\n";
      return kExitUsage;
    }
    source.model = RollFromSmf(data.get(), length, mask, request.input, &source.velm);
  } else {
    if (request.channels) {
      err << "smf2velm: --channels applies to a MIDI file; " << request.input
          << " is read as a VELM file\nRun with --help for more information.\n";
      return kExitUsage;
    }
    source.model = RollFromVelm(data.get(), length, request.input);
    source.velm.assign(data.get(), data.get() + length);
  }
  for (const std::string& problem : source.model.problems) err << "smf2velm: " << request.input << ": " << problem << '\n';
  if (!source.model.hasSequence) {
    err << "smf2velm: " << request.input << ": no sequence data to render; " << request.output << " is not written\n";
    return 1;
  }
  const int status = kind->render(source, request, err);
  return status != 0 ? status : (source.model.problems.empty() ? 0 : 1);
}

}  // namespace orvanex
