#include "velm/VelmDecoder.h"

#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

#include "base/ByteBuffer.h"
#include "pipeline/DefaultVoiceConverter.h"

namespace orvanex {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Confirms the song information as it stands, with MIDI channels 1 to 4.
struct ConfirmingConverter : DefaultVoiceConverter {
  int ConfirmSongInfo() override {
    SetChannelMask(0x000F);
    return 1;
  }
};

// An example song converted with empty defaults.
Bytes GeneratedFile(const std::string& example = "evening_song.mid") {
  std::ifstream in(std::string(ORVANEX_TEST_SOURCE_DIR) + "/examples/" + example, std::ios::binary);
  const std::string smf{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  auto* block = static_cast<std::uint8_t*>(std::malloc(smf.size()));
  std::copy(smf.begin(), smf.end(), block);
  ByteBuffer input;
  input.Attach(block, static_cast<std::int32_t>(smf.size()));
  ByteBuffer out;
  ConfirmingConverter converter;
  if (converter.ConvertSmf(input, out) != 0) return {};
  return Bytes(out.Data(), out.Data() + out.Size());
}

VelmReport Decode(const Bytes& bytes) { return DecodeVelm(bytes.data(), bytes.size()); }

bool HasProblem(const VelmReport& r, std::uint64_t offset, const std::string& text) {
  for (const VelmProblem& p : r.problems)
    if (p.offset == offset && p.text.find(text) != std::string::npos) return true;
  return false;
}

std::string Problems(const VelmReport& r) {
  std::string all;
  for (const VelmProblem& p : r.problems) all += std::to_string(p.offset) + ": " + p.text + "\n";
  return all;
}

class VelmDecoderTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(file.empty()); }
  const Bytes file = GeneratedFile();
};

TEST_F(VelmDecoderTest, GeneratedFileIsSoundAndReadWhole) {
  const VelmReport r = Decode(file);
  EXPECT_TRUE(r.Sound()) << Problems(r);
  EXPECT_TRUE(r.crc.checked && r.crc.ok);
  EXPECT_TRUE(r.contentsCode.ok);
  EXPECT_TRUE(r.trackCode.ok);
  EXPECT_EQ(r.contentsCode.stored.substr(0, 4), "R512");

  // "MMMD" at 0 with N = size - 8; "CNTI" at 8; then "MTR" track 0 holding
  // "Mtsu", "MspI" (the song has START and STOP) and "Mtsq", each right
  // after the one before.
  ASSERT_EQ(r.chunks.size(), 1u);
  const ChunkNode& mmmd = r.chunks[0];
  EXPECT_EQ(mmmd.id, "MMMD");
  EXPECT_EQ(mmmd.size, file.size() - 8);
  ASSERT_EQ(mmmd.children.size(), 2u);
  const ChunkNode& cnti = mmmd.children[0];
  const ChunkNode& track = mmmd.children[1];
  EXPECT_EQ(cnti.id, "CNTI");
  EXPECT_EQ(cnti.offset, 8u);
  EXPECT_EQ(track.id, "MTR\\x00");
  EXPECT_EQ(track.offset, 16u + cnti.size);
  EXPECT_EQ(track.offset + 8 + track.size + 2, file.size());
  ASSERT_EQ(track.children.size(), 3u);
  EXPECT_EQ(track.children[0].id, "Mtsu");
  EXPECT_EQ(track.children[0].offset, track.offset + 8 + 6);
  EXPECT_EQ(track.children[1].id, "MspI");
  EXPECT_EQ(track.children[1].offset, track.children[0].offset + 8 + track.children[0].size);
  EXPECT_EQ(track.children[2].id, "Mtsq");

  // The copyright event's text, unescaped again; copy status 0x01 from it.
  EXPECT_EQ(r.contents.copyStatus, 0x01);
  bool copyright = false;
  for (const ContentsField& f : r.contents.fields)
    if (f.tag == "CR") copyright = f.text == "(C) 2024 Orvanex, Examples";
  EXPECT_TRUE(copyright);

  ASSERT_EQ(r.tracks.size(), 1u);
  const TrackInfo& t = r.tracks[0];
  EXPECT_EQ(t.unitMs, 4);
  // Tempo 120: F = round(8739 / 480) = 18, rate byte 0x11; voices for
  // program 0 (channel 1) and 33 (channel 2) in slots 0 and 1.
  ASSERT_EQ(t.setup.size(), 3u);
  EXPECT_EQ(t.setup[0].kind, SetupKind::kRate);
  EXPECT_EQ(t.setup[0].rate, 0x11);
  EXPECT_EQ(t.setup[1].slot, 0);
  EXPECT_EQ(t.setup[1].program, 0);
  EXPECT_EQ(t.setup[2].slot, 1);
  EXPECT_EQ(t.setup[2].program, 33);
  // The sequence starts with the rate message and ends with the marker.
  ASSERT_GT(t.events.size(), 14u);
  EXPECT_EQ(t.events[0].kind, SequenceKind::kExclusive);
  EXPECT_EQ(t.events[0].bytes, (Bytes{0x43, 0x01, 0x80, 0x31, 0x11, 0xF7}));
  EXPECT_EQ(t.events.back().kind, SequenceKind::kEnd);
  // START at tick 480: a quarter note is S(480) = 124 units of 4 ms.
  ASSERT_EQ(t.seekPhrase.size(), 2u);
  EXPECT_EQ(t.seekPhrase[0].tag, "st");
  EXPECT_EQ(t.seekPhrase[0].startMs, std::optional<std::uint64_t>(496));
  const SequenceEvent* first = nullptr;
  for (const SequenceEvent& ev : t.events)
    if (ev.kind == SequenceKind::kNote && first == nullptr) first = &ev;
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->key, 67);  // G4, the tune's first note
  EXPECT_EQ(first->timeMs, 496u);
  EXPECT_EQ(first->time, 124u);
  EXPECT_EQ(first->offset, t.seekPhrase[0].start);
}

struct DamageCase {
  const char* name;
  std::function<void(Bytes&)> damage;
  std::uint64_t offset;  // where the first telling problem is reported
  const char* problem;
};

const DamageCase kDamage[] = {
    {"header_claims_4_gib",
     [](Bytes& b) {
       b[4] = 0xFF;
       b[5] = 0xFF;
       b[6] = 0xFF;
       b[7] = 0xF0;
     },
     4, "declares 4294967280 bytes, but only"},
    {"not_mmmd", [](Bytes& b) { b[0] = 'X'; }, 0, "does not begin with an \"MMMD\" chunk"},
    {"fewer_bytes_than_a_header", [](Bytes& b) { b.erase(b.begin() + 5, b.end()); }, 0, "fewer than one chunk header"},
    {"contents_claims_4_gib",
     [](Bytes& b) {
       b[12] = 0xFF;
       b[13] = 0xFF;
       b[14] = 0xFF;
       b[15] = 0xFF;
     },
     12, "declares 4294967295 bytes, more than the"},
    {"cut_short", [](Bytes& b) { b.erase(b.end() - 20, b.end()); }, 4, "follow its header"},
    {"trailing_bytes", [](Bytes& b) { b.push_back(0); }, 0, "bytes follow the end of the \"MMMD\" chunk"},
    {"checksum_changed", [](Bytes& b) { b.back() ^= 0x01; }, 0, "the checksum does not match"},
};

class DamagedFileTest : public VelmDecoderTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedFileTest, ReportsWhatIsWrongAndWhere) {
  Bytes damaged = file;
  GetParam().damage(damaged);
  const VelmReport r = Decode(damaged);
  EXPECT_FALSE(r.Sound());
  std::uint64_t offset = GetParam().offset;
  if (std::string(GetParam().name) == "trailing_bytes") offset = file.size();
  if (std::string(GetParam().name) == "checksum_changed") offset = file.size() - 2;
  EXPECT_TRUE(HasProblem(r, offset, GetParam().problem)) << Problems(r);
}

INSTANTIATE_TEST_SUITE_P(Damage, DamagedFileTest, testing::ValuesIn(kDamage),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VelmDecoderTest, ChangedTrackByteBreaksChecksumAndTrackCode) {
  Bytes damaged = file;
  damaged[damaged.size() - 10] ^= 0x40;  // inside the sequence data
  const VelmReport r = Decode(damaged);
  EXPECT_FALSE(r.crc.ok);
  EXPECT_FALSE(r.trackCode.ok);
  EXPECT_TRUE(r.contentsCode.ok);
}

TEST_F(VelmDecoderTest, ChangedContentsTextBreaksTheContentsCode) {
  Bytes damaged = file;
  damaged[21] ^= 0x01;  // the first byte of the option data
  const VelmReport r = Decode(damaged);
  EXPECT_FALSE(r.contentsCode.ok);
  EXPECT_TRUE(r.trackCode.ok);
}

// Every prefix and every single changed byte: a report, never a crash
// (the sanitizers watch every read).
TEST_F(VelmDecoderTest, EveryPrefixAndEveryChangedByteIsReported) {
  for (std::size_t n = 0; n < file.size(); ++n) {
    const Bytes prefix(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_FALSE(Decode(prefix).Sound()) << "prefix of " << n << " bytes";
  }
  for (std::size_t i = 0; i < file.size(); ++i) {
    Bytes changed = file;
    changed[i] ^= 0xFF;
    EXPECT_FALSE(Decode(changed).Sound()) << "byte " << i;
  }
}

}  // namespace
}  // namespace orvanex
