/*
 * Unpacks 32-byte voice records into entries indexed by program, which lookups then select by bank
 * and program; entries no record has filled stay zero and give empty names.
 */
#include "velm/VoiceLibrary.h"

#include "velm/VoiceTableData.h"

namespace orvanex {

void LoadVoiceLibrary(VoiceLibrary& library, ByteBuffer& table) {
  for (std::size_t record = 0; record < kVoiceCount; ++record) {
    library.bank = table.ReadByte();  // the last record's bank remains
    const std::uint8_t program = table.ReadByte();
    // Takes a record whose program is 128 or above, so its bytes are still consumed and the next
    // record starts aligned.
    VoiceEntry scratch{};
    VoiceEntry& entry = program < kVoiceCount ? library.entries[program] : scratch;
    // Entry bytes 0 to 16: the name and the three zero bytes.
    table.Read(reinterpret_cast<std::uint8_t*>(&entry), sizeof entry.name + sizeof entry.zero);
    // Record bytes 19 to 30 go to entry bytes 20 to 31, passing over `unused`.
    table.Read(entry.voiceBytes, 4);
    table.Read(entry.voiceBytes + 4, 4);
    table.Read(entry.voiceBytes + 8, 4);
    table.Read(&entry.windowFlags, 1);
  }
}

const VoiceEntry& FindVoice(const VoiceLibrary& bankZero, const VoiceLibrary& otherBanks, int bank, int program) {
  const VoiceLibrary& library = bank == 0 ? bankZero : otherBanks;
  if (program < 0 || program >= static_cast<int>(kVoiceCount)) program = 0;
  return library.entries[program];
}

std::string VoiceNameOf(const VoiceEntry& voice) {
  // The explicit length stops a 14-character name without a NUL from running into `zero`.
  std::string name(reinterpret_cast<const char*>(voice.name), sizeof voice.name);
  name.resize(name.find('\0') == std::string::npos ? name.size() : name.find('\0'));
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return name;
}

}  // namespace orvanex
