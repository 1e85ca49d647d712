/*
 * Renders one decoded VELM report in two forms, as text for reading and as JSON for programs. Both
 * walk the report in the same order: chunks, checks, contents information, tracks with their
 * setup, seek and event lists, then problems. The helpers above the two entry points format single
 * values, and the chunk helpers call themselves for nested chunks. The report is only read, so
 * both forms can be made from the same one. A new field or event kind usually has to be added to
 * both paths.
 */
#include "cli/InspectPrinter.h"

#include <cstdio>
#include <ostream>

#include "base/KeyName.h"
#include "base/ShownText.h"
#include "cli/JsonText.h"
#include "cli/TextOption.h"
#include "velm/TimeBase.h"
#include "velm/TimeMath.h"

namespace orvanex {

namespace {

// `digits` is a minimum width: Hex(0x2A, 8) gives 0x0000002A, and a larger value is printed in
// full. The buffer holds the prefix, the 16 digits of a 64-bit value and the terminator.
std::string Hex(std::uint64_t value, int digits) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%0*llX", digits, static_cast<unsigned long long>(value));
  return text;
}

std::string HexBytes(const std::vector<std::uint8_t>& bytes) {
  std::string text;
  for (const std::uint8_t b : bytes) {
    // Exactly enough for a space, two digits and the terminator. The space is left out before the
    // first byte, so there is none at either end.
    char two[4];
    std::snprintf(two, sizeof two, "%s%02X", text.empty() ? "" : " ", b);
    text += two;
  }
  return text;
}

std::string CopyStatusName(std::uint8_t code) {
  switch (code) {
    case 0x00: return "Save:OK, Copy:OK";
    case 0x01: return "Save:OK, Copy:No";
    case 0x03: return "Save:No, Copy:No";
    default: return "unknown";
  }
}

std::string ContentsTypeName(std::uint8_t code) { return code == 0x00 ? "Melody" : "unknown"; }

std::string Fixed1(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// Three states: a check that was not made must not read as a failed one, so `checked` is tested
// before `ok`.
std::string CheckText(const CheckResult& c) {
  if (!c.checked) return "not checked";
  return c.ok ? "ok (" + c.stored + ")" : "BAD (stored " + c.stored + ", expected " + c.expected + ")";
}

std::string EventText(const SequenceEvent& ev, int unitMs) {
  switch (ev.kind) {
    // Notes leave the switch and are put together below; each other kind returns its text
    // directly.
    case SequenceKind::kNote: break;
    case SequenceKind::kControl: return ControlName(ev) + " " + std::to_string(ev.value);
    case SequenceKind::kOctave: return "octave shift " + std::to_string(ev.octave);
    case SequenceKind::kExclusive: return "exclusive " + HexBytes(ev.bytes);
    case SequenceKind::kNop: return "no operation";
    case SequenceKind::kEnd: return "end of sequence";
    case SequenceKind::kShortControl: return "short control " + HexBytes(ev.bytes);
    case SequenceKind::kOther: return "other " + HexBytes(ev.bytes);
  }
  std::string text = "note ";
  // A negative key means that the note has no key number, and "?" stands in for name and number.
  text += ev.key >= 0 ? KeyName(ev.key) + " (key " + std::to_string(ev.key) + ")" : "?";
  // The gate is widened to 64 bits before the multiplication, so that a long gate cannot overflow.
  // With a gate of 50 and a unit of 4 ms it prints "gate 50 (200 ms)".
  text += " octave " + std::to_string(ev.octave) + " index " + std::to_string(ev.octaveIndex) + " note " +
          std::to_string(ev.note) + ", gate " + std::to_string(ev.gate) + " (" +
          std::to_string(static_cast<std::uint64_t>(ev.gate) * unitMs) + " ms)";
  return text;
}

// Prints a chunk before its children, two spaces further in at each level: depth 0 starts at
// column 2, depth 1 at column 4.
void PrintChunk(const ChunkNode& node, int depth, std::ostream& out) {
  out << std::string(2 + 2 * depth, ' ') << Hex(node.offset, 8) << "  " << node.id << "  size " << node.size;
  if (!node.complete) out << " (runs past its parent)";
  out << '\n';
  for (const ChunkNode& child : node.children) PrintChunk(child, depth + 1, out);
}

nlohmann::ordered_json ChunkJson(const ChunkNode& node) {
  nlohmann::ordered_json j;
  j["id"] = node.id;
  j["offset"] = node.offset;
  j["size"] = node.size;
  j["complete"] = node.complete;
  // Set even for a chunk without children, so that the key is there on every node as an array.
  j["children"] = nlohmann::ordered_json::array();
  for (const ChunkNode& child : node.children) j["children"].push_back(ChunkJson(child));
  return j;
}

// All four values are written even when the check was not made, so a reader has to look at
// "checked" before "ok". The library makes an object of a braced list of pairs that each begin
// with a string.
nlohmann::ordered_json CheckJson(const CheckResult& c) {
  return {{"checked", c.checked}, {"ok", c.ok}, {"stored", c.stored}, {"expected", c.expected}};
}

}  // namespace

void PrintInspectText(const VelmReport& r, const std::string& path, std::ostream& out) {
  out << "FILE: " << ShownText(path) << " (" << r.fileSize << " bytes)\n";
  out << "Chunks:\n";
  for (const ChunkNode& node : r.chunks) PrintChunk(node, 0, out);
  out << "Checksum: " << CheckText(r.crc) << '\n';
  out << "Check code A0: " << CheckText(r.contentsCode) << '\n';
  out << "Check code A2: " << CheckText(r.trackCode) << '\n';
  if (r.contents.present) {
    const ContentsInfo& c = r.contents;
    out << "Contents information:\n";
    // The casts to int here and in the track line make the stream print numbers; it would print an
    // 8-bit value as a character.
    out << "  contents class " << Hex(c.contentsClass, 2) << ", contents type " << Hex(c.contentsType, 2) << " ("
        << ContentsTypeName(c.contentsType) << "), contents code " << Hex(c.contentsCode, 2) << ", copy status "
        << Hex(c.copyStatus, 2) << " (" << CopyStatusName(c.copyStatus) << "), copy count "
        << static_cast<int>(c.copyCount) << '\n';
    // The text is converted from CP932 to UTF-8 before ShownText sees it; in the other order
    // ShownText would be given bytes in the wrong encoding. A tag without a known name shows "?".
    for (const ContentsField& f : c.fields)
      out << "  " << ShownText(f.tag) << ' ' << (f.name.empty() ? "?" : f.name) << ": "
          << ShownText(Cp932ToUtf8(f.text)) << '\n';
  }
  // Each track is printed in full, setup, seek and phrase, then events, before the next one
  // begins.
  for (const TrackInfo& t : r.tracks) {
    out << "Track " << t.number << ": format type " << static_cast<int>(t.formatType) << ", sequence type "
        << static_cast<int>(t.sequenceType) << ", duration time base " << static_cast<int>(t.durationTimeBase) << " ("
        << t.unitMs << " ms), gate time base " << static_cast<int>(t.gateTimeBase) << ", channel status "
        << Hex(t.channelStatus, 4) << '\n';
    out << "  Setup data:\n";
    for (const SetupMessage& m : t.setup) {
      out << "    " << Hex(m.offset, 8) << "  ";
      // Rate and voice messages are shown by their decoded values; whatever else occurs falls to
      // the last branch and is shown as raw bytes.
      if (m.kind == SetupKind::kRate)
        out << "rate " << Hex(m.rate, 2) << " (" << Fixed1(RateBeatsPerMinute(m.rate)) << " beats per minute)\n";
      else if (m.kind == SetupKind::kVoice)
        out << "voice slot " << m.slot << ": bank " << m.bank << ", program " << m.program << ", window flags "
            << Hex(m.windowFlags, 2) << ", voice " << HexBytes(m.bytes) << '\n';
      else out << "exclusive " << HexBytes(m.bytes) << '\n';
    }
    out << (t.seekPhrase.empty() ? "  Seek and phrase: none\n" : "  Seek and phrase:\n");
    for (const SeekPhraseEntry& e : t.seekPhrase) {
      out << "    " << e.tag << ' ' << e.start;
      // The end and the time are optional, and each is left out when absent, so an entry may be
      // just a tag and a start.
      if (e.end) out << '-' << *e.end;
      if (e.startMs) out << " (" << *e.startMs << " ms)";
      out << '\n';
    }
    out << "  Sequence data (payload at " << Hex(t.sequenceOffset, 8) << "):\n";
    out << "    offset   time ms  ch  event\n";
    for (const SequenceEvent& ev : t.events) {
      // The widths line the values up under the heading printed above. They are minimums, so
      // longer numbers push the rest to the right, while snprintf keeps the line head inside the
      // buffer.
      char head[48];
      std::snprintf(head, sizeof head, "    %6llu  %8llu  %2s  ", static_cast<unsigned long long>(ev.offset),
                    static_cast<unsigned long long>(ev.timeMs),
                    ev.channel < 0 ? "-" : std::to_string(ev.channel).c_str());
      // Gate times use the unit returned by UnitMsOrGenerated, whereas the track line prints
      // `t.unitMs` just as it was decoded.
      out << head << EventText(ev, UnitMsOrGenerated(t.unitMs)) << '\n';
    }
  }
  if (!r.problems.empty()) {
    out << "Problems:\n";
    for (const VelmProblem& p : r.problems) out << "  " << Hex(p.offset, 8) << ": " << p.text << '\n';
  }
  // The verdict comes from the report itself and is printed whether or not problems were listed.
  out << "Verdict: " << (r.Sound() ? "sound" : "damaged") << '\n';
}

nlohmann::ordered_json InspectJson(const VelmReport& r, const std::string& path) {
  // Starts from the object FileReport returns for the path. The keys added here follow in the
  // order of assignment, because ordered_json keeps insertion order.
  nlohmann::ordered_json j = FileReport(path);
  j["size"] = r.fileSize;
  j["sound"] = r.Sound();
  j["chunks"] = nlohmann::ordered_json::array();
  for (const ChunkNode& node : r.chunks) j["chunks"].push_back(ChunkJson(node));
  j["checksum"] = CheckJson(r.crc);
  j["checkCodes"] = {{"A0", CheckJson(r.contentsCode)}, {"A2", CheckJson(r.trackCode)}};
  // Without contents information the "contents" key is missing, while "tracks" and "problems" are
  // always there, as empty arrays if need be.
  if (r.contents.present) {
    const ContentsInfo& c = r.contents;
    nlohmann::ordered_json fields = nlohmann::ordered_json::array();
    for (const ContentsField& f : c.fields)
      fields.push_back({{"tag", f.tag}, {"name", f.name}, {"text", Cp932ToUtf8(f.text)}});
    j["contents"] = {{"contentsClass", c.contentsClass},
                     {"contentsType", c.contentsType},
                     {"contentsCode", c.contentsCode},
                     {"copyStatus", c.copyStatus},
                     {"copyStatusText", CopyStatusName(c.copyStatus)},
                     {"copyCount", c.copyCount},
                     {"fields", fields}};
  }
  j["tracks"] = nlohmann::ordered_json::array();
  for (const TrackInfo& t : r.tracks) {
    nlohmann::ordered_json track;
    // Numbers stay plain numbers in JSON, also those that the text form prints in hexadecimal.
    track["number"] = t.number;
    track["formatType"] = t.formatType;
    track["sequenceType"] = t.sequenceType;
    track["durationTimeBase"] = t.durationTimeBase;
    track["gateTimeBase"] = t.gateTimeBase;
    track["unitMs"] = t.unitMs;
    track["channelStatus"] = t.channelStatus;
    nlohmann::ordered_json setup = nlohmann::ordered_json::array();
    for (const SetupMessage& m : t.setup) {
      // The keys after "kind" depend on it: a reader must look at "kind" before expecting "rate",
      // "slot" or "bytes".
      nlohmann::ordered_json s{{"offset", m.offset}, {"kind", NameOf(m.kind)}};
      if (m.kind == SetupKind::kRate) {
        s["rate"] = m.rate;
        s["tempo"] = RateBeatsPerMinute(m.rate);
      } else if (m.kind == SetupKind::kVoice) {
        s["slot"] = m.slot;
        s["bank"] = m.bank;
        s["program"] = m.program;
        s["windowFlags"] = m.windowFlags;
        // Byte strings are written as spaced hexadecimal text, as in the text form, not as an
        // array of numbers.
        s["voice"] = HexBytes(m.bytes);
      } else {
        s["bytes"] = HexBytes(m.bytes);
      }
      setup.push_back(s);
    }
    track["setup"] = setup;
    nlohmann::ordered_json seek = nlohmann::ordered_json::array();
    for (const SeekPhraseEntry& e : t.seekPhrase) {
      // Carries the entry's offset, which the text form does not show; "end" and "timeMs" are
      // omitted when absent, not set to null.
      nlohmann::ordered_json s{{"offset", e.offset}, {"tag", e.tag}, {"start", e.start}};
      if (e.end) s["end"] = *e.end;
      if (e.startMs) s["timeMs"] = *e.startMs;
      seek.push_back(s);
    }
    track["seekPhrase"] = seek;
    track["sequenceOffset"] = t.sequenceOffset;
    nlohmann::ordered_json events = nlohmann::ordered_json::array();
    for (const SequenceEvent& ev : t.events) {
      // The event's own duration appears only here; the text form shows just the resulting time.
      nlohmann::ordered_json e{
          {"offset", ev.offset}, {"duration", ev.duration}, {"timeMs", ev.timeMs}, {"kind", NameOf(ev.kind)}};
      // An event with a negative channel gets no "channel" key, where the text form prints "-".
      if (ev.channel >= 0) e["channel"] = ev.channel;
      if (ev.kind == SequenceKind::kNote) {
        // Written even when negative; only "name" is held back then, since there is no key to
        // name.
        e["key"] = ev.key;
        if (ev.key >= 0) e["name"] = KeyName(ev.key);
        e["octave"] = ev.octave;
        e["octaveIndex"] = ev.octaveIndex;
        e["note"] = ev.note;
        e["gate"] = ev.gate;
      } else if (ev.kind == SequenceKind::kControl) {
        e["control"] = ControlName(ev);
        e["value"] = ev.value;
      } else if (ev.kind == SequenceKind::kOctave) {
        // The same "octave" key as for notes, but here it carries the shift, so it has to be read
        // together with "kind".
        e["octave"] = ev.octave;
      } else if (!ev.bytes.empty()) {
        e["bytes"] = HexBytes(ev.bytes);
      }
      events.push_back(e);
    }
    track["events"] = events;
    j["tracks"].push_back(track);
  }
  j["problems"] = nlohmann::ordered_json::array();
  for (const VelmProblem& p : r.problems) j["problems"].push_back({{"offset", p.offset}, {"text", p.text}});
  return j;
}

}  // namespace orvanex
