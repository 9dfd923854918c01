// The progress store on an in-memory box: start values, counters, scores per language, flags.
#include <gtest/gtest.h>

#include <set>

#include "shell/options.h"
#include "store/db_settings.h"
#include "store/store_fakes.h"
#include "store/t_db.h"
#include "texts/t_texts.h"

namespace glimora {
namespace {

// Checks the progress store entry by entry: each test changes counters, scores or flags through Db
// and then looks at the readings, at the raw entries of the in-memory box and at the events sent
// to track. Entries are keyed by ids from dbsettings::dbid, and a flag counts as set only while
// its entry holds the matching value from dbsettings::dbkeys. Scores also depend on the global
// language, which is read at each call. The DbLoad tests go through loadDb(), db() and resetDb()
// instead, so they save and restore the options and drop the shared store themselves.
class DbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The rules come first because freshStore() calls initializeDb(), which writes the start
    // values.
    rules_.emplace();
    freshStore();
  }
  void TearDown() override { rules_.reset(); }
  // A new store on an empty box under the same rules, with its events recorded.
  void freshStore() {
    box = std::make_shared<testing::MemoryBox>();
    store = std::make_unique<Db>(box);
    // Set before initializeDb(), so events from the start are recorded too. The list is not
    // emptied here and keeps growing if a test calls freshStore() again.
    store->track = [this](const std::string& name, const std::string& category) {
      events.push_back(category + "_" + name);
    };
    store->initializeDb();
  }
  // The name must be in dbid: the result of find() is dereferenced without a check.
  std::string id(std::string_view name) { return std::string(*dbsettings::find(dbsettings::dbid, name)); }

  std::optional<testing::StoreRules> rules_;
  std::shared_ptr<testing::MemoryBox> box;
  std::unique_ptr<Db> store;
  std::vector<std::string> events;
};

TEST_F(DbTest, FreshInstallStartsWithTheStartValuesAndNothingElse) {
  EXPECT_EQ(store->getCoins(), 100);
  EXPECT_EQ(store->getBombs(), 2);
  EXPECT_EQ(store->getReveals(), 3);
  // A score that has no entry reads as 1, which is why both scores have a reading although the box
  // holds none.
  EXPECT_EQ(store->getScore("arcade"), 1);
  EXPECT_EQ(store->getCompletedScore("arcade"), 1);
  for (const auto& row : dbsettings::dbkeys) EXPECT_FALSE(store->isUnlocked(row.name)) << row.name;
  // Three counters and the note; no score is written before the player solves something.
  EXPECT_EQ(box->entries.size(), 4u);
  EXPECT_TRUE(box->entries.contains("A1"));
}

TEST_F(DbTest, StartingAgainKeepsTheCounters) {
  store->changeBombs(5, true);
  store->changeCoins(-30);
  const auto note = box->entries["A1"];
  Db again(box);
  // Start values are given only once. On a box already in use the counters stay at 2 + 5 = 7 bombs
  // and 100 - 30 = 70 coins, and the note "A1" is not rewritten.
  again.initializeDb();
  EXPECT_EQ(again.getBombs(), 7);
  EXPECT_EQ(again.getCoins(), 70);
  EXPECT_EQ(box->entries["A1"], note);
}

TEST_F(DbTest, HintCountersMirrorRefreshAndShowThePopUpOnGains) {
  struct Case {
    bool bombs;
    int delta;
    bool silent;
    int expected;
    std::string popup;  // "" = none
  } cases[] = {
      {true, -5, false, 0, ""},  {true, 3, false, 5, "bomb 3"},    {true, 3, true, 5, ""},
      {false, -1, false, 2, ""}, {false, 4, false, 7, "reveal 4"}, {false, 0, false, 3, ""},
  };
  for (const auto& c : cases) {
    // Every case counts from the start values, 2 bombs and 3 reveals. So -5 bombs stops at 0
    // instead of -3, and only a gain that is not silent brings the pop-up.
    freshStore();
    std::string popup;
    int refreshed = 0;
    store->showPurchasePopup = [&](const std::string& kind, int amount) {
      popup = kind + " " + std::to_string(amount);
    };
    // Both callbacks share one counter. Each change must refresh the display exactly once, even a
    // change of 0, and also update the amount in options().
    store->setBombs = store->setReveals = [&] { ++refreshed; };
    if (c.bombs) {
      store->changeBombs(c.delta, c.silent);
      EXPECT_EQ(store->getBombs(), c.expected);
      EXPECT_EQ(options().bombsAmount, c.expected);
    } else {
      store->changeReveals(c.delta, c.silent);
      EXPECT_EQ(store->getReveals(), c.expected);
      EXPECT_EQ(options().revealAmount, c.expected);
    }
    EXPECT_EQ(popup, c.popup) << c.bombs << " " << c.delta;
    EXPECT_EQ(refreshed, 1);
  }
}

TEST_F(DbTest, ChangeNumWithoutKeyOrDeltaChangesNothing) {
  // Copies the whole box, so a stray entry under the empty key would be noticed as well.
  const auto before = box->entries;
  EXPECT_FALSE(store->changeNum("", 3));
  EXPECT_FALSE(store->changeNum(id("bombs"), std::nullopt));
  store->updateNum(id("bombs"), std::nullopt);
  store->updateNum("", 4);
  EXPECT_EQ(box->entries, before);
  EXPECT_EQ(store->changeNum("fresh", -4), 0);  // an absent entry reads as 0, and never goes below
}

TEST_F(DbTest, ScoresOnlyRiseUnlessForced) {
  // A score's key is the score's id followed by the language's id, which gives every language its
  // own entry.
  const std::string key = id("score_arcade") + id("lang_en");
  store->updateScore("arcade", 1);
  EXPECT_FALSE(box->entries.contains(key)) << "1 is not above the reading 1";
  // Forcing skips the "only upwards" test and writes even a value below the current reading.
  store->updateScore("arcade", 0, true);
  EXPECT_TRUE(box->entries.contains(key));
  EXPECT_EQ(store->getScore("arcade"), 1) << "a stored 0 reads as 1";
  store->updateScore("arcade", 12);
  // 5 is below the stored 12 and is ignored without force.
  store->updateScore("arcade", 5);
  EXPECT_EQ(store->getScore("arcade"), 12);
  // A forced nullopt takes the score back to its starting reading of 1.
  store->updateScore("arcade", std::nullopt, true);
  EXPECT_EQ(store->getScore("arcade"), 1);
  store->updateCompletedScore("arcade", 9);
  store->updateCompletedScore("arcade", 4, true);
  EXPECT_EQ(store->getCompletedScore("arcade"), 4);
  EXPECT_EQ(store->getScore("arcade"), 1) << "the two scores are separate entries";
}

TEST_F(DbTest, EachLanguageKeepsItsOwnProgressWhileCountersAreShared) {
  store->updateScore("arcade", 7);
  store->changeBombs(-1, true);
  // Changing the global is enough; the same store uses the new language from the next call.
  language = "de";
  EXPECT_EQ(store->getScore("arcade"), 1);
  // 2 - 1 = 1 in German as well, because a counter's key has no language part.
  EXPECT_EQ(store->getBombs(), 1);
  store->updateScore("arcade", 3);
  language = "en";
  EXPECT_EQ(store->getScore("arcade"), 7);
  language = "de";
  EXPECT_EQ(store->getScore("arcade"), 3);
  EXPECT_TRUE(box->entries.contains(id("score_arcade") + id("lang_de")));
}

TEST_F(DbTest, FlagsHoldTheirProofValue) {
  store->unlock("first_play");
  EXPECT_TRUE(store->isUnlocked("first_play"));
  EXPECT_EQ(box->entries[id("first_play")], *dbsettings::find(dbsettings::dbkeys, "first_play"));
  store->lock("first_play");
  EXPECT_FALSE(store->isUnlocked("first_play"));
  // Locking removes the entry instead of storing a "false".
  EXPECT_FALSE(box->entries.contains(id("first_play")));
  EXPECT_EQ(events, (std::vector<std::string>{"db_unlocked_first_play", "db_locked_first_play"}));

  // Anything but the exact proof value is unset: "true", one digit changed, another flag's proof.
  const std::string proof(*dbsettings::find(dbsettings::dbkeys, "zoom_pressed"));
  std::string oneOff = proof;
  // Swaps a single digit, so the length and the digits-only form stay right and only a full
  // comparison can tell the difference.
  oneOff[100] = oneOff[100] == '1' ? '2' : '1';
  for (const std::string& stored : {std::string("true"), oneOff, proof + "0",
                                    std::string(*dbsettings::find(dbsettings::dbkeys, "first_play"))}) {
    box->entries[id("zoom_pressed")] = stored;
    EXPECT_FALSE(store->isUnlocked("zoom_pressed")) << stored;
  }
  // "coins" and "lang_en" have ids but are no flags; names without a proof value read as locked
  // instead of failing.
  for (const char* name : {"", "coins", "lang_en", "bonus_nothing"})
    EXPECT_FALSE(store->isUnlocked(name)) << name;
}

TEST_F(DbTest, AnEditedCounterReadsZeroAndStaysUntilTheNextWrite) {
  std::string& stored = box->entries[id("reveals")];
  // The stored text is more than the plain number: one extra character in it makes the whole entry
  // invalid.
  stored.insert(10, "1");
  const std::string edited = stored;
  // Reading reports the damage once but does not repair the entry, which must still equal the
  // edited text below.
  EXPECT_EQ(store->getReveals(), 0);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_TRUE(events[0].starts_with("db_haxxwarning_"));
  EXPECT_EQ(box->entries[id("reveals")], edited);
  store->changeReveals(2, true);
  // The change counts from the reading 0, not from the lost 3, so the result is 2 and the entry is
  // valid again.
  EXPECT_EQ(store->getReveals(), 2);
}

TEST(DbSettings, KeyIdsAndProofValuesKeepTheirForm) {
  std::set<std::string_view> ids, proofs;
  for (const auto& row : dbsettings::dbid) {
    // Ids are the keys in the player's box. Two equal ids would share one entry, and changing an
    // id would leave progress already saved under it out of reach.
    EXPECT_TRUE(ids.insert(row.value).second) << "duplicate id " << row.value;
    size_t expected = row.name == "coins"             ? 1
                      : row.name.starts_with("lang_") ? 2
                      : row.name == "zoomed_arcade"   ? 28
                      : row.name == "zoom_pressed"    ? 20
                                                      : 24;
    EXPECT_EQ(row.value.size(), expected) << row.name;
    const char* allowed = row.name.starts_with("lang_")
                              ? "0123456789"
                              : "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    EXPECT_EQ(row.value.find_first_not_of(allowed), std::string_view::npos) << row.name;
  }
  // Without its id a language could not form a score key.
  for (const char* code : {"en", "de", "es", "fr", "nl", "no", "da", "sv"})
    EXPECT_TRUE(dbsettings::find(dbsettings::dbid, std::string("lang_") + code)) << code;
  EXPECT_EQ(dbsettings::dbkeys.size(), 15u);
  for (const auto& row : dbsettings::dbkeys) {
    // Proofs must differ, or the value copied from one flag's entry would unlock another.
    EXPECT_TRUE(proofs.insert(row.value).second);
    EXPECT_EQ(row.value.size(), 180u) << row.name;
    EXPECT_EQ(row.value.find_first_not_of("0123456789"), std::string_view::npos) << row.name;
    // A flag needs a row in both tables: the id says where it is stored, the proof what is stored
    // there.
    EXPECT_TRUE(dbsettings::find(dbsettings::dbid, row.name)) << row.name;
  }
}

TEST(DbLoad, OpensTheBoxAndTheTestSwitchEmptiesIt) {
  const Options saved = options();
  options().standardCoins = 100;
  options().hintStartValues = {{"bomb", 2}, {"reveal", 3}};
  testing::MemoryBoxStore boxes;
  testing::ServicesSwap swap(nullptr, &boxes);

  Db& first = loadDb();
  first.changeReveals(6, true);
  first.unlock("ratemainmenu");
  ASSERT_TRUE(boxes.boxes.contains("snd"));
  EXPECT_EQ(options().revealAmount, 9);

  // Loading again reads the same box, so the count is 3 + 6 = 9 and not the start value.
  EXPECT_EQ(loadDb().getReveals(), 9);
  EXPECT_EQ(db().getReveals(), 9);
  // Passing true empties the box before the start values are written, so counters, flags and the
  // amounts in options() all begin again.
  Db& cleared = loadDb(true);
  EXPECT_EQ(cleared.getReveals(), 3);
  EXPECT_FALSE(cleared.isUnlocked("ratemainmenu"));
  EXPECT_EQ(options().revealAmount, 3);
  EXPECT_EQ(cleared.coinsAmount(), 100);
  // Drops the shared store while the local boxes still exist; the options are then put back for
  // later tests.
  resetDb();
  options() = saved;
}

TEST(DbLoad, WithoutABoxStoreTheGameStillPlays) {
  const Options saved = options();
  options().hintStartValues = {{"bomb", 2}, {"reveal", 3}};
  testing::ServicesSwap swap(nullptr, nullptr);
  // Clears away any store an earlier test left, so loadDb() has to manage without boxes.
  resetDb();
  loadDb();
  db().changeBombs(1, true);
  EXPECT_EQ(db().getBombs(), 3);
  resetDb();
  options() = saved;
}

// Reading progress before start-up loaded the store is a fault in the order: it gets an empty
// store in memory, and the player's box is neither opened, initialised nor changed by it.
TEST(DbLoad, AskedBeforeTheLoadItLeavesTheStoredProgressAlone) {
  const Options saved = options();
  options().hintStartValues = {{"bomb", 2}, {"reveal", 3}};
  testing::MemoryBoxStore boxes;
  testing::ServicesSwap swap(nullptr, &boxes);
  loadDb().changeBombs(5, true);  // 7 stored
  const auto stored = boxes.boxes.at("snd")->entries;
  resetDb();

  EXPECT_EQ(db().getBombs(), 0);
  db().changeBombs(1, true);
  EXPECT_EQ(boxes.boxes.at("snd")->entries, stored);
  EXPECT_EQ(loadDb().getBombs(), 7);
  resetDb();
  options() = saved;
}

}  // namespace
}  // namespace glimora
