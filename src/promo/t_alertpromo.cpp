#include "promo/t_alertpromo.h"

#include <spdlog/spdlog.h>

#include "platform/services.h"
#include "promo/feed_values.h"
#include "promo/feeds.h"
#include "share/t_rate.h"
#include "shell/current_language.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "shell/tracking.h"

namespace glimora::promo {

using nlohmann::json;

namespace {

constexpr const char* kDebug = "promoalertdebug";
constexpr const char* kCategory = "alertpromo";

// The repeat-showing state of this run.
struct RepeatState {
  std::optional<json> array;  // the feed kept for repeat showings, with `current` added
  long long frequency = 0;
  long long currentRound = 0;
};
RepeatState& repeat() {
  static RepeatState s;
  return s;
}

// A frequency the record carries but that cannot be used is told on the console; the promotion is
// then shown once, as one without a frequency.
std::optional<long long> usableFrequency(const json& record) {
  auto f = alertFrequency(record);
  if (!f && hasFrequency(record))
    spdlog::warn("alert promotion: frequency {} is no whole number from 1 to {}; not repeated",
                 record["frequency"].dump(), kMaxAlertFrequency);
  return f;
}

// Keeps `feed` for the repeat showings of `key`: the first later check shows it again.
void repeatFromNowOn(json feed, const std::string& key, long long frequency) {
  RepeatState& s = repeat();
  feed["current"] = key;
  s.array = std::move(feed);
  s.frequency = frequency;
  s.currentRound = frequency;
}

// Takes up the repeats of the copy an earlier run kept, when it names a promotion with a usable
// frequency; false when there is none to take up.
bool repeatFromKeptFeed() {
  auto kept = readKeptFeed(Feed::AlertPromo);
  if (!kept) return false;
  auto key = chosenPromotion(*kept);
  const json* record = key ? promotionRecord(*kept, *key) : nullptr;
  if (!record) return false;
  auto f = usableFrequency(*record);
  if (!f) return false;
  repeatFromNowOn(std::move(*kept), *key, *f);
  return true;
}

// A feed with a new date replaces the old promotion: its kept copy goes too, or the next check
// would bring the withdrawn promotion back from "pac.cfg".
void forgetOldFeed() {
  resetAlertPromo();
  forgetKeptFeed(Feed::AlertPromo);
}

}  // namespace

bool hasFrequency(const json& record) {
  return record.is_object() && record.contains("frequency");
}

std::optional<long long> alertFrequency(const json& record) {
  return wholeNumberAt(record, "frequency", 1, kMaxAlertFrequency);
}

void resetAlertPromo() {
  repeat() = RepeatState{};
}

void loadAlertPromo() {
  resetAlertPromo();
  setPromotionConsumer(
      Feed::AlertPromo,
      {.repeatShowing = showAlertByFrequency, .clearRepeatState = forgetOldFeed, .act = actOnAlertFeed});
}

void actOnAlertFeed(const json& feed, const std::string& body) {
  auto chosen = chosenPromotionRecord(feed, kDebug);
  if (!chosen) return;
  const std::string key = chosen->key;
  const json* record = chosen->record;
  if (auto f = usableFrequency(*record)) {
    repeatFromNowOn(feed, key, *f);
    keepPromotionFeed(Feed::AlertPromo, body);
    trackEvent("frequencyexists", kDebug);
  }
  if (forFreeVersionOnly(*record)) return;
  prepareAlertPromotion(*record);
}

void showAlertByFrequency() {
  RepeatState& s = repeat();
  if (!s.array && !repeatFromKeptFeed()) return;
  if (s.frequency > 0 && s.currentRound % s.frequency == 0) {
    auto key = textAt(*s.array, "current");
    const json* record = key ? promotionRecord(*s.array, *key) : nullptr;
    if (record && !forFreeVersionOnly(*record)) prepareAlertPromotion(*record);
  }
  ++s.currentRound;
}

void prepareAlertPromotion(const json& record) {
  const std::string l = language;
  AlertTexts t;
  t.headline = firstText(record, {"headline_" + l, "headline_en"});
  t.message = firstText(record, {"textcontent_" + l, "textcontent_en"});
  t.actionLabel = firstText(record, {"button1_" + l, "button1_en"});
  t.dismissLabel = firstText(record, {"button2_" + l, "button2_en"});
  t.link = promotionLink(record);
  showPromotionAlert(t);
}

void showPromotionAlert(const AlertTexts& texts) {
  trackEvent("show", kCategory);
  const std::string link = texts.link.value_or(options().makerSiteUrl + "alertlink");
  if (link == "revmob") return;  // an advert of an advert network in place of the alert
  auto* alerts = platform::services().alerts;
  if (!alerts) {
    spdlog::warn("alert promotion: no alerts on this platform");
    return;
  }
  alerts->show(texts.headline.value_or("Check it out!"),
               texts.message.value_or("Check out more cool apps by Tavorin!"),
               {texts.dismissLabel.value_or("Cancel"), texts.actionLabel.value_or("OK")}, [link](int button) {
                 if (button != 2) {  // the dismiss button, or closed without a choice
                   trackEvent("closed", kCategory);
                   return;
                 }
                 if (link == "none") {
                   trackEvent("noaction", kCategory);
                 } else if (link == "rate") {
                   rateTheApp("alertpromo");
                   trackEvent("rate", kCategory);
                 } else if (!isOpenableLink(link)) {
                   // Only web and store addresses are handed to the system.
                   spdlog::warn("alert promotion: the link is not a web or store address; not opened");
                   trackEvent("noaction", kCategory);
                 } else if (auto* urls = platform::services().urls; urls && urls->open(link)) {
                   trackEvent("link", kCategory);
                 } else {
                   spdlog::warn("alert promotion: cannot open the link");
                 }
               });
}

}  // namespace glimora::promo
