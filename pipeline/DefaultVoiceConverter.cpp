#include "pipeline/DefaultVoiceConverter.h"

#include <vector>

#include "velm/VoiceTableData.h"

namespace orvanex {

namespace {

// Each library reads its own copy of the table, freed after loading.
void LoadFromBuiltInTable(VoiceLibrary& library) {
  std::vector<std::uint8_t> copy(kVoiceTable, kVoiceTable + kVoiceTableSize);
  ByteBuffer view;
  view.Wrap(copy.data(), static_cast<std::int32_t>(copy.size()), false);
  LoadVoiceLibrary(library, view);
}

}  // namespace

DefaultVoiceConverter::DefaultVoiceConverter() {
  LoadFromBuiltInTable(libraries_[0]);
  LoadFromBuiltInTable(libraries_[1]);
  SetVoiceLibraries(&libraries_[0], &libraries_[1]);
}

DefaultVoiceConverter::~DefaultVoiceConverter() = default;

}  // namespace orvanex
