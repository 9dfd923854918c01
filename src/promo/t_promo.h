// The rating prompt: every n-th call of offerRating (start-up and every resume) asks the player
// to rate the game, until they rated it from the prompt or said never. The count is kept in
// "r.cfg" in the documents folder: decimal text, -1 meaning never ask again.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/display.h"

namespace glimora {

inline constexpr const char* ratingCountFile = "r.cfg";

// The count held by the text of "r.cfg": a whole number from -1 up; anything else (a damaged
// or foreign file) counts 0.
long long parseRatingCount(std::string_view text);

class RatingPrompt : public engine::Group {
 public:
  long long count = 0;  // written when the player answers
  engine::ObjectPtr dimming;
  engine::GroupPtr panel;
  engine::GroupPtr rateButton, notNowButton, neverButton;
  int startAngle = 0;  // the panel's turn when it starts falling

  // The player's answer: "rate", "no" or "never".
  void rateTrigger(const std::string& choice);

  ~RatingPrompt() override;

 private:
  friend void offerRating(int n);
  int keyHandler_ = 0;
};

// Counts one call and shows the prompt when the count is a multiple of `n` (a period below 1
// counts as the default 10). While the prompt is open a call only counts.
void offerRating(int n = 10);

// The prompt on show, or null.
std::shared_ptr<RatingPrompt> ratingPrompt();
// Forgets the prompt (the end of a run).
void resetRatingPrompt();

}  // namespace glimora
