#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orvanex {

// What a file given to a command is, judged by its first bytes: enough to
// tell a user who gave the wrong kind of file what to do instead, before a
// reader meant for another kind reports a wall of problems.
enum class FileKind {
  kMidi,   // begins with "MThd"
  kVelm,   // begins with "MMMD"
  kEmpty,  // no bytes at all
  kText,   // printable text (ASCII or UTF-8, with tabs and line ends)
  kOther,  // anything else: left to the command's reader, whose words say more
};

[[nodiscard]] FileKind KindOf(const std::uint8_t* data, std::size_t size);

// The kinds of input a command reads.
enum class Reads { kMidi, kVelm, kMidiOrVelm };

// The one line for a file of a kind that `command` does not read, without
// the name in front ("a MIDI file; export reads VELM files (convert it
// first)"); nothing when the command reads it or its own reader explains it
// better (kOther).
[[nodiscard]] std::optional<std::string> WrongKindText(FileKind kind, std::string_view command, Reads reads);

}  // namespace orvanex
