/*
 * Runs the hint buttons of a question: it builds the row, keeps the labels in step with the stock
 * and spends the hints. A press passes through pressHint, which uses the hint or, for a bomb or
 * reveal out of stock, opens the hint menu. The puzzle picks the letter to take, and the target is
 * told to redraw when the puzzle reports a change. The current group is published in the options,
 * where the store's refresh callbacks look it up.
 */
#include "game/hints.h"

#include "engine/animation.h"
#include "game/help_share.h"
#include "game/hint_menu.h"
#include "game/purchase_popup.h"
#include "game/word_puzzle.h"
#include "shell/options.h"
#include "sound/t_sound.h"
#include "store/t_db.h"
#include "texts/t_texts.h"
#include "ui/t_general.h"

namespace glimora {

namespace {

constexpr float kButtonWidth = 100, kButtonHeight = 46;
constexpr float kButtonXs[] = {58, 160, 266};
constexpr float kButtonY = 440;

// Does nothing while the target has no hint group or the group has no button of this type, so the
// hints themselves do not depend on the row.
void hideButton(HintTarget& q, const std::string& type) {
  auto hg = q.hintGroup();
  if (!hg) return;
  if (auto it = hg->hintButtons.find(type); it != hg->hintButtons.end()) it->second->isVisible = false;
}

void updateButton(HintTarget& q, const std::string& type) {
  auto hg = q.hintGroup();
  if (!hg) return;
  if (auto it = hg->hintButtons.find(type); it != hg->hintButtons.end()) it->second->updateValue();
}

// The bomb and the reveal look at the stock first and lead to the menu at 0; the key goes straight
// to useKey without a stock check.
void pressHint(HintTarget& q, const std::string& type) {
  if (type == "bomb") {
    if (db().getBombs() > 0) {
      useBomb(q);
      updateButton(q, "bomb");
    } else {
      showHintMenu("bombhint");
    }
  } else if (type == "key") {
    useKey(q);
  } else if (type == "reveal") {
    if (db().getReveals() > 0) {
      useReveal(q);
      updateButton(q, "reveal");
    } else {
      showHintMenu("revealhint");
    }
  }
}

}  // namespace

engine::GroupPtr hintLabel(const std::string& text, float size, float maxWidth, float rightEdge) {
  auto label = engine::Group::create();
  label->name = "hintLabel";
  auto shadow = engine::Text::create(text, options().tileFont, size);
  shadow->setFillColor({0, 0, 0});
  shadow->alpha = 0.47f;
  label->insert(shadow);
  auto front = engine::Text::create(text, options().tileFont, size);
  front->name = "hintLabelText";
  front->y = -2;
  label->insert(front);
  // Scaling comes before the placing below, because x is worked out from the fitted width: 40 wide
  // with its right edge at 40 puts the centre at 20.
  scaleToBox(label, maxWidth);
  label->x = rightEdge - label->contentWidth() / 2;
  return label;
}

void HintButton::updateValue() {
  // createHintButtons calls this for each new button, so the slide type must already be "quiz" by
  // then or the button starts without a label.
  if (options().currentSlideType != "quiz") return;
  std::string text = lang.get("hints_skiplevel");
  bool buyMore = false;
  if (hintType != "key") {
    const int count = hintType == "reveal" ? db().getReveals() : db().getBombs();
    buyMore = count == 0;
    text = buyMore ? lang.get("hints_buymore") : std::to_string(count);
  }
  // The label is rebuilt rather than edited, since size and fit depend on the text; the old one
  // has to go or both would show.
  if (label) label->removeSelf();
  // Fitted between the icon's disc and the right end ("Résoudre", "Oplossen").
  label = hintLabel(text, buyMore ? 18 : 24, 46, kButtonWidth / 2 - 10);
  insert(label);
}

void installHintRefresh() {
  auto refresh = [](const std::string& type) {
    return [type] {
      // The group is looked up at the time of the call, so one installation serves each later
      // question, and a change with no question alive does nothing.
      auto holder = std::static_pointer_cast<HintGroup>(options().hintButtonHolder.lock());
      if (!holder) return;
      if (auto it = holder->hintButtons.find(type); it != holder->hintButtons.end())
        it->second->updateValue();
    };
  };
  db().setBombs = refresh("bomb");
  db().setReveals = refresh("reveal");
}

std::shared_ptr<HintGroup> createHintButtons(const std::shared_ptr<HintTarget>& q) {
  auto group = std::make_shared<HintGroup>();
  group->name = "hintGroup";
  std::weak_ptr<HintTarget> weakScreen = q;
  const auto& types = options().hintTypes;
  // Stops at the shorter of the two lists: a fourth hint type would have no place and gets no
  // button.
  for (size_t i = 0; i < types.size() && i < std::size(kButtonXs); ++i) {
    auto button = std::make_shared<HintButton>();
    button->hintType = types[i];
    button->name = "hint_" + types[i];
    button->insert(
        artOrPlate("images/hint_" + types[i] + ".png", kButtonWidth, kButtonHeight, {60, 150, 220}));
    button->x = kButtonXs[i];
    button->y = kButtonY;
    button->updateValue();
    // The screen owns this row, so the listener holds it weakly; a strong pointer would form a
    // cycle and keep both alive.
    button->addTouchListener([weakScreen, type = types[i]](const engine::TouchEvent& e) {
      auto obj = weakScreen.lock();
      if (!obj) return true;
      auto& screen = *obj;
      return pressFeedback(e, {.depth = 2,
                               .action = [&screen, type] { pressHint(screen, type); },
                               .rePressable = true,
                               .enabled = [&screen] { return screen.canPressButtons(); }});
    });
    group->hintButtons[types[i]] = button;
    group->insert(button);
  }
  addShareButtons(*group);
  options().hintButtonHolder = group;

  // The attention timer: one at a time, so a new question takes over from the last one.
  auto& pool = engine::timerPool();
  if (options().hintpopper) pool.cancel(options().hintpopper);
  std::weak_ptr<HintGroup> weakGroup = group;
  options().hintpopper = pool.add(
      "hintpopper", 5000,
      [weakGroup] {
        auto& o = options();
        auto g = weakGroup.lock();
        // The timer ends itself once the main menu is in front or its group is gone.
        if (o.currentSlideType == "mainmenu" || !g || g->isRemoved()) {
          engine::timerPool().cancel(o.hintpopper);
          return;
        }
        // The pops run as a wave: the key at once, the reveal after 100 ms, the bomb after 200 ms.
        // A type without a button cancels the timer, and the types after it do not pop.
        const std::pair<const char*, double> pops[] = {{"key", 0}, {"reveal", 100}, {"bomb", 200}};
        for (const auto& [type, delay] : pops) {
          auto it = g->hintButtons.find(type);
          if (it == g->hintButtons.end()) {
            engine::timerPool().cancel(o.hintpopper);
            return;
          }
          popEffect(it->second, delay > 0 ? std::optional<double>(delay) : std::nullopt);
        }
      },
      0);
  return group;
}

// ---------------------------------------------------------------- the hints

void useBomb(HintTarget& q) {
  trackEvent("bomb", "hint");
  // Checked before paying, so a bomb with no letter left to take costs nothing, though the event
  // above is still counted.
  if (q.puzzle().bombPicks().empty()) return;
  // Paid once per use, however many letters the loop below takes.
  db().changeBombs(-options().hintBombCost);
  playFX("bomb_letter");
  for (int i = 0; i < options().bombRemoveAmount; ++i) bombAction(q);
  if (q.puzzle().bombPicks().empty()) hideButton(q, "bomb");
}

void bombAction(HintTarget& q) {
  // A wrong key still on the keyboard is out of play for good; one on the board leaves it and
  // does not come back.
  if (q.puzzle().bomb()) q.puzzleChanged();
}

void useReveal(HintTarget& q) {
  trackEvent("reveal", "hint");
  if (q.puzzle().revealPicks().empty()) return;
  playFX("reveal_letter");
  db().changeReveals(-options().hintRevealCost);
  revealAction(q);
  if (q.puzzle().revealPicks().empty()) hideButton(q, "reveal");
}

// Shared by useReveal and useKey; it charges nothing, so the caller has to do the paying.
void revealAction(HintTarget& q) {
  if (q.puzzle().reveal()) q.puzzleChanged();
}

void useKey(HintTarget& q) {
  hideButton(q, "key");
  showPurchasePopup("key");
  // The count is fixed before the loop because reveals shorten the pick list. Read afresh on each
  // pass, a list of 4 losing one per reveal would end the loop after two.
  const size_t count = q.puzzle().revealPicks().size();
  for (size_t i = 0; i < count; ++i) revealAction(q);
}

}  // namespace glimora
