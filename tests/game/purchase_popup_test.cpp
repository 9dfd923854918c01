/*
 * Changes hint counts through the database or uses the key hint, then looks on the stage for the
 * popup that should follow. SetUp installs the popup after the game has started, and the helpers
 * find it by name among the stage's direct children.
 */
#include "game/purchase_popup.h"

#include "engine/dump.h"
#include "game/hints.h"
#include "game/question_fixture.h"

namespace glimora {
namespace {

class PurchasePopupTest : public QuestionFixture {
 protected:
  void SetUp() override {
    QuestionFixture::SetUp();
    installPurchasePopup();
  }
};

engine::GroupPtr popupOnStage() {
  for (auto& c : engine::runtime().stage()->children())
    if (c->name == "purchasePopup") return std::static_pointer_cast<engine::Group>(c);
  return nullptr;
}

std::string textOf(const engine::GroupPtr& g, const std::string& name) {
  for (auto& c : g->children())
    if (c->name == name && c->kind() == engine::Kind::Text)
      return std::static_pointer_cast<engine::Text>(c)->text();
  return {};
}

bool hasChild(const engine::GroupPtr& g, const std::string& name) {
  for (auto& c : g->children())
    if (c->name == name) return true;
  return false;
}

TEST_F(PurchasePopupTest, AHintGainShowsTheAmountForAboutTwoAndAHalfSeconds) {
  db().changeBombs(1);
  auto popup = popupOnStage();
  ASSERT_TRUE(popup);
  EXPECT_TRUE(hasChild(popup, "purchased_bomb"));
  EXPECT_EQ(textOf(popup, "purchasedAmount"), "1");
  EXPECT_EQ(textOf(popup, "purchasedCaption"), "HINTS ADDED!");
  // The popup lies over the game, so it must let touches through to what is below.
  EXPECT_FALSE(engine::takesTouches(*popup));
  advance(600);
  EXPECT_FLOAT_EQ(popup->alpha, 1.0f);
  // Counted from the gain, the popup is still opaque at 2000 ms and off the stage at 2601 ms.
  advance(2000 - 600);
  EXPECT_FLOAT_EQ(popup->alpha, 1.0f);
  advance(601);
  EXPECT_FALSE(popupOnStage());
}

TEST_F(PurchasePopupTest, SilentGainsAndSpendingShowNothing) {
  // Two separate reasons for silence: the flag mutes a gain, and a negative change shows nothing
  // even without the flag.
  db().changeReveals(2, true);
  db().changeBombs(-1);
  EXPECT_FALSE(popupOnStage());
}

TEST_F(PurchasePopupTest, TheSkipKeyShowsItsOwnCaptionAndNoAmount) {
  open(1);
  tap(*q->hg()->hintButtons.at("key"));
  auto popup = popupOnStage();
  ASSERT_TRUE(popup);
  EXPECT_TRUE(hasChild(popup, "purchased_key"));
  EXPECT_FALSE(hasChild(popup, "purchasedAmount"));
  EXPECT_EQ(textOf(popup, "purchasedCaption"), "SOLVED!");
}

}  // namespace
}  // namespace glimora
