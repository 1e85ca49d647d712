/*
 * Checks how an output name leads to a table row and how options are held against that row. The
 * first two tests use the program's own table through RenderKindOf and RenderKinds; the last hands
 * a small table of its own to the overloads that take one, so its expected messages depend on
 * those three rows alone.
 */
#include "cli/render/RenderKinds.h"

#include <gtest/gtest.h>

#include "cli/RenderOptions.h"

namespace orvanex {
namespace {

TEST(RenderKindsTest, TheExtensionPicksTheKindInAnyLetterCase) {
  struct Case {
    const char* output;
    const char* extension;  // null: none
  };
  // Only the ending of the last path part counts: "dir.png/roll" and "roll.png.txt" find no row,
  // while a bare ".png" does.
  const Case cases[] = {
      {"roll.png", ".png"}, {"Roll.SVG", ".svg"},      {"dir.d/roll.Pdf", ".pdf"}, {"roll.gif", nullptr},
      {"roll", nullptr},    {"dir.png/roll", nullptr}, {".png", ".png"},           {"roll.png.txt", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.output);
    const RenderKind* kind = RenderKindOf(c.output);
    // Past this check a found kind has a non-null extension to compare with.
    ASSERT_EQ(kind != nullptr, c.extension != nullptr);
    if (kind != nullptr) {
      EXPECT_EQ(kind->extension, c.extension);
      EXPECT_EQ(kind->kind, "picture");
    }
  }
}

// The table of cli/RenderOptions, each row with what writes it.
TEST(RenderKindsTest, EveryOutputKindHasAWriter) {
  // The loop indexes both tables with one i, so unequal sizes must stop the test here.
  ASSERT_EQ(RenderKinds().size(), RenderOutputs().size());
  for (std::size_t i = 0; i < RenderKinds().size(); ++i) {
    SCOPED_TRACE(RenderOutputs()[i].extension);
    EXPECT_EQ(RenderKinds()[i].extension, RenderOutputs()[i].extension);
    EXPECT_NE(RenderKinds()[i].render, nullptr);
  }
  EXPECT_EQ(RenderKindOf("song.FLAC")->kind, "sound");
}

int Never(const RenderSource&, const RenderRequest&, std::ostream&) { return 1; }

TEST(RenderKindsTest, AnOptionOfOtherKindsIsAMisfit) {
  // The pictures' table with a sound row beside it, as the sound kinds add.
  const std::vector<RenderKind> kinds = {
      {".png", "picture", {"--width"}, Never},
      {".svg", "picture", {"--width"}, Never},
      {".wav", "sound", {"--soundfont", "--qb1"}, Never},
  };
  const RenderKind& png = kinds[0];
  const RenderKind& wav = kinds[2];
  struct Case {
    const RenderKind* kind;
    std::vector<std::string> given;
    std::string misfit;
  };
  const Case cases[] = {
      {&png, {}, ""},
      {&png, {"--width", "--channels", "--output"}, ""},  // options no row names fit every kind
      {&wav, {"--soundfont", "--qb1"}, ""},
      {&wav, {"--channels", "--width"}, "--width applies to .png, .svg only, not to out.wav (sound)"},
      {&png, {"--qb1"}, "--qb1 applies to .wav only, not to out.wav (picture)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.misfit);
    // The name serves the message: the .png row is given "out.wav" too and still reads
    // "(picture)", from its kind.
    EXPECT_EQ(OptionMisfit(kinds, *c.kind, c.given, "out.wav"), c.misfit);
  }
  // Comparing addresses shows that the result points into the table passed in.
  EXPECT_EQ(RenderKindOf(kinds, "song.WAV"), &wav);
}

}  // namespace
}  // namespace orvanex
