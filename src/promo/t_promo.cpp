/*
 * Counts the calls of offerRating in a file and shows a rating prompt over the whole screen on
 * every n-th one. A call either writes the new count straight back or hands it to the prompt, and
 * rateTrigger writes it once a button is touched. The stage owns the prompt; openPrompt, the
 * buttons and the key handler refer to it weakly. While kNever stands in the file, offerRating
 * does nothing.
 */
#include "promo/t_promo.h"

#include <spdlog/spdlog.h>

#include <charconv>
#include <cmath>

#include "engine/animation.h"
#include "engine/runtime.h"
#include "platform/services.h"
#include "share/t_rate.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "texts/t_texts.h"
#include "ui/t_general.h"

namespace glimora {

namespace {

// Kept in the file in place of a count. It lies below 0, where no real count gets, and is the
// lowest number parseRatingCount accepts.
constexpr long long kNever = -1;
constexpr long long kLargestCount = 1'000'000'000;  // far beyond any real count of starts

// The prompt on show; "the prompt is open" is "this is set".
std::weak_ptr<RatingPrompt>& openPrompt() {
  static std::weak_ptr<RatingPrompt> prompt;
  return prompt;
}

long long readCount() {
  auto* files = platform::services().files;
  if (!files) return 0;
  auto text = files->readWhole(ratingCountFile, platform::Dir::Documents);
  if (!text) return 0;  // a fresh install, or a file that cannot be read
  return parseRatingCount(*text);
}

void writeCount(long long count) {
  auto* files = platform::services().files;
  if (!files || !files->writeWhole(ratingCountFile, std::to_string(count), platform::Dir::Documents))
    spdlog::warn("rating: cannot write {}; the count stays as it was", ratingCountFile);
}

engine::GroupPtr promptButton(const std::string& key, engine::Color text, engine::Color background,
                              float scale, std::function<void()> func) {
  auto button = createButton({.txt = lang.get(key),
                              .color = text,
                              .bgcolor = background,
                              .func = std::move(func),
                              .xWholeScaler = scale,
                              .yWholeScaler = scale});
  // With its centre on the origin a button needs only a y to sit in the middle of the panel.
  centreOnOrigin(*button);
  return button;
}

// Falls from two panel heights above while turning upright, then bounces once.
void fallIn(const engine::GroupPtr& panel, float restY, int angle) {
  panel->y = restY - 2 * panel->contentHeight();
  panel->rotation = static_cast<float>(angle);
  // The three tweens are chained through onComplete: 600 ms down, 100 ms up by 20 units, 75 ms
  // back, 775 ms in all. They are written in reverse order because each captures the next. The
  // weak pointer lets the chain break off if the panel is freed on the way.
  std::weak_ptr<engine::Group> weak = panel;
  auto settle = [weak, restY] {
    if (auto p = weak.lock()) engine::tweenTo(p, {.time = 75, .easing = engine::Easing::InQuad, .y = restY});
  };
  auto bounce = [weak, restY, settle] {
    if (auto p = weak.lock())
      engine::tweenTo(
          p, {.time = 100, .easing = engine::Easing::OutQuad, .y = restY - 20, .onComplete = settle});
  };
  engine::tweenTo(
      panel,
      {.time = 600, .easing = engine::Easing::InQuad, .y = restY, .rotation = 0.0f, .onComplete = bounce});
}

}  // namespace

// The whole text must be one number. Trailing blanks and line ends are cut first because
// from_chars stops at them: "12" with a line end gives 12, while "12a", a leading blank, an empty
// text or a number out of range gives 0. "-1" passes as kNever.
long long parseRatingCount(std::string_view text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
    text.remove_suffix(1);
  long long n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (text.empty() || ec != std::errc{} || end != text.data() + text.size() || n < kNever ||
      n > kLargestCount) {
    spdlog::warn("rating: {} does not hold a count; counting from 0", ratingCountFile);
    return 0;
  }
  return n;
}

std::shared_ptr<RatingPrompt> ratingPrompt() {
  auto p = openPrompt().lock();
  // A removed prompt can live on while someone still holds a pointer to it, so it has to be ruled
  // out separately.
  return p && !p->isRemoved() ? p : nullptr;
}

void resetRatingPrompt() {
  // Nothing is written here. The file still holds the count before this offer, so the next
  // offerRating arrives at the same number again.
  if (auto p = openPrompt().lock()) p->removeSelf();
  openPrompt().reset();
}

RatingPrompt::~RatingPrompt() {
  // For a prompt that goes away unanswered; rateTrigger removes the handler itself and sets the id
  // to 0.
  if (keyHandler_) engine::runtime().removeKeyHandler(keyHandler_);
}

void RatingPrompt::rateTrigger(const std::string& choice) {
  if (isRemoved()) return;  // answered already
  // removeSelf may drop the last owning pointer, and the members are still needed below.
  auto keep = shared_from_this();
  // A button can be touched while the panel is still falling or the dimming still fading in.
  engine::cancelTweens(panel.get());
  engine::cancelTweens(dimming.get());
  removeSelf();
  if (keyHandler_) engine::runtime().removeKeyHandler(keyHandler_);
  keyHandler_ = 0;
  trackEvent("rate_" + choice, "promo");
  if (choice == "rate") {
    rateTheApp("popup");
    count = kNever;
  } else if (choice == "never") {
    count = kNever;
  }
  // "Not now" stores the count as it is: with n = 10, a prompt refused at 10 returns at 20. The
  // other two answers store kNever.
  writeCount(count);
  if (openPrompt().lock().get() == this) openPrompt().reset();
}

void offerRating(int n) {
  // This also keeps a zero out of the remainder below, where it would be a division by zero.
  if (n < 1) n = 10;
  long long count = readCount();
  if (count == kNever) return;
  ++count;
  // With n = 10, a stored 3 becomes 4 and is written at once, while a stored 9 becomes 10 and goes
  // on to the prompt. A prompt already open is not doubled.
  if (count % n != 0 || ratingPrompt()) {
    writeCount(count);
    return;
  }
  // Not written yet: a prompt left unanswered (the game ended meanwhile) comes back next time.

  auto prompt = std::make_shared<RatingPrompt>();
  prompt->name = "rating_prompt";
  prompt->count = count;
  std::weak_ptr<RatingPrompt> weak = prompt;
  // This reference is weak as well: until the stage takes the prompt over near the end, only the
  // local pointer keeps it alive.
  openPrompt() = prompt;

  engine::ObjectPtr dimming = engine::Image::create("t_promo/fade.png", sw, sh);
  // If the picture is missing, a black rectangle takes over, so there is a layer to catch touches
  // either way.
  if (!dimming) {
    auto plate = engine::Rect::create(sw, sh);
    plate->setFillColor({0, 0, 0});
    dimming = plate;
  }
  dimming->name = "rating_dimming";
  dimming->x = cx;
  dimming->y = cy;
  dimming->isHitTestable = true;
  // Returning true claims the touch, so a tap beside the buttons neither reaches the game nor
  // closes the prompt.
  dimming->addTouchListener([](const engine::TouchEvent&) { return true; });
  prompt->dimming = dimming;
  prompt->insert(dimming);
  animateAlpha(dimming, 300, 0.5f, 0);

  auto panel = engine::Group::create();
  panel->name = "rating_panel";
  if (auto plate = engine::Image::create("t_infoscreen/infoplate.png", sw, sh)) {
    plate->name = "rating_plate";
    panel->insert(plate);
  }

  auto headline = engine::Text::create(makeUppercase(lang.get("rateHeadline")), options().appFont, 28);
  headline->name = "rating_headline";
  headline->setFillColor({0, 0, 0});
  scaleToBox(headline, std::floor(0.6f * sw));
  headline->y = -180;
  panel->insert(headline);

  const auto& values = options().bonusActionsValues;
  // Without a "rate" entry the text promises a bonus of 1.
  const int bonus = values.contains("rate") ? values.at("rate").amount : 1;
  const std::string message = replaceAll(lang.get("rateText"), "XBONUSAMOUNTX", std::to_string(bonus));
  const WrapStyle style{.font = options().appFont, .size = 28, .maxWidth = std::floor(0.68f * sw)};
  auto block = engine::Group::create();
  block->name = "rating_message";
  if (auto shade = autoWrappedText(message, style)) {  // white, 4 units lower
    shade->alpha = 0.4f;
    shade->y = 4;
    block->insert(shade);
  }
  WrapStyle front = style;
  front.color = {0, 0, 0};
  if (auto text = autoWrappedText(message, front)) {
    text->alpha = 0.7f;
    block->insert(text);
  }
  // Both layers wrap with the same font, size and width, so their lines match. Scaling the block
  // as a whole keeps them aligned.
  scaleToBox(block, std::floor(0.8f * sw), 190);
  block->y = -70;
  panel->insert(block);

  // The prompt owns its buttons, so a strong pointer in their callbacks would form a cycle and the
  // prompt would never be freed.
  auto answer = [weak](std::string choice) {
    return [weak, choice = std::move(choice)] {
      if (auto p = weak.lock()) p->rateTrigger(choice);
    };
  };
  prompt->rateButton = promptButton("rateBtn", {255, 255, 255}, {255, 155, 0}, 0.5f, answer("rate"));
  prompt->rateButton->name = "rating_rate";
  prompt->rateButton->y = 70;
  prompt->notNowButton = promptButton("rateNotNow", {200, 200, 200}, {55, 55, 55}, 0.4f, answer("no"));
  prompt->notNowButton->name = "rating_notnow";
  prompt->notNowButton->y = 136;
  prompt->neverButton = promptButton("rateNever", {180, 180, 180}, {55, 55, 55}, 0.3f, answer("never"));
  prompt->neverButton->name = "rating_never";
  prompt->neverButton->y = 190;
  panel->insert(prompt->rateButton);
  panel->insert(prompt->notNowButton);
  panel->insert(prompt->neverButton);
  panel->x = cx;
  prompt->panel = panel;
  prompt->insert(panel);

  // Above everything on screen, the top bar included.
  engine::runtime().stage()->insert(prompt);
  trackEvent("rate_display", "promo");
  prompt->startAngle = randomInt(-39, 40);
  fallIn(panel, cy, prompt->startAngle);

  // The prompt waits for one of its buttons: no key reaches the game beneath it.
  prompt->keyHandler_ = engine::runtime().addKeyHandler(
      [weak](const engine::KeyEvent&) {
        // Claims keys only while the prompt is on show; after that they pass on to the other
        // handlers.
        auto p = weak.lock();
        return p && !p->isRemoved();
      },
      {}, engine::KeyOrder::First);
}

}  // namespace glimora
