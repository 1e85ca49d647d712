#pragma once

#include <cstdint>
#include <vector>

namespace orvanex {

class EventList;

// The song's own clock: the time of every tick from the header's division
// and every Set Tempo of the merged events (FF 51 03 tttttt, microseconds
// per quarter note, in force from its tick on; of several at one tick the
// last). A division in frame form (top bit set: the high byte is minus the
// frames per second, 29 standing for 29.97, the low byte the ticks per
// frame) gives every tick the same length, whatever the Set Tempo events
// say. Before the first Set Tempo a quarter note lasts 500000 us (120 beats
// per minute). A Set Tempo of fewer than 3 data bytes or of 0 us is passed
// over.
class TempoMap {
 public:
  struct Segment {
    std::uint32_t tick = 0;         // where it starts
    double micros = 0;              // the time of that tick
    double microsPerTick = 0;       // in force from there on
    std::uint32_t tempoMicros = 0;  // per quarter note (0 for a frame division)
  };

  TempoMap(const EventList& events, std::uint16_t division);

  // Microseconds from the start of the song to `tick`.
  [[nodiscard]] double Micros(std::uint32_t tick) const;
  [[nodiscard]] const std::vector<Segment>& Segments() const { return segments_; }
  [[nodiscard]] bool FrameDivision() const { return frameDivision_; }

 private:
  std::vector<Segment> segments_;  // by tick, the first at tick 0
  bool frameDivision_ = false;
};

}  // namespace orvanex
