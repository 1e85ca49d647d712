/*
 * Builds the step plan table at compile time from rows of text. BuildStepPlan goes through kRows
 * in order, has ParseRow turn each text into fifty entries through ParseEntry and HexDigit, and
 * copies the result into each table row that the text covers. The parser reports a malformed text
 * by throwing, which cannot be part of a constant expression, so such a mistake stops the build
 * and nothing is parsed or checked at run time.
 */
#include "qb1/StepPlan.h"

#include <string_view>

namespace orvanex {
namespace {

// The plan as rows of text, each entry three characters: step code (hex),
// gate code, flag. Columns come in groups of ten separated by " / "; "then X
// to column 49" repeats X in every remaining column. A group of equal rows is
// written once with its first and last row.
struct RowText {
  int first;
  int last;
  std::string_view entries;
};

// Rows must stay in ascending order without gaps or overlaps, from 0 up to kStepPlanRows - 1;
// BuildStepPlan rejects any other arrangement.
constexpr RowText kRows[] = {
    {0, 0,  // row 0
     "000 000 010 020 071 030 071 040 050 071 / "
     "071 060 071 071 071 B00 071 070 B11 B11 / "
     "B11 B11 B11 B10 B21 B21 B21 B21 B21 B20 / "
     "B31 B31 B30 B41 B41 B40 B51 B51 B51 B51 / "
     "B51 B50 B61 B61 B61 B61 B61 B60 B71 B71"},
    {1, 1,  // row 1
     "100 100 110 120 171 130 171 140 150 171 / "
     "171 160 171 171 171 171 171 171 171 171 / "
     "then 171 to column 49"},
    {2, 2,  // row 2
     "300 300 310 320 171 330 371 340 350 371 / "
     "371 360 371 371 371 371 371 371 371 371 / "
     "then 371 to column 49"},
    {3, 3,  // row 3
     "400 400 410 420 171 430 371 440 450 471 / "
     "471 460 471 471 471 471 471 471 471 471 / "
     "then 471 to column 49"},
    {4, 4,  // row 4
     "500 500 510 520 171 530 371 540 550 471 / "
     "571 560 571 571 571 571 571 571 571 571 / "
     "then 571 to column 49"},
    {5, 5,  // row 5
     "502 102 112 322 171 432 371 542 552 571 / "
     "then 571 to column 49"},
    {6, 6,  // row 6
     "700 700 710 720 171 730 371 740 750 571 / "
     "571 760 571 571 571 571 571 571 571 571 / "
     "then 571 to column 49"},
    {7, 7,  // row 7
     "702 702 712 722 171 732 371 742 752 571 / "
     "571 762 571 771 771 771 771 771 771 771 / "
     "then 771 to column 49"},
    {8, 8,  // row 8
     "C00 702 712 722 171 732 371 742 752 571 / "
     "571 762 571 771 771 C00 771 C71 C71 C71 / "
     "C71 C71 C71 C10 C71 C71 C71 C71 C71 C20 / "
     "C71 C71 C30 C71 C71 C40 C71 C71 C71 C71 / "
     "C71 C50 C71 C71 C71 C71 C71 C60 C71 C71"},
    {9, 9,  // row 9
     "800 800 810 820 171 830 371 840 850 571 / "
     "571 860 571 771 771 771 771 C71 C71 C71 / "
     "then C71 to column 49"},
    {10, 11,  // rows 10 to 11
     "802 802 812 822 171 832 371 842 852 571 / "
     "571 862 571 771 771 771 771 C71 C71 C71 / "
     "then C71 to column 49"},
    {12, 12,  // row 12
     "900 900 910 920 171 930 371 940 950 571 / "
     "571 862 571 771 771 D00 771 C71 C71 C71 / "
     "C71 C71 C71 D10 C71 D71 D71 D71 D71 D20 / "
     "D71 D71 D30 D71 D71 D40 D71 D71 D71 D71 / "
     "D71 D50 D71 D71 D71 D71 D71 D60 D71 D71"},
    {13, 17,  // rows 13 to 17
     "902 902 912 922 171 932 371 942 952 571 / "
     "571 571 571 771 771 771 771 C71 C71 C71 / "
     "C71 C71 C71 C71 C71 D71 D71 D71 D71 D71 / "
     "then D71 to column 49"},
    {18, 18,  // row 18
     "E00 902 912 922 171 932 371 942 952 571 / "
     "571 571 571 771 771 E00 771 C71 C71 C71 / "
     "C71 C71 C71 E10 C71 D71 D71 D71 D71 E20 / "
     "D71 D71 E30 D71 D71 E40 D71 E71 E71 E71 / "
     "E71 E50 E71 E71 E71 E71 E71 E60 E71 E71"},
    {19, 19,  // row 19
     "E02 902 912 922 171 932 371 942 952 571 / "
     "571 571 571 771 771 771 771 C71 C71 C71 / "
     "C71 C71 C71 C71 C71 D71 D71 D71 D71 D71 / "
     "D71 D71 D71 D71 D71 D71 D71 E71 E71 E71 / "
     "then E71 to column 49"},
    {20, 23,  // rows 20 to 23
     "E02 902 912 922 171 932 371 942 952 571 / "
     "571 571 571 771 771 771 771 771 C71 C71 / "
     "C71 C71 C71 C71 C71 D71 D71 D71 D71 D71 / "
     "D71 D71 D71 D71 D71 D71 D71 E71 E71 E71 / "
     "then E71 to column 49"},
    {24, 24,  // row 24
     "A00 A00 A10 A20 171 A30 371 A40 A50 571 / "
     "571 571 571 771 771 F00 771 C71 C71 C71 / "
     "C71 C71 C71 F10 C71 D71 D71 D71 D71 F20 / "
     "D71 D71 F30 D71 D71 F40 D71 E71 E71 E71 / "
     "E71 F50 E71 E71 E71 E71 E71 F60 E71 F71"},
    {25, 25,  // row 25
     "A01 A01 A11 A21 171 A31 371 A41 A51 571 / "
     "571 571 571 771 771 F01 771 C71 C71 C71 / "
     "C71 C71 C71 F11 C71 D71 D71 D71 D71 F21 / "
     "D71 D71 F31 D71 D71 F41 D71 E71 E71 E71 / "
     "E71 F51 E71 E71 E71 E71 E71 F61 E71 F71"},
};

// Takes upper-case letters only: 'C' gives 12, while 'c' ends in the throw.
constexpr int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  throw "bad step code";  // a compile error: the table is built at compile time
}

// "B51" becomes step 11, gate 5, flag 1. The size test stands first because the tests after it
// index the characters.
constexpr StepPlanEntry ParseEntry(std::string_view e) {
  if (e.size() != 3 || e[1] < '0' || e[1] > '7' || e[2] < '0' || e[2] > '2') throw "bad entry";
  return {static_cast<std::uint8_t>(HexDigit(e[0])), static_cast<std::uint8_t>(e[1] - '0'),
          static_cast<std::uint8_t>(e[2] - '0')};
}

constexpr std::array<StepPlanEntry, kStepPlanColumns> ParseRow(std::string_view text) {
  std::array<StepPlanEntry, kStepPlanColumns> row{};
  int column = 0;
  std::size_t i = 0;
  // Returns the next word and moves i past it; at the end of the text it returns an empty view,
  // which ends the loop below.
  auto next = [&]() {
    while (i < text.size() && text[i] == ' ') ++i;
    const std::size_t start = i;
    while (i < text.size() && text[i] != ' ') ++i;
    return text.substr(start, i - start);
  };
  for (std::string_view word = next(); !word.empty(); word = next()) {
    if (word == "/") {
      // A slash is accepted only after a multiple of ten entries, so a dropped or doubled entry
      // shows up at its own group.
      if (column % 10 != 0) throw "group of other than ten entries";
    } else if (word == "then") {
      // Row 5 has ten entries before this word, so the fill stores the other forty. It leaves
      // column at 50, and an entry written after it would throw.
      const StepPlanEntry fill = ParseEntry(next());
      if (next() != "to" || next() != "column" || next() != "49") throw "bad fill";
      while (column < kStepPlanColumns) row[column++] = fill;
    } else {
      if (column >= kStepPlanColumns) throw "too many entries";
      row[column++] = ParseEntry(word);
    }
  }
  // Entries that were not stored would stay zero, which reads the same as a valid "000", so a
  // short row has to be refused here.
  if (column != kStepPlanColumns) throw "row not complete";
  return row;
}

constexpr StepPlanTable BuildStepPlan() {
  StepPlanTable table{};
  int nextRow = 0;
  for (const RowText& r : kRows) {
    // After the text for rows 10 to 11, nextRow is 12, and the next text must begin there.
    if (r.first != nextRow || r.last < r.first) throw "rows out of order";
    const auto row = ParseRow(r.entries);
    for (int k = r.first; k <= r.last; ++k) table[k] = row;
    nextRow = r.last + 1;
  }
  // The order check cannot notice rows absent from the end, so the total is compared too.
  if (nextRow != kStepPlanRows) throw "rows missing";
  return table;
}

}  // namespace

// The extern states the external linkage that lets other sources use the table through the
// header's declaration.
extern constexpr StepPlanTable StepPlan = BuildStepPlan();

}  // namespace orvanex
