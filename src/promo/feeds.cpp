/*
 * Fetches small JSON feeds over HTTP and decides from stored files whether each shows something
 * new, something held or nothing. Both flows pass the interval gate first, then fetch, and
 * continue in a callback. The list flow compares the new copy's date with the cache file's, makes
 * one of the two current and runs the set-up callback. The promotion flow compares the date with a
 * small date file and calls the consumer to act or to repeat. Timings, current data and consumers
 * live in the shared run state, so consumers have to be registered before a flow is started.
 */
#include "promo/feeds.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <charconv>

#include "platform/services.h"
#include "promo/feed_values.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "store/property.h"
#include "texts/t_texts.h"
#include "ui/messages.h"

namespace glimora::promo {

namespace {

using nlohmann::json;

// Indexed by the numeric value of Feed, so the rows must stay in the order of the enum. List feeds
// leave the date file empty, since their date is read from the cached feed itself.
constexpr std::array<FeedSpec, 4> kFeeds{{
    {"ma.txt", "ma_android.txt", "m.cfg", "", "laststart", 60, "moreappsdebug", true},
    {"mc.txt", "mc_android.txt", "mc.cfg", "", "laststartmorecarousel", 10, "morecarouseldebug", true},
    {"pios.txt", "p_android.txt", "pc.cfg", "p.cfg", "laststartpromo", 1, "promodebug", false},
    {"pa_ios.txt", "pa_android.txt", "pac.cfg", "pa.cfg", "palert_lastStartalertpromo", 10, "promoalertdebug",
     false},
}};

// Bumped by resetFeeds: an answer that arrives after its run ended is dropped. It counts runs, so
// it outlives each run's state.
unsigned generation = 0;

FeedState& feedState(Feed f) {
  return feedsState().feeds[static_cast<size_t>(f)];
}

void report(Feed f, std::string_view event) {
  trackEvent(event, feedSpec(f).debugCategory);
}

// May be null when the platform offers no file service; the callers test it before use.
platform::Files* files() {
  return platform::services().files;
}

// The interval gate. The time is stored before the request goes out, so a request that fails still
// closes the gate for the whole interval.
bool gateOpens(Feed f) {
  const FeedSpec& spec = feedSpec(f);
  FeedState& st = feedState(f);
  const long long now = wholeSecondsNow();
  if (propertyBag) {
    // The stored time replaces the one in memory only when the whole text is a number that fits:
    // "1200" is taken, while "1200x" stops early at the x and is ignored with a warning. An absent
    // or empty value leaves the time in memory as it is.
    if (auto stored = propertyBag->getText(std::string(spec.lastCheckKey)); stored && !stored->empty()) {
      long long value = 0;
      auto [end, ec] = std::from_chars(stored->data(), stored->data() + stored->size(), value);
      if (ec == std::errc() && end == stored->data() + stored->size())
        st.lastCheck = value;
      else
        spdlog::warn("feeds: {} holds \"{}\", not a time; kept {}", spec.lastCheckKey, *stored, st.lastCheck);
    }
  }
  // A stored time far in the future must not overflow the sum.
  if (st.lastCheck >= now - spec.intervalS) return false;
  // Reached only when more than the interval has passed. With an interval of 60 and a last check
  // at 1000, the gate is still closed at 1060 (1000 >= 1000) and opens at 1061.
  report(f, "rechecking");
  st.lastCheck = now;
  if (propertyBag) {
    propertyBag->setProperty(std::string(spec.lastCheckKey), std::to_string(now));
    propertyBag->SaveToFile();
  }
  return true;
}

// Fetches the feed; `done` runs on the event thread with the body, or nothing on a network error.
// A body over the size limit is refused here (`tooBig`).
void fetch(Feed f, std::function<void(const platform::HttpResponse&)> done) {
  auto* http = platform::services().http;
  if (!http) {
    // Without a network service `done` runs before fetch returns, not later on, so callers must
    // not rely on work they do after the call.
    platform::HttpResponse none;
    none.error = "no network service";
    done(none);
    return;
  }
  // The run number is copied when the request leaves. If resetFeeds raises it from 0 to 1
  // meanwhile, the answer still carries 0 and is dropped, so it cannot write into the new run's
  // state.
  http->get(feedUrl(f), [run = generation, done = std::move(done)](const platform::HttpResponse& r) {
    if (run != generation) return;
    done(r);
  });
}

// A body over the size limit, or nested too deep to be handled safely, is refused unread.
bool tooBig(Feed f, std::string_view body) {
  // The size is tested first, so the nesting scan never walks more than the limit. A body of
  // exactly 1048576 bytes still passes.
  if (body.size() > kMaxFeedBytes) {
    spdlog::warn("feeds: {} is {} bytes, over the limit of {}; refused", feedFile(f), body.size(),
                 kMaxFeedBytes);
    return true;
  }
  if (!nestingWithinLimit(body)) {
    spdlog::warn("feeds: {} nests deeper than {} levels; refused", feedFile(f), kMaxFeedNesting);
    return true;
  }
  return false;
}

std::optional<std::string> dateOf(const json& data) {
  return textAt(data, "date");
}

// An empty `order` array is enough: the test is for the type, not for entries.
bool validList(const std::optional<json>& data) {
  return data && data->is_object() && hasArray(*data, "order");
}

// Reads and decodes the cache file; nothing (and no event) when there is none.
std::optional<std::optional<json>> readCache(Feed f) {
  // The outer optional tells whether a cache file exists, the inner one whether it could be read
  // and decoded. onlinePath needs both, because it reports a missing file and an unusable one as
  // different events.
  auto* fs = files();
  if (!fs || !fs->exists(feedSpec(f).cacheFile, platform::Dir::Documents)) return std::nullopt;
  auto text = fs->readWhole(feedSpec(f).cacheFile, platform::Dir::Documents);
  if (!text) return std::optional<json>{};
  return parseFeedText(f, *text);
}

void cachePath(Feed f) {
  report(f, "offlinefile");
  loadListFeed(f);
}

void onlinePath(Feed f, const std::string& body) {
  report(f, "onlinefile");
  // tooBig is asked before parseFeedText, which would ask it again and add a "jsonparserror"
  // event. An oversized body is therefore reported only as "error_noCorrectNewFile".
  std::optional<json> fresh = tooBig(f, body) ? std::nullopt : parseFeedText(f, body);
  if (!validList(fresh)) {
    report(f, "error_noCorrectNewFile");
    cachePath(f);
    return;
  }
  // Tested before the cache is looked at: a feed switched off for this game neither replaces the
  // cache file nor runs the consumer.
  if (switchedOff(*fresh)) {
    report(f, "error_deActivatedApp");
    return;
  }
  auto cached = readCache(f);
  if (!cached) {
    report(f, "noFileGetNewOne");
    storeListFeed(f, body, *fresh);
    return;
  }
  // A cached copy that decodes but could never be shown (no object, no order) counts as one that
  // does not decode: keeping it over a good new copy would show nothing for good.
  if (!validList(*cached)) {
    report(f, "noOldbutNewFile");
    storeListFeed(f, body, *fresh);
  } else if (dateOf(**cached) != dateOf(*fresh)) {
    // Any difference in the date counts, not only a later one, so an older date on the server also
    // replaces the cache. A date on one side only is a difference too.
    report(f, "notSameValueInFiles");
    storeListFeed(f, body, *fresh);
  } else {
    // Two copies that both lack a date count as equal, and the cached one is kept.
    report(f, "sameValues");
    loadListFeed(f, *cached);
  }
}

}  // namespace

const FeedSpec& feedSpec(Feed f) {
  return kFeeds[static_cast<size_t>(f)];
}

std::string_view feedFile(Feed f) {
  return isAndroid ? feedSpec(f).androidFile : feedSpec(f).iosFile;
}

std::string feedUrl(Feed f) {
  return options().feedBaseUrl + std::string(feedFile(f));
}

// Only registers the callback. It does not run for data that are already current, but at the next
// successful loadListFeed.
void setListConsumer(Feed f, std::function<void()> setUp) {
  feedState(f).setUp = std::move(setUp);
}

// The pointer leads into the run state: the next loadListFeed that replaces the data, or
// resetFeeds, ends its validity.
const json* currentFeedData(Feed f) {
  auto& c = feedState(f).current;
  return c ? &*c : nullptr;
}

// A feed without `activated` is on for every game. Once the object is there, an id missing from it
// counts as off, and so does a JSON true, because only the text "true" matches.
bool switchedOff(const json& data) {
  if (!data.is_object() || !data.contains("activated")) return false;
  const json* activated = objectAt(data, "activated");
  if (!activated) return false;  // of the wrong type: as if absent
  return textAt(*activated, options().tavorinID) != "true";
}

std::optional<json> parseFeedText(Feed f, std::string_view text) {
  if (tooBig(f, text)) {
    report(f, "jsonparserror");
    return std::nullopt;
  }
  // With exceptions turned off, bad input gives a discarded value instead of a throw. Any JSON
  // type can come back from here, so callers still check for an object.
  json parsed = json::parse(text, nullptr, false);
  if (parsed.is_discarded()) {
    spdlog::warn("feeds: {} is not JSON", feedFile(f));
    report(f, "jsonparserror");
    return std::nullopt;
  }
  return parsed;
}

void refreshListFeed(Feed f) {
  if (!gateOpens(f)) {
    report(f, "notrechecking");
    cachePath(f);
    return;
  }
  fetch(f, [f](const platform::HttpResponse& r) {
    if (!r.ok)
      cachePath(f);
    else
      onlinePath(f, r.body);
  });
}

// `decoded` must be the decoded form of `body`: one is written to disk, the other becomes current.
void storeListFeed(Feed f, const std::string& body, const json& decoded) {
  const FeedSpec& spec = feedSpec(f);
  auto* fs = files();
  if (fs && textAt(decoded, "shouldupdateicons") == "true") {
    // Each id is checked on its own: for the order ["a", "b/c"], a.png is deleted and "b/c" is
    // reported and passed over.
    for (const std::string& id : textList(decoded, "order").value_or(std::vector<std::string>{}))
      if (checkFileName(id, spec.debugCategory)) fs->remove(id + ".png", platform::Dir::Documents);
  }
  if (fs && f == Feed::MoreApps && textAt(decoded, "shouldupdatebanner") == "true") {
    if (auto banner = textAt(decoded, "bannerid"); banner && checkFileName(*banner, spec.debugCategory))
      for (const std::string& code : languageList)
        if (checkFileName(code, spec.debugCategory))
          fs->remove(*banner + "_" + code + ".jpg", platform::Dir::Documents);
  }
  // When the write fails, the new copy does not become current and the consumer is not run.
  if (!fs || !fs->writeWhole(spec.cacheFile, body, platform::Dir::Documents)) {
    spdlog::warn("feeds: cannot write {}", spec.cacheFile);
    report(f, "errorhandlingfile");
    return;
  }
  loadListFeed(f, decoded);
}

bool loadListFeed(Feed f, const std::optional<json>& data) {
  FeedState& st = feedState(f);
  if (validList(data)) {
    st.current = *data;
    if (st.setUp) st.setUp();
    return true;
  }
  auto cached = readCache(f);
  if (!cached) return false;
  // Made current before it is checked, so after a false return currentFeedData can be null or lack
  // an `order`.
  st.current = *cached;
  if (!validList(*cached)) {
    report(f, f == Feed::MoreApps ? "arrayerror_setupmenu" : "arrayerror_setUpCarousel");
    return false;
  }
  // Data passed in by onlinePath have already been through this test; a carousel read from the
  // cache has not.
  if (f == Feed::Carousel && switchedOff(**cached)) {
    report(f, "error_deActivatedApp");
    return false;
  }
  if (st.setUp) st.setUp();
  return true;
}

// The consumer is taken by value and travels with the request, so registering another one
// meanwhile affects only the next call.
void runPromotionFeed(Feed f, PromotionConsumer consumer) {
  if (!gateOpens(f)) {
    report(f, f == Feed::ImagePromo ? "stoppedBecauseLastStartWasToSoon"
                                    : "stoppedBecausepalert_lastStartWasToSoon");
    return;
  }
  fetch(f, [f, c = std::move(consumer)](const platform::HttpResponse& r) {
    if (!r.ok) {
      report(f, "connectionerror");
      return;
    }
    report(f, "online");
    auto repeat = [&c] {
      if (c.repeatShowing) c.repeatShowing();
    };
    std::optional<json> feed = tooBig(f, r.body) ? std::nullopt : getJson(r.body, true);
    if (!feed) {
      report(f, "nocorrectnewfile");
      repeat();
      return;
    }
    auto date = dateOf(*feed);
    if (!date) {
      report(f, "nodate");
      repeat();
      return;
    }
    auto* fs = files();
    const FeedSpec& spec = feedSpec(f);
    // On the first fetch the date file gets the text "first". The next fetch with the date "5"
    // finds a difference and acts, and a later one with "5" again only repeats.
    if (!fs || !fs->exists(spec.dateFile, platform::Dir::Documents)) {
      // Nothing is shown on the very first fetch made on the device.
      if (!fs || !fs->writeWhole(spec.dateFile, "first", platform::Dir::Documents))
        report(f, "errorhandlingfile");
      return;
    }
    // A date file that cannot be read compares unequal, so the feed is treated as new.
    if (fs->readWhole(spec.dateFile, platform::Dir::Documents) == *date) {
      report(f, "samedate");
      repeat();
      return;
    }
    if (c.clearRepeatState) c.clearRepeatState();
    // The date is stored before the consumer acts. If it cannot be stored, acting is skipped, as
    // the same feed would otherwise count as new on every fetch.
    if (!fs->writeWhole(spec.dateFile, *date, platform::Dir::Documents)) {
      report(f, "errorhandlingfile");
      return;
    }
    if (c.act) c.act(*feed, r.body);
  });
}

bool keepPromotionFeed(Feed f, const std::string& body) {
  auto* fs = files();
  if (fs && fs->writeWhole(feedSpec(f).cacheFile, body, platform::Dir::Documents)) return true;
  spdlog::warn("feeds: cannot write {}", feedSpec(f).cacheFile);
  trackEvent("errorhandlingfile", "moreappsdebug");
  return false;
}

std::optional<json> readKeptFeed(Feed f) {
  auto* fs = files();
  if (!fs) return std::nullopt;
  const auto name = feedSpec(f).cacheFile;
  auto text = fs->readWhole(name, platform::Dir::Documents);
  if (!text) return std::nullopt;
  // Both limits are tested before parsing, since keepPromotionFeed writes the body without
  // checking it.
  if (text->size() > kMaxFeedBytes || !nestingWithinLimit(*text)) {
    spdlog::warn("feeds: the kept {} is too large or too deep; not used", name);
    return std::nullopt;
  }
  json parsed = json::parse(*text, nullptr, false);
  if (parsed.is_discarded() || !parsed.is_object()) {
    spdlog::warn("feeds: the kept {} is not a JSON object; not used", name);
    return std::nullopt;
  }
  return parsed;
}

void forgetKeptFeed(Feed f) {
  auto* fs = files();
  const auto name = feedSpec(f).cacheFile;
  // A copy that does not exist is no failure, so the warning is kept for a removal that was tried
  // and did not work.
  if (fs && fs->exists(name, platform::Dir::Documents) && !fs->remove(name, platform::Dir::Documents))
    spdlog::warn("feeds: cannot remove the kept {}", name);
}

void setPromotionConsumer(Feed f, PromotionConsumer consumer) {
  feedState(f).consumer = std::move(consumer);
}

void displayPromo() {
  runPromotionFeed(Feed::ImagePromo, feedState(Feed::ImagePromo).consumer);
}

void showPromoAlert() {
  runPromotionFeed(Feed::AlertPromo, feedState(Feed::AlertPromo).consumer);
}

std::optional<json> lookUpPair(const json* pairs) {
  if (!pairs || !pairs->is_object()) return std::nullopt;
  const std::string& id = options().tavorinID;
  const std::string full = id + "_full";
  // For the id "g1" and the language "de" the order is g1_full_de, g1_full, g1_de, g1. The first
  // key present wins whatever the type of its value, and a copy is returned, so the result
  // outlives the feed.
  for (const std::string& key : {std::string(full).append("_").append(language), full,
                                 std::string(id).append("_").append(language), id}) {
    auto it = pairs->find(key);
    if (it != pairs->end()) return *it;
  }
  return std::nullopt;
}

// True exactly for a freshly made state, so a member added to FeedState or PromotionConsumer needs
// its test here.
bool FeedsState::empty() const {
  return std::all_of(feeds.begin(), feeds.end(), [](const FeedState& f) {
    return f.lastCheck == 0 && !f.current && !f.setUp && !f.consumer.act && !f.consumer.repeatShowing &&
           !f.consumer.clearRepeatState;
  });
}

// Consumers are forgotten too and must be registered again. The check times in the preferences
// stay, so the gate still remembers the last fetch.
void resetFeeds() {
  ++generation;
  feedsState() = FeedsState{};
}

std::optional<std::string> pairedText(const json& feed, const char* pairsKey) {
  auto value = lookUpPair(objectAt(feed, pairsKey));
  if (!value) return std::nullopt;
  // A wrong type under the winning key ends the search; less specific keys are not tried.
  if (!value->is_string()) {
    spdlog::warn("promotion feed: {} names {} for this game, not a text; ignored", pairsKey, value->dump());
    return std::nullopt;
  }
  return value->get<std::string>();
}

std::optional<std::string> chosenPromotion(const json& feed) {
  auto key = pairedText(feed, "promopairs");
  if (!key || *key == "none" || *key == "hide") return std::nullopt;
  return key;
}

// The result points into `feed` and is valid only as long as the feed is alive and unchanged.
const json* promotionRecord(const json& feed, const std::string& key) {
  const json* promotions = objectAt(feed, "promotions");
  return promotions ? objectAt(*promotions, key) : nullptr;
}

bool forFreeVersionOnly(const json& record) {
  return textAt(record, "displayfor") == "free";
}

std::optional<ChosenPromotion> chosenPromotionRecord(const json& feed, const char* debugCategory) {
  auto key = chosenPromotion(feed);
  if (!key) {
    trackEvent("cancel_currentisHide", debugCategory);
    return std::nullopt;
  }
  const json* record = promotionRecord(feed, *key);
  if (!record) {
    trackEvent("cancel_noimagespecified", debugCategory);
    return std::nullopt;
  }
  // The record is a pointer into `feed`, so a temporary feed must not be passed here.
  return ChosenPromotion{*key, record};
}

std::optional<std::string> promotionLink(const json& record) {
  const std::string l = language;
  // For the language "de" this tries androidLink_de, androidLink_en, androidLink and then link_en.
  if (isAndroid) return firstText(record, {"androidLink_" + l, "androidLink_en", "androidLink", "link_en"});
  return firstText(record, {"link_" + l, "link_en"});
}

}  // namespace glimora::promo
