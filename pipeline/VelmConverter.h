#pragma once

#include <cstdint>

#include "pipeline/SmfConverter.h"
#include "velm/SequenceDataStream.h"
#include "velm/TimeBase.h"

namespace orvanex {

// The VELM generator: prepares the events for four channels and up to eight
// voices, and assembles the file, in 4 ms time units.
class VelmConverter : public SmfConverter {
 public:
  static constexpr unsigned kTimeBaseMs = kGeneratedUnitMs;

  VelmConverter();
  ~VelmConverter() override;

  // Sorts, scans the initial controls, fills the voice slots and filters the
  // program changes (see PrepareEvents in pipeline/PrepareEvents.h).
  void PrepareEvents(SetupRecord& setup, EventList& events) override;
  // The file assembly (see VelmConverter.cpp).
  int BuildFile(ByteBuffer& out, const SetupRecord& setup, std::uint16_t tempo, std::uint16_t division,
                EventList& events) override;

  // Lowers the sequence data's ceiling below kMaxSequenceDataBytes (16 MiB):
  // past it the build throws -108 as it does past 16 MiB. The fuzz build
  // sets a small one so that no input takes seconds; the program never does.
  void SetSequenceDataCeiling(std::int32_t bytes) { sequenceCeiling_ = bytes; }

 private:
  std::int32_t sequenceCeiling_ = kMaxSequenceDataBytes;
};

}  // namespace orvanex
