#include "game/question_screen.h"

#include <utf8proc.h>

#include <algorithm>

#include "content/catalogue.h"
#include "engine/animation.h"
#include "engine/runtime.h"
#include "game/hints.h"
#include "game/tutorial.h"
#include "game/win_screen.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "sound/t_sound.h"
#include "store/t_db.h"
#include "texts/t_texts.h"
#include "ui/t_general.h"

namespace glimora {

// ---------------------------------------------------------------- helpers

std::vector<std::string> splitCharacters(const std::string& text) {
  std::vector<std::string> out;
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  utf8proc_ssize_t pos = 0;
  const auto size = static_cast<utf8proc_ssize_t>(text.size());
  while (pos < size) {
    utf8proc_int32_t cp = 0;
    utf8proc_ssize_t n = utf8proc_iterate(bytes + pos, size - pos, &cp);
    if (n <= 0) n = 1;  // a stray byte stays a character of its own
    out.push_back(text.substr(static_cast<size_t>(pos), static_cast<size_t>(n)));
    pos += n;
  }
  return out;
}

std::string foldCharacter(const std::string& ch) {
  utf8proc_int32_t cp = 0;
  const auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(ch.data()),
                                  static_cast<utf8proc_ssize_t>(ch.size()), &cp);
  if (n <= 0) return ch;
  utf8proc_uint8_t buf[4];
  const auto len = utf8proc_encode_char(utf8proc_tolower(cp), buf);
  return std::string(reinterpret_cast<const char*>(buf), static_cast<size_t>(len));
}

engine::ObjectPtr artOrPlate(const std::string& path, float width, float height, engine::Color fallback) {
  if (auto image = engine::Image::create(path, width, height)) return image;
  auto plate = engine::Rect::create(width, height, std::min(width, height) / 8);
  plate->setFillColor(fallback);
  return plate;
}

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

void PlacedTile::tileSelfRemover(bool returnToKeyboard) {
  auto self = std::static_pointer_cast<PlacedTile>(shared_from_this());
  if (auto pos = parentTile.lock()) {
    pos->isEmpty = true;
    pos->tileValue.clear();
    if (pos->childTile.get() == this) pos->childTile.reset();
  }
  auto q = screen.lock();
  if (q) q->canAddLetters = true;
  if (returnToKeyboard) {
    if (auto src = originalTile.lock()) {
      if (auto key = std::dynamic_pointer_cast<KeyTile>(src); key && q && q->kb) {
        key->isHidden = false;
        q->kb->showTileAnimation(*key);
      }
    }
  }
  removeSelf();
}

float WordBoard::positionX(int number) const {
  const float n = static_cast<float>(letters.size());
  return (static_cast<float>(number) - (n + 1) / 2) * tileSpacing;
}

std::shared_ptr<BoardPosition> WordBoard::positionOf(const LetterSource* source) const {
  for (const auto& pos : letters)
    if (pos->childTile && pos->childTile->originalTile.lock().get() == source) return pos;
  return nullptr;
}

std::shared_ptr<PlacedTile> WordBoard::createTile(const CreateTileParams& p) {
  auto tile = std::make_shared<PlacedTile>();
  tile->name = p.winDisplay ? "winTile" : "placedTile";
  tile->value = p.value;
  tile->number = p.number;
  tile->originalTile = p.source;
  tile->fixed = p.fixed || p.winDisplay;
  tile->screen = screen;
  const bool orange = p.fixed && !p.winDisplay;
  tile->insert(artOrPlate(orange ? "images/tile_orange.png" : "images/tile_white.png", kPlacedSize,
                          kPlacedSize, orange ? engine::Color{245, 150, 40} : engine::Color{250, 250, 250}));
  if (!p.winDisplay) {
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
  if (p.value == " ") tile->isVisible = false;

  if (!tile->fixed) {
    tile->addTouchListener([w = std::weak_ptr(tile)](const engine::TouchEvent& e) {
      auto t = w.lock();
      auto q = t ? t->screen.lock() : nullptr;
      if (!t || !q || !q->canPressButtons) return true;
      if (e.phase == engine::TouchPhase::Ended && engine::touchIsOver(e)) q->takeBack(*t);
      return true;
    });
  }
  return tile;
}

std::shared_ptr<PlacedTile> WordBoard::addLetter(const std::string& value,
                                                 const std::shared_ptr<LetterSource>& source,
                                                 std::optional<int> index) {
  std::shared_ptr<BoardPosition> pos;
  if (index) {
    if (*index < 1 || *index > static_cast<int>(letters.size())) return nullptr;
    pos = letters[static_cast<size_t>(*index - 1)];
    // A tile already there goes home first, so no tile is ever lost under another.
    if (pos->childTile) pos->childTile->tileSelfRemover(true);
  } else {
    auto it = std::find_if(letters.begin(), letters.end(), [](const auto& p) { return p->isEmpty; });
    if (it == letters.end()) return nullptr;
    pos = *it;
  }
  pos->isEmpty = false;
  pos->tileValue = value;
  auto tile =
      createTile({.value = value, .number = pos->number, .source = source, .fixed = index.has_value()});
  tile->parentTile = pos;
  pos->childTile = tile;
  insert(tile);
  return tile;
}

// ---------------------------------------------------------------- keyboard

void Keyboard::hideTileAnimation(KeyTile& tile) {
  tile.isVisible = false;
}

void Keyboard::showTileAnimation(KeyTile& tile) {
  tile.isVisible = true;
  engine::cancelTweens(&tile);
  tile.xScale = tile.yScale = 0.2f;
  engine::tweenTo(tile.shared_from_this(),
                  {.time = 400, .easing = engine::Easing::OutElastic, .xScale = 1.0f, .yScale = 1.0f});
}

// ---------------------------------------------------------------- the screen

QuestionScreen::~QuestionScreen() {
  if (keyHandler_) engine::runtime().removeKeyHandler(keyHandler_);
}

std::shared_ptr<QuestionScreen> newQuestionGroup(const QuestionArgs& args) {
  auto q = std::make_shared<QuestionScreen>();
  q->name = "question";
  q->word = args.word;
  q->wordKey = args.wordKey;
  q->category = args.category;
  q->categoryLength = args.categoryLength;
  q->number = args.number;
  q->level = args.level;
  q->fillerLetters = args.letters;
  q->creditName = args.creditName;
  q->creditSite = args.creditSite;
  q->build();
  return q;
}

void QuestionScreen::build() {
  // 1
  playFX("game_started");
  trackEvent("newQuestion", "game");
  trackEvent("newQuestion_" + category, "game");

  // 2
  wordArray = splitCharacters(word);
  wordNoSpace.clear();
  for (const auto& ch : wordArray)
    if (std::find(charactersToRemove.begin(), charactersToRemove.end(), ch) == charactersToRemove.end())
      wordNoSpace += ch;
  auto source = splitCharacters(wordNoSpace + fillerLetters);
  if (source.size() > static_cast<size_t>(options().letterKeyboardAmount))
    source.resize(static_cast<size_t>(std::max(0, options().letterKeyboardAmount)));
  letters.clear();
  for (const auto& ch : source) letters += ch;
  const int completed = db().getCompletedScore(category);
  categoryIsComplete = completed > categoryLength || completed > level;
  canPressButtons = true;
  boardY = isTall ? 386 : 384;

  // 3, 4
  buildPictures();
  buildCredit();
  buildBadge();
  // 5, 6
  buildBoard();
  // 7
  buildKeyboard();
  options().currentSlideType = "quiz";
  // 8
  hg = createHintButtons(*this);
  insert(hg);

  // The desktop's own keyboard types like a finger on the first tile with that letter, while
  // nothing lies over the board.
  auto takesLetters = [w = weak_from_this()] {
    auto obj = w.lock();
    if (!obj || obj->isRemoved()) return false;
    auto& q = static_cast<QuestionScreen&>(*obj);
    const Options& o = options();
    if (o.currentSlideType != "quiz" || o.coinsAlertShown || o.infoShown) return false;
    return !(q.tut && !q.tut->isRemoved()) && !q.isSolved;
  };
  keyHandler_ = engine::runtime().addKeyHandler(
      [w = weak_from_this(), takesLetters](const engine::KeyEvent& k) {
        if (!takesLetters()) return false;
        auto& q = static_cast<QuestionScreen&>(*w.lock());
        if (k.key == "Backspace") return q.backspace();
        if (k.text.empty()) return false;
        return q.typeCharacter(k.text);
      },
      takesLetters);

  // 9
  if (!db().isUnlocked("first_play")) {
    db().unlock("first_play");
    showTutorial();
  }
}

void QuestionScreen::buildPictures() {
  pictureArea = engine::Group::create();
  pictureArea->name = "pictureArea";
  pictureArea->x = cx;
  pictureArea->y = 220;
  pictureArea->insert(artOrPlate("images/image_plate_big.png", 280, 280, {235, 235, 235}));
  for (int i = 1; i <= 3; ++i) {
    auto pic = artOrPlate(resolvePicture(category, wordKey, i), 220, 220, {200, 200, 200});
    pic->name = "picture" + std::to_string(i);
    pic->y = -8;
    pic->alpha = i == 1 ? 1.0f : 0.0f;
    pictures[i - 1] = pic;
    pictureArea->insert(pic);
  }
  insert(pictureArea);
  z = createZoomControl(*this);
  z->x = cx;
  z->y = pictureArea->y + 114;
  insert(z);
  if (db().isUnlocked("zoomed_" + category)) z->zoomOut(false, true);
}

void QuestionScreen::buildCredit() {
  auto credit = engine::Group::create();
  credit->name = "photoCredit";
  auto text =
      engine::Text::create("\xC2\xA9 " + creditName + " / " + creditSite, options().photoByLineFont, 8);
  text->alpha = 0.75f;
  auto plate = engine::Rect::create(text->width() + 8, 14);
  plate->setFillColor({0, 0, 0});
  plate->alpha = 0.55f;
  credit->insert(plate);
  credit->insert(text);
  // A quarter turn clockwise reads downward; laid inside the pictures along their left edge.
  credit->rotation = 90;
  const float picLeft = cx - 110, picTop = pictureArea->y - 8 - 110;
  credit->x = picLeft + 7;
  credit->y = picTop + plate->width() / 2;
  insert(credit);
}

void QuestionScreen::buildBadge() {
  badge = engine::Group::create();
  badge->name = "levelBadge";
  badge->insert(artOrPlate("images/level_star.png", 70, 70, {250, 190, 40}));
  auto label = shadowedText(makeUppercase(lang.get("level")), options().headlineFont, 12, 2, 0.5f);
  scaleToBox(label, 40);  // inside the star's centre, also for "NIVEAU"
  label->y = -14;
  badge->insert(label);
  auto num = shadowedText(std::to_string(number), options().headlineFont, 28, 2, 0.5f);
  scaleToBox(num, 44);  // three digits stay off the star's points
  num->name = "levelNumber";
  num->y = 6;
  badge->insert(num);
  badge->x = cx;
  badge->y = 100;
  badge->alpha = 0;
  insert(badge);
  engine::performWithDelay(400, [w = std::weak_ptr(badge)] {
    auto b = w.lock();
    if (!b || b->isRemoved()) return;
    b->alpha = 1;
    popEffect(b);
  });
}

void QuestionScreen::buildBoard() {
  wc = std::make_shared<WordBoard>();
  wc->name = "wordBoard";
  wc->screen = std::static_pointer_cast<QuestionScreen>(shared_from_this());
  const int n = static_cast<int>(wordArray.size());
  for (int i = 1; i <= n; ++i) {
    auto pos = std::make_shared<BoardPosition>();
    pos->name = "boardPosition";
    pos->value = wordArray[static_cast<size_t>(i - 1)];
    pos->number = i;
    wc->letters.push_back(pos);
  }
  for (const auto& pos : wc->letters) {
    auto slot = artOrPlate("images/tile_empty.png", 36, 36, {255, 255, 255});
    slot->alpha = 0.8f;
    pos->insert(slot);
    pos->x = wc->positionX(pos->number);
    pos->neverTyped = std::find(charactersToRemove.begin(), charactersToRemove.end(), pos->value) !=
                      charactersToRemove.end();
    if (pos->neverTyped) pos->isVisible = false;
    wc->insert(pos);
  }
  const float rowWidth = static_cast<float>(n) * wc->tileSpacing;
  wc->rowScale = rowWidth > kBoardMaxWidth ? kBoardMaxWidth / rowWidth : 1.0f;
  wc->xScale = wc->yScale = wc->rowScale;
  wc->x = cx;
  wc->y = boardY;
  insert(wc);
  for (const auto& pos : wc->letters)
    if (pos->neverTyped) inputLetter(pos->value, pos, pos->number);
}

void QuestionScreen::buildKeyboard() {
  kb = std::make_shared<Keyboard>();
  kb->name = "keyboard";
  auto chars = splitCharacters(letters);
  shuffle(chars);
  // Only characters the player types can be matched; the never-typed ones are already on the board.
  auto working = splitCharacters(wordNoSpace);
  for (size_t i = 0; i < chars.size(); ++i) {
    auto tile = std::make_shared<KeyTile>();
    tile->name = "keyTile";
    tile->value = chars[i];
    tile->index = static_cast<int>(i) + 1;
    if (auto it = std::find(working.begin(), working.end(), chars[i]); it != working.end()) {
      tile->isCorrect = true;
      working.erase(it);
      kb->correctTiles.push_back(tile);
    } else {
      kb->wrongLetters.push_back(tile);
    }
    tile->insert(artOrPlate("images/tile_white.png", kKeySize, kKeySize, {250, 250, 250}));
    tile->insert(tileLetter(tile->value, 36));
    tile->x = 30 + static_cast<float>(i % 7) * 44;
    tile->y = 560 - kKeySize / 2 - (i < 7 ? 46.0f : 0.0f);
    tile->addTouchListener([w = std::weak_ptr(tile), sw = weak_from_this()](const engine::TouchEvent& e) {
      auto t = w.lock();
      auto obj = sw.lock();
      if (!t || !obj) return true;
      auto& q = static_cast<QuestionScreen&>(*obj);
      if (!q.canPressButtons || q.canAddLetters == false) {
        // Blocked: no sinking, but a tile pressed before the block still comes back up.
        return e.phase == engine::TouchPhase::Began ? true : touchPop(e, 2, {}, true);
      }
      return touchPop(
          e, 2, [&q, t] { q.typeTile(*t); }, true);
    });
    kb->tiles.push_back(tile);
    kb->insert(tile);
  }
  shuffle(kb->correctTiles);
  shuffle(kb->wrongLetters);
  insert(kb);
}

// ---------------------------------------------------------------- playing

void QuestionScreen::inputLetter(const std::string& value, const std::shared_ptr<LetterSource>& source,
                                 std::optional<int> index) {
  if (!wc) return;
  if (!index &&
      std::none_of(wc->letters.begin(), wc->letters.end(), [](const auto& p) { return p->isEmpty; }))
    return;  // a full board takes nothing; the source stays where it is
  if (source) {
    source->isHidden = true;
    if (auto key = std::dynamic_pointer_cast<KeyTile>(source); key && kb) kb->hideTileAnimation(*key);
  }
  wc->addLetter(value, source, index);
  checkIfDone();
}

bool QuestionScreen::typeTile(KeyTile& tile) {
  if (!canPressButtons || canAddLetters == false || tile.isHidden || !tile.isVisible) return false;
  playFX("tile_pressed");
  inputLetter(tile.value, std::static_pointer_cast<KeyTile>(tile.shared_from_this()));
  return true;
}

bool QuestionScreen::takeBack(PlacedTile& tile) {
  if (!canPressButtons || tile.fixed) return false;
  playFX("tileback");
  tile.tileSelfRemover(true);
  return true;
}

bool QuestionScreen::typeCharacter(const std::string& text) {
  if (!kb) return false;
  const auto chars = splitCharacters(text);
  if (chars.empty()) return false;
  const std::string wanted = foldCharacter(chars.front());
  for (const auto& tile : kb->tiles)
    if (!tile->isHidden && tile->isVisible && foldCharacter(tile->value) == wanted) return typeTile(*tile);
  return false;
}

bool QuestionScreen::backspace() {
  if (!wc) return false;
  for (auto it = wc->letters.rbegin(); it != wc->letters.rend(); ++it)
    if ((*it)->childTile && !(*it)->childTile->fixed) return takeBack(*(*it)->childTile);
  return false;
}

void QuestionScreen::checkIfDone() {
  if (isSolved || !wc) return;
  currentWord.clear();
  size_t filled = 0;
  for (const auto& pos : wc->letters) {
    if (pos->isEmpty) continue;
    currentWord += pos->tileValue;
    ++filled;
  }
  if (filled < wc->letters.size()) return;
  canAddLetters = false;
  if (currentWord == word)
    won();
  else
    wrong();
}

void QuestionScreen::flash(bool right) {
  const double n = static_cast<double>(wc->letters.size());
  for (const auto& pos : wc->letters) {
    if (!pos->childTile) continue;
    auto overlay = right ? pos->childTile->green : pos->childTile->red;
    if (!overlay) continue;
    const double i = pos->number;
    engine::cancelTweens(overlay.get());
    overlay->alpha = 0;
    engine::tweenTo(overlay, {.time = 80, .delay = 40 * i - 1, .alpha = 1.0f});
    engine::tweenTo(overlay, {.time = 80, .delay = 40 * n + 40 * i - 1, .alpha = 0.0f});
  }
}

void QuestionScreen::won() {
  isSolved = true;
  trackEvent("wonWord", "game");
  playFX("correct_word");
  playFX("win_screen", {.delay = 1000});
  db().updateScore(category, number + 1);
  db().updateCompletedScore(category, number + 1);
  db().lock("zoomed_" + category);
  canPressButtons = false;
  showWord("word_correct");
  flash(true);
  const double n = static_cast<double>(wc->letters.size());
  engine::performWithDelay(40 * n + 800, [w = weak_from_this()] {
    if (auto obj = w.lock()) static_cast<QuestionScreen&>(*obj).showWinGroup();
  });
  if (z) z->zoomOut(true);
}

void QuestionScreen::wrong() {
  playFX("wrong_word");
  trackEvent("wrongWord", "game");
  showWord("word_wrong");
  flash(false);
}

void QuestionScreen::showWord(const std::string& key) {
  auto verdict = shadowedText(lang.get(key), options().headlineFont, 80, 2, 1.0f);
  verdict->name = "verdict";
  verdict->x = cx;
  verdict->y = boardY;
  verdict->xScale = verdict->yScale = 0.5f;
  verdict->alpha = 0;
  insert(verdict);
  engine::tweenTo(verdict,
                  {.time = 800, .easing = engine::Easing::InOutQuad, .xScale = 1.0f, .yScale = 1.0f});
  engine::tweenTo(verdict, {.time = 160, .alpha = 1.0f});
  engine::tweenTo(verdict, {.time = 160, .delay = 640, .alpha = 0.0f});
  engine::performWithDelay(800, [w = std::weak_ptr(verdict)] {
    if (auto v = w.lock()) v->removeSelf();
  });
}

bool QuestionScreen::showWinGroup() {
  return openWinOverlay ? openWinOverlay(*this) : glimora::showWinGroup(*this);
}

void QuestionScreen::animateOut() {
  engine::tweenTo(shared_from_this(), {.time = 200, .alpha = 0.0f});
}

void QuestionScreen::showTutorial() {
  glimora::showTutorial(*this);
}

}  // namespace glimora
