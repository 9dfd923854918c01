// Word wrapping: the tokens, the quick limit, and the text blocks drawn with the game's fonts.
#include <gtest/gtest.h>

#include <cmath>

#include "ui/t_general.h"
#include "ui/ui_fixture.h"

using glimora::WrappedLine;

namespace {

struct TokenCase {
  const char* text;
  std::vector<std::pair<std::string, std::string>> tokens;
};

TEST(Tokenize, WordsKeepTheirSeparators) {
  const TokenCase cases[] = {
      {"  hello world", {{"hello", " "}, {"world", ""}}},
      {"arc-en-ciel", {{"arc", "-"}, {"en", "-"}, {"ciel", ""}}},
      {"a - b\t", {{"a", " - "}, {"b", "\t"}}},
      {"x\u00a0y z", {{"x\u00a0y", " "}, {"z", ""}}},  // a non-breaking space is part of the word
      {"--- ", {}},
      {"", {}},
  };
  for (const auto& c : cases) {
    std::vector<std::pair<std::string, std::string>> got;
    for (const auto& t : glimora::tokenize(c.text)) got.emplace_back(t.word, t.separator);
    EXPECT_EQ(got, c.tokens) << '"' << c.text << '"';
  }
}

TEST(SplitParagraphs, BlankLinesVanish) {
  auto p = glimora::splitParagraphs("\n\none\n\n\ntwo\n");
  ASSERT_EQ(p.size(), 2u);
  EXPECT_EQ(p[0], "one");
  EXPECT_EQ(p[1], "two");
}

// Every character 10 units wide except "W" (30), so the quick limit at width 100 is 9 characters
// for ordinary text.
struct WrapCase {
  const char* text;
  float maxWidth;
  std::vector<std::string> lines;
  int measurements;
};

TEST(WrapLines, QuickLimitSkipsMeasuringShortCandidates) {
  const WrapCase cases[] = {
      {"aaaa bbbb cccc", 100, {"aaaa bbbb ", "cccc"}, 3},
      // "a b ", "a b c ", "a b c d " are shorter than the limit and never measured.
      {"a b c d e f", 100, {"a b c d e ", "f"}, 3},
      // The limit survives a break: "f g " after the break is taken without measuring.
      {"a b c d e f g", 100, {"a b c d e ", "f g"}, 3},
      // A first word wider than the width: an empty line, then the word overflowing.
      {"abcdefghijklmnop", 100, {"", "abcdefghijklmnop"}, 1},
      // The limit is reset for each paragraph: "WWWW" is shorter than the old limit but too wide.
      {"a\nWWWW", 100, {"a", "", "WWWW"}, 2},
  };
  for (const auto& c : cases) {
    int calls = 0;
    auto mono = [&](const std::string& s) {
      ++calls;
      float w = 0;
      for (char ch : s) w += ch == 'W' ? 30.0f : 10.0f;
      return w;
    };
    std::vector<std::string> got;
    for (const WrappedLine& l : glimora::wrapLines(c.text, c.maxWidth, mono)) got.push_back(l.text);
    EXPECT_EQ(got, c.lines) << c.text;
    EXPECT_EQ(calls, c.measurements) << c.text;
  }
}

TEST(WrapLines, ZeroWidthMeasureDoesNotPoisonTheLimit) {
  // A font that draws nothing must not turn the limit into infinity and swallow every word.
  int calls = 0;
  auto lines = glimora::wrapLines("a b c", 100, [&](const std::string&) {
    ++calls;
    return 0.0f;
  });
  EXPECT_EQ(calls, 3);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_TRUE(lines[0].lastOfParagraph);
}

TEST(Utf8Length, CountsCodePoints) {
  EXPECT_EQ(glimora::utf8Length("smörgås"), 7u);
}

// ---------------------------------------------------------------- with the real fonts

class WrappedTextTest : public UiFixture {
 protected:
  const std::string font = "Curse Casual JVE";
  float width(const std::string& s, float size = 12) { return engine::measureText(s, font, size).width; }

  static std::vector<std::string> texts(const engine::Group& g) {
    std::vector<std::string> out;
    for (const auto& c : g.children()) out.push_back(static_cast<engine::Text&>(*c).text());
    return out;
  }
};

TEST_F(WrappedTextTest, EmptyTextGivesNothing) {
  EXPECT_EQ(glimora::autoWrappedText(""), nullptr);
  EXPECT_EQ(glimora::wrappedBoxedText(""), nullptr);
}

TEST_F(WrappedTextTest, OnlyLineFeedsGiveAnEmptyBlock) {
  auto block = glimora::autoWrappedText("\n\n\n", {.font = font});
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(block->numChildren(), 0u);
}

TEST_F(WrappedTextTest, BlankLineVanishesAndLinesCarryTwoSpaces) {
  auto block = glimora::autoWrappedText("one\n\ntwo", {.font = font, .size = 20, .lineHeight = 30.0f});
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(texts(*block), (std::vector<std::string>{"  one  ", "  two  "}));
  // Four spaces more than the word itself.
  auto& first = static_cast<engine::Text&>(*block->child(0));
  EXPECT_FLOAT_EQ(first.width(), width("  one  ", 20));
  EXPECT_GT(first.width(), width("one", 20));
}

TEST_F(WrappedTextTest, HyphenStaysOnTheUpperLine) {
  const float w = width("arc-en-") + 1;
  auto block = glimora::autoWrappedText("arc-en-ciel", {.font = font, .maxWidth = w});
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(texts(*block), (std::vector<std::string>{"  arc-en-  ", "  ciel  "}));
}

TEST_F(WrappedTextTest, OverWideWordGetsItsOwnLine) {
  const std::string word = "extraordinarily";
  auto block = glimora::autoWrappedText(word, {.font = font, .maxWidth = 30});
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(texts(*block), (std::vector<std::string>{"    ", "  " + word + "  "}));

  auto boxed = glimora::wrappedBoxedText(word, {.font = font, .maxWidth = 30});
  ASSERT_NE(boxed, nullptr);
  ASSERT_EQ(boxed->numChildren(), 2u);
  EXPECT_FALSE(boxed->child(0)->isVisible);  // the empty line at the break
  EXPECT_TRUE(boxed->child(1)->isVisible);
  auto& caption = static_cast<engine::Group&>(*boxed->child(1));
  EXPECT_EQ(static_cast<engine::Text&>(*caption.child(2)).text(), "EXTRAORDINARILY");
  // The hidden line takes no room: both sit on the same line.
  EXPECT_FLOAT_EQ(boxed->child(0)->y, boxed->child(1)->y);
}

TEST_F(WrappedTextTest, LinesAreOneLineHeightApartAndTheBlockIsCentred) {
  auto block = glimora::autoWrappedText("alpha beta gamma delta epsilon zeta eta theta",
                                        {.font = font, .size = 16, .maxWidth = 90, .lineHeight = 25.0f});
  ASSERT_NE(block, nullptr);
  ASSERT_GE(block->numChildren(), 3u);
  for (size_t k = 0; k < block->numChildren(); ++k) {
    auto& line = *block->child(k);
    EXPECT_NEAR(line.worldBounds().yMin - block->child(0)->worldBounds().yMin, 25.0f * static_cast<float>(k),
                0.01)
        << "line " << k;
    // Centred lines share one centre.
    EXPECT_NEAR(centreOf(line).first, centreOf(*block->child(0)).first, 0.01);
  }
  block->x = 100;
  block->y = 200;
  auto b = block->worldBounds();
  EXPECT_NEAR((b.xMin + b.xMax) / 2, 100, 0.01);
  EXPECT_NEAR((b.yMin + b.yMax) / 2, 200, 0.01);
}

TEST_F(WrappedTextTest, LeftAlignedLinesStartTogether) {
  auto block = glimora::autoWrappedText("alpha beta gamma delta epsilon",
                                        {.font = font, .size = 16, .maxWidth = 90, .leftAligned = true});
  ASSERT_NE(block, nullptr);
  ASSERT_GE(block->numChildren(), 2u);
  for (const auto& line : block->children())
    EXPECT_NEAR(line->worldBounds().xMin, block->child(0)->worldBounds().xMin, 0.01);
}

TEST_F(WrappedTextTest, BoxedCaptionIsUpperCasedOnAPaddedBox) {
  auto caption = glimora::boxedText("ok", {.font = font, .size = 20, .vPadding = 10, .shadowOffset = 2});
  ASSERT_EQ(caption->numChildren(), 3u);
  auto& shadow = static_cast<engine::Rect&>(*caption->child(0));
  auto& box = static_cast<engine::Rect&>(*caption->child(1));
  auto& label = static_cast<engine::Text&>(*caption->child(2));
  EXPECT_EQ(label.text(), "OK");
  EXPECT_FLOAT_EQ(box.width(), label.width() + 10);
  EXPECT_FLOAT_EQ(box.height(), label.height() + 10);
  EXPECT_EQ(shadow.fillAlpha, 50);
  auto sb = shadow.worldBounds(), bb = box.worldBounds();
  EXPECT_FLOAT_EQ(sb.xMin - bb.xMin, 2);
  EXPECT_FLOAT_EQ(sb.yMin - bb.yMin, 2);
  EXPECT_FLOAT_EQ(bb.xMin, 0);  // the origin is the box's top-left corner
  EXPECT_FLOAT_EQ(bb.yMin, 0);
  EXPECT_NEAR(centreOf(label).first, centreOf(box).first, 0.01);
}

TEST_F(WrappedTextTest, ScaleToBoxShrinksEachAxisAlone) {
  struct Case {
    std::optional<float> maxW, maxH;
    float w, h;
  };
  const Case cases[] = {
      {100, std::nullopt, 100, 50},  // width only: the height stays
      {100, 25, 100, 25},
      {400, 400, 200, 50},  // never enlarged
      {std::nullopt, 10, 200, 10},
  };
  for (const auto& c : cases) {
    auto r = engine::Rect::create(200, 50);
    EXPECT_TRUE(glimora::scaleToBox(r, c.maxW, c.maxH));
    EXPECT_FLOAT_EQ(r->contentWidth(), c.w);
    EXPECT_FLOAT_EQ(r->contentHeight(), c.h);
  }
  EXPECT_FALSE(glimora::scaleToBox(nullptr, 100, 100));
}

TEST_F(WrappedTextTest, InfoPlateFallsBackWhenItsPictureIsMissing) {
  // The drawn plate: 20 units larger than the content.
  auto plate = glimora::createInfoPlate(200, 100);
  ASSERT_NE(plate, nullptr);
  EXPECT_FLOAT_EQ(plate->width(), 220);
  EXPECT_FLOAT_EQ(plate->height(), 120);
  // The picture form never leaves the panel without a plate.
  auto picture = glimora::createInfoPlate(200, 100, true, false);
  ASSERT_NE(picture, nullptr);
  if (picture->kind() == engine::Kind::Image) {
    EXPECT_FLOAT_EQ(picture->width(), 268);
    EXPECT_FLOAT_EQ(picture->height(), 188);
  }
}

}  // namespace
