// The picture promotion: what the maker's picture feed asks to show, and how often. A new feed is
// acted on once: its promotion's picture is downloaded into "p.png" and shown. A promotion with a
// `frequency`, or a campaign (a list of promotions shown one after another), is shown again at every
// frequency-th later check, in this run from memory and in a later run from the kept "pc.cfg".
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace glimora::promo {

// Whole repeat periods above this count as broken; a campaign without its own period uses 5.
inline constexpr long long kMaxPromoFrequency = 1'000'000;
inline constexpr long long kDefaultCampaignFrequency = 5;
// Where every promotion picture is downloaded to, in the documents folder.
inline constexpr const char* kPromoPicture = "p.png";

// What this run repeats.
struct ImagePromoState {
  std::optional<nlohmann::json> array;  // the feed kept for repeat showings
  std::optional<std::string> campaign;  // the campaign it names for this game, if any
  long long frequency = 0;              // show at every frequency-th opportunity; 0 never matches
  long long currentRound = 0;           // repeat opportunities so far
  // Position (from 1) of the campaign's next promotion; a new feed does not reset it.
  std::optional<long long> currentCampaignRound;
  std::optional<std::vector<std::string>> theCampaign;  // the campaign's promotion keys
};
const ImagePromoState& imagePromoState();

// Registers the picture as the consumer of the picture feed (start-up).
void loadImagePromo();
// Forgets the repeat state and closes the pop-up (the end of a run).
void resetImagePromo();

// What a feed with a new date asks for; called by the feed flow with the body as received.
void actOnImageFeed(const nlohmann::json& feed, const std::string& body);
// A check that found no new feed: every frequency-th one shows the kept promotion again.
void showByFrequency();
// Downloads and shows the campaign's next promotion of the kept feed.
void showCampaignPromotion(const nlohmann::json& kept);
// Shows the "p.png" on the device the way the record asks; `id` names it in the events.
void preparePromotion(const nlohmann::json& record, const std::optional<std::string>& id);

// A `frequency` (or a campaign's) as the period of the repeats: a whole number from 1 to
// kMaxPromoFrequency; anything else that is there is 0, which never matches.
long long promoFrequency(const nlohmann::json& holder, const std::string& key);
// Seconds the close button stays locked: `locktime_paid` rounded down into 0..kMaxLockSeconds.
int lockSeconds(const nlohmann::json& record);

}  // namespace glimora::promo
