/*
 * Checks the pure text functions behind sharing: percent-encoding, the address that opens a
 * prepared tweet, the plain text of an HTML mail and the mailto address built from a draft. The
 * later ones rest on the earlier: a mailto body is first turned from HTML into text and then
 * encoded. Most cases sit in tables, each row giving an input and the exact string expected.
 */
#include "platform/share_links.h"

#include <gtest/gtest.h>

namespace {

TEST(ShareLinks, PercentEncodingLeavesOnlyUnreservedCharacters) {
  EXPECT_EQ(platform::percentEncode("Az09-._~"), "Az09-._~");
  EXPECT_EQ(platform::percentEncode("a b&c=d?e#f/g+h%\n"), "a%20b%26c%3Dd%3Fe%23f%2Fg%2Bh%25%0A");
  // Encoding works on the UTF-8 bytes and not on characters, so the one letter "ä" becomes two
  // escapes.
  EXPECT_EQ(platform::percentEncode("äpple"), "%C3%A4pple");
}

struct TweetCase {
  const char* name;
  platform::TweetDraft draft;
  const char* url;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TweetCase; without it a failure would show the parameter as raw bytes.
void PrintTo(const TweetCase& c, std::ostream* os) {
  *os << c.name;
}

class TweetIntent : public ::testing::TestWithParam<TweetCase> {};

TEST_P(TweetIntent, CarriesTheMessageAndTheLink) {
  EXPECT_EQ(platform::tweetIntentUrl(GetParam().draft), GetParam().url);
}

// The first link becomes the "url" parameter; a further one is added to the text after a space.
// GoogleTest needs the case names to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, TweetIntent,
    ::testing::Values(
        TweetCase{"message_and_link",
                  {"Guess my word! \"quoted\" &", {"https://go.example.com/glimora-tw"}},
                  "https://twitter.com/intent/tweet?text=Guess%20my%20word%21%20%22quoted%22%20%26"
                  "&url=https%3A%2F%2Fgo.example.com%2Fglimora-tw"},
        TweetCase{"no_link", {"hi", {}}, "https://twitter.com/intent/tweet?text=hi"},
        // A message cannot smuggle in a parameter of its own.
        TweetCase{"injected_parameter",
                  {"a&url=https://evil.example", {}},
                  "https://twitter.com/intent/tweet?text=a%26url%3Dhttps%3A%2F%2Fevil.example"},
        TweetCase{"second_link_follows_the_text",
                  {"look", {"https://a.example", "https://b.example"}},
                  "https://twitter.com/intent/"
                  "tweet?text=look%20https%3A%2F%2Fb.example&url=https%3A%2F%2Fa.example"}),
    [](const auto& info) { return std::string(info.param.name); });

struct HtmlCase {
  const char* html;
  const char* text;
};

void PrintTo(const HtmlCase& c, std::ostream* os) {
  *os << c.html;
}

class HtmlText : public ::testing::TestWithParam<HtmlCase> {};

TEST_P(HtmlText, KeepsTheTextAndTheLinks) {
  EXPECT_EQ(platform::plainTextOfHtml(GetParam().html), GetParam().text);
}

// A link's address follows its text in brackets unless the two are equal. Entities are decoded
// once only: "&amp;lt;" gives "&lt;", and a second pass would wrongly turn that into "<".
INSTANTIATE_TEST_SUITE_P(
    Cases, HtmlText,
    ::testing::Values(HtmlCase{"Play <b>now</b>!", "Play now!"},
                      HtmlCase{"one<br>two<br/>three</p>", "one\ntwo\nthree\n"},
                      HtmlCase{"Get it <a href=\"https://go.example.com/g\">here</a>.",
                               "Get it here (https://go.example.com/g)."},
                      HtmlCase{"<A HREF='https://x.example'>https://x.example</A>", "https://x.example"},
                      HtmlCase{"5 &lt; 6 &amp;&amp; &quot;ok&quot; &amp;lt;", "5 < 6 && \"ok\" &lt;"},
                      HtmlCase{"no tags at all", "no tags at all"}));

// The empty recipient leaves no stray comma, and "@" and the separating commas stay as they are.
// The attachment does not appear in the result.
TEST(ShareLinks, MailtoEncodesEveryPartAndSendsHtmlAsText) {
  platform::MailDraft draft{.recipients = {"", "a@b.example", "c d@e.example"},
                            .subject = "Check it out!",
                            .body = "Hi&bye<br><a href=\"https://go.example.com/g\">link</a>",
                            .isHtml = true,
                            .attachment = std::filesystem::path("/tmp/help.jpg")};
  EXPECT_EQ(platform::mailtoUrl(draft),
            "mailto:a@b.example,c%20d@e.example?subject=Check%20it%20out%21"
            "&body=Hi%26bye%0Alink%20%28https%3A%2F%2Fgo.example.com%2Fg%29");
  // With isHtml off, the same draft keeps its tags as literal text and encodes them. An empty
  // recipient list still gives a valid address, with "?" straight after "mailto:".
  draft.isHtml = false;
  draft.recipients = {};
  draft.body = "<b>as is</b>";
  EXPECT_EQ(platform::mailtoUrl(draft), "mailto:?subject=Check%20it%20out%21&body=%3Cb%3Eas%20is%3C%2Fb%3E");
}

}  // namespace
