#include "game/category_session.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "content/catalogue.h"
#include "engine/animation.h"
#include "game/completed_screen.h"
#include "game/question_screen.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "store/t_db.h"
#include "texts/t_texts.h"
#include "ui/t_general.h"

namespace glimora {

void animateSlides(const engine::ObjectPtr& out, const engine::ObjectPtr& in, const std::string& direction,
                   const std::function<void()>& onComplete) {
  const float dx = direction == "right" ? sw : -sw;
  if (in) {
    engine::TweenParams p{.time = kSlideMs, .easing = engine::Easing::OutBack, .x = in->x - dx};
    if (!out && onComplete) p.onComplete = onComplete;
    engine::tweenFrom(in, std::move(p));
  }
  if (out) {
    std::weak_ptr<engine::DisplayObject> weak = out;
    engine::tweenTo(out, {.time = kSlideMs,
                          .easing = engine::Easing::OutBack,
                          .x = out->x + dx,
                          .onComplete = [weak, onComplete] {
                            if (auto o = weak.lock()) o->removeSelf();
                            if (onComplete) onComplete();
                          }});
  }
}

void CategorySession::nextQuestion() {
  // Once the back icon has put the main menu in front, a session still sliding out shows nothing
  // more: a screen built now would switch the mode back to "quiz" under the menu.
  if (isRemoved() || options().currentSlideType == "mainmenu") return;
  currentWord = std::max(1, db().getScore(category));
  const int length = categoryLength(category);
  if (length == 0) {
    // No word list: that is a broken install, not a finished category. Nothing is written.
    spdlog::error("session: the category {} has no words; the word lists did not load", category);
    showStatus(lang.get("content_notloaded"));
    return;
  }
  // A level whose word was refused at load is passed over; when no level ahead has a word (the
  // language's list did not load) that is the broken install again, not the end of the category.
  if (currentWord <= length) {
    int playable = currentWord;
    while (playable <= length && !lookupLevel(category, playable, language)) ++playable;
    if (playable > length) {
      spdlog::error("session: no word of {} from level {} on in {}; the word lists did not load", category,
                    currentWord, language);
      showStatus(lang.get("content_notloaded"));
      return;
    }
    if (playable != currentWord)
      spdlog::warn("session: levels {} to {} of {} have no playable word in {}; passed over", currentWord,
                   playable - 1, category, language);
    currentWord = playable;
  }
  engine::GroupPtr next;
  if (currentWord > length) {
    theWordKey.clear();
    next = newCompletedGroup(
        {.category = category, .parentG = std::static_pointer_cast<CategorySession>(shared_from_this())});
  } else if (auto info = lookupLevel(category, currentWord, language)) {
    theWordKey = info->wordKey;
    next = newQuestionGroup({.word = info->word,
                             .wordKey = info->wordKey,
                             .category = category,
                             .categoryLength = info->categoryLength,
                             .number = currentWord,
                             .level = currentWord,
                             .letters = info->letters,
                             .creditName = info->credit.name,
                             .creditSite = info->credit.site});
  }
  if (!next) return;  // a level the catalogue lacks: stay on the screen we have
  prev = q;
  q = next;
  insert(q);
  std::weak_ptr<CategorySession> weak = std::static_pointer_cast<CategorySession>(shared_from_this());
  animateSlides(prev, q, "left", [weak, outgoing = prev.get()] {
    if (auto s = weak.lock(); s && s->prev.get() == outgoing) s->prev.reset();
  });
}

std::shared_ptr<CategorySession> showCategory(const CategoryArgs& args) {
  engine::timerPool().cancelAll();
  trackEvent("showCategory_" + args.category, "game");
  trackEvent("showCategory", "game");
  if (mg) mg->setBarMode("quiz");

  auto session = std::make_shared<CategorySession>();
  session->name = "cat";
  session->category = args.category;
  std::weak_ptr<CategorySession> weak = session;
  options().nextQuestion = [weak] {
    if (auto s = weak.lock()) s->nextQuestion();
  };
  session->nextQuestion();
  return session;
}

}  // namespace glimora
