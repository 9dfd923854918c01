#include "game/hints.h"

#include "engine/animation.h"
#include "game/hint_menu.h"
#include "game/purchase_popup.h"
#include "game/question_screen.h"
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

void hideButton(QuestionScreen& q, const std::string& type) {
  if (!q.hg) return;
  if (auto it = q.hg->hintButtons.find(type); it != q.hg->hintButtons.end()) it->second->isVisible = false;
}

void updateButton(QuestionScreen& q, const std::string& type) {
  if (!q.hg) return;
  if (auto it = q.hg->hintButtons.find(type); it != q.hg->hintButtons.end()) it->second->updateValue();
}

void pressHint(QuestionScreen& q, const std::string& type) {
  if (type == "bomb") {
    if (options().bombsAmount > 0) {
      useBomb(q);
      updateButton(q, "bomb");
    } else {
      showHintMenu("bombhint");
    }
  } else if (type == "key") {
    useKey(q);
  } else if (type == "reveal") {
    if (options().revealAmount > 0) {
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
  scaleToBox(label, maxWidth);
  label->x = rightEdge - label->contentWidth() / 2;
  return label;
}

void HintButton::updateValue() {
  if (options().currentSlideType != "quiz") return;
  std::string text = lang.get("hints_skiplevel");
  bool buyMore = false;
  if (hintType != "key") {
    const int count = hintType == "reveal" ? db().getReveals() : db().getBombs();
    buyMore = count == 0;
    text = buyMore ? lang.get("hints_buymore") : std::to_string(count);
  }
  if (label) label->removeSelf();
  label = hintLabel(text, buyMore ? 18 : 24, 50, kButtonWidth / 2 - 10);
  insert(label);
}

void installHintRefresh() {
  auto refresh = [](const std::string& type) {
    return [type] {
      auto holder = std::static_pointer_cast<HintGroup>(options().hintButtonHolder.lock());
      if (!holder) return;
      if (auto it = holder->hintButtons.find(type); it != holder->hintButtons.end())
        it->second->updateValue();
    };
  };
  db().setBombs = refresh("bomb");
  db().setReveals = refresh("reveal");
}

std::shared_ptr<HintGroup> createHintButtons(QuestionScreen& q) {
  auto group = std::make_shared<HintGroup>();
  group->name = "hintGroup";
  std::weak_ptr<engine::DisplayObject> weakScreen = q.weak_from_this();
  const auto& types = options().hintTypes;
  for (size_t i = 0; i < types.size() && i < std::size(kButtonXs); ++i) {
    auto button = std::make_shared<HintButton>();
    button->hintType = types[i];
    button->name = "hint_" + types[i];
    button->insert(
        artOrPlate("images/hint_" + types[i] + ".png", kButtonWidth, kButtonHeight, {60, 150, 220}));
    button->x = kButtonXs[i];
    button->y = kButtonY;
    button->updateValue();
    button->addTouchListener([weakScreen, type = types[i]](const engine::TouchEvent& e) {
      auto obj = weakScreen.lock();
      if (!obj) return true;
      auto& screen = static_cast<QuestionScreen&>(*obj);
      if (!screen.canPressButtons)
        return e.phase == engine::TouchPhase::Began ? true : touchPop(e, 2, {}, true);
      return touchPop(
          e, 2, [&screen, type] { pressHint(screen, type); }, true);
    });
    group->hintButtons[types[i]] = button;
    group->insert(button);
  }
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
        if (o.currentSlideType == "mainmenu" || !g || g->isRemoved()) {
          engine::timerPool().cancel(o.hintpopper);
          return;
        }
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

void useBomb(QuestionScreen& q) {
  trackEvent("bomb", "hint");
  if (!q.kb || q.kb->wrongLetters.empty()) return;
  db().changeBombs(-options().hintBombCost);
  playFX("bomb_letter");
  for (int i = 0; i < options().bombRemoveAmount; ++i) bombAction(q);
  if (q.kb->wrongLetters.empty()) hideButton(q, "bomb");
}

void bombAction(QuestionScreen& q) {
  if (!q.kb || q.kb->wrongLetters.empty()) return;
  auto tile = q.kb->wrongLetters.back();
  q.kb->wrongLetters.pop_back();
  if (!tile->isHidden) {
    tile->isHidden = true;  // out of play for good
    q.kb->hideTileAnimation(*tile);
    return;
  }
  if (!q.wc) return;
  if (auto pos = q.wc->positionOf(tile.get()); pos && pos->childTile) pos->childTile->tileSelfRemover(false);
}

void useReveal(QuestionScreen& q) {
  trackEvent("reveal", "hint");
  if (!q.kb || q.kb->correctTiles.empty()) return;
  playFX("reveal_letter");
  db().changeReveals(-options().hintRevealCost);
  revealAction(q);
  if (q.kb->correctTiles.empty()) hideButton(q, "reveal");
}

void revealAction(QuestionScreen& q) {
  if (!q.kb || !q.wc || q.kb->correctTiles.empty()) return;
  auto tile = q.kb->correctTiles.back();
  q.kb->correctTiles.pop_back();
  std::shared_ptr<BoardPosition> target;
  for (const auto& pos : q.wc->letters) {
    if (!pos->neverTyped && !pos->isUsedBySpecial && pos->value == tile->value) {
      target = pos;
      break;
    }
  }
  if (!target) return;
  target->isUsedBySpecial = true;
  if (auto placed = q.wc->positionOf(tile.get()); placed && placed->childTile)
    placed->childTile->tileSelfRemover(true);
  q.kb->hideTileAnimation(*tile);
  if (target->childTile) target->childTile->tileSelfRemover(true);
  q.inputLetter(tile->value, tile, target->number);
}

void useKey(QuestionScreen& q) {
  hideButton(q, "key");
  showPurchasePopup("key");
  if (!q.kb) return;
  const size_t count = q.kb->correctTiles.size();
  for (size_t i = 0; i < count; ++i) revealAction(q);
}

}  // namespace glimora
