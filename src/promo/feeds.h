// The maker's four promotion feeds: where each comes from, how often it is fetched, how a new copy
// is told from the one held, and what is written to the documents folder.
//
// Two flows. The list feeds (more apps, carousel) keep the whole feed in a cache file and can always
// be shown from it, online or not. The promotion feeds (picture, alert) act once on each new `date`
// and otherwise only repeat what was chosen before; offline they do nothing.
#pragma once

#include <array>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace glimora::promo {

enum class Feed { MoreApps, Carousel, ImagePromo, AlertPromo };

struct FeedSpec {
  std::string_view iosFile, androidFile;  // on the maker's server
  std::string_view cacheFile;             // whole feed, in the documents folder
  std::string_view dateFile;              // promotion feeds: the date acted on
  std::string_view lastCheckKey;          // preference key of the last check
  long long intervalS;                    // minimum time between two fetches
  std::string_view debugCategory;         // analytics category of the flow's events
  bool list;                              // list flow (else promotion flow)
};
const FeedSpec& feedSpec(Feed f);
// The file name on the server for this device.
std::string_view feedFile(Feed f);
// `feedBaseUrl` of the options followed by the file name.
std::string feedUrl(Feed f);

struct PromotionConsumer {
  std::function<void()> repeatShowing;     // no new feed: repeat what was chosen before
  std::function<void()> clearRepeatState;  // a new date arrived (the alert promotion)
  // The consumer acts on a new feed; `body` is the response as received (for keepPromotionFeed).
  std::function<void(const nlohmann::json& feed, const std::string& body)> act;
};

// What the run holds of each feed: the last-check time (0 at start), the current data of a list
// feed, and the consumers. Kept in the run state; feedsState() is its name here.
struct FeedState {
  long long lastCheck = 0;
  std::optional<nlohmann::json> current;
  std::function<void()> setUp;
  PromotionConsumer consumer;
};
struct FeedsState {
  std::array<FeedState, 4> feeds;
  bool empty() const;
};
FeedsState& feedsState();

// ---------------------------------------------------------------- list flow
// The consumer set-up of a list feed (the more-apps button, the carousel); run when data are ready.
void setListConsumer(Feed f, std::function<void()> setUp);
// Runs the list flow: the interval gate, then the server's copy or the cache.
void refreshListFeed(Feed f);
// With data that has an `order`, makes it the current data and runs the consumer; without, reads
// the cache file instead. True when the consumer was set up.
bool loadListFeed(Feed f, const std::optional<nlohmann::json>& data = std::nullopt);
// Deletes cached pictures when the new copy asks for it, writes the body to the cache file, then
// loadListFeed with the decoded body.
void storeListFeed(Feed f, const std::string& body, const nlohmann::json& decoded);
// Decodes JSON text; on failure reports "jsonparserror" in the feed's category and returns nothing.
// A text over the size limit is refused the same way.
std::optional<nlohmann::json> parseFeedText(Feed f, std::string_view text);
// The current data of a list feed, or nullptr before it was first set up.
const nlohmann::json* currentFeedData(Feed f);

// True when `data` has `activated` and the game's id does not map to the text "true" there.
bool switchedOff(const nlohmann::json& data);

// ---------------------------------------------------------------- promotion flow
// Runs the promotion flow of `f` up to the point where the consumer acts.
void runPromotionFeed(Feed f, PromotionConsumer consumer);
// Writes the body unchanged to the feed's cache file for repeat showings.
bool keepPromotionFeed(Feed f, const std::string& body);
// The copy that keepPromotionFeed wrote, decoded; nothing (with a console line) when there is none,
// or it is too large, too deep, not JSON or no object.
std::optional<nlohmann::json> readKeptFeed(Feed f);
// Removes that copy, so that no later check repeats from it.
void forgetKeptFeed(Feed f);
// The entry points of the two promotion feeds. Their consumers (the picture and the alert) are
// registered by their own modules; until then the flow runs with none.
void displayPromo();
void showPromoAlert();
void setPromotionConsumer(Feed f, PromotionConsumer consumer);

// The value of the first of tavorinID + "_full_" + lang, tavorinID + "_full", tavorinID + "_" +
// lang, tavorinID present in `pairs`; nothing when none is (or `pairs` is no object).
std::optional<nlohmann::json> lookUpPair(const nlohmann::json* pairs);
// The text that lookUpPair finds in the feed's `pairsKey` object; a value of another type counts as
// none (with a console line).
std::optional<std::string> pairedText(const nlohmann::json& feed, const char* pairsKey);
// The promotion the feed's "promopairs" names for this game; "none" and "hide" name none.
std::optional<std::string> chosenPromotion(const nlohmann::json& feed);
// That promotion's record in the feed's "promotions"; null when there is none.
const nlohmann::json* promotionRecord(const nlohmann::json& feed, const std::string& key);
// A promotion for players of the free version only: the paid game never shows it.
bool forFreeVersionOnly(const nlohmann::json& record);
// The chosen promotion and its record. When there is none, "cancel_currentisHide" (nothing chosen)
// or "cancel_noimagespecified" (no record) is told in `debugCategory`.
struct ChosenPromotion {
  std::string key;
  const nlohmann::json* record;
};
std::optional<ChosenPromotion> chosenPromotionRecord(const nlohmann::json& feed, const char* debugCategory);
// Where a promotion's record sends the player on this platform, in the player's language first.
std::optional<std::string> promotionLink(const nlohmann::json& record);

// Forgets the in-memory state of every feed, and drops the answers still on their way (shutDown).
void resetFeeds();

}  // namespace glimora::promo
