#include "game/bonus_actions.h"

#include <spdlog/spdlog.h>

#include <functional>

#include "engine/animation.h"
#include "game/hint_menu.h"
#include "platform/services.h"
#include "share/t_rate.h"
#include "share/t_shareclass.h"
#include "shell/options.h"
#include "sound/t_sound.h"
#include "store/property.h"
#include "store/t_db.h"
#include "texts/t_texts.h"
#include "ui/t_general.h"

namespace glimora {

namespace {

// Pending hints live in the preferences: one key per action, removed once they are handed out.
std::string pendingKey(const std::string& action) {
  return "bonuspending_" + action;
}
bool isPending(const std::string& action) {
  return propertyBag && propertyBag->getBool(pendingKey(action)).value_or(false);
}
void setPending(const std::string& action, bool pending) {
  if (!propertyBag) return;
  if (pending)
    propertyBag->setProperty(pendingKey(action), true);
  else
    propertyBag->setProperty(pendingKey(action), std::nullopt);
}

// Sets the flag and dims the row now; the hints follow a second later, also when the menu has
// been closed in between.
void grant(const std::string& action, const std::weak_ptr<BonusRow>& row, int amount,
           const std::string& hint) {
  trackEvent(action, "bonushints_unlocked");
  db().unlock("bonus_" + action);
  const int add = amount > 0 ? amount : 1;
  const bool bombs = hint == "bombs";
  // The flag is set now but the hints come a second later: until then they are written down as
  // pending, so that a game ended within that second still hands them out at the next start.
  setPending(action, true);
  engine::performWithDelay(1000, [action, add, bombs] {
    if (!isPending(action)) return;  // already granted at a start-up
    setPending(action, false);
    playFX("ka_ching");
    if (bombs)
      db().changeBombs(add);
    else
      db().changeReveals(add);
  });
  if (auto r = row.lock()) r->deactivate();
}

bool openUrl(const std::string& url) {
  auto* urls = platform::services().urls;
  return urls && urls->open(url);
}

}  // namespace

void grantPendingBonusHints() {
  for (const auto& [action, value] : options().bonusActionsValues) {
    if (!isPending(action)) continue;
    setPending(action, false);
    const int add = value.amount > 0 ? value.amount : 1;
    spdlog::info("bonus: {} hints of {} were still pending; granted now", add, action);
    if (value.hint == "bombs")
      db().changeBombs(add, true);
    else
      db().changeReveals(add, true);
  }
}

void getBonusHints(const std::string& action, const std::string& /*source*/,
                   const std::shared_ptr<BonusRow>& row, int amount, const std::string& hint) {
  const Options& o = options();
  std::weak_ptr<BonusRow> weakRow = row;
  auto grantNow = [action, weakRow, amount, hint] { grant(action, weakRow, amount, hint); };

  if (action == "facebook") {
    postToFacebook(replaceMessage(lang.get("share_facebook")), {}, grantNow);
  } else if (action == "twitter") {
    postToTwitter(replaceMessage(lang.get("share_twitter")), {}, grantNow);
  } else if (action == "sms") {
    // Granted as soon as the composer is up, whether or not the message goes out.
    if (postSMS(replaceMessage(lang.get("share_sms_twolinks")))) grantNow();
  } else if (action == "rate") {
    grantNow();
    rateTheApp("hintmenu");
  } else if (action == "instagramfollow") {
    grantNow();
    if (!openUrl("instagram://user?username=" + o.instagramUsername)) openUrl(o.instagramFollowLink);
  } else if (action == "fblike" || action == "twitterfollow" || action == "newsletter" ||
             action == "moreapps") {
    grantNow();
    const std::string& link = action == "fblike"          ? o.fbLikeLink
                              : action == "twitterfollow" ? o.twitterFollowLink
                              : action == "newsletter"    ? o.newsLetterLink
                                                          : o.moreAppsLink;
    openUrl(link);
  } else {
    return;  // an unknown action does nothing
  }
  trackEvent(action, "bonushints");
}

}  // namespace glimora
