// The updater's appcast reader: which item counts, what it offers and each of its refusals.
#include "updater/KAppcast.h"
#include "core/KData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Feeds in-memory XML to parseAppcast and compares the offer that comes back, field by field or by
// error code. One test reads a complete feed; the other walks a table of refusals and then an item
// whose package values are missing. In that table 2001 goes with text refused as a document, 2002
// with no item inside a channel, 2003 with an enclosure that is absent or incomplete, and 0 with
// an accepted offer.
KAppcastOffer parse(const std::string& text) {
    return parseAppcast(KData::dataWithBytes(text.data(), text.size()).get());
}

const char* const kEnclosure =
    R"(<enclosure url="https://u.example/v.deb" length="1024" sparkle:version="25000" sparkle:shortVersionString="1.3.0"/>)";

TEST(KAppcast, ReadsTheFirstItemOfTheFirstChannelThatHasOne) {
    // The first channel has no item and must be passed over; the second item, with build 1, must
    // not replace build 25000 from the first.
    const KAppcastOffer offer =
        parse(std::string(R"(<?xml version="1.0"?><rss xmlns:sparkle="http://s.example/ns">)") +
              "<channel><title>none here</title></channel><channel><title>c</title><item><title>first</title>" +
              "<sparkle:releaseNotesLink>https://u.example/n.html</sparkle:releaseNotesLink><title>again</title>" +
              kEnclosure + R"(</item><item><enclosure sparkle:version="1" sparkle:shortVersionString="0.1"/></item>)" +
              "</channel></rss>");
    EXPECT_EQ(offer.error, 0);
    EXPECT_EQ(offer.build, 25000);
    EXPECT_EQ(offer.version, "1.3.0");
    EXPECT_EQ(offer.packageURL, "https://u.example/v.deb");
    EXPECT_EQ(offer.packageLength, 1024);
    EXPECT_EQ(offer.releaseNotesURL, "https://u.example/n.html");
    EXPECT_EQ(offer.fields.at("title"), "again") << "a later element replaces an earlier one";
}

TEST(KAppcast, RefusesBrokenDocumentsMissingItemsAndIncompleteEnclosures) {
    struct Case {
        const char* name;
        std::string text;
        int32_t error;
    };
    // The rows that use kEnclosure declare no namespace for its sparkle prefix, yet the last one
    // expects 0, so the reader has to accept an undeclared prefix.
    const std::vector<Case> cases = {
        {"empty", "", 2001},
        {"cut", "<rss><channel><item>", 2001},
        {"not XML", "HTTP/1.1 200 OK", 2001},
        {"external entity", R"(<!DOCTYPE r [<!ENTITY e SYSTEM "file:///etc/passwd">]><r>&e;</r>)", 2001},
        {"no channel", "<rss><item>" + std::string(kEnclosure) + "</item></rss>", 2002},
        {"channel without item", "<rss><channel><title>t</title></channel></rss>", 2002},
        {"no enclosure", "<rss><channel><item><title>t</title></item></channel></rss>", 2003},
        {"no build", R"(<rss><channel><item><enclosure sparkle:shortVersionString="1"/></item></channel></rss>)", 2003},
        {"no version text", R"(<rss><channel><item><enclosure sparkle:version="9"/></item></channel></rss>)", 2003},
        {"any root name", "<feed><channel><item>" + std::string(kEnclosure) + "</item></channel></feed>", 0},
    };
    for (const Case& each : cases)
        EXPECT_EQ(parse(each.text).error, each.error) << each.name;
    // Missing package values are the updater's to judge: they matter only for a newer build.
    const KAppcastOffer bare = parse(
        R"(<rss><channel><item><enclosure sparkle:version="x7" sparkle:shortVersionString="7"/></item></channel></rss>)");
    EXPECT_EQ(bare.error, 0);
    // "x7" is present, so the item is not refused with 2003, but it yields build 0.
    EXPECT_EQ(bare.build, 0) << "a build that is not a number";
    EXPECT_EQ(bare.packageURL, "");
    EXPECT_EQ(bare.packageLength, 0);
}

}  // namespace
