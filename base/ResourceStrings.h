#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace orvanex {

// Numbers of the program's user-visible texts.
inline constexpr int kIdrMainFrame = 128;          // document-type description
inline constexpr int kIdsInformationTitle = 2000;  // "Information - %s"
inline constexpr int kIdsQbNotConverted = 2002;
inline constexpr int kIdsQbWarning = 2003;
inline constexpr int kIdsCouldNotRead = 2004;
inline constexpr int kIdsCouldNotSave = 2005;
inline constexpr int kIdsSongInfoFile = 2006;  // "songinfo.dat"
inline constexpr int kIdsLogFile = 2007;       // "KqcQB1.log"
inline constexpr int kIdsFailedToConvert = 2008;
inline constexpr int kIdsCanceledToConvert = 2009;
inline constexpr int kIdsUnstorableText = 2010;                // a typed text CP932 cannot hold
inline constexpr int kIdsChosenChannelsHoldNoNotes = 2011;     // before OUT: the notes are elsewhere
inline constexpr int kIdsSongHoldsNoNotes = 2012;              // before OUT: no channel holds a note
inline constexpr int kIdsNotesOutsideWindow = 2013;            // after the 3-octave warning, per channel
inline constexpr int kIdsChosenChannelsHoldNoNotesOne = 2014;  // 2011 when the notes are on one channel
// 2020 to 2029: everyday use (no-clobber, slot cuts).
inline constexpr int kIdsSkippedExists = 2020;  // "SKIPPED:\t%s\texists" (no-clobber)
inline constexpr int kIdsSlotCut = 2021;        // a slot text cut to fit
// 2030 to 2039: the reliability work's texts (reasons and diagnostics).
inline constexpr int kIdsNotRegularFile = 2030;  // a save's target is a FIFO, a folder, a device
inline constexpr int kIdsIsTheInput = 2031;      // a save's target is the job's input
inline constexpr int kIdsSameOutput = 2032;      // a later input's output is an earlier one's
inline constexpr int kIdsInterrupted = 2033;     // a save undone by a stop request
inline constexpr int kIdsLogNotWritten = 2034;   // the log file and the reason
inline constexpr int kIdsOutputFailed = 2035;    // standard output failed, and the reason
inline constexpr int kIdsFewerWorkers = 2036;    // workers started, asked for, and the reason
// 2120 to 2139: the reliability of render, export and inspect.
inline constexpr int kIdsSavedNotDurable = 2120;  // after the OUT line: in place, but a later step failed
// 2140 to 2159: the command line's own log lines and hints.
inline constexpr int kIdsAutoChannels = 2140;       // "CHANNELS:\t%s\tsuggested": what --channels auto chose
inline constexpr int kIdsNoNotesHintCli = 2141;     // after 2011/2014 on the command line: try --channels auto
inline constexpr int kIdsNoteOutsideWindow = 2142;  // 2013 when one note lies outside
// 2180 to 2199: what the file plays, said truly.
inline constexpr int kIdsProgramChangeDropped = 2180;   // one program change of a channel the voice slots drop
inline constexpr int kIdsProgramChangesDropped = 2181;  // several of one channel
inline constexpr int kIdsTextLeadByteDropped = 2182;    // a song text of the file lost its lone lead byte
inline constexpr int kIdsTextNotCp932 = 2183;           // a song text of the file holds bytes that are not CP932
// 2050 to 2059 held the Preview window's sound controls: the desktop's own
// words are now gui/'s, through tr().
// 2100 to 2119: the arrangement.
inline constexpr int kIdsSpeedLateCommandLine = 2100;   // before OUT: the VELM file ends later than the song
inline constexpr int kIdsSpeedEarlyCommandLine = 2101;  // before OUT: the VELM file ends earlier than the song
inline constexpr int kIdsSpeedLateDesktop = 2102;       // 2100 in the desktop program
inline constexpr int kIdsSpeedEarlyDesktop = 2103;      // 2101 in the desktop program
inline constexpr int kIdsArrangeCheckBox = 2104;        // the Information dialog's check box
inline constexpr int kIdsOnlyDrumsCommandLine = 2105;   // 2014 when the arrangement left out the song's only notes
inline constexpr int kIdsOnlyDrumsDesktop = 2106;       // 2105 in the desktop program
// The sound of a song that plays no note (render and the play bar).
inline constexpr int kIdsPartLeftOutHoldsNoNotes = 2160;  // --qb1 left-out, and the QB-1 leaves out none
inline constexpr int kIdsPartKeptHoldsNoNotes = 2161;     // --qb1 kept, and the QB-1 keeps none
inline constexpr int kIdsNothingToPlay = 2162;            // the play bar, with one of the texts above
// 2200 to 2219: the desktop program in everyday use.
inline constexpr int kIdsFailureReason = 2200;  // indented under a failure line: why it failed
inline constexpr int kIdsOtherLosses = 2201;    // after the window lines: notes left out for other reasons
inline constexpr int kIdsAppTitle = 57344;      // caption of message boxes

// The text under `number`; empty for a number that has none (2001 is unused).
[[nodiscard]] std::string_view LoadResourceString(int number);

// `format` with each "%s" or "%d" replaced, in order, by the next of
// `values` (already formatted); "%%" gives "%". Unmatched markers stay.
[[nodiscard]] std::string FillText(std::string_view format, std::initializer_list<std::string_view> values);
// The same made in `out`, which keeps its room (no value may lie in `out`).
void FillTextInto(std::string& out, std::string_view format, std::initializer_list<std::string_view> values);

}  // namespace orvanex
