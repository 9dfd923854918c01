/*
 * Runs the menu that hands out free hints for shares, follows and links, from its ways in to the
 * reward in the player's counters. A tap on a row starts the action and, once it counts as done,
 * stores a "bonus_" unlock that dims the row for good; the bomb or reveal follows about a second
 * later. Much of the checking therefore looks at both sides of that delay: the menu closed, or the
 * game ended, while a reward is still due. Fake link openers and composers decide whether an
 * action succeeds, and the tests move the clock by hand.
 */
#include "game/hint_menu.h"

#include "engine/animation.h"
#include "game/bonus_actions.h"
#include "game/purchase_popup.h"
#include "game/question_fixture.h"
#include "screens/main_menu.h"
#include "screens/top_bar.h"

namespace glimora {
namespace {

class HintMenuTest : public QuestionFixture {
 protected:
  void SetUp() override {
    QuestionFixture::SetUp();
    installPurchasePopup();
    // A fixed list keeps the row count and order independent of the configured options. "moreapps"
    // is left out, so the test of link actions calls that one without a row.
    options().shopItems.bonus = {"facebook",   "twitter",         "fblike", "twitterfollow",
                                 "newsletter", "instagramfollow", "sms"};
  }

  // The first text under `root`, trimmed of the padding of wrapped lines.
  static std::string firstText(const engine::ObjectPtr& root) {
    if (!root) return {};
    if (root->kind() == engine::Kind::Text) {
      std::string t = static_cast<engine::Text&>(*root).text();
      // For "  Free hints " a is 2 and b is 11, so ten characters are kept. A text of blanks only
      // gives npos and comes back empty, which makes the caller's loop go on to the next child.
      const auto a = t.find_first_not_of(' '), b = t.find_last_not_of(' ');
      return a == std::string::npos ? "" : t.substr(a, b - a + 1);
    }
    if (root->kind() != engine::Kind::Group) return {};
    for (auto& c : static_cast<engine::Group&>(*root).children())
      if (auto t = firstText(c); !t.empty()) return t;
    return {};
  }
  // Opens from the top bar and waits for the fade-in (a fully transparent menu takes no touches).
  std::shared_ptr<HintMenu> openMenu() {
    auto m = showHintMenu("topbar");
    advance(250);
    return m;
  }
  // The first text object under `root`.
  static engine::ObjectPtr asText(const engine::ObjectPtr& root) {
    // Unlike firstText, this returns the object itself and also stops at a blank text, since its
    // callers need the size and not the words.
    if (!root) return nullptr;
    if (root->kind() == engine::Kind::Text) return root;
    if (root->kind() != engine::Kind::Group) return nullptr;
    for (auto& c : static_cast<engine::Group&>(*root).children())
      if (auto t = asText(c)) return t;
    return nullptr;
  }
  // Looks in the menu that is open at the time of the call, so a row must be fetched again after
  // the menu was closed and reopened. Null means that no menu is open or that the action is not
  // listed.
  std::shared_ptr<BonusRow> row(const std::string& action) {
    auto m = openHintMenu();
    if (!m) return nullptr;
    for (auto& r : m->rows)
      if (r->action == action) return r;
    return nullptr;
  }
  engine::GroupPtr popup() {
    // Only direct children of the stage are looked at, and a pop-up already removed does not
    // count.
    for (auto& c : engine::runtime().stage()->children())
      if (c->name == "purchasePopup" && !c->isRemoved()) return std::static_pointer_cast<engine::Group>(c);
    return nullptr;
  }
};

TEST_F(HintMenuTest, EachWayInOpensTheMenuWithItsOwnTexts) {
  struct Case {
    std::string way, headlineKey, textKey;
  };
  const Case cases[] = {
      {"bomb", "shopmenuheadline_emptybomb", "shopmenutext_emptybomb"},
      {"reveal", "shopmenuheadline_emptyreveal", "shopmenutext_emptyreveal"},
      {"topbar", "shopmenuheadline_general", "shopmenutext_general"},
      {"mainmenu", "shopmenuheadline_general", "shopmenutext_general"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.way);
    if (c.way == "bomb" || c.way == "reveal") {
      // The counters stop at zero, so taking 100 empties them whatever they held. Only an empty
      // counter turns a press on the hint button into a way to this menu.
      db().changeBombs(-100);
      db().changeReveals(-100);
      open(1);
      tapOn(q->hg()->hintButtons.at(c.way));
    } else if (c.way == "topbar") {
      tapOn(topBar()->shopIcon);
    } else {
      // The question is taken away and the main menu shown by hand, so that the tap reaches the
      // shop button.
      if (q) q->removeSelf();
      mg->main->isVisible = true;
      tapOn(std::dynamic_pointer_cast<MainMenu>(mg->main)->buttons.at("shop"));
    }
    auto m = openHintMenu();
    ASSERT_TRUE(m);
    EXPECT_TRUE(options().coinsAlertShown);
    EXPECT_EQ(m->parent(), pg.get()) << "the pop-up layer, under the top bar";
    EXPECT_EQ(firstText(findIn(m, "hintMenu_headline")), lang.get(c.headlineKey));
    // The search runs the other way round because the text is wrapped into lines: firstText gives
    // just the first line, which must occur in the full text.
    EXPECT_NE(lang.get(c.textKey).find(firstText(findIn(m, "hintMenu_text"))), std::string::npos);
    EXPECT_TRUE(topBar()->closeIcon->isVisible);
    ASSERT_EQ(m->rows.size(), options().shopItems.bonus.size());
    for (size_t i = 0; i < m->rows.size(); ++i) {
      EXPECT_EQ(m->rows[i]->action, options().shopItems.bonus[i]) << "list order";
      if (i > 0) {
        EXPECT_FLOAT_EQ(m->rows[i]->y - m->rows[i - 1]->y, 64);
      }
    }
    // The menu from this case is still open here, so the call must return nothing and leave the
    // first one in place.
    EXPECT_FALSE(showHintMenu("topbar")) << "a second opening is ignored";
    tapOn(topBar()->closeIcon);
    EXPECT_FALSE(openHintMenu());
    EXPECT_FALSE(options().coinsAlertShown);
    EXPECT_TRUE(m->isRemoved());
    EXPECT_FALSE(topBar()->closeIcon->isVisible);
  }
}

TEST_F(HintMenuTest, EscapeClosesTheMenuAndTheTwitterRowNamesTheGame) {
  auto m = openMenu();
  ASSERT_TRUE(m);
  const std::string label = firstText(findIn(row("twitter"), "bonus_label"));
  // The translated label carries the placeholder XTITLEX, which has to be replaced with the game's
  // title before it is shown.
  EXPECT_EQ(label.find("XTITLEX"), std::string::npos);
  EXPECT_NE(label.find(lang.get("title")), std::string::npos) << label;
  key("Escape");
  EXPECT_FALSE(openHintMenu());
  EXPECT_FALSE(options().coinsAlertShown);
}

TEST_F(HintMenuTest, AFollowDimsAtOnceAndTheBombArrivesASecondLaterForGood) {
  const int bombs = db().getBombs();
  openMenu();
  tapOn(row("twitterfollow"));
  EXPECT_FLOAT_EQ(row("twitterfollow")->alpha, 0.4f) << "dimmed at once";
  ASSERT_EQ(urls.opened.size(), 1u);
  EXPECT_EQ(urls.opened[0], options().twitterFollowLink);
  // The action is marked as used before its bomb has arrived, so a second tap during the wait
  // cannot earn another one.
  EXPECT_TRUE(db().isUnlocked("bonus_twitterfollow"));
  EXPECT_EQ(eventCount("bonushints_unlocked_twitterfollow"), 1);
  EXPECT_EQ(eventCount("bonushints_twitterfollow"), 1);
  // 900 ms stays short of the one-second delay and the further 120 ms passes it, at 1020 in all.
  // Counter, sound and pop-up must change together in between.
  advance(900);
  EXPECT_EQ(db().getBombs(), bombs);
  EXPECT_EQ(soundCount("ka_ching"), 0);
  EXPECT_FALSE(popup());
  advance(120);
  EXPECT_EQ(db().getBombs(), bombs + 1);
  EXPECT_EQ(soundCount("ka_ching"), 1);
  auto p = popup();
  ASSERT_TRUE(p);
  EXPECT_TRUE(findIn(p, "purchased_bomb"));
  EXPECT_EQ(firstText(findIn(p, "purchasedAmount")), "1");

  // The row is dead: pressing it again opens nothing and grants nothing.
  tapOn(row("twitterfollow"));
  EXPECT_EQ(urls.opened.size(), 1u);
  closeHintMenu();
  openMenu();
  EXPECT_FLOAT_EQ(row("twitterfollow")->alpha, 0.4f);
  tapOn(row("twitterfollow"));
  advance(1100);
  EXPECT_EQ(urls.opened.size(), 1u);
  EXPECT_EQ(db().getBombs(), bombs + 1);
  closeHintMenu();

  // ... and after a restart.
  q.reset();
  shutDown();
  reopenBoxes();
  startGame();
  advance(700);
  openMenu();
  ASSERT_TRUE(row("twitterfollow"));
  EXPECT_FLOAT_EQ(row("twitterfollow")->alpha, 0.4f);
  // A row built for a used action gets no touch listener at all, while the unused row checked next
  // keeps full opacity.
  EXPECT_TRUE(row("twitterfollow")->touchListeners().empty());
  EXPECT_FLOAT_EQ(row("fblike")->alpha, 1.0f);
}

TEST_F(HintMenuTest, SharesGrantOnlyWhenTheyGoThrough) {
  struct Case {
    std::string action, answer;  // the composer's close, or "-" for no composer at all
    bool granted;
  };
  // The two actions count as done at different moments. Twitter needs the answer "sent", so a
  // cancel grants nothing; for sms the opened composer is enough, so even a cancel grants.
  const Case cases[] = {
      {"twitter", "cancelled", false},
      {"twitter", "sent", true},
      {"sms", "-", false},         // no SMS composer on this device
      {"sms", "cancelled", true},  // granted once it opened, whatever comes of it
  };
  options().shopItems.bonus = {"twitter", "sms"};  // both rows on screen without scrolling
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action + " " + c.answer);
    // Takes back the unlock of the case before, otherwise the second twitter row would start out
    // dead. Events and composer states are cleared for the same reason: each case counts one
    // event, and "sms" must not stay unavailable.
    db().lock("bonus_" + c.action);
    analytics.events.clear();
    composers.state.clear();
    if (c.answer == "-") composers.state[c.action] = platform::ServiceState::Unavailable;
    const int bombs = db().getBombs(), reveals = db().getReveals();
    openMenu();
    tapOn(row(c.action));
    advance(50);
    if (c.answer != "-") {
      ASSERT_TRUE(composers.open());
      composers.answer(c.answer);
      advance(50);
    }
    EXPECT_EQ(db().isUnlocked("bonus_" + c.action), c.granted);
    EXPECT_FLOAT_EQ(row(c.action)->alpha, c.granted ? 0.4f : 1.0f);
    EXPECT_EQ(eventCount("bonushints_" + c.action), 1) << "reported also when the share fails";
    advance(4000);  // past the grant and any status message of the share
    // The two gains are added because one action may pay a bomb and the other a reveal; either way
    // the sum is 1 for a grant and 0 without one.
    const int got = (db().getBombs() - bombs) + (db().getReveals() - reveals);
    EXPECT_EQ(got, c.granted ? 1 : 0);
    closeHintMenu();
  }
}

TEST_F(HintMenuTest, LinkActionsGrantThenOpenAndInstagramFallsBackToTheWeb) {
  struct Case {
    std::string action;
    bool appOpens;
    std::vector<std::string> opened;
  };
  const Options& o = options();
  const Case cases[] = {
      {"fblike", true, {o.fbLikeLink}},
      {"newsletter", true, {o.newsLetterLink}},
      {"moreapps", true, {o.moreAppsLink}},
      {"instagramfollow", true, {"instagram://user?username=" + o.instagramUsername}},
      {"instagramfollow", false, {"instagram://user?username=" + o.instagramUsername, o.instagramFollowLink}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.action);
    urls.opened.clear();
    // With false the fake reports that the link could not be opened but still records it. That is
    // why the failing Instagram case lists two addresses, the app's first and the web page after
    // it.
    urls.result = c.appOpens;
    db().lock("bonus_" + c.action);
    getBonusHints(c.action, "hintmenu", nullptr, 1, "bombs");
    EXPECT_EQ(urls.opened, c.opened);
    EXPECT_TRUE(db().isUnlocked("bonus_" + c.action));
  }
  urls.opened.clear();
  // An unknown action must end without a link and without an event.
  getBonusHints("nosuchaction", "hintmenu");
  EXPECT_TRUE(urls.opened.empty());
  EXPECT_EQ(eventCount("bonushints_nosuchaction"), 0);
}

TEST_F(HintMenuTest, ADragOnARowScrollsInsteadOfActing) {
  openMenu();
  auto r = row("fblike");
  ASSERT_TRUE(r);
  auto m = openHintMenu();
  const auto b = r->worldBounds();
  const float x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
  const float rest = r->y;
  // Each phase is queued and given a frame of its own, so that the pressed position can be read
  // before the drag begins.
  engine::runtime().queueTouch({engine::TouchPhase::Began, x, y, 1});
  advance(kFrame);
  EXPECT_FLOAT_EQ(r->y, rest + 4) << "sinks while pressed";
  // Moving 20 units up turns the press into a scroll: the row returns to its resting place and the
  // release no longer triggers its action.
  engine::runtime().queueTouch({engine::TouchPhase::Moved, x, y - 20, 1});
  advance(kFrame);
  engine::runtime().queueTouch({engine::TouchPhase::Ended, x, y - 20, 1});
  advance(kFrame);
  EXPECT_FLOAT_EQ(r->y, rest);
  EXPECT_LT(m->scroll->scrollY(), 0) << "the menu scrolled";
  EXPECT_FALSE(db().isUnlocked("bonus_fblike"));
  EXPECT_TRUE(urls.opened.empty());
}

TEST_F(HintMenuTest, TheGrantArrivesEvenWhenTheMenuClosedMeanwhile) {
  const int reveals = db().getReveals();
  openMenu();
  tapOn(row("fblike"));
  // Closed with the reward still due, so the grant and its pop-up must not depend on the menu or
  // the tapped row.
  closeHintMenu();
  advance(1100);
  EXPECT_EQ(db().getReveals(), reveals + 1);
  EXPECT_TRUE(popup());
}

TEST_F(HintMenuTest, AMissingIconFallsBackToTheRevealsIcon) {
  // Changed before the menu opens because the icon is chosen while the row is built. There is no
  // icon for "coins", so the reveals picture must stand in.
  options().bonusActionsValues["fblike"].hint = "coins";
  openMenu();
  auto icon = findIn(row("fblike"), "bonus_icon");
  ASSERT_TRUE(icon);
  ASSERT_EQ(icon->kind(), engine::Kind::Image);
  EXPECT_NE(std::static_pointer_cast<engine::Image>(icon)->path().find("shop_icon_reveals.png"),
            std::string::npos);
}

TEST_F(HintMenuTest, HintsStillPendingWhenTheGameEndsComeAtTheNextStartOnce) {
  const int reveals = db().getReveals();
  openMenu();
  tapOn(row("fblike"));  // the link takes the player away, and the game ends within the second
  // Half of the delay has passed, so the reveal is owed but not yet counted when the game shuts
  // down. It must have been stored as pending by then to be found at the next start.
  advance(500);
  q.reset();
  shutDown();
  reopenBoxes();
  startGame();
  EXPECT_EQ(db().getReveals(), reveals + 1);
  EXPECT_FALSE(popup()) << "handed out silently at the start";
  advance(3000);
  EXPECT_EQ(db().getReveals(), reveals + 1) << "once";

  // An ordinary grant leaves nothing pending for the next start.
  openMenu();
  tapOn(row("twitterfollow"));
  advance(1100);
  // Read after the bomb has arrived, so an equal count after the restart shows that the delivered
  // reward was also struck off the pending ones.
  const int bombs = db().getBombs();
  shutDown();
  reopenBoxes();
  startGame();
  EXPECT_EQ(db().getBombs(), bombs);
}

TEST_F(HintMenuTest, TallScreensGetTheLargerHeadlineAndText) {
  struct Case {
    bool tall;
    float headline, text, lineGap;
  };
  // In both layouts the line gap is the text size plus 6: 23 gives 29 and 19 gives 25.
  const Case cases[] = {{true, 42, 23, 29}, {false, 36, 19, 25}};
  const bool wasTall = isTall;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tall ? "tall" : "other");
    // Set before the menu is opened, since the sizes are settled while it is built; the old value
    // is put back after the loop.
    isTall = c.tall;
    auto m = openMenu();
    ASSERT_TRUE(m);
    auto headline = findIn(m, "hintMenu_headline");
    auto text = std::dynamic_pointer_cast<engine::Group>(findIn(m, "hintMenu_text"));
    // At least two lines are needed, because the gap is measured between the first and the second.
    ASSERT_TRUE(headline && text && text->numChildren() >= 2);
    const auto& first = static_cast<engine::Text&>(*asText(headline));
    EXPECT_FLOAT_EQ(first.size(), c.headline);
    EXPECT_FLOAT_EQ(static_cast<engine::Text&>(*asText(text->child(0))).size(), c.text);
    EXPECT_FLOAT_EQ(text->child(1)->y - text->child(0)->y, c.lineGap);
    closeHintMenu();
  }
  isTall = wasTall;
}

}  // namespace
}  // namespace glimora
