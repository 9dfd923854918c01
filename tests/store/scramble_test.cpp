// Scrambled numbers: what a value becomes in the box, and how edited or foreign texts read back.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <random>
#include <string>
#include <vector>

#include "store/db_settings.h"
#include "store/scrambled_number.h"
#include "store/t_db.h"

namespace glimora {
namespace {

std::vector<std::pair<std::string, std::string>> trackedEvents;

Db recordingDb() {
  Db db(nullptr);
  trackedEvents.clear();
  db.track = [](const std::string& name, const std::string& category) {
    trackedEvents.emplace_back(name, category);
  };
  return db;
}

TEST(Scramble, RoundTripsEveryValue) {
  // Small values come out negative before the trailer whenever B*r > n*p + A*q, so 0..2 and the
  // negatives exercise the minus sign; the big ones the widest numbers the box can hold.
  const long long values[] = {0,
                              1,
                              2,
                              3,
                              10,
                              299,
                              -1,
                              -dbsettings::multiplierB * 9,
                              -dbsettings::multiplierA,
                              1'000'000,
                              2'147'483'647LL,
                              maxScrambled,
                              -maxScrambled};
  for (long long v : values) {
    for (int draw = 0; draw < 300; ++draw) {
      std::string text = hideNum(v);
      ASSERT_EQ(decodeNum(text), v) << text;
      ASSERT_GE(text.size(), 103u);
      ASSERT_LE(text.size(), 1002u);
      ASSERT_EQ(std::stoul(text.substr(text.size() - 3)), text.size() - 3);
      ASSERT_EQ(text.find_first_not_of("-0123456789"), std::string::npos);
    }
  }
}

TEST(Scramble, ValuesBeyondTheLimitAreClamped) {
  EXPECT_EQ(decodeNum(hideNum(LLONG_MAX)), maxScrambled);
  EXPECT_EQ(decodeNum(hideNum(LLONG_MIN)), -maxScrambled);
}

TEST(Scramble, TheSameValueIsWrittenDifferentlyEachTime) {
  EXPECT_NE(hideNum(5), hideNum(5));
}

TEST(Scramble, OneCharacterMoreOrLessBeforeTheTrailerReadsZeroAndIsReported) {
  Db db = recordingDb();
  const std::string text = hideNum(42);
  for (size_t i = 0; i + 3 < text.size(); ++i) {
    std::string shorter = text;
    shorter.erase(i, 1);
    std::string longer = text;
    longer.insert(i, 1, '7');
    trackedEvents.clear();
    EXPECT_EQ(db.getNum(shorter), 0) << "removed at " << i;
    EXPECT_EQ(db.getNum(longer), 0) << "added at " << i;
    ASSERT_EQ(trackedEvents.size(), 2u);
    EXPECT_EQ(trackedEvents[0].second, "db");
    EXPECT_TRUE(trackedEvents[0].first.starts_with("haxxwarning_"));
  }
  trackedEvents.clear();
  EXPECT_EQ(db.getNum(text), 42);
  EXPECT_EQ(db.getNum(std::nullopt), 0);
  EXPECT_TRUE(trackedEvents.empty());
}

TEST(Scramble, ForeignTextsReadAsZero) {
  Db db = recordingDb();
  const std::string valid = hideNum(9);
  const std::string body = valid.substr(0, valid.size() - 3);
  struct Case {
    const char* what;
    std::string text;
    bool reported;
  } cases[] = {
      {"empty", "", true},
      {"short", "12", true},
      {"trailer only", "000", false},
      {"plain number", "100", true},
      {"letters", "true", true},
      {"trailer with letters", body + "1x3", true},
      {"negative trailer", body + "-99", true},
      // Trailer right, fields wrong: the factor p is 0 (a division by zero if trusted).
      {"zero factor",
       [&] {
         std::string t = valid;
         size_t p = body.size() - dbsettings::runLengths[5] - 1 - dbsettings::runLengths[4] - 1 -
                    dbsettings::runLengths[3] - 1;
         t[p] = '0';
         return t;
       }(),
       false},
      {"all nines", std::string(100, '9') + "100", false},
      {"all letters with a true trailer", std::string(150, 'a') + "150", false},
  };
  for (const auto& c : cases) {
    trackedEvents.clear();
    EXPECT_EQ(db.getNum(c.text), 0) << c.what;
    EXPECT_EQ(trackedEvents.size(), c.reported ? 1u : 0u) << c.what;
  }
}

// The trailer check written out independently: the last three characters are digits giving the
// length of the text before them.
bool trailerTellsTheTruth(const std::string& t) {
  if (t.size() < 3) return false;
  const std::string tail = t.substr(t.size() - 3);
  if (tail.find_first_not_of("0123456789") != std::string::npos) return false;
  return std::stoul(tail) == t.size() - 3;
}

// What any decoded text must satisfy: the tamper flag follows the trailer exactly, a flagged text
// reads 0, and the value read writes back unchanged (within the limit).
void expectSoundReading(const std::string& t) {
  bool tampered = false;
  const long long v = decodeNum(t, &tampered);
  ASSERT_EQ(tampered, !trailerTellsTheTruth(t)) << t;
  if (tampered) {
    ASSERT_EQ(v, 0) << t;
  }
  ASSERT_EQ(decodeNum(hideNum(v)), std::clamp(v, -maxScrambled, maxScrambled)) << t;
}

// Random and mutated texts, including ones whose trailer was made to tell the truth again, must
// decode to some number without reading outside the text (the sanitizers watch) or trapping, and
// read soundly.
TEST(Scramble, SurvivesRandomAndMutatedTexts) {
  std::mt19937 gen(20240611);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen); };
  auto fixTrailer = [](std::string t) {
    if (t.size() < 3) return t;
    std::string body = t.substr(0, t.size() - 3);
    std::string len = std::to_string(body.size() % 1000);
    return body + std::string(3 - len.size(), '0') + len;
  };
  for (int round = 0; round < 20000; ++round) {
    std::string t;
    switch (round % 4) {
      case 0:  // random bytes of any length
        t.resize(static_cast<size_t>(pick(0, 1100)));
        for (char& c : t) c = static_cast<char>(pick(0, 255));
        break;
      case 1:  // random digits with a truthful trailer
        t.resize(static_cast<size_t>(pick(0, 1000)));
        for (char& c : t) c = static_cast<char>('0' + pick(0, 9));
        t = fixTrailer(t + "000");
        break;
      default: {  // a real record with a few characters replaced, inserted or removed
        t = hideNum(pick(-1000, 1000));
        for (int m = pick(1, 4); m > 0; --m) {
          size_t at = static_cast<size_t>(pick(0, static_cast<int>(t.size()) - 1));
          const char c = "-09x9"[pick(0, 4)];
          switch (pick(0, 2)) {
            case 0:
              t[at] = c;
              break;
            case 1:
              t.insert(at, 1, c);
              break;
            default:
              t.erase(at, 1);
          }
        }
        if (round % 4 == 3) t = fixTrailer(t);
      }
    }
    expectSoundReading(t);
    // A fixed trailer tells the truth wherever three digits can hold the length.
    if ((round % 4 == 1 || round % 4 == 3) && t.size() <= 1002) {
      ASSERT_TRUE(trailerTellsTheTruth(t)) << t;
    }
  }
  // Length fields that claim more digits than the text holds.
  std::string t = hideNum(1);
  size_t k = t.size() - 3 - dbsettings::runLengths[5] - 1 - dbsettings::runLengths[4] - 1 -
             dbsettings::runLengths[3] - 1 - dbsettings::runLengths[2] - 1;
  for (char c : std::string("0123456789")) {
    t[k] = c;
    bool tampered = true;
    (void)decodeNum(t, &tampered);
    EXPECT_FALSE(tampered) << c;
    expectSoundReading(t);
  }
}

}  // namespace
}  // namespace glimora
