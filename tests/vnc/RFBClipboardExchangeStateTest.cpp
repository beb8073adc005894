/*
 * Checks the decisions the clipboard exchange takes from what it has been told, without a
 * connection or any bytes on a wire. Each test feeds an exchange with flags, limits or request ids
 * as a server's messages would, then asks for the route, the limits or the next answer. Pending
 * requests are used up when taken, so the order of the calls is part of what is tested.
 */
#include "RFBClipboardExchange.h"
#include "entries/RFBProtocol.h"

#include "core/KArray.h"

#include <gtest/gtest.h>

namespace {

KSmartPtr<KString> text(const char* value) { return KString::stringWithUTF8String(value); }

TEST(RFBClipboardExchangeState, TheRouteFollowsWhatTheServerSpoke) {
    struct Case {
        const char* name;
        // Several flags may be set at once, and the rows fix who wins: Apple before rich, rich
        // before extended, plain text when nothing is known.
        bool apple, richSupported, formatsKnown, extended;
        RFBClipboardExchange::Route route;
    } cases[] = {
        {"nothing learned", false, false, false, false, RFBClipboardExchange::routePlainText},
        {"extended caps", false, false, false, true, RFBClipboardExchange::routeExtended},
        {"rich supported", false, true, false, true, RFBClipboardExchange::routeRich},
        {"rich formats known", false, false, true, false, RFBClipboardExchange::routeRich},
        {"an Apple server", true, true, true, true, RFBClipboardExchange::routeApple},
    };
    for (const Case& c : cases) {
        RFBClipboardExchange exchange;
        exchange.setRichSupported(c.richSupported);
        exchange.setRichFormatsKnown(c.formatsKnown);
        if (c.extended)
            exchange.enableExtended(RFBExtendedClipboardCaps);
        EXPECT_EQ(exchange.route(c.apple), c.route) << c.name;
        // The Apple flag is an argument and not stored, so the check after the reset passes false
        // to see just what the object remembers.
        exchange.reset();
        EXPECT_EQ(exchange.route(false), RFBClipboardExchange::routePlainText) << c.name;
    }
}

TEST(RFBClipboardExchangeState, ExtendedCapsStartTheExchangeOnceAndKeepTheirLimits) {
    RFBClipboardExchange exchange;
    // Text and HTML limits follow the flags; RTF's is missing from the flags, so the second
    // word is HTML's.
    const uint8_t limits[] = {0, 0, 0x10, 0, 0, 0, 0x20, 0, 0xFF};
    const uint32_t flags = RFBExtendedClipboardCaps | RFBExtendedClipboardText | RFBExtendedClipboardHTML;
    // The limits are big-endian words: 00 00 10 00 is 0x1000. The ninth byte, 0xFF, fills no whole
    // word and is ignored.
    EXPECT_TRUE(exchange.takeExtendedCaps(flags, limits, sizeof limits));
    EXPECT_EQ(exchange.extendedLimit(0), 0x1000u);
    EXPECT_EQ(exchange.extendedLimit(1), 0u);
    EXPECT_EQ(exchange.extendedLimit(2), 0x2000u);
    EXPECT_EQ(exchange.extendedLimit(7), 0u);
    // Two bytes hold no whole limit, so the old limits stay, yet the new flags are taken over.
    // False tells the caller that the exchange had started before.
    EXPECT_FALSE(exchange.takeExtendedCaps(flags | RFBExtendedClipboardDIB, limits, 2)) << "already enabled";
    EXPECT_EQ(exchange.extendedLimit(0), 0x1000u) << "a short message keeps what was known";
    EXPECT_EQ(exchange.extendedCaps(), flags | RFBExtendedClipboardDIB);
    EXPECT_EQ(RFBClipboardExchange::extendedRequestFlags(nullptr),
              uint32_t(RFBExtendedClipboardRequest | RFBExtendedClipboardText));
}

TEST(RFBClipboardExchangeState, ARichRequestIsAnsweredOnce) {
    RFBClipboardExchange exchange;
    KSmartPtr<KString> name, format;
    uint32_t counter = 99;
    EXPECT_FALSE(exchange.takeRichRequest(name, format, counter));
    EXPECT_EQ(exchange.nextAnnouncementCounter(), 1u);
    EXPECT_EQ(exchange.nextAnnouncementCounter(), 2u);
    exchange.richRequested(text("board"), text("public.utf8-plain-text"));
    ASSERT_TRUE(exchange.takeRichRequest(name, format, counter));
    EXPECT_STREQ(name->UTF8String(), "board");
    EXPECT_STREQ(format->UTF8String(), "public.utf8-plain-text");
    // Taking the request hands over its name and format and clears it, so the next call finds
    // nothing.
    EXPECT_EQ(counter, 2u) << "the answer carries the counter of the last announcement";
    EXPECT_FALSE(exchange.takeRichRequest(name, format, counter));
}

TEST(RFBClipboardExchangeState, AnAppleDataRequestReplacesAPromiseRequest) {
    RFBClipboardExchange exchange;
    // This fixed id is given when no promise request is open. With one open, the first take gives
    // 0 and ends it, so late answers to 77 no longer match.
    EXPECT_EQ(exchange.takeDataRequestId(), 0x12345678u);
    exchange.setPromiseRequestId(77);
    EXPECT_TRUE(exchange.answersPromiseRequest(77));
    EXPECT_FALSE(exchange.answersPromiseRequest(0x12345678u));
    EXPECT_EQ(exchange.takeDataRequestId(), 0u);
    EXPECT_FALSE(exchange.answersPromiseRequest(77));
}

}  // namespace
