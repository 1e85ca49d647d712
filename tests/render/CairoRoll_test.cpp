#include "cli/render/CairoRoll.h"

#include <cmath>
#include <expat.h>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

#include "tests/support/RollNotes.h"

namespace orvanex {
namespace {

// Ten seconds on a 600 px picture: 536 px of plot, 53.6 px/s; keys 60 to 71
// at 12 px each (320 / 12 is more than the largest key height).
RollModel TenSecondSong() {
  using test::RollNoteAt;
  return test::RollSong(10000, {RollNoteAt(1000, 2000, 64, 0), RollNoteAt(4000, 2000, 67, 1, false),
                                RollNoteAt(7000, 1000, 60, 2), RollNoteAt(8000, 1500, 71, 0)});
}

constexpr int kWidth = 600;
constexpr double kPixelsPerSecond = 53.6;
constexpr int kLowKey = 60, kHighKey = 71, kKeyHeight = 12;

// Title, one row with its time labels and gap, four legend lines (three
// channels and the left-out key), the bottom margin.
constexpr int kHeight = 34 + (kHighKey - kLowKey + 1) * kKeyHeight + 16 + 10 + 4 * 18 + 12;

// The pixel in the middle of a note, from the layout rules: x from the
// left margin of 48 px, y from the row's top under the 34 px title.
struct Pixel {
  int x, y;
};
Pixel Middle(const RollNote& n) {
  const double left = std::floor(48 + n.startMs * kPixelsPerSecond / 1000);
  const double right = std::floor(48 + (n.startMs + n.lengthMs) * kPixelsPerSecond / 1000);
  const double top = 34 + (kHighKey - n.key) * kKeyHeight;
  return {static_cast<int>((left + right) / 2), static_cast<int>(top + kKeyHeight / 2)};
}
int LeftEdge(const RollNote& n) { return static_cast<int>(std::floor(48 + n.startMs * kPixelsPerSecond / 1000)); }

struct Image {
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB
  [[nodiscard]] RollColour At(int x, int y) const {
    const std::uint32_t p = pixels[static_cast<std::size_t>(y * width + x)];
    return {static_cast<std::uint8_t>(p >> 16), static_cast<std::uint8_t>(p >> 8), static_cast<std::uint8_t>(p), 255};
  }
};

struct ReadClosure {
  const std::vector<std::uint8_t>* bytes;
  std::size_t at;
};

cairo_status_t ReadBytes(void* closure, unsigned char* data, unsigned int length) {
  auto* c = static_cast<ReadClosure*>(closure);
  if (c->at + length > c->bytes->size()) return CAIRO_STATUS_READ_ERROR;
  std::copy_n(c->bytes->data() + c->at, length, data);
  c->at += length;
  return CAIRO_STATUS_SUCCESS;
}

Image DecodePng(const std::vector<std::uint8_t>& png) {
  ReadClosure closure{&png, 0};
  cairo_surface_t* surface = cairo_image_surface_create_from_png_stream(ReadBytes, &closure);
  Image image;
  if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
    cairo_surface_flush(surface);
    image.width = cairo_image_surface_get_width(surface);
    image.height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    for (int y = 0; y < image.height; ++y)
      for (int x = 0; x < image.width; ++x)
        image.pixels.push_back(reinterpret_cast<const std::uint32_t*>(data + y * stride)[x] & 0xFFFFFF);
  }
  cairo_surface_destroy(surface);
  return image;
}

std::vector<std::uint8_t> Draw(const RollModel& model, PictureFormat format) {
  std::vector<std::uint8_t> out;
  std::string error;
  EXPECT_TRUE(DrawPicture(LayOutRoll(model, {kWidth, 0}), format, out, error)) << error;
  return out;
}

TEST(CairoRollTest, ThePngHasTheLaidOutSizeAndEachNoteItsColour) {
  const RollModel model = TenSecondSong();
  const Image image = DecodePng(Draw(model, PictureFormat::kPng));
  ASSERT_EQ(image.width, kWidth);
  ASSERT_EQ(image.height, kHeight);
  for (int i : {0, 2, 3}) {
    SCOPED_TRACE(i);
    const RollNote& n = model.notes[static_cast<std::size_t>(i)];
    const Pixel p = Middle(n);
    EXPECT_EQ(image.At(p.x, p.y), kChannelColours[n.channel]);
  }
  // A left-out note: its outline in its channel's colour, its middle the
  // paler tint or the hatching's warning colour, never the solid colour.
  const RollNote& leftOut = model.notes[1];
  const Pixel p = Middle(leftOut);
  EXPECT_EQ(image.At(LeftEdge(leftOut), p.y), kChannelColours[leftOut.channel]);
  EXPECT_NE(image.At(p.x, p.y), kChannelColours[leftOut.channel]);
  bool hatched = false;
  for (int x = LeftEdge(leftOut) + 1; x < LeftEdge(leftOut) + 12; ++x) hatched |= image.At(x, p.y) == kWarningColour;
  EXPECT_TRUE(hatched);
  // Where no note lies the roll is the background.
  EXPECT_EQ(image.At(Middle(model.notes[0]).x, 34 + 1), kBackgroundColour);
}

// At the smallest width a long title and the legend lines end in "…"
// before the picture's edge: the last columns stay the background.
TEST(CairoRollTest, TitleAndLegendFitTheNarrowestPicture) {
  RollModel model = TenSecondSong();
  model.fileName = "a very long file name of a song that would never fit in three hundred and twenty pixels.vlm";
  model.channels[0].voiceName = "A VOICE WITH A NAME FAR TOO LONG FOR THIS WIDTH";
  std::vector<std::uint8_t> out;
  std::string error;
  const RollScene scene = LayOutRoll(model, {kRollMinWidth, 0});
  ASSERT_TRUE(DrawPicture(scene, PictureFormat::kPng, out, error)) << error;
  const Image image = DecodePng(out);
  ASSERT_EQ(image.width, kRollMinWidth);
  for (int y = 0; y < image.height; ++y) {
    if (y >= scene.rows[0].top && y < scene.legendTop) continue;  // the row itself
    for (int x = kRollMinWidth - 4; x < kRollMinWidth; ++x) EXPECT_EQ(image.At(x, y), kBackgroundColour) << x << "," << y;
  }
  // And the shortened text ends in the ellipsis.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 10, 10);
  cairo_t* cr = cairo_create(surface);
  cairo_set_font_size(cr, 16);
  const std::string fitted = FitText(cr, model.fileName, 200);
  cairo_text_extents_t extents;
  cairo_text_extents(cr, fitted.c_str(), &extents);
  EXPECT_LE(extents.x_advance, 200);
  EXPECT_EQ(fitted.substr(fitted.size() - 3), "\xE2\x80\xA6");
  EXPECT_EQ(FitText(cr, "short", 200), "short");
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}

TEST(CairoRollTest, APictureTooTallForAPngIsRefused) {
  RollModel model = TenSecondSong();
  model.lengthMs = 4 * 3600 * 1000;  // four hours: 254 rows of 170 px
  std::vector<std::uint8_t> out;
  std::string error;
  EXPECT_FALSE(DrawPicture(LayOutRoll(model), PictureFormat::kPng, out, error));
  EXPECT_NE(error.find("use .svg or .pdf"), std::string::npos) << error;
}

// The paths of an SVG outside its glyph definitions, by their style.
struct SvgShapes {
  bool wellFormed = false;
  int width = 0, height = 0;
  std::vector<std::map<std::string, std::string>> paths;  // style property -> value
};

RollColour ParseRgb(const std::string& text) {
  // "rgb(12.156863%,46.666667%,70.588235%)"
  double r = 0, g = 0, b = 0;
  if (std::sscanf(text.c_str(), "rgb(%lf%%,%lf%%,%lf%%)", &r, &g, &b) != 3) return {0, 0, 0, 0};
  auto byte = [](double percent) { return static_cast<std::uint8_t>(std::lround(percent * 2.55)); };
  return {byte(r), byte(g), byte(b), 255};
}

SvgShapes ReadSvg(const std::vector<std::uint8_t>& svg) {
  struct State {
    SvgShapes shapes;
    int defsDepth = 0;
  } state;
  XML_Parser parser = XML_ParserCreate(nullptr);
  XML_SetUserData(parser, &state);
  XML_SetElementHandler(
      parser,
      [](void* data, const XML_Char* name, const XML_Char** attributes) {
        auto* s = static_cast<State*>(data);
        const std::string element = name;
        if (element == "defs") ++s->defsDepth;
        std::map<std::string, std::string> attrs;
        for (int i = 0; attributes[i] != nullptr; i += 2) attrs[attributes[i]] = attributes[i + 1];
        if (element == "svg") {
          s->shapes.width = std::atoi(attrs["width"].c_str());
          s->shapes.height = std::atoi(attrs["height"].c_str());
        }
        if (element != "path" || s->defsDepth > 0) return;
        std::map<std::string, std::string> style;
        std::stringstream in(attrs["style"]);
        std::string part;
        while (std::getline(in, part, ';')) {
          const auto colon = part.find(':');
          if (colon == std::string::npos) continue;
          std::string key = part.substr(0, colon);
          key.erase(0, key.find_first_not_of(' '));
          style[key] = part.substr(colon + 1);
        }
        s->shapes.paths.push_back(std::move(style));
      },
      [](void* data, const XML_Char* name) {
        if (std::string(name) == "defs") --static_cast<State*>(data)->defsDepth;
      });
  state.shapes.wellFormed =
      XML_Parse(parser, reinterpret_cast<const char*>(svg.data()), static_cast<int>(svg.size()), 1) == XML_STATUS_OK;
  XML_ParserFree(parser);
  return state.shapes;
}

TEST(CairoRollTest, TheSvgIsWellFormedWithOneShapePerNote) {
  const RollModel model = TenSecondSong();
  const SvgShapes svg = ReadSvg(Draw(model, PictureFormat::kSvg));
  ASSERT_TRUE(svg.wellFormed);
  EXPECT_EQ(svg.width, kWidth);
  EXPECT_EQ(svg.height, kHeight);
  // One filled path per kept note in its channel's colour, one stroked path
  // per left-out note in the warning colour; the legend adds one swatch of
  // each channel in use and one left-out swatch.
  std::map<int, int> filled;
  int stroked = 0;
  for (const auto& style : svg.paths) {
    if (style.count("fill") && style.at("fill") != "none" && style.count("fill-opacity") &&
        style.at("fill-opacity") == "1") {
      for (int c = 0; c < kRollChannels; ++c)
        if (ParseRgb(style.at("fill")) == kChannelColours[static_cast<std::size_t>(c)]) ++filled[c];
    }
    if (style.count("stroke") && ParseRgb(style.at("stroke")) == kWarningColour) ++stroked;
  }
  EXPECT_EQ(filled[0], 2 + 1);
  EXPECT_EQ(filled[1], 0 + 1);  // its one note is left out; the swatch stays
  EXPECT_EQ(filled[2], 1 + 1);
  EXPECT_EQ(filled[3], 0);
  EXPECT_EQ(stroked, 1 + 1);
}

TEST(CairoRollTest, ThePdfIsAPdf) {
  const std::vector<std::uint8_t> pdf = Draw(TenSecondSong(), PictureFormat::kPdf);
  ASSERT_GT(pdf.size(), 8u);
  EXPECT_EQ(std::string(pdf.begin(), pdf.begin() + 5), "%PDF-");
}

}  // namespace
}  // namespace orvanex
