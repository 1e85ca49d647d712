#pragma once

#include "pipeline/SmfConverter.h"

namespace orvanex {

// The VELM generator: prepares the events for four channels and up to eight
// voices, and assembles the file, in 4 ms time units.
class VelmConverter : public SmfConverter {
 public:
  static constexpr unsigned kTimeBaseMs = 4;

  VelmConverter();
  ~VelmConverter() override;

  // Sorts, scans the initial controls, fills the voice slots and filters the
  // program changes (see PrepareEvents in pipeline/PrepareEvents.h).
  void PrepareEvents(SetupRecord& setup, EventList& events) override;
  // The file assembly (see VelmConverter.cpp).
  int BuildFile(ByteBuffer& out, const SetupRecord& setup, std::uint16_t tempo, std::uint16_t division,
                EventList& events) override;
};

}  // namespace orvanex
