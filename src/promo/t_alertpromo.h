// The alert promotion: a two-button system alert with a headline and a message from the maker's
// alert feed. The action button opens a link, the rating dialog or nothing, as the feed says. A new
// feed is acted on once; a promotion with a `frequency` is shown again on every frequency-th later
// check (the first later check included), in this run from memory and in later runs from "pac.cfg".
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace glimora::promo {

// Whole repeat periods above this count as broken.
inline constexpr long long kMaxAlertFrequency = 1'000'000;

// Registers the alert as the consumer of the alert feed (start-up).
void loadAlertPromo();
// Forgets the repeat state (the end of a run, or a feed with a new date).
void resetAlertPromo();

// What the alert feed asks for when the feed is new; called by the feed flow.
void actOnAlertFeed(const nlohmann::json& feed, const std::string& body);
// The repeat showing of a feed that was not new.
void showAlertByFrequency();
// Picks the texts and link of the current language and platform and shows the alert.
void prepareAlertPromotion(const nlohmann::json& record);

struct AlertTexts {
  std::optional<std::string> headline, message, actionLabel, dismissLabel, link;
};
// Shows the alert; absent texts take the defaults, an absent link the maker's site.
void showPromotionAlert(const AlertTexts& texts);

// A record's `frequency` as a whole number from 1 to kMaxAlertFrequency (a number or numeric text);
// nothing when it is absent or anything else.
std::optional<long long> alertFrequency(const nlohmann::json& record);
// True when the record has a `frequency` at all (of any value).
bool hasFrequency(const nlohmann::json& record);

}  // namespace glimora::promo
