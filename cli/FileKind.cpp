/*
 * Classifies a file from its leading bytes and words the message for a command that was given the
 * wrong kind. KindOf supplies the kind, and WrongKindText either returns nothing, so the command
 * goes on, or joins three phrases: what the file is, what the command reads and, for a MIDI/VELM
 * mix-up, what to do instead.
 */
#include "cli/FileKind.h"

#include "midi/SmfSignature.h"

namespace orvanex {

namespace {

constexpr std::size_t kTextSample = 512;  // bytes looked at to call a file text

bool LooksLikeVelm(const std::uint8_t* data, std::size_t size) {
  return size >= 4 && data[0] == 'M' && data[1] == 'M' && data[2] == 'M' && data[3] == 'D';
}

// Printable ASCII, tab, CR, LF and the bytes of UTF-8 sequences (a sequence
// cut at the end of the sample still counts).
bool LooksLikeText(const std::uint8_t* data, std::size_t size) {
  // Capping the sample keeps the cost the same for large files; bytes after it have no influence.
  const std::size_t n = size < kTextSample ? size : kTextSample;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t b = data[i];
    if (b == '\t' || b == '\n' || b == '\r' || (b >= 0x20 && b < 0x7F)) continue;
    // The lead byte gives the number of continuation bytes. Stray continuation bytes, 0xC0, 0xC1
    // and 0xF5 upwards give -1, so the file is not text.
    int follow = b >= 0xC2 && b <= 0xDF ? 1 : b >= 0xE0 && b <= 0xEF ? 2 : b >= 0xF0 && b <= 0xF4 ? 3 : -1;
    if (follow < 0) return false;
    // Moves `i` along with the sequence: for C3 A9, `follow` is 1, A9 passes the mask test, and
    // the outer loop resumes after it.
    for (; follow > 0 && i + 1 < n; --follow)
      if ((data[++i] & 0xC0) != 0x80) return false;
  }
  return true;
}

std::string_view KindPhrase(FileKind kind) {
  switch (kind) {
    case FileKind::kMidi: return "a MIDI file";
    case FileKind::kVelm: return "a VELM file";
    case FileKind::kEmpty: return "an empty file";
    case FileKind::kText: return "a text file";
    case FileKind::kOther: break;
  }
  return "a file";
}

std::string_view ReadsPhrase(Reads reads) {
  switch (reads) {
    case Reads::kMidi: return "MIDI files";
    case Reads::kVelm: return "VELM files";
    case Reads::kMidiOrVelm: break;
  }
  return "MIDI and VELM files";
}

// What to do with a file of the other kind.
std::string_view Hint(FileKind kind, Reads reads) {
  if (kind == FileKind::kMidi && reads == Reads::kVelm) return " (convert it first)";
  if (kind == FileKind::kVelm && reads == Reads::kMidi) return " (inspect, check, export or render it)";
  return "";
}

}  // namespace

FileKind KindOf(const std::uint8_t* data, std::size_t size) {
  // The order matters: LooksLikeText accepts zero bytes, and a file holding just "MMMD" is also
  // printable, so the empty and signature tests must come first.
  if (size == 0) return FileKind::kEmpty;
  if (LooksLikeSmf(data, size)) return FileKind::kMidi;
  if (LooksLikeVelm(data, size)) return FileKind::kVelm;
  return LooksLikeText(data, size) ? FileKind::kText : FileKind::kOther;
}

std::optional<std::string> WrongKindText(FileKind kind, std::string_view command, Reads reads) {
  // Empty and text files match none of these returns, so they get a message for every value of
  // `reads`.
  if (kind == FileKind::kOther) return std::nullopt;
  if (kind == FileKind::kMidi && reads != Reads::kVelm) return std::nullopt;
  if (kind == FileKind::kVelm && reads != Reads::kMidi) return std::nullopt;
  std::string text(KindPhrase(kind));
  text += "; ";
  text += command;
  text += " reads ";
  text += ReadsPhrase(reads);
  text += Hint(kind, reads);
  return text;
}

}  // namespace orvanex
