/*
 * Builds a question screen and runs its round. The puzzle holds the state: touches, desktop keys
 * and hints change it, then puzzleChanged copies it to the board and keyboard and asks for a
 * verdict. A wrong word flashes and leaves the letters in place; a right one records the score,
 * blocks input and opens the win overlay after a delay. Delayed calls and listeners hold the
 * screen or its parts weakly, because the player can leave before they run.
 */
#include "game/question_screen.h"

#include <algorithm>

#include "content/catalogue.h"
#include "engine/animation.h"
#include "engine/runtime.h"
#include "game/tutorial.h"
#include "game/win_screen.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "sound/t_sound.h"
#include "store/t_db.h"
#include "texts/t_texts.h"
#include "ui/t_general.h"

namespace glimora {

namespace {

constexpr float kBoardMaxWidth = 288;
constexpr float kPlacedSize = 41;  // 36 x 1.15, rounded down
constexpr float kKeySize = 44;

// The black tile letter, upper-cased and fitted into a square of `box` units.
std::shared_ptr<engine::Text> tileLetter(const std::string& value, float box) {
  auto t = engine::Text::create(makeUppercase(value), options().tileFont, 28);
  t->name = "letter";
  t->setFillColor({0, 0, 0});
  t->alpha = 0.85f;
  scaleToBox(t, box, box);
  return t;
}

}  // namespace

// ---------------------------------------------------------------- placed tiles and the board

float WordBoard::positionX(int number) const {
  // Centres the row on 0: with 5 letters, number 3 lands at 0 and number 1 at two spacings to the
  // left. The result depends on the size of `letters`, so the list must be complete first.
  const float n = static_cast<float>(letters.size());
  return (static_cast<float>(number) - (n + 1) / 2) * tileSpacing;
}

// Makes tiles for the board and for the win overlay. Colour, overlays and touch listener are
// settled here once, so a tile whose `fixed` state should change has to be replaced.
std::shared_ptr<PlacedTile> WordBoard::createTile(const CreateTileParams& p) {
  auto tile = std::make_shared<PlacedTile>();
  tile->name = p.winDisplay ? "winTile" : "placedTile";
  tile->value = p.value;
  tile->number = p.number;
  tile->originalTile = p.source;
  tile->fixed = p.fixed || p.winDisplay;
  tile->screen = screen;
  // Orange marks letters the player cannot take back; win tiles are fixed too but stay white.
  const bool orange = p.fixed && !p.winDisplay;
  tile->insert(artOrPlate(orange ? "images/tile_orange.png" : "images/tile_white.png", kPlacedSize,
                          kPlacedSize, orange ? engine::Color{245, 150, 40} : engine::Color{250, 250, 250}));
  if (!p.winDisplay) {
    // Both overlays go in before the letter, so it stays on top when flash raises their alpha from
    // 0.
    tile->green = artOrPlate("images/tile_green.png", kPlacedSize, kPlacedSize, {70, 200, 80});
    tile->green->name = "tileGreen";
    tile->green->alpha = 0;
    tile->insert(tile->green);
    tile->red = artOrPlate("images/tile_red.png", kPlacedSize, kPlacedSize, {225, 60, 50});
    tile->red->name = "tileRed";
    tile->red->alpha = 0;
    tile->insert(tile->red);
  }
  tile->insert(tileLetter(p.value, 32));
  tile->x = positionX(p.number);
  tile->y = 2;
  // A space keeps its number and its place in the row but is not drawn.
  if (p.value == " ") tile->isVisible = false;

  if (!tile->fixed) {
    // The tile owns this listener, so it is captured weakly; a strong pointer would keep the tile
    // alive for good.
    tile->addTouchListener([w = std::weak_ptr(tile)](const engine::TouchEvent& e) {
      auto t = w.lock();
      auto q = t ? t->screen.lock() : nullptr;
      if (!t || !q || !q->canPressButtons()) return true;
      if (e.phase == engine::TouchPhase::Ended && engine::touchIsOver(e)) q->takeBack(*t);
      return true;
    });
  }
  return tile;
}

// ---------------------------------------------------------------- keyboard

void Keyboard::hideTileAnimation(KeyTile& tile) {
  tile.isVisible = false;
}

void Keyboard::showTileAnimation(KeyTile& tile) {
  tile.isVisible = true;
  // A tween still running from an earlier return would go on changing the scale that is reset
  // here.
  engine::cancelTweens(&tile);
  tile.xScale = tile.yScale = 0.2f;
  engine::tweenTo(tile.shared_from_this(),
                  {.time = 400, .easing = engine::Easing::OutElastic, .xScale = 1.0f, .yScale = 1.0f});
}

// ---------------------------------------------------------------- the screen

QuestionScreen::~QuestionScreen() {
  // The runtime keeps the handler on its own list, so it has to be taken off when the screen goes.
  if (keyHandler_) engine::runtime().removeKeyHandler(keyHandler_);
}

std::shared_ptr<QuestionScreen> newQuestionGroup(const QuestionArgs& args) {
  auto q = std::make_shared<QuestionScreen>();
  q->name = "question";
  q->args_ = args;
  // build() needs shared_from_this and weak_from_this, which work only once a shared_ptr owns the
  // object, so it cannot run in the constructor.
  q->build();
  return q;
}

void QuestionScreen::build() {
  // Sound and events of a new question.
  playFX("game_started");
  trackEvent("newQuestion", "game");
  trackEvent("newQuestion_" + category(), "game");

  // The rules: word, keyboard letters in their shuffled layout, pick lists, completeness.
  puzzle_ = std::make_unique<WordPuzzle>(args_.word, args_.letters, options().letterKeyboardAmount,
                                         [](std::vector<int>& order) { shuffle(order); });
  const int completed = db().getCompletedScore(category());
  // Read before this round's win raises the score, so it tells whether the level was solved
  // earlier. The level bonus depends on it: a replay gets nothing.
  categoryIsComplete_ = completed > categoryLength() || completed > level();
  canPressButtons_ = true;
  boardY_ = isTall ? 386 : 384;

  // Pictures with the zoom control, the photo credit and the level badge.
  buildPictures();
  buildCredit();
  buildBadge();
  // The board with its never-typed characters, then the keyboard.
  buildBoard();
  buildKeyboard();
  // Must come before createHintButtons, whose labels are drawn only while the slide type is
  // "quiz".
  options().currentSlideType = "quiz";
  // The hints under the board.
  hg_ = createHintButtons(std::static_pointer_cast<QuestionScreen>(shared_from_this()));
  insert(hg_);

  // The desktop's own keyboard types like a finger on the first tile with that letter, while
  // nothing lies over the board.
  auto takesLetters = [w = weak_from_this()] {
    auto obj = w.lock();
    if (!obj || obj->isRemoved()) return false;
    auto& q = static_cast<QuestionScreen&>(*obj);
    const Options& o = options();
    if (o.currentSlideType != "quiz" || o.coinsAlertShown || o.infoShown) return false;
    return !(q.tut_ && !q.tut_->isRemoved()) && !q.isSolved();
  };
  keyHandler_ = engine::runtime().addKeyHandler(
      [w = weak_from_this(), takesLetters](const engine::KeyEvent& k) {
        if (!takesLetters()) return false;
        // takesLetters has just found the screen alive, so this lock is not null.
        auto& q = static_cast<QuestionScreen&>(*w.lock());
        if (k.key == "Backspace") return q.backspace();
        if (k.text.empty()) return false;
        return q.typeCharacter(k.text);
      },
      takesLetters);

  // The tutorial, on the very first question.
  if (!db().isUnlocked("first_play")) {
    // Marked before the tutorial is shown, so leaving in the middle of it does not bring it back.
    db().unlock("first_play");
    showTutorial();
  }
}

void QuestionScreen::buildPictures() {
  pictureArea_ = engine::Group::create();
  pictureArea_->name = "pictureArea";
  pictureArea_->x = cx;
  pictureArea_->y = 220;
  pictureArea_->insert(artOrPlate("images/image_plate_big.png", 280, 280, {235, 235, 235}));
  // The three pictures lie on the same spot with only the first visible; zooming works by fading
  // the later ones in over it.
  for (int i = 1; i <= 3; ++i) {
    auto pic = artOrPlate(resolvePicture(category(), wordKey(), i), 220, 220, {200, 200, 200});
    pic->name = "picture" + std::to_string(i);
    // artOrPlate can return something other than an image, and the cast is valid only for that
    // kind.
    if (pic->kind() == engine::Kind::Image) static_cast<engine::Image&>(*pic).grain = true;
    pic->y = -8;
    pic->alpha = i == 1 ? 1.0f : 0.0f;
    pictures_[static_cast<size_t>(i - 1)] = pic;
    pictureArea_->insert(pic);
  }
  insert(pictureArea_);
  z_ = createZoomControl(category(), weak_from_this(), pictures_[1], pictures_[2]);
  z_->x = cx;
  z_->y = pictureArea_->y + 114;
  insert(z_);
  // The zoom chosen earlier in this category comes back at once and without sound. won() clears
  // the mark, so the next question starts unzoomed.
  if (db().isUnlocked("zoomed_" + category())) z_->zoomOut(false, true);
}

void QuestionScreen::buildCredit() {
  auto credit = engine::Group::create();
  credit->name = "photoCredit";
  auto text =
      engine::Text::create("\xC2\xA9 " + creditName() + " / " + creditSite(), options().photoByLineFont, 8);
  text->alpha = 0.75f;
  // Sized from the finished text, with 4 units to spare at either end.
  auto plate = engine::Rect::create(text->width() + 8, 14);
  plate->setFillColor({0, 0, 0});
  plate->alpha = 0.55f;
  credit->insert(plate);
  credit->insert(text);
  // A quarter turn clockwise reads downward; laid inside the pictures along their left edge.
  credit->rotation = 90;
  // 110 is half the picture's side of 220 and 8 its upward shift, so the top edge lies at 220 - 8
  // - 110 = 102.
  const float picLeft = cx - 110, picTop = pictureArea_->y - 8 - 110;
  credit->x = picLeft + 7;
  // After the quarter turn the plate's width runs downward, so half of it brings the upper end to
  // the picture's top: a plate 100 wide sits at y 152 and covers 102 to 202.
  credit->y = picTop + plate->width() / 2;
  insert(credit);
}

void QuestionScreen::buildBadge() {
  badge_ = engine::Group::create();
  badge_->name = "levelBadge";
  badge_->insert(artOrPlate("images/level_star.png", 70, 70, {250, 190, 40}));
  auto label = shadowedText(makeUppercase(lang.get("level")), options().headlineFont, 12, 2, 0.5f);
  // Inside the star's round centre (22 units across its middle), also for "NIVEAU".
  scaleToBox(label, 26);
  label->y = -13;
  badge_->insert(label);
  auto num = shadowedText(std::to_string(number()), options().headlineFont, 28, 2, 0.5f);
  scaleToBox(num, 44);  // three digits stay off the star's points
  num->name = "levelNumber";
  num->y = 6;
  badge_->insert(num);
  badge_->x = cx;
  badge_->y = 100;
  badge_->alpha = 0;
  insert(badge_);
  // The badge stays invisible until it pops in after 400 ms; by then the question may have been
  // left.
  engine::performWithDelay(400, [w = std::weak_ptr(badge_)] {
    auto b = w.lock();
    if (!b || b->isRemoved()) return;
    b->alpha = 1;
    popEffect(b);
  });
}

void QuestionScreen::buildBoard() {
  wc_ = std::make_shared<WordBoard>();
  wc_->name = "wordBoard";
  wc_->screen = std::static_pointer_cast<QuestionScreen>(shared_from_this());
  const int n = static_cast<int>(puzzle_->slots().size());
  // This loop fills the whole list before the next one places anything, because positionX needs
  // the final count. Positions count from 1, the puzzle's slots from 0.
  for (int i = 1; i <= n; ++i) {
    const auto& slot = puzzle_->slot(i - 1);
    auto pos = std::make_shared<BoardPosition>();
    pos->name = "boardPosition";
    pos->value = slot.character;
    pos->number = i;
    pos->neverTyped = slot.neverTyped;
    wc_->letters.push_back(pos);
  }
  for (const auto& pos : wc_->letters) {
    auto slot = artOrPlate("images/tile_empty.png", 36, 36, {255, 255, 255});
    slot->alpha = 0.8f;
    pos->insert(slot);
    pos->x = wc_->positionX(pos->number);
    // Hides just the empty slot. The character's tile is a child of the board, not of this
    // position, and stays visible.
    if (pos->neverTyped) pos->isVisible = false;
    wc_->insert(pos);
  }
  const float rowWidth = static_cast<float>(n) * wc_->tileSpacing;
  // Shrinks long words to the board's width: a row of 360 units gets 288 / 360 = 0.8. Placed tiles
  // are inserted into the same group and shrink with it.
  wc_->rowScale = rowWidth > kBoardMaxWidth ? kBoardMaxWidth / rowWidth : 1.0f;
  wc_->xScale = wc_->yScale = wc_->rowScale;
  wc_->x = cx;
  wc_->y = boardY_;
  insert(wc_);
  // The never-typed characters stand on the board from the start.
  mirror();
}

void QuestionScreen::buildKeyboard() {
  kb_ = std::make_shared<Keyboard>();
  kb_->name = "keyboard";
  const auto& keys = puzzle_->keys();
  for (size_t i = 0; i < keys.size(); ++i) {
    auto tile = std::make_shared<KeyTile>();
    tile->name = "keyTile";
    tile->value = keys[i].character;
    // Counts from 1, while the puzzle's keys count from 0; typeTile takes the 1 off again.
    tile->index = static_cast<int>(i) + 1;
    tile->isCorrect = keys[i].correct;
    tile->insert(artOrPlate("images/tile_white.png", kKeySize, kKeySize, {250, 250, 250}));
    tile->insert(tileLetter(tile->value, 36));
    // Seven keys to a row: index 9 is the third key of the second row, at x 30 + 2 * 44 = 118 and
    // y 538; the first row sits at y 492.
    tile->x = 30 + static_cast<float>(i % 7) * 44;
    tile->y = 560 - kKeySize / 2 - (i < 7 ? 46.0f : 0.0f);
    tile->addTouchListener([w = std::weak_ptr(tile), sw = weak_from_this()](const engine::TouchEvent& e) {
      auto t = w.lock();
      auto obj = sw.lock();
      if (!t || !obj) return true;
      auto& q = static_cast<QuestionScreen&>(*obj);
      // Blocked: no sinking, but a tile pressed before the block still comes back up.
      const bool blocked = !q.canPressButtons_ || q.canAddLetters() == false;
      return pressFeedback(e, {.depth = 2,
                               .action = [&q, t] { q.typeTile(*t); },
                               .rePressable = true,
                               .enabled = [blocked] { return !blocked; }});
    });
    kb_->tiles.push_back(tile);
    kb_->insert(tile);
  }
  insert(kb_);
}

// Takes the puzzle's 0-based key index. Null before the keyboard is built or for an index outside
// it, so callers that pass the result on have to expect that.
std::shared_ptr<KeyTile> QuestionScreen::keyTile(int index) const {
  if (!kb_ || index < 0 || index >= static_cast<int>(kb_->tiles.size())) return nullptr;
  return kb_->tiles[static_cast<size_t>(index)];
}

std::vector<std::shared_ptr<KeyTile>> QuestionScreen::correctTiles() const {
  std::vector<std::shared_ptr<KeyTile>> out;
  for (int k : puzzle_->revealPicks())
    if (auto t = keyTile(k)) out.push_back(t);
  return out;
}

std::vector<std::shared_ptr<KeyTile>> QuestionScreen::wrongLetters() const {
  std::vector<std::shared_ptr<KeyTile>> out;
  for (int k : puzzle_->bombPicks())
    if (auto t = keyTile(k)) out.push_back(t);
  return out;
}

// ---------------------------------------------------------------- playing

void QuestionScreen::mirror() {
  // Brings the display in line with the puzzle by comparing the two and changing only what
  // differs. Unchanged tiles keep their running flash, and a second call without a puzzle change
  // has no further effect.
  if (!wc_) return;
  const auto& slots = puzzle_->slots();
  for (size_t i = 0; i < slots.size() && i < wc_->letters.size(); ++i) {
    const auto& slot = slots[i];
    const auto& pos = wc_->letters[i];
    std::shared_ptr<LetterSource> source = pos;  // a never-typed character stands in for itself
    if (slot.key) source = keyTile(*slot.key);
    auto& tile = pos->childTile;
    // The fixed state counts as well as the source: a typed letter that becomes fixed keeps its
    // key but needs a new tile, with the orange plate and no listener.
    const bool same = tile && slot.filled && tile->fixed == slot.fixed && tile->originalTile.lock() == source;
    if (tile && !same) {
      // Both steps are needed, since the board's group and this position each hold the tile.
      tile->removeSelf();
      tile.reset();
    }
    pos->isEmpty = !slot.filled;
    pos->tileValue = slot.filled ? slot.placed : std::string();
    pos->isUsedBySpecial = slot.revealed;
    if (slot.filled && !same) {
      if (!slot.key) pos->isHidden = true;
      tile = wc_->createTile(
          {.value = slot.placed, .number = pos->number, .source = source, .fixed = slot.fixed});
      tile->parentTile = pos;
      wc_->insert(tile);
    }
  }
  // The first call comes from buildBoard, before there is a keyboard, and ends here.
  if (!kb_) return;
  for (size_t i = 0; i < kb_->tiles.size(); ++i) {
    auto& tile = *kb_->tiles[i];
    const bool hidden = puzzle_->key(static_cast<int>(i)).hidden();
    // Without this test each change on the board would replay the return animation on all the
    // visible keys.
    if (hidden == tile.isHidden) continue;
    tile.isHidden = hidden;
    if (hidden)
      kb_->hideTileAnimation(tile);
    else
      kb_->showTileAnimation(tile);
  }
}

void QuestionScreen::puzzleChanged() {
  // The tiles must be in place before the verdict, because flash lights the tiles found on the
  // board, including the letter just placed.
  mirror();
  checkIfDone();
}

bool QuestionScreen::typeTile(KeyTile& tile) {
  // The result tells whether the press was accepted, not whether the puzzle changed: past this
  // line it is true even if the puzzle does not take the letter.
  if (!canPressButtons_ || canAddLetters() == false || tile.isHidden || !tile.isVisible) return false;
  playFX("tile_pressed");
  if (puzzle_->type(tile.index - 1)) puzzleChanged();
  return true;
}

bool QuestionScreen::takeBack(PlacedTile& tile) {
  if (!canPressButtons_ || tile.fixed) return false;
  playFX("tileback");
  puzzle_->takeBack(tile.number - 1);
  // `tile` must not be used after this call: mirror drops it from the board, which may release the
  // last pointer to it.
  puzzleChanged();
  return true;
}

bool QuestionScreen::typeCharacter(const std::string& text) {
  if (!kb_) return false;
  const auto chars = splitCharacters(text);
  if (chars.empty()) return false;
  // Only the first character of the text counts, and both sides are folded before comparing. Used
  // keys are passed over, so with two E keys a second E takes the second one.
  const std::string wanted = foldCharacter(chars.front());
  for (const auto& tile : kb_->tiles)
    if (!tile->isHidden && tile->isVisible && foldCharacter(tile->value) == wanted) return typeTile(*tile);
  return false;
}

bool QuestionScreen::backspace() {
  if (!wc_) return false;
  // Finds the slot from the puzzle, not from the tiles. The slot's index is 0-based and fits
  // `letters` directly.
  if (auto slot = puzzle_->lastMovable()) {
    const auto& pos = wc_->letters[static_cast<size_t>(*slot)];
    if (pos->childTile) return takeBack(*pos->childTile);
  }
  return false;
}

void QuestionScreen::checkIfDone() {
  switch (puzzle_->check()) {
    case WordPuzzle::Verdict::Right:
      won();
      break;
    case WordPuzzle::Verdict::Wrong:
      wrong();
      break;
    case WordPuzzle::Verdict::None:
      break;
  }
}

void QuestionScreen::flash(bool right) {
  const double n = static_cast<double>(wc_->letters.size());
  for (const auto& pos : wc_->letters) {
    if (!pos->childTile) continue;
    auto overlay = right ? pos->childTile->green : pos->childTile->red;
    if (!overlay) continue;
    const double i = pos->number;
    // A second verdict can come while the last flash still runs; its leftover fades would
    // otherwise cut into the new one.
    engine::cancelTweens(overlay.get());
    overlay->alpha = 0;
    // The light runs along the word and then goes out in the same order. With 5 letters, the first
    // lights at 39 ms and starts to fade at 239, the last at 199 and 399.
    engine::tweenTo(overlay, {.time = 80, .delay = 40 * i - 1, .alpha = 1.0f});
    engine::tweenTo(overlay, {.time = 80, .delay = 40 * n + 40 * i - 1, .alpha = 0.0f});
  }
}

void QuestionScreen::won() {
  trackEvent("wonWord", "game");
  playFX("correct_word");
  playFX("win_screen", {.delay = 1000});
  db().updateScore(category(), number() + 1);
  db().updateCompletedScore(category(), number() + 1);
  // The zoom is remembered for one question only, so the mark goes when the word is solved.
  db().lock("zoomed_" + category());
  // From here keys, placed tiles and hint buttons take no presses, so the solved board stays as it
  // is until the overlay opens.
  canPressButtons_ = false;
  showWord("word_correct");
  flash(true);
  const double n = static_cast<double>(wc_->letters.size());
  // For 5 letters this is 1000 ms: the flash has ended at 479 and the verdict text is gone at 800,
  // so the overlay follows both.
  engine::performWithDelay(40 * n + 800, [w = weak_from_this()] {
    if (auto obj = w.lock()) static_cast<QuestionScreen&>(*obj).showWinGroup();
  });
  if (z_) z_->zoomOut(true);
}

// Input stays open and the letters stay on the board, so the player can take some back and try
// again.
void QuestionScreen::wrong() {
  playFX("wrong_word");
  trackEvent("wrongWord", "game");
  showWord("word_wrong");
  flash(false);
}

void QuestionScreen::showWord(const std::string& key) {
  auto verdict = shadowedText(lang.get(key), options().headlineFont, 80, 2, 1.0f);
  outlineTexts(verdict, 3);  // over the white tiles of the board
  verdict->name = "verdict";
  verdict->x = cx;
  verdict->y = boardY_;
  verdict->xScale = verdict->yScale = 0.5f;
  verdict->alpha = 0;
  insert(verdict);
  // Three tweens share the 800 ms: the text grows throughout, appears in the first 160 and fades
  // from 640 to the end, when the delayed call below removes it.
  engine::tweenTo(verdict,
                  {.time = 800, .easing = engine::Easing::InOutQuad, .xScale = 1.0f, .yScale = 1.0f});
  engine::tweenTo(verdict, {.time = 160, .alpha = 1.0f});
  engine::tweenTo(verdict, {.time = 160, .delay = 640, .alpha = 0.0f});
  engine::performWithDelay(800, [w = std::weak_ptr(verdict)] {
    if (auto v = w.lock()) v->removeSelf();
  });
}

bool QuestionScreen::showWinGroup() {
  // openWinOverlay, when set, replaces the standard overlay. The qualifier is needed because the
  // member's name hides the free function, and a plain call would look up the member.
  return openWinOverlay ? openWinOverlay(*this) : glimora::showWinGroup(*this);
}

bool showWinGroup(QuestionScreen& q) {
  Options& o = options();
  // The attention timer stops first, so the hint buttons do not pop behind the overlay. The id is
  // set to 0 so that createHintButtons does not cancel it again.
  if (o.hintpopper) {
    engine::timerPool().cancel(o.hintpopper);
    o.hintpopper = 0;
  }
  // This runs after a delay, so the player may have left. The check stands before the grant: a win
  // whose overlay is not shown adds no bonus hints here.
  if (q.isRemoved() || o.currentSlideType == "mainmenu") return false;

  // The decision is kept on the screen and also handed to the overlay, so what is shown and what
  // is granted come from the same result.
  q.levelBonus_ = decideLevelBonus(q.category(), q.level(), q.categoryIsComplete());
  grantLevelBonus(q.levelBonus_);

  std::weak_ptr<QuestionScreen> weak = std::static_pointer_cast<QuestionScreen>(q.shared_from_this());
  auto win = createWinGroup({
      .characters = q.wordArray(),
      .makeTile = [weak](size_t i) -> engine::ObjectPtr {
        // The overlay asks by 0-based index and createTile counts from 1. Positions come from the
        // board of this word, and once the screen is gone the answer is null.
        auto s = weak.lock();
        if (!s || !s->wc_) return nullptr;
        return s->wc_->createTile({.value = s->wordArray()[i],
                                   .number = static_cast<int>(i) + 1,
                                   .fixed = true,
                                   .winDisplay = true});
      },
      .categoryComplete = q.categoryIsComplete(),
      .level = q.level(),
      .bonus = q.levelBonus_,
      .screen = weak,
      .leave =
          [weak] {
            if (auto s = weak.lock()) s->animateOut();
          },
  });
  q.winGroup_ = win;
  q.insert(win);
  return true;
}

void QuestionScreen::animateOut() {
  // Only fades the screen; it is not removed here.
  engine::tweenTo(shared_from_this(), {.time = 200, .alpha = 0.0f});
}

void QuestionScreen::showTutorial() {
  if (isRemoved()) return;
  // Kept in a member because takesLetters looks at it to hold back the desktop keys while the
  // tutorial is up.
  tut_ = createTutorial();
  insert(tut_);
}

}  // namespace glimora
