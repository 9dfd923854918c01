// The progress store when its box fails: a read that fails is never taken for "nothing stored",
// no write is built on one, changes the box refuses are kept for the run and handed over later,
// and the player hears about it once.
#include <gtest/gtest.h>

#include "shell/options.h"
#include "store/db_settings.h"
#include "store/scrambled_number.h"
#include "store/store_fakes.h"
#include "store/t_db.h"
#include "texts/t_texts.h"

namespace glimora {
namespace {

class StoreFaultsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rules_.emplace();
    box = std::make_shared<testing::MemoryBox>();
    Db first(box);
    first.initializeDb();
    first.updateScore("arcade", 5);
    first.changeBombs(8, true);  // 10 bombs
    store = std::make_unique<Db>(box);
    store->cannotSave = [this] { ++told; };
  }
  void TearDown() override { rules_.reset(); }
  int storedScore() {
    Db fresh(box);
    return fresh.getScore("arcade");
  }
  int storedBombs() {
    Db fresh(box);
    return fresh.getBombs();
  }

  std::optional<testing::StoreRules> rules_;
  std::shared_ptr<testing::MemoryBox> box;
  std::unique_ptr<Db> store;
  int told = 0;
};

// What a run does while the box cannot be read, and what the box holds afterwards.
TEST_F(StoreFaultsTest, AFailedReadNeverPutsAPlayerBack) {
  struct Case {
    const char* name;
    bool readBeforeFault;  // the run read the values before the store went away
  };
  const Case cases[] = {{"store busy from the start", false}, {"store busy during play", true}};
  for (const auto& c : cases) {
    SetUp();
    if (c.readBeforeFault) {
      EXPECT_EQ(store->getScore("arcade"), 5);
      EXPECT_EQ(store->getBombs(), 10);
    }
    box->failReads = true;
    store->updateScore("arcade", 2);  // a word of a level the run thought was 1
    store->changeBombs(-1);
    store->initializeDb();  // start values only where nothing is stored for sure
    EXPECT_TRUE(store->isUnlocked("first_play")) << c.name << ": no first-time help from a failed read";
    box->failReads = false;
    EXPECT_EQ(storedScore(), 5) << c.name;
    // Bombs known from earlier in the run are counted down; unknown ones are left alone.
    EXPECT_EQ(storedBombs(), c.readBeforeFault ? 9 : 10) << c.name;
    EXPECT_EQ(told, 0) << c.name << ": nothing was refused";
  }
}

TEST_F(StoreFaultsTest, ABombUsedWhileTheBoxIsLockedIsNotLost) {
  EXPECT_EQ(store->getBombs(), 10);
  box->failReads = true;
  box->failWrites = true;
  store->changeBombs(-1);
  EXPECT_EQ(store->getBombs(), 9) << "the run goes on from what it knows";
  EXPECT_EQ(told, 1);
  box->failReads = false;
  box->failWrites = false;
  EXPECT_EQ(storedBombs(), 10) << "not yet handed over";
  store->updateScore("arcade", 6);  // the next change hands over the one that waited
  EXPECT_EQ(storedBombs(), 9);
  EXPECT_EQ(storedScore(), 6);
}

TEST_F(StoreFaultsTest, AReadOnlyStoreKeepsTheRunPlayableAndTellsThePlayerOnce) {
  box->failWrites = true;
  for (int level = 6; level <= 9; ++level) store->updateScore("arcade", level);
  store->changeCoins(25);
  store->unlock("first_play");
  EXPECT_EQ(store->getScore("arcade"), 9);
  EXPECT_EQ(store->getCoins(), 125);
  EXPECT_TRUE(store->isUnlocked("first_play"));
  EXPECT_EQ(told, 1);
  EXPECT_EQ(storedScore(), 5) << "the box holds what it last took";
}

TEST_F(StoreFaultsTest, CounterReadsAreNeverNegative) {
  // Correctly scrambled numbers out of the counters' range, written by hand or an old version.
  const long long values[] = {-5, -2147483648LL, -maxScrambled, 3'000'000'000LL};
  for (long long v : values) {
    store->updateNum(*dbsettings::find(dbsettings::dbid, "bombs"), v);
    EXPECT_GE(store->getBombs(), 0) << v;
    EXPECT_LE(store->getBombs(), 2147483647) << v;
  }
}

}  // namespace
}  // namespace glimora
