// Sharing and rating against the recording doubles: the order of calls and events, the status
// messages, and that a caller hears back only when the share went through.
#include <gtest/gtest.h>

#include "share/t_rate.h"
#include "share/t_shareclass.h"
#include "support/game_fixture.h"
#include "ui/overlays.h"

namespace glimora::testing {
namespace {

// Fixture for sharing with a game already running. Facebook, the composers, the rating dialog and
// the links are recording doubles: a test calls a share function, answers in the player's or the
// service's place, lets a frame pass and compares what was shown, reported and called back.
class ShareTest : public GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    start();
    // Starting the game may report events of its own; they are dropped so that the tests can
    // compare whole lists.
    analytics.events.clear();
  }
  // The status message on show, or "" (shown in capitals).
  std::string shown() { return statusOnShow() ? joinedTexts(statusOnShow()) : ""; }
  static std::string text(const std::string& key) { return makeUppercase(lang.get(key)); }
  // One frame, run after a double has answered and before the outcome is checked.
  void frame() { advance(kFrameMs); }
  // The "share" events, in order, without the category.
  std::vector<std::string> shareEvents() {
    std::vector<std::string> out;
    for (const auto& e : analytics.events)
      if (e.rfind("share_", 0) == 0) out.push_back(e.substr(6));
    return out;
  }
};

// Each stage waits for the one before: no post until the login has come through, and no completion
// until the post has been answered.
TEST_F(ShareTest, FacebookFeedPostGoesThroughLoginThenPostThenCompletion) {
  int posted = 0;
  EXPECT_TRUE(postToFacebook("Guess my word!", {}, [&] { ++posted; }));
  // The double notes a login as the app id, a space and the permission asked for.
  ASSERT_EQ(facebook.logins, std::vector<std::string>{options().fbAppId + " publish_stream"});
  EXPECT_TRUE(facebook.posts.empty()) << "nothing is posted before the login";

  facebook.sendSession("login");
  frame();
  EXPECT_EQ(shown(), text("statusposting"));
  ASSERT_EQ(facebook.posts.size(), 1u);
  // Without a file the post goes to the feed; with one it goes to the photos, as the next test
  // shows.
  EXPECT_EQ(facebook.posts[0].path, "me/feed");
  ASSERT_EQ(facebook.posts[0].fields.size(), 1u);
  EXPECT_EQ(facebook.posts[0].fields[0].name, "message");
  EXPECT_EQ(facebook.posts[0].fields[0].value, "Guess my word!");
  EXPECT_EQ(posted, 0);

  ASSERT_TRUE(facebook.answerPost());
  frame();
  EXPECT_EQ(shown(), text("status_posted"));
  EXPECT_EQ(posted, 1);
  EXPECT_EQ(shareEvents(), (std::vector<std::string>{"facebook", "facebook_loggedin", "facebook_loginsuccess",
                                                     "facebook_posted"}));
}

TEST_F(ShareTest, FacebookPhotoPostSendsTheImageAsSource) {
  ASSERT_TRUE(postToFacebook("Help me!", ShareFile{"images/bgr.jpg"}));
  facebook.sendSession("login");
  frame();
  ASSERT_EQ(facebook.posts.size(), 1u);
  const auto& p = facebook.posts[0];
  EXPECT_EQ(p.path, "me/photos");
  ASSERT_EQ(p.fields.size(), 2u);
  EXPECT_EQ(p.fields[0].name, "message");
  EXPECT_EQ(p.fields[0].value, "Help me!");
  EXPECT_EQ(p.fields[1].name, "source");
  ASSERT_TRUE(p.fields[1].imageFile);
  // The file was named without a directory, so it is looked up among the resources, and the post
  // carries the full path.
  EXPECT_EQ(*p.fields[1].imageFile, files->path("images/bgr.jpg", platform::Dir::Resource));
}

TEST_F(ShareTest, FacebookWithoutAMessagePostsTheRecommendation) {
  postToFacebook();
  facebook.sendSession("login");
  frame();
  ASSERT_EQ(facebook.posts.size(), 1u);
  const std::string& message = facebook.posts[0].fields[0].value;
  EXPECT_EQ(message, builtInRecommendation());
  // Equality alone would also hold if both texts were empty, so the content is checked too.
  EXPECT_NE(message.find(options().makerName), std::string::npos);
  EXPECT_NE(message.find(options().makerHomePage), std::string::npos);
}

// How a Facebook share can end without success: what the player sees, and no completion.
struct FacebookEnding {
  const char* name;
  // Plays the service's side after the share was requested. It is handed the frame step as well,
  // because the post error needs one between the login and the answer.
  std::function<void(platform::RecordingFacebook&, std::function<void()> frame)> play;
  const char* status;  // text key, or "" for nothing shown
  bool errorEvent;
};

// Errors show a status and report an event, while a cancelled login or a logout passes silently.
// In none of the four endings does the caller hear back.
TEST_F(ShareTest, FacebookFailuresNeverComplete) {
  const FacebookEnding endings[] = {
      {"login error", [](auto& fb, auto) { fb.sendSession("loginFailed", true); }, "statuserror", true},
      {"post error",
       [](auto& fb, auto frame) {
         fb.sendSession("login");
         // The login has to be handled and the post made before there is a post to answer with an
         // error.
         frame();
         fb.answerPost(true);
       },
       "statuserror", true},
      {"login cancelled", [](auto& fb, auto) { fb.sendSession("loginCancelled"); }, "", false},
      {"logged out", [](auto& fb, auto) { fb.sendSession("logout"); }, "", false},
  };
  for (const auto& c : endings) {
    SCOPED_TRACE(c.name);
    // A new double, an empty event list and no status on show keep one ending from being mistaken
    // for the result of the one before.
    facebook = platform::RecordingFacebook{app::engineThread()};
    analytics.events.clear();
    if (auto s = statusOnShow()) s->removeSelf();
    int posted = 0;
    postToFacebook("x", {}, [&] { ++posted; });
    c.play(facebook, [this] { frame(); });
    frame();
    // The first character decides: an empty key means that nothing may be shown.
    EXPECT_EQ(shown(), *c.status ? text(c.status) : "");
    EXPECT_EQ(posted, 0);
    EXPECT_EQ(eventCount("share_facebook_error"), c.errorEvent ? 1 : 0);
    EXPECT_EQ(eventCount("share_facebook_posted"), 0);
  }
}

// Both the login event and the answer to the post may come twice; neither may lead to a second
// post or a second completion.
TEST_F(ShareTest, ASecondLoginEventDoesNotPostTwice) {
  int posted = 0;
  postToFacebook("once", {}, [&] { ++posted; });
  facebook.sendSession("login");
  facebook.sendSession("login");
  frame();
  EXPECT_EQ(facebook.posts.size(), 1u);
  facebook.answerPost();
  facebook.answerPost();
  frame();
  EXPECT_EQ(posted, 1);
}

TEST_F(ShareTest, TwitterComposerOutcomes) {
  struct Case {
    const char* name;
    platform::ServiceState state;
    const char* action;  // how the player closes it; "" when it never opens
    const char* status;
    int completions;
  };
  // The last case is the tricky one: the player does press send, but the hand-off fails, so the
  // error is shown and the caller is not told of a success.
  const Case cases[] = {
      {"cancelled", platform::ServiceState::Available, "cancelled", "tweeterror", 0},
      {"sent", platform::ServiceState::Available, "sent", "", 1},
      {"no composer", platform::ServiceState::Unavailable, "", "notwitterfound", 0},
      {"hand-off failed", platform::ServiceState::Failing, "sent", "tweeterror", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    composers = platform::RecordingComposers{app::engineThread()};
    composers.state["twitter"] = c.state;
    analytics.events.clear();
    if (auto s = statusOnShow()) s->removeSelf();
    int sent = 0;
    // The result is true in all four cases, even when no composer opens, so the caller learns of
    // success through the callback and not from the return value.
    EXPECT_TRUE(postToTwitter("Guess my word!", {}, [&] { ++sent; }));
    if (*c.action) {
      ASSERT_TRUE(composers.open());
      EXPECT_EQ(composers.open()->text, "Guess my word!");
      // The game's own address is added to the draft although the caller passed just a text.
      EXPECT_EQ(composers.open()->urls, std::vector<std::string>{options().twitterUrl});
      composers.answer(c.action);
    } else {
      EXPECT_FALSE(composers.open());
    }
    frame();
    EXPECT_EQ(shown(), *c.status ? text(c.status) : "");
    EXPECT_EQ(sent, c.completions);
    EXPECT_EQ(shareEvents(), std::vector<std::string>{"twitter"}) << "reported whether or not it opened";
  }
}

// Differs from Twitter when no composer is available: the call returns false and no share event is
// reported.
TEST_F(ShareTest, SmsComposer) {
  composers.state["sms"] = platform::ServiceState::Unavailable;
  int sent = 0;
  EXPECT_FALSE(postSMS("Play with me", [&] { ++sent; }));
  frame();
  EXPECT_EQ(shown(), text("nosmsfound"));
  EXPECT_TRUE(shareEvents().empty());

  // With no entry for a service the double treats it as available.
  composers.state.clear();
  EXPECT_TRUE(postSMS("Play with me", [&] { ++sent; }));
  EXPECT_EQ(shareEvents(), std::vector<std::string>{"sms"});
  ASSERT_TRUE(composers.open());
  EXPECT_EQ(composers.open()->text, "Play with me");
  composers.answer("cancelled");
  frame();
  EXPECT_EQ(shown(), text("smserror"));
  EXPECT_EQ(sent, 0);

  postSMS("again", [&] { ++sent; });
  composers.answer("sent");
  frame();
  EXPECT_EQ(sent, 1);
}

TEST_F(ShareTest, MailComposerGetsTheDraftAndItsDefaults) {
  EXPECT_TRUE(sendEmail("<b>Help</b>", "Stuck", ShareFile{"images/bgr.jpg"}));
  ASSERT_TRUE(composers.open());
  // A copy, so that the draft can be compared independently of what later happens to the composer.
  auto d = *composers.open();
  EXPECT_EQ(d.kind, "email");
  // The recipient list holds one empty entry rather than none.
  EXPECT_EQ(d.recipients, std::vector<std::string>{""});
  EXPECT_EQ(d.subject, "Stuck");
  EXPECT_EQ(d.text, "<b>Help</b>");
  EXPECT_TRUE(d.isHtml);
  EXPECT_EQ(d.attachment, files->path("images/bgr.jpg", platform::Dir::Resource));
  EXPECT_EQ(shareEvents(), std::vector<std::string>{"email"});

  // Closes the first draft, so that open() below gives the second.
  composers.answer("cancelled");
  // An empty body is replaced by a default text, and a subject that was not given by a default
  // subject.
  EXPECT_TRUE(sendEmail(""));
  d = *composers.open();
  EXPECT_EQ(d.subject, "Check it out!");
  EXPECT_EQ(d.text, "Check this out!");
  EXPECT_FALSE(d.attachment);
}

// Here the call still returns true, unlike the SMS one, and "noemail" is reported in place of
// "email".
TEST_F(ShareTest, NoMailComposerIsShownAndReported) {
  composers.state["email"] = platform::ServiceState::Unavailable;
  EXPECT_TRUE(sendEmail("body"));
  frame();
  EXPECT_EQ(shown(), text("noemail"));
  EXPECT_EQ(shareEvents(), std::vector<std::string>{"noemail"});
}

// The file is checked before anything else. The call returns false, shows no status and reports a
// file event instead of a share event, so no login is asked for and no composer opens.
TEST_F(ShareTest, ANamedFileThatDoesNotExistStopsEverything) {
  const ShareFile missing{"TessalyHelp.jpg", platform::Dir::Temporary};
  struct Case {
    const char* name;
    std::function<bool()> call;
  };
  const Case cases[] = {
      {"facebook", [&] { return postToFacebook("x", missing); }},
      {"twitter", [&] { return postToTwitter("x", missing); }},
      {"email", [&] { return sendEmail("x", "y", missing); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    analytics.events.clear();
    EXPECT_FALSE(c.call());
    frame();
    EXPECT_EQ(shown(), "");
    EXPECT_TRUE(shareEvents().empty());
    EXPECT_EQ(eventCount("filehandling_FileDoesNOTExist"), 1);
  }
  // Checked once after the loop, because the doubles are not replaced between these cases.
  EXPECT_TRUE(facebook.logins.empty());
  EXPECT_TRUE(composers.drafts().empty());
}

// The store page is the fallback: it opens when the rating dialog is not available. Each request
// reports two events, a plain one and one with the place it came from, and an empty place is
// reported as "general".
TEST_F(ShareTest, RatingUsesTheDialogOrElseTheStorePage) {
  rateTheApp("popup");
  EXPECT_EQ(rating.asked, std::vector<std::string>{options().appId});
  EXPECT_TRUE(urls.opened.empty());

  rating.available = false;
  rateTheApp("");
  EXPECT_EQ(urls.opened, std::vector<std::string>{options().rateLink});
  EXPECT_EQ(analytics.events, (std::vector<std::string>{"rate_rateOpened", "rate_rateOpened_popup",
                                                        "rate_rateOpened", "rate_rateOpened_general"}));
}

// Follows the whole way from the button, so it also covers the place name that the menu passes on.
TEST_F(ShareTest, TheMainMenuRateButtonOpensTheStorePageWithoutADialog) {
  rating.available = false;
  tapOn(menu()->buttons.at("rate"));
  EXPECT_EQ(urls.opened, std::vector<std::string>{options().rateLink});
  EXPECT_EQ(eventCount("rate_rateOpened_mainmenu"), 1);
}

}  // namespace
}  // namespace glimora::testing
