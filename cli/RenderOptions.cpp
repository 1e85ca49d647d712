/*
 * Holds the table of output kinds and builds the render command's parser and help.
 * RenderCommandLine takes the extensions named in its -o help from RenderOutputs by way of
 * RenderExtensionList, and ties each option to a field of the caller's request or texts, which
 * parsing then fills. RenderHelp builds the same parser on throwaway objects, so the help cannot
 * drift from the options that are parsed.
 */
#include "cli/RenderOptions.h"

#include "cli/HelpFormatter.h"
#include "roll/RollLayout.h"

namespace orvanex {

const std::vector<RenderOutput>& RenderOutputs() {
  // The last field, false for .wav, is streams; rows that leave it out keep the default, true.
  static const std::vector<RenderOutput> outputs = {
      {".png", "picture", {"--width"}},
      {".svg", "picture", {"--width"}},
      {".pdf", "picture", {"--width"}},
      {".wav", "sound", {"--soundfont", "--qb1", "--gain"}, false},
      {".flac", "sound", {"--soundfont", "--qb1", "--gain"}},
      {".ogg", "sound", {"--soundfont", "--qb1", "--gain"}},
  };
  return outputs;
}

std::string RenderExtensionList() {
  std::string list;
  // The first pass adds no separator, later ones put a comma first: ".png", then ".png, .svg", and
  // so on.
  for (const RenderOutput& output : RenderOutputs()) list += (list.empty() ? "" : ", ") + std::string(output.extension);
  return list;
}

// The app keeps references to request and texts, so both must outlive it. Width and gain arrive as
// plain text: their ranges are only printed here, so the code that parses must convert and check
// them.
std::unique_ptr<CLI::App> RenderCommandLine(RenderRequest& request, RenderTexts& texts) {
  auto app = std::make_unique<CLI::App>(
      "Draws a VELM file, or a MIDI file converted in memory, as a piano roll (or plays it into an audio "
      "file, below): time from left to right, "
      "keys from bottom to top, one colour per VELM channel, the notes the QB-1 leaves out outlined and "
      "hatched.",
      "smf2velm render");
  app->formatter(std::make_shared<HelpFormatter>());
  app->add_option("IN", request.input, "VELM or MIDI file; - for standard input")->required();
  app->add_option("-o,--output", request.output,
                  "Output file; its extension picks the kind: " + RenderExtensionList() +
                      "; - for standard output (with --format, not WAV)")
      ->type_name("OUT")
      ->required();
  // These kinds are written by hand, not taken from RenderOutputs, so a new row that streams needs
  // this text changed too.
  app->add_option("--format", request.format, "The kind when OUT is -: png, svg, pdf, flac or ogg")->type_name("KIND");
  app->add_option(
         "--channels", request.channels,
         "For a MIDI file: one to four MIDI channels 1 to 16 (default 1,2,3,4), or auto (the suggested choice, as "
         "convert --channels auto takes it)")
      ->type_name("LIST");
  app->add_flag("--arrange", request.arrange,
                "For a MIDI file: the arranged song (as convert --arrange makes it), the song's notes that no voice "
                "took in grey; --channels then names the channels to arrange (any number, default every channel "
                "but 10)");
  app->add_flag("--drums", request.drums, "With --arrange: the drums voice too");
  app->add_option("--width", texts.width,
                  "Pictures: width in pixels, " + std::to_string(kRollMinWidth) + " to " +
                      std::to_string(kRollMaxWidth) + " (default " + std::to_string(kRollDefaultWidth) + ")")
      ->type_name("WIDTH");
  app->add_flag("-q,--quiet", request.quiet, "No progress line on standard error for a long sound");
  app->add_option("--soundfont", request.soundFont,
                  "Sound: a General MIDI sound font (default: the system's, from timgm6mb-soundfont)")
      ->type_name("FILE");
  app->add_option("--qb1", request.qb1, "Sound: all (default), kept or left-out: the VELM notes by their QB-1 outcome")
      ->option_text("all|kept|left-out")
      ->check(CLI::IsMember({"all", "kept", "left-out"}));
  // The minimum brings its own sign, while the plus is added by hand: "-40 to +20".
  app->add_option("--gain", texts.gain,
                  "Sound: louder or softer by DB decibels (" + std::to_string(kRenderMinGainDb) + " to +" +
                      std::to_string(kRenderMaxGainDb) +
                      ", default 0: each known sound font at about the same loudness)")
      ->type_name("DB");
  app->footer(
      "Sound (.wav, .flac, .ogg; 44.1 kHz, 16-bit stereo) plays the VELM notes with the General MIDI instruments of "
      "a sound font (FluidSynth), in place of the handset's FM voices. It plays the notes the file holds (with "
      "--qb1 kept, those the QB-1 keeps), not a model of how the QB-1 sounds: timing, notes, lengths, volumes and "
      "what the QB-1 drops are the file's; the timbre is not. A limiter keeps every sample below full scale "
      "(-1 dBFS), whatever the gain.");
  return app;
}

std::string RenderHelp() {
  RenderRequest request;
  RenderTexts texts;
  // The temporary app is destroyed before request and texts, the objects it refers to.
  return RenderCommandLine(request, texts)->help();
}

}  // namespace orvanex
