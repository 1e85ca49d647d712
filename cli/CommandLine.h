#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "songinfo/InfoField.h"

namespace orvanex {

// The song texts that options can give, in the order of the Information
// dialog's fields.
enum TextField : int {
  kVendor = Index(InfoField::Vendor),
  kCarrier = Index(InfoField::Carrier),
  kCategory = Index(InfoField::Category),
  kTitle = Index(InfoField::Title),
  kArtist = Index(InfoField::Artist),
  kLyricist = Index(InfoField::Lyricist),
  kComposer = Index(InfoField::Composer),
  kArranger = Index(InfoField::Arranger),
  kCopyright = Index(InfoField::Copyright),
  kCreatedDate = Index(InfoField::CreatedDate),
  kUpdatedDate = Index(InfoField::UpdatedDate),
  kTextFieldCount = kInfoFieldCount
};

// The option that gives each text ("--vendor", ...), by TextField.
[[nodiscard]] const char* TextOptionName(TextField field);

enum class Command { kConvert, kInspect, kCheck, kRender, kExport, kArrange };

struct CommandLine {
  Command command = Command::kConvert;

  // convert
  std::vector<std::string> paths;
  std::optional<std::string> logPath;       // --log, else the installation's KqcQB1.log
  std::optional<std::string> songInfoPath;  // --songinfo, else the installation's songinfo.dat
  bool recursive = false;
  unsigned jobs = 1;                   // 0: one worker per core
  std::uint16_t channelMask = 0x000F;  // channels 1 to 4, as the dialog opens
  bool autoChannels = false;           // --channels auto: each file's suggested channels
  bool channelsGiven = false;          // --channels LIST (not auto)
  bool arrange = false;                // --arrange: convert each file's arranged song (arrange/Arrangement.h)
  bool drums = false;                  // --drums: the arrangement's drums voice (channel 10)
  std::array<std::optional<std::string>, kTextFieldCount> texts;  // CP932 bytes, unescaped
  std::optional<std::uint8_t> copyStatus;                         // 0x00, 0x01 or 0x03
  std::optional<std::string> outputDir;                           // -d: outputs there instead of beside the inputs
  bool noClobber = false;                                         // -n: an existing output is left alone
  bool quiet = false;                                             // -q: no log lines on standard output
  bool verbose = false;  // -v: per file, the channels (and survey) on standard error
  std::optional<std::string> outputFile;  // -o: the one input's output in place of MakeOutputPath's
  // --json (convert, inspect, check): one JSON record per file, one per line

  // inspect, check
  std::vector<std::string> files;
  bool json = false;

  // export, arrange (with --channels)
  std::string file;
  std::string output;           // -o
  std::string noteSet = "all";  // --qb1: all, kept, left-out
  // render: everything after the command, for smf2velm-render
  std::vector<std::string> renderArguments;
};

inline constexpr int kExitUsage = 2;

// A wrong argument found while reading a command line (smf2velm's or
// smf2velm-render's), thrown to where ReportUsageError says it.
struct UsageError {
  std::string message;
};

// Says what is wrong with the command line on `err` ("smf2velm: ..." and
// where to read more) and gives the exit status of a usage error.
int ReportUsageError(std::ostream& err, std::string_view message);

// Reads the arguments into `commandLine`. Returns an exit status when the
// program ends here: 0 after help (--help, --help-all, `help [COMMAND]`) or
// -V/--version (printed on `out`), 2 after a usage error (explained on
// `err`). Every command's help and usage line comes from the one parser, so
// a command added there appears in them, in `help` and in the man page.
[[nodiscard]] std::optional<int> ParseCommandLine(int argc, const char* const* argv, CommandLine& commandLine,
                                                  std::ostream& out, std::ostream& err);

}  // namespace orvanex
