// The UTF-8 unit: well-formed text, and the one rule for bytes that are not UTF-8.
#include "engine/utf8.h"

#include <gtest/gtest.h>

namespace glimora {
namespace {

// The name also becomes the suffix of the generated test, so it must be unique and use only
// letters, digits and underscores.
struct SplitCase {
  const char* name;
  std::string text;
  std::vector<std::string> characters;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
  *os << c.name;
}

class Utf8Split : public ::testing::TestWithParam<SplitCase> {};

// Every character comes back with its bytes; a byte that starts no valid sequence stands alone and
// is kept, so the pieces always join to the text again.
TEST_P(Utf8Split, SplitsCountsAndKeepsEveryByte) {
  const SplitCase& c = GetParam();
  EXPECT_EQ(utf8::characters(c.text), c.characters);
  // A stray byte counts as one character, so "a" followed by a lone lead byte has length 2.
  EXPECT_EQ(utf8::length(c.text), c.characters.size());
  std::string joined;
  for (const auto& ch : utf8::characters(c.text)) joined += ch;
  EXPECT_EQ(joined, c.text);
  // The size can only stay the same because the letters in the table have upper and lower case
  // forms of equal byte length, such as ö and Ö with two bytes each. A new row must keep to that.
  EXPECT_EQ(utf8::fold(utf8::upper(c.text)).size(), c.text.size()) << "nothing dropped or doubled";
}

// A broken sequence falls apart into single bytes and does not become one piece: E2 82 before "x"
// gives three pieces. Some literals are split in two because a hex escape takes in every hex digit
// after it, so \x80 directly followed by b would be read as one escape.
INSTANTIATE_TEST_SUITE_P(
    Table, Utf8Split,
    ::testing::Values(SplitCase{"empty", "", {}}, SplitCase{"ascii", "ab c", {"a", "b", " ", "c"}},
                      SplitCase{"two_three_four_bytes", "ö€😀", {"ö", "€", "😀"}},
                      SplitCase{"stray_continuation",
                                "a\x80"
                                "b",
                                {"a", "\x80", "b"}},
                      SplitCase{"truncated_at_the_end", "a\xC3", {"a", "\xC3"}},
                      SplitCase{"truncated_before_ascii",
                                "\xE2\x82"
                                "x",
                                {"\xE2", "\x82", "x"}},
                      SplitCase{"overlong_two_bytes", "\xC0\xAF", {"\xC0", "\xAF"}},
                      SplitCase{"overlong_three_bytes", "\xE0\x80\xAF", {"\xE0", "\x80", "\xAF"}},
                      SplitCase{"encoded_surrogate", "\xED\xA0\x80", {"\xED", "\xA0", "\x80"}},
                      SplitCase{"past_u10ffff", "\xF4\x90\x80\x80", {"\xF4", "\x90", "\x80", "\x80"}},
                      SplitCase{"invalid_lead",
                                "\xFF"
                                "a",
                                {"\xFF", "a"}},
                      SplitCase{"highest_code_point", "\xF4\x8F\xBF\xBF", {"\xF4\x8F\xBF\xBF"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Utf8, SubstringCountsCharacters) {
  // Start and count are in characters. "smörgås" has 7 of them in 9 bytes, so starts of 7 and 9
  // both give nothing, and a count of 100 stops at the end of the text.
  struct Case {
    std::string text;
    size_t start, count;
    std::string expected;
  } cases[] = {
      {"smörgås", 2, 3, "örg"},
      {"smörgås", 5, 100, "ås"},
      {"smörgås", 7, 1, ""},
      {"smörgås", 9, 1, ""},
      {"a\x80"
       "bc",
       1, 2,
       "\x80"
       "b"},
      {"€uro", 0, 1, "€"},
  };
  for (const auto& c : cases) EXPECT_EQ(utf8::substring(c.text, c.start, c.count), c.expected) << c.text;
  // Without a count the rest of the text is returned.
  EXPECT_EQ(utf8::substring("abc", 1), "bc");
}

TEST(Utf8, EncodeRefusesWhatIsNoCharacter) {
  EXPECT_EQ(utf8::encode(U'a'), "a");
  EXPECT_EQ(utf8::encode(U'ö'), "ö");
  EXPECT_EQ(utf8::encode(U'€'), "€");
  EXPECT_EQ(utf8::encode(U'😀'), "😀");
  // The first value is a surrogate and the second lies one past the last code point, U+10FFFF;
  // neither may yield bytes.
  EXPECT_EQ(utf8::encode(0xD800), "");
  EXPECT_EQ(utf8::encode(0x110000), "");
}

TEST(Utf8, CaseMappingKeepsTheSharpSAndMalformedBytes) {
  // Full Unicode upper casing turns ß into SS; here it stays as it is, so one character never
  // becomes two.
  EXPECT_EQ(utf8::upper("straße ölçü"), "STRAßE ÖLÇÜ");
  // The lone lead byte is copied and must not swallow the b after it, which is still mapped.
  EXPECT_EQ(utf8::upper("a\xC3"
                        "b\x80"),
            "A\xC3"
            "B\x80");
  EXPECT_EQ(utf8::fold("ÅSE Ö"), "åse ö");
  EXPECT_EQ(utf8::fold("\xFFQ"), "\xFFq");
}

}  // namespace
}  // namespace glimora
