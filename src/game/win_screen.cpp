/*
 * Builds the win overlay in one pass, then leaves it to tweens and input. createWinGroup lays the
 * rows from top to bottom, and each starts transparent with a longer delay than the row above, so
 * praise, word, bonus and button appear in turn. The bonus decision is only read here, to choose
 * what the bonus block shows. A tap on the button and the Enter key both end in pressNext, whose
 * nextPressed flag lets the first press through and turns later ones away.
 */
#include "game/win_screen.h"

#include <cmath>

#include "engine/animation.h"
#include "engine/runtime.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "texts/t_texts.h"
#include "ui/t_general.h"

namespace glimora {

namespace {

// Heights of the overlay's rows.
constexpr float kPraiseY = 118, kPraiseLineY = 182, kTilesY = 252, kBonusY = 350, kButtonY = 478;
// Widest a praise text or the tile row may get: on a screen 320 units wide, 256.
const float kFitWidth = std::floor(sw * 0.8f);

// Wraps `inner` so that a pop (which ends at scale 1) keeps the inner fitting.
engine::GroupPtr holder(const engine::GroupPtr& inner, float x, float y) {
  // The fitting scale stays on `inner` and the pop works on the holder. A text shrunk to 0.7
  // therefore ends at 0.7 x 1; popped directly, it would grow back to 1 and overflow.
  auto g = engine::Group::create();
  g->insert(inner);
  g->x = x;
  g->y = y;
  return g;
}

// From transparent at a tenth of its size to opaque at full size, elastic.
void pop(const engine::ObjectPtr& obj, double delay, double time) {
  // Set at once, not by the tween, so the object stays unseen through its whole delay.
  obj->alpha = 0;
  obj->xScale = obj->yScale = 0.1f;
  // One elastic motion for both: the opacity overshoots with the scale (and is clamped when drawn).
  engine::tweenTo(obj, {.time = time,
                        .delay = delay,
                        .easing = engine::Easing::OutElastic,
                        .xScale = 1.0f,
                        .yScale = 1.0f,
                        .alpha = 1.0f});
}

engine::GroupPtr wrappedBlock(const std::string& text) {
  // Callers test the result before inserting it, so a text that yields no group just leaves the
  // block empty.
  return autoWrappedText(text, {.font = options().appFont, .size = 24, .maxWidth = 280, .lineHeight = 32});
}

std::string keyWith(const std::string& prefix, int lo, int hi) {
  return prefix + std::to_string(randomInt(lo, hi));
}

}  // namespace

// The runtime keeps the key handler apart from the display tree, so it is taken out here. 0 means
// none was added, as in a WinGroup made without createWinGroup.
WinGroup::~WinGroup() {
  if (keyHandler_) engine::runtime().removeKeyHandler(keyHandler_);
}

engine::GroupPtr WinGroup::createBonusGroup(const std::string& kind, int amount) {
  auto g = engine::Group::create();
  g->name = "bonus_" + kind;
  float x = 0;
  if (auto icon = engine::Image::create("images/bonus_icon_" + kind + ".png", 64, 64)) {
    icon->setReferencePoint(engine::RefPoint::CenterLeft);
    icon->x = 0;
    icon->y = 0;
    g->insert(icon);
  }
  // 64 for the icon and a gap of 4. This is added even when the image fails to load, so the amount
  // keeps its place.
  x += 68;
  auto times = engine::Text::create("x", options().headlineFont, 22);
  times->setReferencePoint(engine::RefPoint::CenterLeft);
  times->x = x;
  times->y = 4;
  g->insert(times);
  x += times->width() + 4;
  auto count = engine::Text::create(std::to_string(amount), options().headlineFont, 42);
  count->setReferencePoint(engine::RefPoint::CenterLeft);
  count->x = x;
  count->y = 0;
  g->insert(count);
  return g;
}

bool WinGroup::pressNext() {
  if (nextPressed || isRemoved()) return false;
  // Set before the callbacks run, so a second press arriving during the move is already refused.
  nextPressed = true;
  auto q = screen.lock();  // keep the screen alive through the move
  if (options().nextQuestion) options().nextQuestion();
  // leave acts on the question screen, so it is skipped when that screen no longer exists.
  if (q && leave) leave();
  return true;
}

std::shared_ptr<WinGroup> createWinGroup(const WinArgs& args) {
  const Options& o = options();
  auto win = std::make_shared<WinGroup>();
  win->name = "winGroup";
  win->screen = args.screen;
  win->leave = args.leave;
  // The button's callbacks capture this weak handle. A shared one would make the overlay own
  // itself through its button and never be freed.
  std::weak_ptr<WinGroup> weak = win;

  auto plate = createTouchCancelPlate();
  plate->setFillColor({0, 0, 0});
  plate->alpha = 0.8f;
  win->insert(plate);
  animateAlpha(win, WinGroup::kUnitMs, 1, 0);

  // Praise word and praise line.
  auto praiseRow = [&](const std::string& key, float size, float drop, float y, const char* name,
                       double delay) {
    auto text = shadowedText(makeUppercase(lang.get(key)), o.headlineFont, size, drop);
    scaleToBox(text, kFitWidth);
    auto row = holder(text, cx, y);
    row->name = name;
    win->insert(row);
    pop(row, delay, WinGroup::kUnitMs);
    return row;
  };
  win->praiseKey = keyWith("wintext_", 1, 10);
  win->praise = praiseRow(win->praiseKey, 80, 6, kPraiseY, "win_praise", 200);
  win->praiseLineKey = keyWith("wintext_long_", 1, 10);
  win->praiseLine = praiseRow(win->praiseLineKey, 32, 4, kPraiseLineY, "win_praiseline", 480);

  // The solved word, tile by tile; a space keeps its place but stays invisible.
  win->tiles = engine::Group::create();
  win->tiles->name = "win_tiles";
  std::vector<std::pair<engine::ObjectPtr, bool>> made;
  if (args.makeTile) {
    for (size_t i = 0; i < args.characters.size(); ++i) {
      auto tile = args.makeTile(i);
      if (!tile) continue;
      tile->alpha = 0;
      win->tiles->insert(tile);
      made.emplace_back(tile, args.characters[i] != " ");
    }
  }
  // Centring and fitting measure the tiles at full size, so both must come before the shrink to
  // 0.2 below. Invisible spaces are measured too, which keeps the gap between words.
  centreOnOrigin(*win->tiles);
  scaleToBox(win->tiles, kFitWidth);
  win->tiles->x = cx;
  win->tiles->y = kTilesY;
  win->insert(win->tiles);
  for (size_t i = 0; i < made.size(); ++i) {
    auto& [tile, shown] = made[i];
    if (!shown) continue;
    // The tile may arrive already scaled, so the tween returns to that scale and not to 1: a tile
    // at 0.9 grows from 0.18 to 0.9.
    const float fx = tile->xScale, fy = tile->yScale;
    tile->xScale = fx * 0.2f;
    tile->yScale = fy * 0.2f;
    // The index counts spaces as well, so a space becomes a short pause: in "a b" the a starts at
    // 770 ms and the b at 870 ms.
    engine::tweenTo(tile, {.time = 200,
                           .delay = 720 + 50.0 * static_cast<double>(i + 1),
                           .easing = engine::Easing::OutExpo,
                           .xScale = fx,
                           .yScale = fy,
                           .alpha = 1.0f});
  }

  // The bonus block.
  auto block = engine::Group::create();
  const LevelBonusDecision& bonus = args.bonus;
  // The first case that holds wins, so a completed category shows its own text even if the
  // decision carries a bonus.
  if (args.categoryComplete) {
    win->bonusTextKey = "win_coinbonus_alreadycomplete";
    if (auto text = wrappedBlock(lang.get(win->bonusTextKey))) {
      text->alpha = 0.8f;
      block->insert(text);
    }
  } else if (bonus.isLevelBonus) {
    win->bonusTextKey = "win_bonus_headline";
    auto headline = engine::Text::create(makeUppercase(lang.get(win->bonusTextKey)), o.headlineFont, 32);
    headline->x = 0;
    headline->y = -30;
    block->insert(headline);
    std::vector<engine::GroupPtr> icons;
    if (bonus.row.reveals > 0) icons.push_back(win->createBonusGroup("reveals", bonus.row.reveals));
    if (bonus.row.bombs > 0) icons.push_back(win->createBonusGroup("bombs", bonus.row.bombs));
    if (icons.size() == 1) {
      // Group origins are at the left edge, so a single icon 100 wide goes to -50. With two, the
      // first ends at -4 and the second starts at 4, leaving 8 units between them around the
      // centre.
      icons[0]->x = -icons[0]->width() / 2;
    } else if (icons.size() == 2) {
      icons[0]->x = -4 - icons[0]->width();
      icons[1]->x = 4;
    }
    for (auto& icon : icons) {
      icon->y = 26;
      block->insert(icon);
    }
  } else if (bonus.noLevelBonus) {
    win->bonusTextKey = keyWith("wintext_long_", 1, 10);
    if (auto text = wrappedBlock(lang.get(win->bonusTextKey))) block->insert(text);
  } else {
    const int left = bonus.levelsLeft(args.level);
    std::string text;
    // One level left has texts of its own with no number put in. Other counts replace XNUMBERX, so
    // 3 levels left puts "3" into the text.
    if (left == 1) {
      win->bonusTextKey = keyWith("win_coinbonus_noreward_oneleft_", 1, 3);
      text = lang.get(win->bonusTextKey);
    } else {
      win->bonusTextKey = keyWith("win_coinbonus_noreward_", 1, 5);
      text = replaceAll(lang.get(win->bonusTextKey), "XNUMBERX", std::to_string(left));
    }
    if (auto t = wrappedBlock(text)) block->insert(t);
  }
  win->bonusBlock = holder(block, cx, kBonusY);
  win->bonusBlock->name = "win_bonus";
  win->insert(win->bonusBlock);
  pop(win->bonusBlock, 3 * WinGroup::kUnitMs, 2 * WinGroup::kUnitMs);

  // The next-word button: sinks while pressed, works once, plays no sound.
  auto button = engine::Group::create();
  button->name = "win_next";
  if (auto img = engine::Image::create("images/button_orange.png", 248, 56)) {
    img->x = 0;
    img->y = 0;
    button->insert(img);
  }
  auto label = shadowedText(makeUppercase(lang.get("win_nextwordbutton")), o.headlineFont, 44, 2);
  scaleToBox(label, 220, 44);
  label->y = -2;
  button->insert(label);
  button->x = cx;
  button->y = kButtonY;
  makePressable(button, {.depth = 4,
                         .action =
                             [weak] {
                               if (auto w = weak.lock()) w->pressNext();
                             },
                         .rePressable = true,
                         .enabled =
                             [weak] {
                               // Reads the same flag that pressNext sets, so the button also goes
                               // dead after Enter was used.
                               auto w = weak.lock();
                               return w && !w->nextPressed;
                             }});
  win->nextButton = button;
  win->insert(button);
  pop(button, 4 * WinGroup::kUnitMs, 2 * WinGroup::kUnitMs);

  // Every text of the overlay stands on the dimmed screen or a button.
  outlineTexts(win, 2);

  win->keyHandler_ = engine::runtime().addKeyHandler([weak](const engine::KeyEvent& k) {
    // True is returned only when the press was taken. Other keys, an Enter in the first 1600 ms,
    // while the button is still transparent, and a repeated Enter all give false.
    if (k.key != "Return" && k.key != "Keypad Enter") return false;
    auto w = weak.lock();
    // Like a finger, Enter finds the button only once it has begun to show.
    return w && !w->isRemoved() && w->nextButton->worldAlpha() > 0 && w->pressNext();
  });

  return win;
}

}  // namespace glimora
