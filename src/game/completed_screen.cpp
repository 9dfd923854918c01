/*
 * Builds the screen shown once a category's stored score has passed its last word, and carries out
 * its two buttons. CategorySession::nextQuestion creates it in place of a question screen, and
 * building it already plays the sound, sends the events and sets the "completed_" flag. Restarting
 * goes the other way: it writes score 1, then calls the nextQuestion callback in the options,
 * which reads that score and slides a question in as this screen leaves.
 */
#include "game/completed_screen.h"

#include <cmath>

#include "platform/services.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "sound/t_sound.h"
#include "store/t_db.h"
#include "texts/t_texts.h"
#include "ui/t_general.h"

namespace glimora {

namespace {

// A plate with a caption; sinks 4 units while pressed and calls `act` on release.
// A button that is not `rePressable` ignores every touch once it has acted.
engine::GroupPtr plateButton(const std::string& image, float w, float h, float scale,
                             const engine::GroupPtr& caption, std::function<void()> act, bool rePressable) {
  auto button = engine::Group::create();
  if (auto plate = engine::Image::create(image, w, h)) {
    plate->x = 0;
    plate->y = 0;
    button->insert(plate);
  }
  // The box is measured before the button's own scale: a 256 x 64 plate leaves the caption 217 x
  // 51 units, and the group's scale then shrinks plate and caption together.
  scaleToBox(caption, std::floor(w * 0.85f), std::floor(h * 0.8f));
  caption->y = -2;
  button->insert(caption);
  button->xScale = button->yScale = scale;
  button->addTouchListener([act = std::move(act), rePressable](const engine::TouchEvent& e) {
    return touchPop(e, 4, act, rePressable);
  });
  return button;
}

}  // namespace

void CompletedGroup::resetCategory() {
  trackEvent("categoryReset", "game");
  db().updateScore(category, 1, true);
}

// The flag is set before anything else, so a second call returns false without touching the score.
// The reset must come before nextQuestion, which picks the screen from the stored score: the other
// way round it would build this screen again.
bool CompletedGroup::restart() {
  if (restarted || isRemoved()) return false;
  restarted = true;
  resetCategory();
  if (options().nextQuestion) options().nextQuestion();
  return true;
}

void CompletedGroup::openLink() {
  if (auto* urls = platform::services().urls) urls->open(options().completedMoreAppsButtonLink);
  trackEvent("checkMoreApps", "completed");
}

std::shared_ptr<CompletedGroup> newCompletedGroup(const CompletedArgs& args) {
  auto g = std::make_shared<CompletedGroup>();
  g->name = "completed";
  g->category = args.category;
  g->parentG = args.parentG;
  // The buttons are children of the screen, so a strong pointer in their callbacks would make a
  // cycle that keeps the screen alive.
  std::weak_ptr<CompletedGroup> weak = g;

  playFX("final_screen");
  trackEvent("completedGategory", "game");
  trackEvent("completedGategory_" + args.category, "game");
  db().unlock("completed_" + args.category);

  // Nothing beneath the screen can be touched; the top bar lies above and stays usable.
  g->insert(createTouchCancelPlate());

  auto headline = shadowedText(makeUppercase(lang.get("completed_category_headline")), options().headlineFont,
                               44, 4, 0.8f);
  scaleToBox(headline, std::floor(sw * 0.9f));
  headline->x = cx;
  headline->y = 130;
  g->insert(headline);

  const std::string bodyText = lang.get("completed_category_full");
  auto body = shadowedWrappedText(
      bodyText, {.font = options().appFont, .size = 28, .maxWidth = 260, .lineHeight = 36}, 4, 0.6f);
  // Without a text block an empty group takes its place, so the lines below need no null check.
  if (!body) body = engine::Group::create();
  // A long text shrinks as a whole to the room between the headline and the buttons, never squashed.
  if (const float h = body->height(); h > 190) body->xScale = body->yScale = 190 / h;
  body->x = cx;
  body->y = 265;
  g->insert(body);

  // The restart button moves up when there is no link: it stands at 410 + 72 = 482 below the link
  // button, or at 410 alone.
  float y = 410;
  if (!options().completedMoreAppsButtonLink.empty()) {
    auto caption = shadowedText(makeUppercase(lang.get("completed_category_full_button")),
                                options().headlineFont, 36, 3, 0.4f);
    g->linkButton = plateButton(
        "images/hintsmenu_button.png", 256, 64, 1, caption,
        [weak] {
          if (auto c = weak.lock()) c->openLink();
        },
        true);
    g->linkButton->name = "completed_link";
    g->linkButton->x = cx;
    g->linkButton->y = y;
    g->insert(g->linkButton);
    y += 72;
  }
  auto caption = shadowedText(makeUppercase(lang.get("completed_category_resetbutton")),
                              options().headlineFont, 32, 2, 0.8f);
  g->restartButton = plateButton(
      "images/button_orange.png", 248, 56, 0.8f, caption,
      [weak] {
        if (auto c = weak.lock()) c->restart();
      },
      false);
  g->restartButton->name = "completed_restart";
  g->restartButton->x = cx;
  g->restartButton->y = y;
  g->insert(g->restartButton);
  return g;
}

}  // namespace glimora
