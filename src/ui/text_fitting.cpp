/*
 * Breaks text into lines that fit a width and builds display groups from them, plain, shadowed or
 * boxed. Text goes through splitParagraphs, tokenize and wrapLines; each resulting line becomes
 * one object, stacked by line height, and centreOnOrigin then shifts the stack around 0, 0.
 * Callers can therefore place a wrapped block by its centre. The remaining helpers shrink,
 * position, back or outline objects that already exist or are built on the spot.
 */
#include "ui/text_fitting.h"

#include <cmath>

#include "engine/utf8.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "texts/t_texts.h"

namespace glimora {
namespace {

bool isAsciiSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
// A hyphen is a break too, so a line may end after it, and it stays with the word before it.
bool isBreak(char c) {
  return isAsciiSpace(c) || c == '-';
}

float lineHeightOf(const WrapStyle& s) {
  return s.lineHeight ? *s.lineHeight : 1.3f * s.size;
}

float measured(const std::string& text, const std::string& font, float size) {
  return engine::measureText(text, font, size).width;
}

}  // namespace

size_t utf8Length(std::string_view s) {
  return utf8::length(s);
}

// Empty paragraphs are dropped: "a\n\nb" gives "a" and "b". The views point into `text`, which
// must outlive them.
std::vector<std::string_view> splitParagraphs(std::string_view text) {
  std::vector<std::string_view> out;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = text.find('\n', i);
    if (end == std::string_view::npos) end = text.size();
    if (end > i) out.push_back(text.substr(i, end - i));
    i = end + 1;
  }
  return out;
}

// Each token is a word with the breaks that follow it: "one-two  three" gives "one" with "-",
// "two" with two spaces, and "three" with nothing. Breaks are ASCII bytes, which do not occur
// inside a multi-byte UTF-8 character, so characters stay whole.
std::vector<WrapToken> tokenize(std::string_view p) {
  std::vector<WrapToken> out;
  size_t i = 0;
  while (i < p.size() && isBreak(p[i])) ++i;  // nothing before the first word
  while (i < p.size()) {
    size_t w = i;
    while (i < p.size() && !isBreak(p[i])) ++i;
    size_t s = i;
    while (i < p.size() && isBreak(p[i])) ++i;
    out.push_back({std::string(p.substr(w, s - w)), std::string(p.substr(s, i - s))});
  }
  return out;
}

// Greedy filling: each word joins the current line if the result still fits, otherwise it starts
// the next one.
std::vector<WrappedLine> wrapLines(std::string_view text, float maxWidth, const MeasureWidth& measure) {
  std::vector<WrappedLine> lines;
  for (std::string_view paragraph : splitParagraphs(text)) {
    std::string current;
    double quick = 0;  // reset per paragraph only, not at a break
    for (const WrapToken& t : tokenize(paragraph)) {
      std::string candidate = current + t.word + t.separator;
      double n = static_cast<double>(utf8Length(candidate));
      // Shorter than the estimated limit, so the costly measurement is skipped.
      if (n < quick) {
        current = std::move(candidate);
        continue;
      }
      double w = measure(candidate);
      if (w <= maxWidth) {
        current = std::move(candidate);
        // A zero width (nothing drawable) tells nothing about the average glyph: keep the limit.
        if (w > 0) quick = std::floor(maxWidth * 0.9 / (w / n));
      } else {
        // If a paragraph's first word is itself too wide, `current` is still empty and an empty
        // line goes out before it. The word then stands whole on its own line.
        lines.push_back({std::move(current), false});
        current = t.word + t.separator;
      }
    }
    // Runs even for a paragraph made only of breaks, which yields one empty line marked as last.
    lines.push_back({std::move(current), true});
  }
  return lines;
}

// Moves the children, not the group, so the group's own x and y remain free for the caller.
void centreOnOrigin(engine::Group& group) {
  if (group.numChildren() == 0) return;
  engine::Bounds b = group.childBounds();
  float mx = (b.xMin + b.xMax) / 2, my = (b.yMin + b.yMax) / 2;
  for (const auto& child : group.children()) child->translate(-mx, -my);
}

engine::GroupPtr autoWrappedText(std::string_view text, const WrapStyle& style) {
  if (text.empty()) return nullptr;
  auto block = engine::Group::create();
  const float lh = lineHeightOf(style);
  auto measure = [&](const std::string& s) { return measured(s, style.font, style.size); };
  int k = 0;
  for (const WrappedLine& line : wrapLines(text, style.maxWidth, measure)) {
    auto t = engine::Text::create("  " + line.text + "  ", style.font, style.size);
    t->setFillColor(style.color);
    if (style.leftAligned) {
      t->setReferencePoint(engine::RefPoint::TopLeft);
      t->x = 0;
    } else {
      t->setReferencePoint(engine::RefPoint::TopCenter);
      // Only the shared centre line matters here; centreOnOrigin takes the half screen width out
      // again, as it does the offset of k - 1 below.
      t->x = screenWidth / 2;
    }
    t->y = static_cast<float>(k - 1) * lh;
    block->insert(t);
    ++k;
  }
  centreOnOrigin(*block);
  return block;
}

engine::GroupPtr shadowedWrappedText(std::string_view text, const WrapStyle& style, float drop,
                                     float shadowAlpha) {
  WrapStyle shadowStyle = style;
  shadowStyle.color = {0, 0, 0};
  // Colour plays no part in wrapping, so both copies break at the same places and, each being
  // centred, differ only by `drop`.
  auto shadow = autoWrappedText(text, shadowStyle);
  auto front = autoWrappedText(text, style);
  if (!shadow || !front) return nullptr;
  shadow->alpha = shadowAlpha;
  shadow->y = drop;
  auto g = engine::Group::create();
  g->insert(shadow);
  g->insert(front);
  return g;
}

engine::GroupPtr wrappedBoxedText(std::string_view text, const WrapStyle& style) {
  if (text.empty()) return nullptr;
  auto block = engine::Group::create();
  const float lh = lineHeightOf(style);
  auto measure = [&](const std::string& s) { return measured(s, style.font, style.size); };
  int k = 0;
  for (const WrappedLine& line : wrapLines(text, style.maxWidth, measure)) {
    auto caption = boxedText(
        line.text,
        {.font = style.font, .size = style.size, .textColor = style.color, .boxColor = style.boxColor});
    caption->y = static_cast<float>(k - 1) * lh;
    caption->x = style.leftAligned ? 0 : screenWidth / 2 - caption->width() / 2;
    bool blank = line.text.empty() || line.text == " ";
    // A blank line inside a paragraph is hidden and k is not advanced, so the next line takes its
    // row. A blank last line keeps its row.
    if (blank && !line.lastOfParagraph) {
      caption->isVisible = false;
    } else {
      ++k;
    }
    block->insert(caption);
  }
  centreOnOrigin(*block);
  return block;
}

engine::GroupPtr boxedText(std::string_view text, const BoxStyle& style) {
  const std::string& font = style.font.empty() ? options().appFont : style.font;
  auto label = engine::Text::create(text.empty() ? std::string() : makeUppercase(text), font, style.size);
  label->setFillColor(style.textColor);

  // The padding is the total for both sides: the label is centred in the box, so a value of 10
  // leaves 5 on each side.
  const float hPad = style.hPadding ? *style.hPadding : style.vPadding;
  const float w = label->width() + hPad, h = label->height() + style.vPadding;

  auto shadow = engine::Rect::create(w, h);
  shadow->setReferencePoint(engine::RefPoint::TopLeft);
  shadow->setFillColor({0, 0, 0});
  shadow->fillAlpha = 50;
  shadow->x = style.shadowOffset;
  shadow->y = style.shadowOffset;

  auto box = engine::Rect::create(w, h);
  box->setReferencePoint(engine::RefPoint::TopLeft);
  box->setFillColor(style.boxColor);

  label->setReferencePoint(engine::RefPoint::Center);
  label->x = w / 2;
  label->y = h / 2;

  auto caption = engine::Group::create();
  // Insertion order is drawing order: shadow at the back, then box, then label.
  caption->insert(shadow);
  caption->insert(box);
  caption->insert(label);
  return caption;
}

// Only shrinks; a limit above the current size changes nothing. The width is tested after the
// height step, on the object as that step left it.
bool scaleToBox(const engine::ObjectPtr& obj, std::optional<float> maxWidth, std::optional<float> maxHeight) {
  if (!obj) return false;
  if (maxHeight && *maxHeight < obj->contentHeight()) obj->setDisplayHeight(*maxHeight);
  if (maxWidth && *maxWidth < obj->contentWidth()) obj->setDisplayWidth(*maxWidth);
  return true;
}

void alignObj(const engine::ObjectPtr& obj, bool horizontally, bool vertically) {
  if (!obj) return;
  if (horizontally) obj->x = screenWidth / 2;
  if (vertically) obj->y = screenHeight / 2;
}

// The margins differ by plate: the picture adds 68 and 88 to the content, the drawn one 20 each
// way. fullScreen affects the picture only.
engine::ObjectPtr createInfoPlate(float contentWidth, float contentHeight, bool image, bool fullScreen) {
  if (image) {
    float w = fullScreen ? screenWidth : contentWidth + 68;
    float h = fullScreen ? screenHeight : contentHeight + 88;
    if (auto picture = engine::Image::create("images/unlock/screenplate.png", w, h)) return picture;
    // A missing picture must not leave the panel without a plate: fall back to the drawn one.
  }
  auto plate = engine::Rect::create(contentWidth + 20, contentHeight + 20, 6);
  plate->strokeWidth = 1;
  plate->strokeColor = {255, 255, 255};
  plate->strokeAlpha = 20;
  plate->setFillColor({0, 0, 0});
  plate->fillAlpha = 200;
  plate->alpha = 0.8f;
  return plate;
}

engine::GroupPtr shadowedText(const std::string& text, const std::string& font, float size, float drop,
                              float shadowAlpha, engine::Color color) {
  auto g = engine::Group::create();
  auto shadow = engine::Text::create(text, font, size);
  shadow->setFillColor({0, 0, 0});
  shadow->alpha = shadowAlpha;
  shadow->y = drop;
  g->insert(shadow);
  auto front = engine::Text::create(text, font, size);
  front->setFillColor(color);
  g->insert(front);
  return g;
}

void outlineTexts(const engine::ObjectPtr& root, float width) {
  if (!root) return;
  if (root->kind() == engine::Kind::Text) {
    const engine::Color c = root->fillColor();
    // Outlines only text whose channels add up to more than 192, an average above 64. White (765)
    // qualifies; black (0), the colour of the text shadows, does not and stays plain.
    if (c.r + c.g + c.b > 3 * 64) static_cast<engine::Text&>(*root).outline = width;
    return;
  }
  if (root->kind() == engine::Kind::Group)
    for (const auto& child : static_cast<engine::Group&>(*root).children()) outlineTexts(child, width);
}

}  // namespace glimora
