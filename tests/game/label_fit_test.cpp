// Captions and labels stay inside their badge or button in every language: the level caption
// inside the badge's round centre, the hint and zoom labels clear of the button's icon and edge.
// On the real texts (every language's own words).
#include <gtest/gtest.h>

#include <cmath>

#include "support/game_fixture.h"

namespace glimora {
namespace {

using testing::GameFixture;

// Where the pictures leave room, in units of the picture drawn at its size in the layout
// (measured on the artwork).
constexpr float kStarDiscRadius = 22;   // images/level_star.png at 70 units: the orange centre
constexpr float kMedalDiscRadius = 25;  // images/menu_icon_currentlevel.png at 80 units
constexpr float kHintIconRight = 39;    // images/hint_*.png at 100 units: the icon's disc ends here
constexpr float kZoomIconRight = 43;    // images/hint_zoom.png at 170 units: the magnifier ends here
constexpr float kGap = 3;               // a label keeps this far from an icon or an edge

// The light text of a caption made by shadowedText (its second child).
engine::ObjectPtr frontText(const engine::ObjectPtr& caption) {
  auto& g = static_cast<engine::Group&>(*caption);
  return g.numChildren() > 1 ? g.child(1) : nullptr;
}

// How far the caption's letters reach from the disc's centre: the corners of its box, with the
// box's empty space above and below the capitals left out (they fill about 60 % of its height).
float reach(const engine::Bounds& letters, float cxDisc, float cyDisc) {
  const float inset = letters.height() * 0.2f;
  float far = 0;
  for (float x : {letters.xMin, letters.xMax})
    for (float y : {letters.yMin + inset, letters.yMax - inset})
      far = std::max(far, std::hypot(x - cxDisc, y - cyDisc));
  return far;
}

class LabelFit : public GameFixture {};

TEST_F(LabelFit, CaptionsAndLabelsStayInsideTheirBadgesAndButtonsInEveryLanguage) {
  start();
  db().changeBombs(-db().getBombs(), true);
  for (const char* language : {"en", "de", "es", "fr", "nl", "no", "da", "sv"}) {
    SCOPED_TRACE(language);
    lang.set(language);
    main();
    advance(1000);
    // The main menu's medal.
    auto medal = findIn(menu(), "menu_level");
    ASSERT_TRUE(medal);
    auto medalPicture = static_cast<engine::Group&>(*medal).child(0)->worldBounds();
    auto medalCaption = frontText(static_cast<engine::Group&>(*medal).child(1));
    EXPECT_LE(reach(medalCaption->worldBounds(), (medalPicture.xMin + medalPicture.xMax) / 2,
                    (medalPicture.yMin + medalPicture.yMax) / 2),
              kMedalDiscRadius)
        << static_cast<engine::Text&>(*medalCaption).text();

    // The question screen: the level badge, the zoom control and the hint buttons, with counts
    // and with "buy more" on the empty ones.
    play();
    skipTutorial();
    advance(1500);
    auto q = question();
    ASSERT_TRUE(q);
    auto badge = q->badge();
    auto star = badge->child(0)->worldBounds();
    auto caption = frontText(badge->child(1));
    EXPECT_LE(reach(caption->worldBounds(), (star.xMin + star.xMax) / 2, (star.yMin + star.yMax) / 2),
              kStarDiscRadius)
        << static_cast<engine::Text&>(*caption).text();

    auto zoom = q->z()->child(0)->worldBounds();
    auto zoomLabel = findIn(q->z(), "hintLabelText")->worldBounds();
    EXPECT_GE(zoomLabel.xMin, zoom.xMin + kZoomIconRight + kGap) << lang.get("hints_zoomout");
    EXPECT_LE(zoomLabel.xMax, zoom.xMax - kGap) << lang.get("hints_zoomout");

    for (const auto& [type, button] : q->hg()->hintButtons) {
      auto plate = button->child(0)->worldBounds();
      auto label = findIn(button->label, "hintLabelText");
      ASSERT_TRUE(label) << type;
      const auto b = label->worldBounds();
      const std::string text = static_cast<engine::Text&>(*label).text();
      EXPECT_GE(b.xMin, plate.xMin + kHintIconRight + kGap) << type << ": " << text;
      EXPECT_LE(b.xMax, plate.xMax - kGap) << type << ": " << text;
    }
    key("Escape");
    advance(kSlideMs + 50);
  }
}

}  // namespace
}  // namespace glimora
