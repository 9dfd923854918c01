// The preference file "s.cfg": its line format, the cutting rules on reading, and what survives a
// restart.
#include "store/property.h"

#include <gtest/gtest.h>

#include "store/store_fakes.h"

namespace glimora {
namespace {

using testing::MemoryFiles;

PropertyValue text(const char* s) {
  return std::string(s);
}

TEST(Preferences, LinesAreCutAtEveryEqualsSign) {
  MemoryFiles files;
  files.at("s.cfg") = "language=de\nurl=a=b\nkey=\nno equals sign\n=x\n";
  PropertyBag bag(files);
  const std::map<std::string, PropertyValue> expected{
      {"language", text("de")}, {"url", text("a")}, {"key", text("")}, {"", text("x")}};
  EXPECT_EQ(bag.table(), expected);
  // The file is rewritten with exactly the table.
  EXPECT_EQ(files.at("s.cfg"), "=x\nkey=\nlanguage=de\nurl=a\n");
}

TEST(Preferences, FirstStartHasNoFileUntilTheFirstSetting) {
  MemoryFiles files;
  auto bag = property::init(&files);
  EXPECT_TRUE(bag->table().empty());
  EXPECT_FALSE(files.has("s.cfg"));
  bag->setProperty("sound", false);
  EXPECT_EQ(files.at("s.cfg"), "sound=false\n");
}

TEST(Preferences, RestartKeepsBooleansAsBooleansAndNumbersAsText) {
  MemoryFiles files;
  {
    PropertyBag bag(files);
    bag.setProperty("sound", false);
    bag.setProperty("laststart", 1718000000LL);
    bag.setProperty("language", text("sv"));
    EXPECT_EQ(bag.getProperty("laststart"), PropertyValue(1718000000LL));
  }
  EXPECT_EQ(files.at("s.cfg"), "language=sv\nlaststart=1718000000\nsound=false\n");
  PropertyBag again(files);
  EXPECT_EQ(again.getProperty("sound"), PropertyValue(false));
  EXPECT_EQ(again.getBool("sound"), false);
  EXPECT_EQ(again.getProperty("laststart"), text("1718000000"));
  EXPECT_EQ(again.getText("language"), "sv");
}

TEST(Preferences, AbsentKeysTakeTheirDefaultOnlyWhenOneIsGiven) {
  MemoryFiles files;
  PropertyBag bag(files);
  bag.setProperty("a", text("1"));
  EXPECT_EQ(bag.getProperty("missing"), std::nullopt);
  EXPECT_EQ(files.at("s.cfg"), "a=1\n");
  EXPECT_EQ(bag.getProperty("sound", true), PropertyValue(true));
  EXPECT_EQ(files.at("s.cfg"), "a=1\nsound=true\n");
  EXPECT_EQ(bag.getProperty("sound", false), PropertyValue(true)) << "a present key ignores the default";
  bag.setProperty("a", std::nullopt);
  EXPECT_EQ(files.at("s.cfg"), "sound=true\n");
}

// A line break in a value, or '=' or a line break in a key, would read back as other entries
// (or none) on the next start; such settings are refused and nothing changes.
TEST(Preferences, SettingsThatWouldNotReadBackAreRefused) {
  MemoryFiles files;
  PropertyBag bag(files);
  bag.setProperty("language", text("de"));
  const int writes = files.writes;
  for (auto [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"language", "fr\nsound=false"}, {"language", "fr\r"}, {"a=b", "c"}, {"line\nkey", "x"}}) {
    EXPECT_FALSE(bag.setProperty(key, value)) << key;
  }
  EXPECT_EQ(files.writes, writes);
  EXPECT_EQ(bag.getText("language"), "de");
  EXPECT_EQ(files.at("s.cfg"), "language=de\n");
}

// Asking for absent keys, or setting what is there, leaves the file alone once it holds the
// table; a change, or a file that does not hold the table yet, is written.
TEST(Preferences, OnlyAChangeIsWritten) {
  MemoryFiles files;
  files.at("s.cfg") = "a=1\nsound=true\n";
  PropertyBag bag(files);
  EXPECT_EQ(files.writes, 0) << "the file holds the table already";
  EXPECT_EQ(bag.getProperty("missing"), std::nullopt);
  EXPECT_EQ(bag.getText("other"), std::nullopt);
  bag.setProperty("a", text("1"));
  EXPECT_EQ(files.writes, 0);
  bag.setProperty("a", text("2"));
  EXPECT_EQ(files.writes, 1);
  EXPECT_EQ(files.at("s.cfg"), "a=2\nsound=true\n");
  // A save that failed is tried again by the next set, even of the same value.
  files.refuseWrites = true;
  EXPECT_FALSE(bag.setProperty("a", text("3")));
  files.refuseWrites = false;
  EXPECT_TRUE(bag.setProperty("a", text("3")));
  EXPECT_EQ(files.at("s.cfg"), "a=3\nsound=true\n");
}

TEST(Preferences, RemovingOnlyReachesTheFileWithTheNextSave) {
  MemoryFiles files;
  {
    PropertyBag bag(files);
    bag.setProperty("laststartpromo", 5LL);
    bag.removeProperty("laststartpromo");
    EXPECT_EQ(bag.getProperty("laststartpromo"), std::nullopt);
  }
  // getProperty of the absent key saved the table, so the line is gone here already...
  EXPECT_EQ(files.at("s.cfg"), "");
  {
    PropertyBag bag(files);
    bag.setProperty("laststartpromo", 5LL);
    bag.removeProperty("laststartpromo");
  }
  // ...while a remove with no later save leaves it for the next start.
  EXPECT_EQ(PropertyBag(files).getText("laststartpromo"), "5");
}

TEST(Preferences, AFailedSaveKeepsTheValuesInMemoryAndTheOldFile) {
  MemoryFiles files;
  PropertyBag bag(files);
  bag.setProperty("sound", true);
  files.refuseWrites = true;
  EXPECT_FALSE(bag.setProperty("sound", false));
  EXPECT_EQ(bag.getBool("sound"), false);
  EXPECT_EQ(files.at("s.cfg"), "sound=true\n");
}

TEST(Preferences, SwitchingFilesSavesTheOldOneAndLoadsTheNew) {
  MemoryFiles files;
  files.at("r.cfg") = "count=3\n";
  PropertyBag bag(files);
  bag.setProperty("sound", false);
  bag.removeProperty("sound");
  bag.setProperty("language", text("nl"));
  bag.setFilenameTo("r.cfg");
  EXPECT_EQ(files.at("s.cfg"), "language=nl\n");
  EXPECT_EQ(bag.filename(), "r.cfg");
  EXPECT_EQ(bag.table(), (std::map<std::string, PropertyValue>{{"count", text("3")}}));
  bag.setFilenameTo("missing.cfg");  // an unreadable file leaves the table empty
  EXPECT_TRUE(bag.table().empty());
  EXPECT_EQ(files.at("r.cfg"), "count=3\n");
}

}  // namespace
}  // namespace glimora
