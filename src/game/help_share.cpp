/*
 * Turns the running question screen into a share picture and sends it. A touch on one of the two
 * buttons leads to sharePic, which rearranges the live screen, captures it, puts it back and only
 * then passes the file on. Preparing and restoring share state kept in the hint group (old
 * positions, old visibility, the overlay), so each prepareScreenShot needs its restoreScreenShot
 * before the next one. Both find the question screen through parent(), so the group has to be its
 * direct child.
 */
#include "game/help_share.h"

#include <spdlog/spdlog.h>

#include <filesystem>
#include <system_error>

#include "game/hints.h"
#include "game/question_screen.h"
#include "platform/services.h"
#include "share/t_shareclass.h"
#include "shell/globals.h"
#include "shell/options.h"
#include "store/t_db.h"
#include "texts/t_texts.h"
#include "ui/t_general.h"

namespace glimora {

namespace {

constexpr float kButtonY = 216;
constexpr float kBoardShotY = 444;
constexpr float kPictureDrop = 6;

// A white text block over a black copy `drop` units lower, centred at (cx, y).
void addShadowedBlock(engine::Group& overlay, const std::string& text, float size, float lineHeight,
                      float drop, float shadowAlpha, float y, float maxHeight) {
  auto block = shadowedWrappedText(
      text, {.font = options().appFont, .size = size, .maxWidth = 280, .lineHeight = lineHeight}, drop,
      shadowAlpha);
  if (!block) return;
  // A maxHeight of 0 means no limit: the block then keeps its size however many lines it has.
  if (maxHeight > 0) scaleToBox(block, 280, maxHeight);
  block->x = cx;
  block->y = y;
  overlay.insert(block);
}

// Looks at direct children only and returns the first match, or null.
engine::ObjectPtr childNamed(const engine::Group& g, const std::string& name) {
  for (const auto& c : g.children())
    if (c->name == name) return c;
  return nullptr;
}

}  // namespace

void addShareButtons(HintGroup& group) {
  if (isAndroid) return;
  for (const std::string service : {"email", "facebook"}) {
    auto button = engine::Group::create();
    button->name = "hintshare_" + service;
    button->insert(artOrPlate("images/hintshare_" + service + ".png", 41, 58, {60, 150, 220}));
    // Half the button's width, 20.5 units, from the screen edge, so that the picture ends flush
    // with it.
    button->x = service == "email" ? sw - 41.0f / 2 : 41.0f / 2;
    button->y = kButtonY;
    // shared_from_this needs a group that a shared_ptr already owns, so the buttons cannot be
    // added from its constructor. The listener keeps a weak pointer because the button is itself a
    // child of the group.
    std::weak_ptr<engine::DisplayObject> weakGroup = group.shared_from_this();
    // Not held back by canPressButtons: asking for help is fine at any moment of the puzzle.
    button->addTouchListener([weakGroup, service](const engine::TouchEvent& e) {
      return touchPop(
          e, 2,
          [weakGroup, service] {
            if (auto g = std::dynamic_pointer_cast<HintGroup>(weakGroup.lock())) g->sharePic(service);
          },
          true);
    });
    group.shareButtons[service] = button;
    group.insert(button);
  }
}

void HintGroup::prepareScreenShot() {
  auto* q = dynamic_cast<QuestionScreen*>(parent());
  if (!q) return;
  if (shareOverlay) shareOverlay->removeSelf();
  shareOverlay = engine::Group::create();
  shareOverlay->name = "shareOverlay";

  hiddenForShot_.clear();
  auto hide = [this](const engine::ObjectPtr& o) {
    if (!o) return;
    // The old visibility is noted before it is cleared. A second prepare without a restore would
    // note everything as hidden, and it would stay hidden.
    hiddenForShot_.push_back({o, o->isVisible});
    o->isVisible = false;
  };
  if (mg) hide(mg->bar);
  hide(shared_from_this());
  hide(q->kb());
  hide(q->z());
  hide(q->badge());

  auto pictureArea = q->pictures()[0] ? q->pictures()[0]->parent() : nullptr;
  // Board and picture area are saved as absolute positions before they move. The credit is not
  // saved: it goes down by kPictureDrop here and up by the same amount in restoreScreenShot, so
  // the two must use the same value.
  boardY_ = q->wc() ? q->wc()->y : 0;
  pictureY_ = pictureArea ? pictureArea->y : 0;
  if (q->wc()) q->wc()->y = kBoardShotY;
  if (pictureArea) pictureArea->y += kPictureDrop;
  if (auto credit = childNamed(*q, "photoCredit")) credit->y += kPictureDrop;

  engine::ObjectPtr logo = engine::Image::create("images/bar_logo_" + language + ".png", 320, 60);
  if (!logo) logo = artOrPlate("images/bar_logo_en.png", 320, 60, {255, 255, 255});
  logo->x = cx;
  logo->y = 36;
  shareOverlay->insert(logo);
  addShadowedBlock(*shareOverlay, lang.get("screenshot_whatword"), 32, 32, 4, 0.4f, 394, 0);
  const std::string invite = replaceAll(replaceMessage(lang.get("screenshot_wantmore")), "http://", "");
  addShadowedBlock(*shareOverlay, invite, 18, 26, 2, 0.2f, 510, 80);
  // The overlay goes into the question screen and not into this group, which has just been hidden
  // and would hide the overlay with it.
  q->insert(shareOverlay);
}

bool HintGroup::takeScreenShot() {
  auto& s = platform::services();
  if (!s.capture || !s.files) return false;
  // Captured beside the share picture and renamed over it, so that a mail or post never picks
  // up half a picture.
  const auto target = s.files->path(kSharePicture, platform::Dir::Temporary);
  // Appends to the file name, giving TessalyHelp.jpg.part in the same folder, so the rename does
  // not have to cross file systems.
  auto part = target;
  part += ".part";
  if (!s.capture->captureJpeg(part)) {
    spdlog::warn("help: the share picture could not be captured");
    std::error_code ignore;
    std::filesystem::remove(part, ignore);
    return false;
  }
  std::error_code ec;
  // The error_code overload reports a failure instead of throwing, which lets sharePic go on to
  // its restore step.
  std::filesystem::rename(part, target, ec);
  if (ec) {
    spdlog::warn("help: cannot write {}: {}", target.string(), ec.message());
    std::filesystem::remove(part, ec);
    return false;
  }
  return true;
}

void HintGroup::restoreScreenShot() {
  auto* q = dynamic_cast<QuestionScreen*>(parent());
  if (shareOverlay) shareOverlay->removeSelf();
  shareOverlay.reset();
  if (q) {
    if (q->wc()) q->wc()->y = boardY_;
    auto pictureArea = q->pictures()[0] ? q->pictures()[0]->parent() : nullptr;
    if (pictureArea) pictureArea->y = pictureY_;
    if (auto credit = childNamed(*q, "photoCredit")) credit->y -= kPictureDrop;
  }
  // Everything comes back as it was: a zoom control hidden before the capture stays hidden.
  for (auto& [obj, wasVisible] : hiddenForShot_)
    if (auto o = obj.lock()) o->isVisible = wasVisible;
  hiddenForShot_.clear();
}

void HintGroup::sharePic(const std::string& service) {
  // All three steps within one touch: the prepared layout is drawn only into the capture.
  prepareScreenShot();
  // The result is kept and judged only after the restore, so a failed capture also leaves the
  // player with the normal screen.
  const bool captured = takeScreenShot();
  restoreScreenShot();
  if (!captured) return;

  const ShareFile picture{kSharePicture, platform::Dir::Temporary};
  const std::string whatWord = lang.get("screenshot_whatword");
  const std::string wantMore = lang.get("screenshot_wantmore");
  if (service == "email") {
    sendEmail(replaceMessageAHref(whatWord + " " + wantMore),
              replaceMessage(lang.get("screenshot_emailsubject")), picture);
  } else if (service == "facebook") {
    // The message and the file reference are copied into the closure, since the alert may answer
    // after sharePic has returned.
    auto post = [message = replaceMessage(whatWord + " " + wantMore), picture] {
      postToFacebook(message, picture);
    };
    // The explanation is shown until the player has once agreed to it. Cancelling leaves the flag
    // unset, so the next press asks again.
    if (db().isUnlocked("facebookhintbuttonpressed")) {
      post();
      return;
    }
    auto* alerts = platform::services().alerts;
    if (!alerts) return;
    alerts->show(lang.get("fbhint_headline"), lang.get("fbhint_text"),
                 {lang.get("fbhint_cancel"), lang.get("fbhint_ok")}, [post](int button) {
                   // Buttons count from 1 in the order of the labels, so 2 is the OK button.
                   if (button != 2) return;  // cancel, or closed some other way
                   db().unlock("facebookhintbuttonpressed");
                   post();
                 });
  }
}

}  // namespace glimora
