/*
 * Turns one finished conversion into a JSON object from two sources: figures computed from the
 * built VELM bytes, and the text lines the job logged. The outcome is recognised from how the
 * logged lines read, which ties this code to the wording of the resource strings. FiguresOf runs
 * first and supplies the figures; its `built` flag then decides whether the channel, note and size
 * keys appear in the record at all.
 */
#include "cli/ConvertRecord.h"

#include <string_view>

#include "base/ResourceStrings.h"

namespace orvanex {

namespace {

bool Starts(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

// A log line's text up to its first value.
std::string_view FixedPart(int number) {
  // Cut before the first '%', so that a line with its values filled in still matches; a string
  // without '%' is used whole.
  const std::string_view text = LoadResourceString(number);
  return text.substr(0, text.find('%'));
}

nlohmann::ordered_json ChannelList(std::uint16_t mask) {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  // Bit 0 is listed as channel 1, so a mask of 0x0201 gives [1, 10].
  for (int c = 0; c < 16; ++c)
    if ((mask >> c) & 1) list.push_back(c + 1);
  return list;
}

}  // namespace

ConvertFigures FiguresOf(const std::vector<std::uint8_t>& velm, std::uint32_t smfSize, std::uint16_t channels) {
  ConvertFigures figures;
  figures.smfSize = smfSize;
  figures.channels = channels;
  // Without a VELM file the QB-1 check is not run, and only the two values passed in are kept.
  if (velm.empty()) return figures;
  figures.built = true;
  figures.velmSize = static_cast<std::uint32_t>(velm.size());
  figures.qb = CheckQbOutcomes(velm.data(), velm.size());
  return figures;
}

nlohmann::ordered_json ConvertRecord(const std::string& input, const std::optional<std::string>& output,
                                     const ConvertFigures& figures, const JobOutput& job) {
  std::string result = "failed";
  nlohmann::ordered_json warnings = nlohmann::ordered_json::array();
  nlohmann::ordered_json failure;
  nlohmann::ordered_json reasons = nlohmann::ordered_json::array();
  // Set while the lines read belong to a warning, so that its indented detail lines are collected
  // with it. Message box and reason entries are passed over without ending the warning.
  bool inWarning = false;
  for (const JobOutput::Entry& e : job.entries) {
    if (e.messageBox) continue;
    if (e.reason) {
      reasons.push_back(std::string(job.Text(e)));
      continue;
    }
    const std::string_view line = job.Text(e);
    const bool detail = Starts(line, "  ");
    // A later matching line replaces the result of an earlier one; with no match it stays
    // "failed".
    if (Starts(line, "OUT:\t")) result = "written";
    else if (Starts(line, FixedPart(kIdsSkippedExists))) result = "kept";
    else if (line == LoadResourceString(kIdsQbNotConverted)) result = "refused";
    if (Starts(line, "WARNING:") || (detail && inWarning)) {
      warnings.push_back(std::string(line));
      inWarning = true;
      continue;
    }
    inWarning = false;
    if (Starts(line, "ERROR:") || Starts(line, FixedPart(kIdsFailedToConvert)) ||
        Starts(line, FixedPart(kIdsCanceledToConvert)))
      failure = std::string(line);
  }
  // A refusal is reported by its own line, even when another error line was met before.
  if (result == "refused") failure = LoadResourceString(kIdsQbNotConverted);

  nlohmann::ordered_json record;
  record["input"] = input;
  record["output"] = output && (result == "written" || result == "kept") ? nlohmann::ordered_json(*output) : nullptr;
  record["result"] = result;
  if (figures.built) {
    record["channels"] = ChannelList(figures.channels);
    const QbNoteReport& report = figures.qb.report;
    // Null says that the report is incomplete and the count unknown, which a reader must be able
    // to tell from 0.
    record["velmNotes"] = report.complete ? nlohmann::ordered_json(report.notes.size()) : nullptr;
    std::array<std::uint32_t, kQbNoteOutcomeCount> outcomes{};
    for (const QbNote& note : report.notes) ++outcomes[static_cast<std::size_t>(note.outcome)];
    nlohmann::ordered_json leftOut = nlohmann::ordered_json::object();
    for (const QbNoteOutcomeName& o : kQbNoteOutcomeNames)
      if (o.outcome != QbNoteOutcome::kKept) leftOut[std::string(o.name)] = outcomes[static_cast<std::size_t>(o.outcome)];
    // Index 0 is taken as the kept notes, so QbNoteOutcome::kKept has to keep the value 0.
    record["kept"] = report.complete ? nlohmann::ordered_json(outcomes[0]) : nullptr;
    record["leftOut"] = report.complete ? leftOut : nlohmann::ordered_json(nullptr);
    record["smfSize"] = figures.smfSize;
    record["velmSize"] = figures.velmSize;
    record["qb1Result"] = figures.qb.result;
    record["qb1Size"] = figures.qb.result >= 0 ? nlohmann::ordered_json(figures.qb.qbSize) : nullptr;
  }
  record["warnings"] = warnings;
  if (!failure.is_null()) record["error"] = failure;
  if (!reasons.empty()) record["reasons"] = reasons;
  return record;
}

}  // namespace orvanex
