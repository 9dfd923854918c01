// Plays the real game like a person: a fresh install (empty documents folder) with the real texts
// and the fixture word catalogue (tests/fixtures/catalogue; the real one on request), under the
// virtual clock. Touches land at world positions of named objects.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/startup.h"
#include "content/catalogue.h"
#include "engine/animation.h"
#include "engine/runtime.h"
#include "game/category_session.h"
#include "game/completed_screen.h"
#include "game/question_screen.h"
#include "game/tutorial.h"
#include "game/win_screen.h"
#include "screens/main_menu.h"
#include "screens/top_bar.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "store/t_db.h"
#include "support/catalogue_files.h"
#include "support/input.h"
#include "support/scene.h"
#include "support/services_fixture.h"
#include "texts/t_texts.h"

namespace glimora::testing {

class GameFixture : public ServicesFixture, public Input, public Scene {
 protected:
  // Plays on the fixture catalogue unless the test calls useRealCatalogue() before start().
  void SetUp() override {
    ServicesFixture::SetUp();
    catalogueFiles_ = std::make_unique<FixtureCatalogueFiles>(*files);
    platform::services().files = catalogueFiles_.get();
  }
  // For tests that need the shipped words (their count, a given language's words).
  void useRealCatalogue() { catalogueFiles_->enabled = false; }

  void TearDown() override {
    shutDown();
    ServicesFixture::TearDown();
    catalogueFiles_.reset();
  }

  // Starts the game and waits until the launch picture has faded.
  void start() {
    startGame();
    advance(700);
  }

  std::shared_ptr<MainMenu> menu() { return mg ? std::dynamic_pointer_cast<MainMenu>(mg->main) : nullptr; }
  std::shared_ptr<CategorySession> session() {
    return mg ? std::dynamic_pointer_cast<CategorySession>(mg->cat) : nullptr;
  }
  std::shared_ptr<QuestionScreen> question() {
    auto s = session();
    return s ? std::dynamic_pointer_cast<QuestionScreen>(s->q) : nullptr;
  }
  std::shared_ptr<WinGroup> winOverlay() {
    auto q = question();
    return q ? std::dynamic_pointer_cast<WinGroup>(q->winGroup()) : nullptr;
  }

  // From the main menu into the category, past the slide.
  void play() {
    tapOn(menu()->buttons.at("play"));
    advance(kSlideMs + 50);
  }
  // Taps through whatever tutorial lies over the current question screen.
  void skipTutorial() {
    auto q = question();
    for (int i = 0; i < 5 && q && q->tut() && !q->tut()->isRemoved(); ++i) tap(cx, 300);
    advance(450);
  }
  // Types the current word on the physical keyboard (never-typed characters are pre-filled).
  void typeWord() {
    auto q = question();
    ASSERT_TRUE(q);
    for (const std::string& ch : splitCharacters(q->wordNoSpace())) key(makeUppercase(ch), ch);
  }
  // Types the word and waits for the win overlay's whole entrance.
  void solve() {
    auto q = question();
    ASSERT_TRUE(q);
    typeWord();
    ASSERT_TRUE(q->isSolved()) << q->word();
    advance(40.0 * static_cast<double>(q->wordArray().size()) + 800 + 2400 + 50);
  }
  void pressNext() {
    auto w = winOverlay();
    ASSERT_TRUE(w);
    tapOn(w->nextButton);
    advance(kSlideMs + 50);
  }

  static std::string joinedTexts(const engine::ObjectPtr& root) {
    std::vector<std::string> all;
    texts(root, all);
    return joined(all);
  }

  // A transparent full-screen object that takes every touch reaching it, counted by "began";
  // the caller places it under whatever should swallow touches.
  engine::ObjectPtr touchCatcher(int& began) {
    auto catcher = engine::Rect::create(sw, sh);
    catcher->setReferencePoint(engine::RefPoint::TopLeft);
    catcher->isHitTestable = true;
    catcher->alpha = 0;
    catcher->addTouchListener([&began](const engine::TouchEvent& e) {
      if (e.phase == engine::TouchPhase::Began) ++began;
      return true;
    });
    return catcher;
  }

  // The first object of that name on the stage that has not been removed.
  engine::ObjectPtr find(const std::string& name) { return findIn(engine::runtime().stage(), name); }

 private:
  std::unique_ptr<FixtureCatalogueFiles> catalogueFiles_;
};

}  // namespace glimora::testing
