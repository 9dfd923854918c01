// A started game whose word catalogue is the small one in tests/fixtures/catalogue, and helpers
// to play one question screen with touches and keys as a player would.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "app/startup.h"
#include "content/catalogue.h"
#include "engine/runtime.h"
#include "game/question_screen.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "store/t_db.h"
#include "support/catalogue_files.h"
#include "support/input.h"
#include "support/scene.h"
#include "support/services_fixture.h"
#include "texts/t_texts.h"

namespace glimora {

class QuestionFixture : public ServicesFixture, public testing::Input, public testing::Scene {
 protected:
  // The question tests' own names for the shared input helpers.
  static constexpr double kFrame = kFrameMs;
  void tapAt(float x, float y) { tap(x, y); }

  void SetUp() override {
    ServicesFixture::SetUp();
    catalogueFiles_ = std::make_unique<testing::FixtureCatalogueFiles>(*files);
    platform::services().files = catalogueFiles_.get();
    startGame();
    advance(700);  // the launch picture has faded and takes no more touches
    readyToPlay();
  }

  // The tutorial seen, the main menu hidden; again after a restart.
  void readyToPlay() {
    db().unlock("first_play");  // the tutorial has its own tests
    if (mg && mg->main) mg->main->isVisible = false;
  }
  void TearDown() override {
    if (q) q->removeSelf();
    q.reset();
    shutDown();
    ServicesFixture::TearDown();
    catalogueFiles_.reset();
  }

  // Builds level n of the fixture catalogue and puts it on screen.
  std::shared_ptr<QuestionScreen> open(int n) {
    auto info = lookupLevel("arcade", n, language);
    EXPECT_TRUE(info) << "level " << n;
    if (!info) return nullptr;
    if (q) q->removeSelf();
    q = newQuestionGroup({.word = info->word,
                          .wordKey = info->wordKey,
                          .category = "arcade",
                          .categoryLength = info->categoryLength,
                          .number = n,
                          .level = n,
                          .letters = info->letters,
                          .creditName = info->credit.name,
                          .creditSite = info->credit.site});
    q->openWinOverlay = [this](QuestionScreen&) {
      winCalledAt = engine::runtime().now();
      return true;
    };
    mg->insert(q);
    frame();
    return q;
  }

  // The first keyboard tile in layout order with this character that is still on the keyboard.
  std::shared_ptr<KeyTile> keyTile(const std::string& value) {
    for (auto& t : q->kb()->tiles)
      if (t->value == value && !t->isHidden) return t;
    ADD_FAILURE() << "no free keyboard tile " << value;
    return nullptr;
  }
  // Taps the keyboard tile of each character of `text` in turn.
  void typeTiles(const std::string& text) {
    for (const auto& ch : splitCharacters(text))
      if (auto t = keyTile(ch)) tap(*t);
  }
  // The board as text: each position's placed character, "_" for an empty one.
  std::string board() {
    std::string s;
    for (auto& p : q->wc()->letters) s += p->isEmpty ? "_" : p->tileValue;
    return s;
  }
  // Whether the verdict text `text` is on the screen.
  bool findVerdict(const std::string& text) {
    for (auto& c : q->children()) {
      if (c->name != "verdict" || c->kind() != engine::Kind::Group) continue;
      for (auto& t : std::static_pointer_cast<engine::Group>(c)->children())
        if (t->kind() == engine::Kind::Text && std::static_pointer_cast<engine::Text>(t)->text() == text)
          return true;
    }
    return false;
  }
  // Moves a tile to the back of a hint list, so that it is the one the next hint takes.
  void takeNext(const std::vector<std::shared_ptr<KeyTile>>& list, const std::shared_ptr<KeyTile>& tile) {
    auto it = std::find(list.begin(), list.end(), tile);
    ASSERT_NE(it, list.end());
    q->puzzle().putNext(tile->index - 1);
  }

  std::shared_ptr<QuestionScreen> q;
  double winCalledAt = -1;

 private:
  std::unique_ptr<testing::FixtureCatalogueFiles> catalogueFiles_;
};

}  // namespace glimora
