// QB-1 channels: the second pass (key ranges, programs, banks, volumes), the
// window choice and the 84-byte setup block.
#include <algorithm>

#include "qb1/QbConverter.h"
#include "qb1/QbTables.h"

namespace orvanex {

// Octave shift value: V octaves up when bit 7 is clear, else V & 0x7F down.
void QbConverter::ApplyControl(ChannelSetup& channel, std::uint8_t type, std::uint8_t value, bool forSetup) {
  if (type == 2) {
    channel.octaveShift = static_cast<std::int16_t>((value & 0x80) ? -(value & 0x7F) * 12 : value * 12);
    return;
  }
  if (!forSetup) {
    if (type == 3) channel.modulation = value;
    return;
  }
  // The first value in the file counts; 255 still means none yet.
  if (type == 0 && channel.program == 255) channel.program = value;
  if (type == 1 && channel.bank == 255) channel.bank = value;
  if (type == 7 && channel.volume == 255) channel.volume = value;
}

// ScanNotes's step for one event, on the VELM channel's own record: a
// channel that turns out to be in the list takes the record as it stands
// at the end.
void QbConverter::GatherNotes(const SequenceEvent& event) {
  if (event.kind == SequenceEvent::kControl) {
    ApplyControl(gathered_[event.channel], event.type, event.value, true);
  } else if (event.kind == SequenceEvent::kNote && event.gate != 0) {
    ChannelSetup& channel = gathered_[event.channel];
    const std::uint8_t key = KeyNumber(channel, event);
    channel.lowestKey = std::min(channel.lowestKey, key);
    channel.highestKey = std::max(channel.highestKey, key);
  }
}

int QbConverter::ScanNotes() {
  if (notesGathered_) {
    for (int q = 0; q < channelCount_; ++q) {
      if (q == 0) {
        for (ChannelSetup& c : channels_) c.octaveShift = 0;
      }
      const ChannelSetup& g = gathered_[channelList_[q].velmChannel];
      ChannelSetup& c = channels_[q];
      c.lowestKey = g.lowestKey;
      c.highestKey = g.highestKey;
      c.program = g.program;
      c.bank = g.bank;
      c.volume = g.volume;
      c.octaveShift = g.octaveShift;
    }
  }
  for (int e = 0; e < channelCount_ && !notesGathered_; ++e) {
    if (e > 0 && channelList_[e].track == channelList_[e - 1].track) continue;
    const std::uint8_t track = channelList_[e].track;
    const TrackInfo& info = tracks_[track];
    if (!SeekTo(info.sequenceStart)) return kQbBadFile;
    for (ChannelSetup& c : channels_) c.octaveShift = 0;
    std::uint64_t time = 0;
    while (!AtSequenceEnd(info)) {
      SequenceEvent event{};
      if (int r = ReadSequenceEvent(info, false, time, event); r < 0) return r;
      if (event.kind == SequenceEvent::kEnd) break;
      if (event.kind != SequenceEvent::kControl && event.kind != SequenceEvent::kNote) continue;
      const int q = FindChannel(track, event.channel);
      if (q < 0) continue;
      ChannelSetup& channel = channels_[q];
      if (event.kind == SequenceEvent::kControl) {
        ApplyControl(channel, event.type, event.value, true);
      } else if (event.gate != 0 && InPlayRange(info, time)) {
        const std::uint8_t key = KeyNumber(channel, event);
        channel.lowestKey = std::min(channel.lowestKey, key);
        channel.highestKey = std::max(channel.highestKey, key);
      }
    }
  }
  // With an empty list, channel 0 still supplies the setup block's voices:
  // it is set up like a channel without notes.
  const int setupChannels = std::max<int>(channelCount_, 1);
  for (int q = 0; q < setupChannels; ++q) {
    if (channels_[q].program == 255) channels_[q].program = 0;
    if (channels_[q].bank == 255) channels_[q].bank = 0;
  }
  return 0;
}

int QbConverter::FindRegisteredVoice(std::uint8_t bank, std::uint8_t program) const {
  for (int v = 0; v < kVoiceSlots; ++v) {
    if (voices_[v].registered && voices_[v].bank == bank && voices_[v].program == program) return v;
  }
  return -1;
}

// A program or bank of 128 or more that no registered voice carries has no
// default record either; such a channel plays default voice 0.
const std::uint8_t* QbConverter::LookupVoice(int q) {
  const ChannelSetup& c = channels_[q];
  const int v = FindRegisteredVoice(c.bank, c.program);
  if (v >= 0) return voices_[v].record;
  const std::uint8_t* record = nullptr;
  if (source_->GetDefaultVoice(c.program, c.bank, record)) return record;
  return DefaultQbVoices[0];
}

// Octave index i holds keys 80 + 12i to 91 + 12i; window w holds indices
// w + 2 to w + 4. Candidates: the preferred window, then alternately above
// and below it.
int QbConverter::ChooseWindow(std::uint8_t lowestKey, std::uint8_t highestKey, std::uint8_t windowFlags) {
  const int lo = (lowestKey - 80) / 12;
  const int hi = (highestKey - 80) / 12;
  const int p = windowFlags & 3;
  const int order[7] = {p, p + 1, p - 1, p + 2, p - 2, p + 3, p - 3};
  int overlap[7];
  bool allowed[7] = {};
  for (int i = 0; i < 7; ++i) {
    const int w = order[i];
    if (w < 0 || w > 3 || !(windowFlags & (0x10 << w))) continue;
    allowed[i] = true;
    if ((lo >= w + 2 && hi <= w + 4) || (lo <= w + 2 && hi >= w + 4)) return w;
    overlap[i] = std::max(0, std::min(hi, w + 4) - std::max(lo, w + 2) + 1);
  }
  for (int sought = 2; sought >= 0; --sought) {
    for (int i = 0; i < 7; ++i) {
      if (allowed[i] && overlap[i] == sought) return order[i];
    }
  }
  return -1;
}

// A voice that allows no window leaves its channel without one: no key fits
// its limits, and the setup block carries window 1's setting.
void QbConverter::ChooseWindows() {
  const int setupChannels = std::max<int>(channelCount_, 1);
  for (int q = 0; q < setupChannels; ++q) {
    ChannelSetup& c = channels_[q];
    const int w = ChooseWindow(c.lowestKey, c.highestKey, LookupVoice(q)[kQbWindowFlags]);
    if (w < 0) {
      c.windowOffset = 0;
      c.lowKeyLimit = 255;
      c.highKeyLimit = 0;
      continue;
    }
    c.windowOffset = static_cast<std::int16_t>((w - 1) * 12);
    c.lowKeyLimit = static_cast<std::uint8_t>(104 + 12 * w);
    c.highKeyLimit = static_cast<std::uint8_t>(139 + 12 * w);
  }
}

void QbConverter::WriteSetupBytes(const std::uint8_t* bytes, std::uint32_t count) {
  if (!sink_->Write(bytes, count)) setupWhole_ = false;
}

// 2 zero bytes, four 8-byte voice records, 32 zero bytes, then
// 32 10 00 <tempo code> and 14 zero bytes. Zero bytes go one at a time.
void QbConverter::WriteSetupBlock() {
  static constexpr std::uint8_t kZero = 0;
  setupWhole_ = true;
  for (int i = 0; i < 2; ++i) WriteSetupBytes(&kZero, 1);
  for (int i = 0; i < kChannels; ++i) {
    const int q = i < channelCount_ ? i : 0;
    const std::uint8_t* voice = LookupVoice(q);
    std::uint8_t record[kQbVoiceRecordSize];
    std::copy(voice, voice + kQbVoiceRecordSize, record);
    const ChannelSetup& c = channels_[q];
    const std::uint8_t setting = record[kQbWindowSettings + c.windowOffset / 12 + 1];
    record[0] = static_cast<std::uint8_t>((record[0] & 0x1F) | (((setting >> 4) & 7) << 5));
    record[4] = static_cast<std::uint8_t>((record[4] & 0x1F) | ((setting & 7) << 5));
    // A volume from 128 to 254 has no attenuation; like no volume at all, it
    // leaves the voice's own level.
    if (c.volume < 128) {
      const std::uint8_t a = kQbAttenuation[c.volume];
      record[7] = static_cast<std::uint8_t>((record[7] & 0x0F) | ((a & 0x0F) << 4));
      record[6] = static_cast<std::uint8_t>((record[6] & 0xFC) | ((a >> 4) & 3));
    }
    WriteSetupBytes(record, 8);
  }
  for (int i = 0; i < 32; ++i) WriteSetupBytes(&kZero, 1);
  std::uint8_t block[18] = {0x32, 0x10, 0x00, effectiveTempoCode_};
  WriteSetupBytes(block, sizeof block);
}

}  // namespace orvanex
