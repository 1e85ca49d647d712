// Writes the example songs of this folder: make_examples FOLDER.
// Each song is described below as timed events; the program turns them into
// Standard MIDI Files (division 480 ticks per quarter note).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr std::uint32_t kQuarter = 480;

struct Event {
  std::uint32_t tick;
  int order;  // keeps events of one tick in the order they were added
  Bytes bytes;
};

class Track {
 public:
  void Add(std::uint32_t tick, Bytes bytes) {
    events_.push_back({tick, static_cast<int>(events_.size()), std::move(bytes)});
  }
  void Meta(std::uint32_t tick, std::uint8_t type, const std::string& data) {
    Bytes b{0xFF, type};
    AppendVarLength(b, static_cast<std::uint32_t>(data.size()));
    b.insert(b.end(), data.begin(), data.end());
    Add(tick, b);
  }
  // A note-on and its note-off `length` ticks later.
  void Note(std::uint32_t tick, std::uint32_t length, int channel, int key, int velocity = 100) {
    Add(tick, {static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(key),
               static_cast<std::uint8_t>(velocity)});
    Add(tick + length, {static_cast<std::uint8_t>(0x80 | channel), static_cast<std::uint8_t>(key), 0x40});
  }
  void Program(std::uint32_t tick, int channel, int program) {
    Add(tick, {static_cast<std::uint8_t>(0xC0 | channel), static_cast<std::uint8_t>(program)});
  }
  void Control(std::uint32_t tick, int channel, int controller, int value) {
    Add(tick, {static_cast<std::uint8_t>(0xB0 | channel), static_cast<std::uint8_t>(controller),
               static_cast<std::uint8_t>(value)});
  }
  void Tempo(std::uint32_t tick, std::uint32_t microsecondsPerQuarter) {
    Add(tick,
        {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(microsecondsPerQuarter >> 16),
         static_cast<std::uint8_t>(microsecondsPerQuarter >> 8), static_cast<std::uint8_t>(microsecondsPerQuarter)});
  }
  // A phrase or seek mark: sequencer-specific 43 7B 02 and the mark's number.
  void Mark(std::uint32_t tick, int number) {
    Add(tick, {0xFF, 0x7F, 0x04, 0x43, 0x7B, 0x02, static_cast<std::uint8_t>(number)});
  }

  // "MTrk", length, delta-timed events, End of Track after the last event.
  Bytes Chunk() const {
    std::vector<Event> sorted = events_;
    std::stable_sort(sorted.begin(), sorted.end(), [](const Event& a, const Event& b) { return a.tick < b.tick; });
    Bytes body;
    std::uint32_t last = 0;
    for (const Event& e : sorted) {
      AppendVarLength(body, e.tick - last);
      body.insert(body.end(), e.bytes.begin(), e.bytes.end());
      last = e.tick;
    }
    body.insert(body.end(), {0x00, 0xFF, 0x2F, 0x00});
    Bytes chunk{'M', 'T', 'r', 'k'};
    AppendBigEndian(chunk, static_cast<std::uint32_t>(body.size()), 4);
    chunk.insert(chunk.end(), body.begin(), body.end());
    return chunk;
  }

  static void AppendVarLength(Bytes& b, std::uint32_t v) {
    Bytes groups{static_cast<std::uint8_t>(v & 0x7F)};
    while ((v >>= 7) != 0) groups.push_back(static_cast<std::uint8_t>(0x80 | (v & 0x7F)));
    b.insert(b.end(), groups.rbegin(), groups.rend());
  }
  static void AppendBigEndian(Bytes& b, std::uint32_t v, int n) {
    for (int i = n - 1; i >= 0; --i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
  }

 private:
  std::vector<Event> events_;
};

Bytes Smf(int format, const std::vector<Track>& tracks) {
  Bytes file{'M', 'T', 'h', 'd', 0, 0, 0, 6};
  Track::AppendBigEndian(file, static_cast<std::uint32_t>(format), 2);
  Track::AppendBigEndian(file, static_cast<std::uint32_t>(tracks.size()), 2);
  Track::AppendBigEndian(file, kQuarter, 2);
  for (const Track& t : tracks) {
    const Bytes chunk = t.Chunk();
    file.insert(file.end(), chunk.begin(), chunk.end());
  }
  return file;
}

// A C major scale up and down on channel 1, 100 beats per minute; no texts.
Bytes Scale() {
  Track t;
  t.Tempo(0, 600000);
  t.Program(0, 0, 0);
  const int keys[] = {60, 62, 64, 65, 67, 69, 71, 72, 71, 69, 67, 65, 64, 62, 60};
  std::uint32_t tick = 0;
  for (const int key : keys) {
    t.Note(tick, kQuarter - 40, 0, key);
    tick += kQuarter;
  }
  return Smf(0, {t});
}

// Song text, copyright, start and stop marks, and a melody that reaches from
// C2 to C7 on one channel: more than the three octaves a QB-1 channel plays.
Bytes EveningSong() {
  Track conductor;
  // "Tvnq", one byte, "JP:" then Title:Composer:Lyricist:Arranger:Artist.
  conductor.Meta(0, 0x01, std::string("Tvnq") + '\x01' + "JP:Evening Song:Orvanex Examples:::Orvanex Players");
  conductor.Meta(0, 0x02, "(C) 2024 Orvanex, Examples");
  conductor.Tempo(0, 500000);
  conductor.Meta(kQuarter, 0x07, "START");
  conductor.Meta(kQuarter * 13, 0x07, "STOP");

  Track melody;
  melody.Program(0, 0, 0);
  melody.Control(0, 0, 7, 100);
  const int tune[] = {67, 69, 71, 72, 74, 72, 71, 69, 67, 36, 96, 72};
  std::uint32_t tick = kQuarter;
  for (const int key : tune) {
    melody.Note(tick, kQuarter - 20, 0, key);
    tick += kQuarter;
  }
  Track bass;
  bass.Program(0, 1, 33);
  for (std::uint32_t bar = 0; bar < 3; ++bar) {
    bass.Note(kQuarter + bar * 4 * kQuarter, 2 * kQuarter, 1, 43);
    bass.Note(kQuarter + bar * 4 * kQuarter + 2 * kQuarter, 2 * kQuarter, 1, 48);
  }
  return Smf(1, {conductor, melody, bass});
}

// Three channels with phrase marks A and B, modulation and a volume swell,
// 130 beats per minute.
Bytes Phrases() {
  Track conductor;
  conductor.Tempo(0, 461538);
  conductor.Mark(0, 3);             // phrase A
  conductor.Mark(kQuarter * 8, 4);  // phrase B
  Track music;
  music.Program(0, 0, 24);
  music.Program(0, 1, 40);
  music.Program(0, 2, 48);
  const int lead[] = {64, 67, 69, 67, 64, 62, 60, 62, 64, 67, 72, 71, 69, 67, 64, 62};
  for (std::uint32_t i = 0; i < 16; ++i) {
    music.Note(i * kQuarter, kQuarter - 30, 0, lead[i]);
    if (i % 2 == 0) music.Note(i * kQuarter, 2 * kQuarter - 30, 1, lead[i] - 12);
    music.Control(i * kQuarter, 2, 7, 40 + static_cast<int>(i) * 5);
  }
  music.Control(kQuarter * 10, 0, 1, 64);  // modulation on the lead
  music.Note(0, kQuarter * 16, 2, 48);     // one long pad note
  return Smf(1, {conductor, music});
}

bool Write(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_examples FOLDER\n");
    return 2;
  }
  const std::string folder = std::string(argv[1]) + "/";
  const bool ok = Write(folder + "scale.mid", Scale()) && Write(folder + "evening_song.mid", EveningSong()) &&
                  Write(folder + "phrases.mid", Phrases());
  if (!ok) std::fprintf(stderr, "make_examples: cannot write into %s\n", argv[1]);
  return ok ? 0 : 1;
}
