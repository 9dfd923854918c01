// Text fitting and layout: word-wrapped text blocks, boxed captions, shrink-to-fit, centring on
// the screen and the background plate of pop-up panels.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/display.h"

namespace glimora {

// The plain sans face every build maps (the font map resolves it).
inline constexpr const char* systemFont = "Roboto";

// ---------------------------------------------------------------- the wrapping core
// Length in characters (UTF-8 code points).
size_t utf8Length(std::string_view s);

// One word of a paragraph with the run of white space and "-" after it (possibly empty).
struct WrapToken {
  std::string word, separator;
};
// Paragraphs are the runs of characters other than line feed; blank lines vanish.
std::vector<std::string_view> splitParagraphs(std::string_view text);
// Characters before the first word are dropped. White space is ASCII white space only: a
// non-breaking space belongs to its word.
std::vector<WrapToken> tokenize(std::string_view paragraph);

struct WrappedLine {
  std::string text;              // the line as fitted, its trailing separator included
  bool lastOfParagraph = false;  // false for a line emitted at a break
};
// Width of one candidate line in content units.
using MeasureWidth = std::function<float(const std::string&)>;
// Fits every paragraph into maxWidth. Words are never broken; a first word wider than maxWidth is
// preceded by an empty line. Candidates shorter than the quick limit (the characters that filled
// 90 % of the width at the last measured average) are taken without measuring.
std::vector<WrappedLine> wrapLines(std::string_view text, float maxWidth, const MeasureWidth& measure);

// ---------------------------------------------------------------- text blocks
struct WrapStyle {
  std::string font = systemFont;
  float size = 12;
  engine::Color color{255, 255, 255};
  float maxWidth = 320;  // the stage width
  bool leftAligned = false;
  std::optional<float> lineHeight{};  // 1.3 x size when not given
  engine::Color boxColor{0, 0, 0};    // wrappedBoxedText only
};

// One text object per line, each framed by two spaces; line k's top lies (k - 1) line heights
// down. The block is centred on its own origin, so setting x and y places its centre.
// Null for an empty text.
engine::GroupPtr autoWrappedText(std::string_view text, const WrapStyle& style = {});
// The same fitting, each line a boxed caption; lines emitted empty at a break are hidden and take
// no room. Null for an empty text.
engine::GroupPtr wrappedBoxedText(std::string_view text, const WrapStyle& style = {});
// The block of autoWrappedText over a black copy of it `drop` units lower at `shadowAlpha`, both
// centred on the group's origin. Null for an empty text.
engine::GroupPtr shadowedWrappedText(std::string_view text, const WrapStyle& style, float drop,
                                     float shadowAlpha);

struct BoxStyle {
  std::string font;  // empty: appFont of the options
  float size = 12;
  engine::Color textColor{255, 255, 255};
  engine::Color boxColor{0, 0, 0};
  float vPadding = 10;
  float shadowOffset = 2;
  std::optional<float> hPadding{};  // the vertical padding when not given
};
// Shadow, box and the upper-cased caption centred on the box; the origin is the box's top-left.
engine::GroupPtr boxedText(std::string_view text, const BoxStyle& style = {});

// Shrinks the height, then the width, to the limits given; never enlarges; the axes are scaled
// independently. False without an object.
bool scaleToBox(const engine::ObjectPtr& obj, std::optional<float> maxWidth,
                std::optional<float> maxHeight = {});

// Centres the object on the screen along the flagged axes.
void alignObj(const engine::ObjectPtr& obj, bool horizontally = true, bool vertically = true);

// Background plate for a panel whose content is contentWidth x contentHeight; unpositioned.
// With `image`: the panel picture, over the whole screen when `fullScreen`; without it (or when
// the picture is missing) a dark rounded plate.
engine::ObjectPtr createInfoPlate(float contentWidth, float contentHeight, bool image = false,
                                  bool fullScreen = false);

// Moves a group's children so that the centre of their bounds lies at the group's origin.
void centreOnOrigin(engine::Group& group);

// A single-line text (white unless `color` says otherwise) over a black copy `drop` units lower at
// `shadowAlpha`, both centred on the group's origin: the look of headlines, captions and badges.
engine::GroupPtr shadowedText(const std::string& text, const std::string& font, float size, float drop,
                              float shadowAlpha = 1.0f, engine::Color color = {});

// Gives every light text under `root` (not the black shadow copies) a dark outline `width`
// units wide, for texts that lie over pictures, tiles or a dimmed screen.
void outlineTexts(const engine::ObjectPtr& root, float width);

}  // namespace glimora
