#include "promo/t_imagepromo.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "promo/app_icons.h"
#include "promo/feed_values.h"
#include "promo/feeds.h"
#include "promo/promo_popup.h"
#include "shell/current_language.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "shell/tracking.h"

namespace glimora::promo {

using nlohmann::json;

namespace {

constexpr const char* kDebug = "promodebug";
// The repeat bookkeeping reports under the alert feed's category, as it always has.
constexpr const char* kKeepDebug = "promoalertdebug";

ImagePromoState& state() {
  static ImagePromoState s;
  return s;
}

// Bumped by every reset: a picture that arrives after its run ended is not shown.
unsigned generation = 0;

// An advert network's slot stands in the feed for an advert, not a picture of ours.
bool isRevMob(const json& record) {
  return textAt(record, "isRevMob") == "true";
}
bool showable(const json& record) {
  return !forFreeVersionOnly(record) && !isRevMob(record);
}

std::optional<std::string> pictureUrl(const json& record) {
  return firstText(record, {"image_" + std::string(language), "image_en"});
}

long long campaignFrequency(const json& feed, const std::string& campaign) {
  const json* periods = objectAt(feed, "campaignfrequency");
  if (!periods || !periods->contains(campaign)) return kDefaultCampaignFrequency;
  return promoFrequency(*periods, campaign);
}

std::optional<std::vector<std::string>> campaignList(const json& feed, const std::string& campaign) {
  const json* campaigns = objectAt(feed, "campaigns");
  return campaigns ? textList(*campaigns, campaign) : std::nullopt;
}

// Shows the record with its own id.
void prepare(const json& record) {
  preparePromotion(record, textAt(record, "current"));
}

// Keeps the feed for repeats of its chosen promotion at every frequency-th check, from round 1.
void repeatPromotion(json feed, long long frequency) {
  ImagePromoState& s = state();
  s.array = std::move(feed);
  s.campaign.reset();
  s.frequency = frequency;
  s.currentRound = 1;
}

// Keeps the feed for repeats of its campaign, at the campaign's own period, from round 1.
void repeatCampaign(json feed, const std::string& campaign) {
  ImagePromoState& s = state();
  s.array = std::move(feed);
  s.campaign = campaign;
  s.frequency = campaignFrequency(*s.array, campaign);
  s.currentRound = 1;
  s.theCampaign = campaignList(*s.array, campaign);
}

// Shows the promotion the feed's pairs choose for this game, unless it is one this game never
// shows (for the free version only, or an advert network's slot).
void showChosenPromotion(const json& feed) {
  auto key = chosenPromotion(feed);
  const json* record = key ? promotionRecord(feed, *key) : nullptr;
  if (record && showable(*record)) prepare(*record);
}

// Downloads the record's picture into "p.png" and shows it, then runs `afterShown`; a failed
// download shows nothing. A picture that arrives after its run ended is dropped.
void downloadAndShow(const std::string& url, const json& record, std::function<void()> afterShown = {}) {
  downloadPicture(url, kPromoPicture,
                  [run = generation, chosen = record, afterShown = std::move(afterShown)](bool ok) {
                    if (run != generation) return;
                    if (!ok) {
                      trackEvent("imagedownload_failed", kDebug);
                      return;
                    }
                    prepare(chosen);
                    if (afterShown) afterShown();
                  });
}

// The repeat state of a copy kept by an earlier run, when its top-level `current` names a
// promotion with a usable frequency; shows at once.
void repeatFromKeptFeed() {
  auto kept = readKeptFeed(Feed::ImagePromo);
  if (!kept) return;
  auto current = textAt(*kept, "current");
  const json* named = current ? promotionRecord(*kept, *current) : nullptr;
  if (!named || !named->contains("frequency")) return;
  const long long frequency = promoFrequency(*named, "frequency");
  if (frequency == 0) return;  // never matches, in this run or any other

  ImagePromoState& s = state();
  if (auto campaign = pairedText(*kept, "campaignpairs")) {
    repeatCampaign(std::move(*kept), *campaign);
    if (s.theCampaign) showCampaignPromotion(*s.array);
  } else {
    repeatPromotion(std::move(*kept), frequency);
    showChosenPromotion(*s.array);
  }
  ++s.currentRound;
}

// The campaign moves on to its next promotion, starting over after the last.
void advanceCampaign() {
  ImagePromoState& s = state();
  const auto length = static_cast<long long>(s.theCampaign ? s.theCampaign->size() : 0);
  const long long at = s.currentCampaignRound.value_or(1);
  s.currentCampaignRound = at >= length ? 1 : at + 1;
}

}  // namespace

const ImagePromoState& imagePromoState() {
  return state();
}

long long promoFrequency(const json& holder, const std::string& key) {
  if (auto f = wholeNumberAt(holder, key, 1, kMaxPromoFrequency)) return *f;
  const json* value = holder.is_object() && holder.contains(key) ? &holder[key] : nullptr;
  spdlog::warn("picture promotion: frequency {} is no whole number from 1 to {}; never repeated",
               value ? value->dump() : "(none)", kMaxPromoFrequency);
  return 0;
}

int lockSeconds(const json& record) {
  if (!record.is_object() || !record.contains("locktime_paid")) return 0;
  auto given = numberAt(record, "locktime_paid");
  if (!given) {
    spdlog::warn("picture promotion: locktime_paid {} is no number; not locked",
                 record["locktime_paid"].dump());
    return 0;
  }
  const double seconds = std::clamp(std::floor(*given), 0.0, static_cast<double>(kMaxLockSeconds));
  if (seconds != std::floor(*given))
    spdlog::warn("picture promotion: locktime_paid {} is out of 0..{}; {} used", *given, kMaxLockSeconds,
                 seconds);
  return static_cast<int>(seconds);
}

void resetImagePromo() {
  ++generation;
  state() = ImagePromoState{};
  closePromoPopups();
}

void loadImagePromo() {
  resetImagePromo();
  setPromotionConsumer(Feed::ImagePromo,
                       {.repeatShowing = showByFrequency, .clearRepeatState = {}, .act = actOnImageFeed});
}

void actOnImageFeed(const json& feed, const std::string& body) {
  ImagePromoState& s = state();
  if (auto campaign = pairedText(feed, "campaignpairs")) {
    repeatCampaign(feed, *campaign);
    keepPromotionFeed(Feed::ImagePromo, body);
    trackEvent("campaignsaved", kKeepDebug);
    if (!s.theCampaign) {
      trackEvent("noarrayforcampaign", kKeepDebug);
      return;
    }
    showByFrequency();  // shows now only when the campaign's period is 1
    return;
  }
  auto chosen = chosenPromotionRecord(feed, kDebug);
  if (!chosen) return;
  const std::string key = chosen->key;
  const json* record = chosen->record;
  if (isRevMob(*record)) return;
  if (record->contains("frequency")) {
    repeatPromotion(feed, promoFrequency(*record, "frequency"));
    keepPromotionFeed(Feed::ImagePromo, body);
    trackEvent("frequencyexists", kKeepDebug);
  }
  if (forFreeVersionOnly(*record)) return;
  auto url = pictureUrl(*record);
  if (!url) {
    spdlog::warn("picture promotion: \"{}\" has no picture; nothing shown", key);
    return;
  }
  downloadAndShow(*url, *record);
}

void showByFrequency() {
  // One repeat-shown picture at a time: an opportunity while one is open does not count.
  if (options().promoImageIsShown) return;
  ImagePromoState& s = state();
  if (!s.array) {
    repeatFromKeptFeed();
    return;
  }
  if (s.frequency > 0 && s.currentRound % s.frequency == 0) {
    if (s.campaign) {
      showCampaignPromotion(*s.array);
    } else {
      showChosenPromotion(*s.array);
    }
  }
  ++s.currentRound;
}

void showCampaignPromotion(const json& kept) {
  ImagePromoState& s = state();
  if (!s.currentCampaignRound) s.currentCampaignRound = 1;
  if (!s.theCampaign) {
    spdlog::warn("picture promotion: the campaign has no list of promotions; nothing shown");
    return;
  }
  // A newer campaign may be shorter than the position an older one reached.
  const auto length = static_cast<long long>(s.theCampaign->size());
  if (*s.currentCampaignRound > length) s.currentCampaignRound = 1;
  const long long at = *s.currentCampaignRound;
  const json* record =
      at <= length ? promotionRecord(kept, (*s.theCampaign)[static_cast<size_t>(at - 1)]) : nullptr;
  if (!record) {
    trackEvent("cancel_noimagespecified", kDebug);
    return;
  }
  if (!showable(*record)) {  // its turn passes without a picture
    advanceCampaign();
    return;
  }
  auto url = pictureUrl(*record);
  if (!url) {
    spdlog::warn("picture promotion: the campaign's promotion {} has no picture", at);
    trackEvent("imagedownload_failed", kDebug);
    return;
  }
  downloadAndShow(*url, *record, advanceCampaign);
}

void preparePromotion(const json& record, const std::optional<std::string>& id) {
  PromoImage p;
  p.file = kPromoPicture;
  p.link = promotionLink(record);
  p.style = textAt(record, "style");
  for (const auto& [key, size] : {std::pair{"w", &p.w}, std::pair{"h", &p.h}}) {
    *size = numberAt(record, key);
    if (!*size && record.contains(key))
      spdlog::warn("picture promotion: {} {} is no number; the default used", key, record[key].dump());
  }
  p.id = id.value_or("general");
  p.lockSeconds = lockSeconds(record);
  showPromoImage(p);
}

}  // namespace glimora::promo
