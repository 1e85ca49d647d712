/*
 * Keeps the program's texts in one constant table and fills in their markers. A caller looks a
 * text up by number with LoadResourceString, then passes it to FillText or FillTextInto with
 * values it has already turned into strings; FillText only gives FillTextInto a fresh string to
 * write to. The number of values is not checked against the markers, so a text and its callers
 * must agree on their count and order.
 */
#include "base/ResourceStrings.h"

#include <iterator>

namespace orvanex {

namespace {

struct ResourceString {
  int number;
  std::string_view text;
};

// The lookup does not depend on the order here, but of two entries with one number only the first
// would be found. The views point at string literals, so they stay valid for the whole run. A
// percent sign meant to be seen is doubled in a text that is filled: "(%s%% slower)" with the
// value 5 gives "(5% slower)".
constexpr ResourceString kStrings[] = {
    {kIdrMainFrame, "QB1 SMF to VELM Converter\n\nOrvn\n\n\nOrvane.Document\nOrvn Document"},
    {kIdsInformationTitle, "Information - %s"},
    {kIdsQbNotConverted, "ERROR: The generated VELM is not converted to the QB-1 format.\""},
    {kIdsQbWarning, "WARNING: QB-1 can not play one or more notes in the generated VELM, because of 3 octaves."},
    {kIdsCouldNotRead, "ERROR: Could not read %s"},
    {kIdsCouldNotSave, "ERROR: Could not save %s"},
    {kIdsSongInfoFile, "songinfo.dat"},
    {kIdsLogFile, "KqcQB1.log"},
    {kIdsFailedToConvert, "Failed to convert %s"},
    {kIdsCanceledToConvert, "Canceled to convert %s"},
    {kIdsUnstorableText, "The field \"%s\" contains characters that cannot be stored in the song information."},
    {kIdsChosenChannelsHoldNoNotes, "WARNING: The chosen channels hold no notes; notes are on channels %s."},
    {kIdsSongHoldsNoNotes, "WARNING: The song holds no notes."},
    {kIdsChosenChannelsHoldNoNotesOne, "WARNING: The chosen channels hold no notes; notes are on channel %s."},
    {kIdsNotesOutsideWindow, "  channel %d: %d of %d notes lie outside its QB-1 window (%s to %s)"},
    {kIdsSkippedExists, "SKIPPED:\t%s\texists"},
    {kIdsSlotCut, "%s: only the first %d of %d characters fit in the file; the rest is cut."},
    {kIdsNotRegularFile, "Not a regular file"},
    {kIdsIsTheInput, "The output is the input file"},
    {kIdsSameOutput, "The same file as the output of an earlier input"},
    {kIdsInterrupted, "Interrupted"},
    {kIdsLogNotWritten, "cannot write the log %s: %s"},
    {kIdsOutputFailed, "cannot write to standard output: %s; stopping"},
    {kIdsFewerWorkers, "only %d of %d workers could be started: %s"},
    {kIdsSavedNotDurable, "WARNING: %s is in place, but may not survive a crash."},
    {kIdsAutoChannels, "CHANNELS:\t%s\tsuggested"},
    {kIdsNoteOutsideWindow, "  channel %d: %d of %d notes lies outside its QB-1 window (%s to %s)"},
    {kIdsNoNotesHintCli, "  hint: --channels auto converts the channels that the survey suggests"},
    {kIdsProgramChangeDropped,
     "WARNING: Channel %d: the voice slots cannot keep its program change to %s at %d ms; %s plays instead."},
    {kIdsProgramChangesDropped,
     "WARNING: Channel %d: the voice slots cannot keep %d of its program changes; the first, to %s at %d ms, "
     "leaves %s playing."},
    {kIdsTextLeadByteDropped,
     "WARNING: %s from the MIDI file ends in a lone CP932 lead byte (%s), which is dropped: \"%s\""},
    {kIdsTextNotCp932, "WARNING: %s from the MIDI file is not all CP932 text (%s); its bytes are kept: \"%s\""},
    {kIdsSpeedLateCommandLine,
     "WARNING: The VELM file ends %s seconds later than the song (%s%% slower); convert with --arrange to keep "
     "the song's speed."},
    {kIdsSpeedEarlyCommandLine,
     "WARNING: The VELM file ends %s seconds earlier than the song (%s%% faster); convert with --arrange to keep "
     "the song's speed."},
    {kIdsSpeedLateDesktop,
     "WARNING: The VELM file ends %s seconds later than the song (%s%% slower); tick Arrange for the QB-1 to keep "
     "the song's speed."},
    {kIdsSpeedEarlyDesktop,
     "WARNING: The VELM file ends %s seconds earlier than the song (%s%% faster); tick Arrange for the QB-1 to keep "
     "the song's speed."},
    {kIdsArrangeCheckBox, "Arrange for the QB-1"},
    {kIdsOnlyDrumsCommandLine,
     "WARNING: The chosen channels hold no notes; notes are on channel 10, which the arrangement takes with --drums."},
    {kIdsOnlyDrumsDesktop,
     "WARNING: The chosen channels hold no notes; notes are on channel 10, which the arrangement takes with box 10 "
     "ticked."},
    {kIdsPartLeftOutHoldsNoNotes, "The chosen part holds no notes; the QB-1 leaves out none."},
    {kIdsPartKeptHoldsNoNotes, "The chosen part holds no notes; the QB-1 keeps none."},
    {kIdsNothingToPlay, "Nothing to play: %s"},
    {kIdsFailureReason, "  reason: %s"},
    {kIdsOtherLosses, "WARNING: QB-1 leaves out notes for reasons other than its 3 octaves: %s."},
    {kIdsAppTitle, "QB1 SMF to VELM converter"},
};

}  // namespace

std::string_view LoadResourceString(int number) {
  for (const ResourceString& entry : kStrings) {
    if (entry.number == number) return entry.text;
  }
  // An unknown number is not an error: filling the empty text just gives an empty string.
  return {};
}

std::string FillText(std::string_view format, std::initializer_list<std::string_view> values) {
  std::string out;
  FillTextInto(out, format, values);
  return out;
}

void FillTextInto(std::string& out, std::string_view format, std::initializer_list<std::string_view> values) {
  // The old contents go before anything is read, so `format` must not lie in `out` either.
  out.clear();
  // The 64 extra bytes are only a first allowance for the values; longer ones make the string
  // grow.
  out.reserve(format.size() + 64);
  auto next = values.begin();
  for (std::size_t i = 0; i < format.size(); ++i) {
    // A percent sign at the very end has no marker after it and is copied as it is.
    if (format[i] == '%' && i + 1 < format.size()) {
      char marker = format[i + 1];
      if (marker == '%') {
        out.push_back('%');
        ++i;
        continue;
      }
      // Both markers take the next value as text, so %d formats no number. With the single value
      // 3, "%d of %d" becomes "3 of %d"; values left over at the end are ignored.
      if ((marker == 's' || marker == 'd') && next != values.end()) {
        // The value is not scanned for markers, so a file name that contains "%s" comes through
        // unchanged.
        out.append(*next++);
        ++i;
        continue;
      }
    }
    out.push_back(format[i]);
  }
}

}  // namespace orvanex
