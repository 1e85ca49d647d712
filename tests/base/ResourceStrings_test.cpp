/*
 * Checks the program's numbered message texts and the function that fills their markers.
 * LoadResourceString looks a text up by its number, and FillText puts arguments in for %s and %d
 * in order.
 */
#include "base/ResourceStrings.h"

#include <gtest/gtest.h>

namespace orvanex {
namespace {

TEST(ResourceStrings, HoldsEveryTextByNumber) {
  struct Case {
    int number;
    std::string_view text;
  };
  // The texts are compared whole, so a change of wording, a tab or a line break must be made here
  // too. Numbers 2001 and 0 give an empty text and no failure.
  const Case cases[] = {
      {128, "QB1 SMF to VELM Converter\n\nOrvn\n\n\nOrvane.Document\nOrvn Document"},
      {2000, "Information - %s"},
      {2002, "ERROR: The generated VELM is not converted to the QB-1 format.\""},
      {2003, "WARNING: QB-1 can not play one or more notes in the generated VELM, because of 3 octaves."},
      {2004, "ERROR: Could not read %s"},
      {2005, "ERROR: Could not save %s"},
      {2006, "songinfo.dat"},
      {2007, "KqcQB1.log"},
      {2008, "Failed to convert %s"},
      {2009, "Canceled to convert %s"},
      {2030, "Not a regular file"},
      {2031, "The output is the input file"},
      {2032, "The same file as the output of an earlier input"},
      {2033, "Interrupted"},
      {2034, "cannot write the log %s: %s"},
      {2035, "cannot write to standard output: %s; stopping"},
      {2036, "only %d of %d workers could be started: %s"},
      {2120, "WARNING: %s is in place, but may not survive a crash."},
      {2180, "WARNING: Channel %d: the voice slots cannot keep its program change to %s at %d ms; %s plays instead."},
      {2181,
       "WARNING: Channel %d: the voice slots cannot keep %d of its program changes; the first, to %s at %d ms, leaves "
       "%s playing."},
      {2182, "WARNING: %s from the MIDI file ends in a lone CP932 lead byte (%s), which is dropped: \"%s\""},
      {2183, "WARNING: %s from the MIDI file is not all CP932 text (%s); its bytes are kept: \"%s\""},
      {57344, "QB1 SMF to VELM converter"},
      {2001, ""},
      {0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(LoadResourceString(c.number), c.text);
  }
}

TEST(ResourceStrings, FillsMarkersInOrder) {
  // The %s inside the argument must come out as it is: filled-in text is not searched for markers
  // again.
  EXPECT_EQ(FillText("ERROR: Could not read %s", {"/a/100%s.mid"}), "ERROR: Could not read /a/100%s.mid");
  EXPECT_EQ(FillText("IN:\t%s\tSMF size = %d[byte]", {"/x.mid", "12"}), "IN:\t/x.mid\tSMF size = 12[byte]");
  // A doubled percent sign becomes one and uses up no argument; a marker with no argument left
  // stays in the text.
  EXPECT_EQ(FillText("100%% %s %s", {"a"}), "100% a %s");
}

}  // namespace
}  // namespace orvanex
