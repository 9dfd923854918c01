// The rating prompt: the count of starts and resumes in "r.cfg", the prompt on every 7th, the
// three answers, and damaged or unwritable count files.
#include <fstream>
#include <sstream>

#include "promo/t_promo.h"
#include "support/game_fixture.h"

namespace glimora::testing {
namespace {

// The real documents folder, except that nothing can be written to it.
class UnwritableFiles : public platform::Files {
 public:
  // Keeps a reference and owns nothing, so the real folder has to outlive this wrapper.
  explicit UnwritableFiles(platform::Files& real) : real_(real) {}
  std::filesystem::path dir(platform::Dir d) const override { return real_.dir(d); }
  std::optional<std::string> readWhole(std::string_view name, platform::Dir d) const override {
    return real_.readWhole(name, d);
  }
  std::optional<std::vector<std::string>> readLines(std::string_view name, platform::Dir d) const override {
    return real_.readLines(name, d);
  }
  bool writeWhole(std::string_view name, std::string_view data, platform::Dir d) override {
    // The refusal covers the count file alone and is reported as false, as a failed write would
    // be. Other names pass through, so the rest of the game saves as usual during the test.
    if (name == ratingCountFile) return false;
    return real_.writeWhole(name, data, d);
  }
  bool append(std::string_view name, std::string_view data, platform::Dir d) override {
    return real_.append(name, data, d);
  }
  bool remove(std::string_view name, platform::Dir d) override { return real_.remove(name, d); }
  bool exists(std::string_view name, platform::Dir d) const override { return real_.exists(name, d); }

 private:
  platform::Files& real_;
};

class RatingPromptTest : public GameFixture {
 protected:
  // Start-up counts after 400 ms, a resume after 100 ms.
  void resume() {
    // The 150 ms that follow outlast the 100 ms delay of a resume, so the new count is settled
    // when this returns.
    device.fire(platform::SystemEvent::Resume);
    advance(150);
  }
  // Reads the disk directly instead of through the Files service, so it shows what was really kept
  // even while a wrapper is installed. No file gives nullopt, while an empty file gives an empty
  // string.
  std::optional<std::string> stored() {
    std::ifstream in(documents / "r.cfg");
    if (!in) return std::nullopt;
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The temporary stream truncates the old file and closes at the end of the statement, so the
  // text is complete on disk before a following start() reads it.
  void store(const std::string& text) { std::ofstream(documents / "r.cfg") << text; }
  // Looks at the stage itself instead of asking ratingPrompt(), which returns a single prompt and
  // could not reveal a second one or one left behind.
  int promptsOnStage() {
    int n = 0;
    for (const auto& c : engine::runtime().stage()->children())
      n += std::dynamic_pointer_cast<RatingPrompt>(c) != nullptr;
    return n;
  }
  // Waits for the entrance and presses a button of the prompt.
  void answer(engine::GroupPtr RatingPrompt::*button) {
    // The failed assertion below leaves this helper, not the test that called it. The local
    // pointer also keeps the prompt alive through the tap that closes it.
    auto p = ratingPrompt();
    ASSERT_TRUE(p);
    advance(900);
    // The member pointer selects the button on the prompt that is open now, so one helper serves
    // the three answers.
    tapOn((*p).*button);
    advance(kFrameMs);
  }
};

TEST_F(RatingPromptTest, SeventhStartOrResumeAsksAndNotNowWaitsSevenMore) {
  start();
  EXPECT_EQ(stored(), "1");
  // The start was call 1, so these five resumes are calls 2 to 6 and the resume after the loop is
  // the 7th.
  for (int i = 2; i <= 6; ++i) {
    resume();
    EXPECT_EQ(stored(), std::to_string(i));
    EXPECT_FALSE(ratingPrompt()) << i;
  }
  resume();
  ASSERT_TRUE(ratingPrompt()) << "the 7th call";
  EXPECT_EQ(stored(), "6") << "the count is written when the player answers";
  EXPECT_EQ(eventCount("promo_rate_display"), 1);

  answer(&RatingPrompt::notNowButton);
  EXPECT_FALSE(ratingPrompt());
  EXPECT_EQ(promptsOnStage(), 0);
  EXPECT_EQ(stored(), "7");
  EXPECT_EQ(eventCount("promo_rate_no"), 1);
  // Six resumes take the count from 7 to 13, one short of the next multiple of seven.
  for (int i = 8; i <= 13; ++i) resume();
  EXPECT_FALSE(ratingPrompt());
  resume();
  EXPECT_TRUE(ratingPrompt()) << "the 14th call";
}

TEST_F(RatingPromptTest, RateAndNeverEndTheCountForGood) {
  struct Case {
    engine::GroupPtr RatingPrompt::*button;
    const char* event;
    int ratingsOpened;
  };
  for (const auto& c : {Case{&RatingPrompt::rateButton, "promo_rate_rate", 1},
                        Case{&RatingPrompt::neverButton, "promo_rate_never", 0}}) {
    // With 6 stored, the start itself is the 7th call and no resumes are needed to bring up the
    // prompt.
    store("6");
    start();
    ASSERT_TRUE(ratingPrompt()) << c.event;
    answer(c.button);
    EXPECT_EQ(stored(), "-1") << c.event;
    EXPECT_EQ(eventCount(c.event), 1);
    EXPECT_EQ(eventCount("rate_rateOpened_popup"), c.ratingsOpened) << c.event;
    // Fifteen calls cover two full rounds of seven. If the count went on from -1, the eighth
    // resume would reach 7 and ask again.
    for (int i = 0; i < 15; ++i) resume();
    EXPECT_FALSE(ratingPrompt()) << c.event;
    EXPECT_EQ(stored(), "-1") << c.event;
    EXPECT_EQ(eventCount("rate_rateOpened_popup"), c.ratingsOpened) << "the prompt grants no second rating";
    // Ends this run so that the next case starts the game afresh from its own stored 6. The events
    // are cleared as well, because the opened rating of the first case would otherwise be counted
    // in the second, which expects 0.
    shutDown();
    analytics.events.clear();
  }
}

TEST_F(RatingPromptTest, ACallWhileTheDueCountIsOpenWritesItWithoutASecondPrompt) {
  store("6");
  start();
  auto first = ratingPrompt();
  ASSERT_TRUE(first);
  // Repeats the due count while its prompt is still waiting. The count goes to disk at once
  // instead of with the answer, and the later answer leaves it at 7 without adding another.
  offerRating(7);
  EXPECT_EQ(stored(), "7");
  EXPECT_EQ(ratingPrompt(), first);
  EXPECT_EQ(promptsOnStage(), 1);
  EXPECT_EQ(eventCount("promo_rate_display"), 1);
  answer(&RatingPrompt::notNowButton);
  EXPECT_EQ(stored(), "7");
}

TEST_F(RatingPromptTest, DamagedCountFilesCountFromZero) {
  struct Case {
    // A std::string and not a char pointer, because the last case holds a zero byte after the 4
    // and needs its explicit length of 2.
    std::string text;
    long long count;
  };
  // Accepted are -1 and plain digits up to 1000000000, with a newline allowed at the end. Other
  // text counts as 0 as a whole: "7x" does not yield 7, and the twenty nines, too large for a long
  // long, neither wrap nor clamp.
  const Case cases[] = {{"", 0},
                        {"abc", 0},
                        {"3", 3},
                        {"3\n", 3},
                        {"-1", -1},
                        {"-2", 0},
                        {"2.5", 0},
                        {"7x", 0},
                        {"+3", 0},
                        {"0x10", 0},
                        {"1000000000", 1000000000},
                        {"1000000001", 0},
                        {"99999999999999999999", 0},
                        {std::string("4\0", 2), 0}};
  for (const auto& c : cases) EXPECT_EQ(parseRatingCount(c.text), c.count) << '"' << c.text << '"';
}

TEST_F(RatingPromptTest, AStartOverADamagedFileWritesOne) {
  // Unreadable text counts as 0, so this start is call 1 and the whole file is replaced by "1".
  store("garbage\x01\xff");
  start();
  EXPECT_EQ(stored(), "1");
  EXPECT_FALSE(ratingPrompt());
}

TEST_F(RatingPromptTest, AnUnwritableCountKeepsTheOldOneAndAsksAgainWhenDue) {
  store("6");
  UnwritableFiles unwritable(*files);
  // Installed before the start so that the game's own write of the count meets the refusal. The
  // answer tries to store 7 and fails, the file stays at 6, and the next resume arrives at 7
  // again.
  platform::services().files = &unwritable;
  start();
  ASSERT_TRUE(ratingPrompt());
  answer(&RatingPrompt::notNowButton);
  EXPECT_EQ(stored(), "6");
  resume();
  EXPECT_TRUE(ratingPrompt()) << "the old count makes the next call due again";
  shutDown();
  // The wrapper is a local of this test, so the service must point back at the real folder before
  // it goes out of scope.
  platform::services().files = files.get();
}

TEST_F(RatingPromptTest, PromptLayoutAndItsFallingEntrance) {
  store("6");
  startGame();  // the prompt comes 400 ms later, with the text in place by then
  // Two placeholders, so that replacing just the first one would fail the text check below.
  languages.at("en")["rateText"] = "Rate us and get XBONUSAMOUNTX bomb, XBONUSAMOUNTX!";
  ASSERT_TRUE(runFramesUntil([] { return ratingPrompt() != nullptr; }));
  auto p = ratingPrompt();
  EXPECT_EQ(engine::runtime().stage()->children().back(), p) << "above everything, the top bar too";
  // The starting tilt is checked against a range, not one value; whatever it was, the panel has to
  // end upright.
  EXPECT_GE(p->startAngle, -39);
  EXPECT_LE(p->startAngle, 40);
  EXPECT_LT(p->panel->y, 0) << "starts above the screen";
  const std::string texts = joinedTexts(p);
  EXPECT_NE(texts.find(makeUppercase(lang.get("rateHeadline"))), std::string::npos) << texts;
  EXPECT_NE(texts.find("Rate us and get 1 bomb, 1!"), std::string::npos) << texts;
  for (const char* key : {"rateBtn", "rateNotNow", "rateNever"})
    EXPECT_NE(texts.find(makeUppercase(lang.get(key))), std::string::npos) << key;

  const float startY = p->panel->y;
  advance(300);
  EXPECT_GT(p->panel->y, startY);
  EXPECT_LT(p->panel->y, cy - 400) << "still high: it falls faster and faster";
  // Down into place, 20 units back up, and down again.
  float lowest = -1e9f, highestAfter = 1e9f;
  // y grows downwards, so the lowest point is the largest y and the highest the smallest. Both
  // records start at opposite extremes so that the first sample replaces them.
  bool landed = false;
  for (int i = 0; i < 40; ++i) {
    advance(kFrameMs);
    if (!landed && p->panel->y >= cy - 0.01f) landed = true;
    // Tracked from the landing onwards, since the fall itself passes through much higher positions
    // and would hide the 20 unit bounce.
    if (landed) highestAfter = std::min(highestAfter, p->panel->y);
    lowest = std::max(lowest, p->panel->y);
  }
  EXPECT_TRUE(landed);
  EXPECT_LE(lowest, cy + 0.01f) << "never below its place";
  // Positions are sampled once a frame and may miss the exact top of the bounce, hence the
  // tolerance of 2.
  EXPECT_NEAR(highestAfter, cy - 20, 2) << "the bounce";
  EXPECT_FLOAT_EQ(p->panel->y, cy);
  EXPECT_FLOAT_EQ(p->panel->rotation, 0);
  EXPECT_NEAR(p->dimming->alpha, 0.5f, 0.001);
  // Headline 180 up, message 70 up, buttons 70, 136 and 190 down, each centred.
  const auto centreY = [](const engine::ObjectPtr& o) {
    const auto b = o->worldBounds();
    return (b.yMin + b.yMax) / 2;
  };
  EXPECT_NEAR(centreY(p->rateButton), cy + 70, 1);
  EXPECT_NEAR(centreY(p->notNowButton), cy + 136, 1);
  EXPECT_NEAR(centreY(p->neverButton), cy + 190, 1);
  const auto rate = p->rateButton->worldBounds();
  EXPECT_NEAR((rate.xMin + rate.xMax) / 2, cx, 1);
  EXPECT_GT(rate.width(), p->neverButton->worldBounds().width()) << "scales 0.5 and 0.3";
}

TEST_F(RatingPromptTest, MessageWithoutThePlaceholderIsShownUnchanged) {
  store("6");
  startGame();
  languages.at("en")["rateText"] = "Do you like it?";
  // 700 ms go past the 400 ms start-up delay, so the prompt is built after the text was replaced.
  advance(700);
  EXPECT_NE(joinedTexts(ratingPrompt()).find("Do you like it?"), std::string::npos);
}

TEST_F(RatingPromptTest, ThePromptWaitsForItsButtons) {
  start();
  tapOn(menu()->buttons.at("settings"));
  advance(250);
  ASSERT_TRUE(options().infoShown);
  // Opens the prompt for a count of 1: offerRating does not itself insist on a multiple of seven.
  offerRating(1);
  ASSERT_TRUE(ratingPrompt());
  advance(900);
  key("Escape");
  EXPECT_TRUE(options().infoShown) << "Escape does not reach the panel beneath";
  tap(20, 300);
  tap(cx, 20);
  EXPECT_TRUE(ratingPrompt()) << "touches beside the buttons do nothing";
  EXPECT_TRUE(options().infoShown);
  answer(&RatingPrompt::notNowButton);
  // The same key that did nothing before now closes the panel, which shows that the prompt had
  // been holding it back.
  key("Escape");
  EXPECT_FALSE(options().infoShown) << "keys work again";
}

}  // namespace
}  // namespace glimora::testing
