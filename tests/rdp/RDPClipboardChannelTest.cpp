// The clipboard channel against PDUs written here: capabilities and monitor ready, server
// format lists in both name forms and the ids the session sees, the outbound PDUs of the
// session's events, and PDUs shorter than their fields.
#include "RDPClipboardChannel.h"
#include "ChannelTestSupport.h"
#include "HexBytes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using channeltest::LogCapture;

namespace {

// The channel with its PDUs and events captured.
struct ChannelFixture {
    // Holds complete outbound PDUs in sending order, header included, so the tests compare exact
    // wire bytes.
    std::vector<std::string> sent;
    // The fixture owns these events once the callback has stored them and frees them in its
    // destructor; a test may read them but must not free them.
    std::vector<ChannelEvent*> events;
    KSmartPtr<RDPClipboardChannel> channel;

    ChannelFixture()
        : channel(kNew<RDPClipboardChannel>(
              [this](const KSmartPtr<wStream>& stream) {
                  // The bytes run from the buffer's start to the stream's position, so the channel
                  // has to hand the stream over with the position at the PDU's end. A stream
                  // rewound first would be recorded as an empty string.
                  sent.emplace_back(reinterpret_cast<const char*>(stream->buffer()), stream->position());
                  return int32_t(0);
              },
              [this](ChannelEvent* event) {
                  events.push_back(event);
                  return int32_t(0);
              })) {}
    ~ChannelFixture() {
        for (ChannelEvent* event : events)
            channel_event_free(event);
    }
    // A copy would free the same events twice, and its channel would go on calling lambdas bound
    // to the first fixture.
    ChannelFixture(const ChannelFixture&) = delete;
    ChannelFixture& operator=(const ChannelFixture&) = delete;

    // As the plugin hands a message over: position at its start, limit at its end.
    void receive(const std::string& bytes) {
        KSmartPtr<wStream> stream = channeltest::streamWith(bytes);
        stream->sealLength();
        channel->channelReceive(stream);
    }
};

// Writes the low byte first, so 0xC004 becomes 04 C0. Bits above the low 16 are dropped.
void putU16(std::string& out, uint32_t value) {
    out.push_back(char(value & 0xFF));
    out.push_back(char((value >> 8) & 0xFF));
}

void putU32(std::string& out, uint32_t value) {
    putU16(out, value & 0xFFFF);
    putU16(out, value >> 16);
}

// Puts eight header bytes (type, flags, body length) before the body. The length leaves out the
// header itself, so an empty body announces zero.
std::string pdu(uint16_t type, uint16_t flags, const std::string& body) {
    std::string out;
    putU16(out, type);
    putU16(out, flags);
    putU32(out, uint32_t(body.size()));
    return out + body;
}

// Widens each character to two bytes and ends with a two-byte NUL: "PNG" takes 8 bytes and an
// empty name takes 2. This holds for ASCII input only, as a multi-byte character would be split
// into several units.
std::string utf16z(const std::string& ascii) {
    std::string out;
    for (char c : ascii)
        putU16(out, uint8_t(c));
    putU16(out, 0);
    return out;
}

// Entries of the long form vary in size and are packed without padding: an unnamed one takes 4 + 2
// = 6 bytes, "HTML Format" takes 4 + 24 = 28. The name's NUL is the only mark of where the next
// entry starts.
std::string longEntry(uint32_t id, const std::string& name) {
    std::string out;
    putU32(out, id);
    return out + utf16z(name);
}

// An entry of the short form is 36 bytes whatever the name. "Rich Text Format" has 16 characters,
// which fill the 32-byte field exactly, so its NUL is cut off and a reader must stop at the
// field's end.
std::string shortEntry(uint32_t id, const std::string& name) {
    std::string out;
    putU32(out, id);
    std::string field = utf16z(name).substr(0, 32);
    field.resize(32, '\0');
    return out + field;
}

// One capability set in a 16-byte body: set count 1, padding, then the set's type 1, its length 12
// (its own type and length fields included), version 2 and the flags. The tests pass flag 0x02 to
// turn long format names on.
std::string generalCaps(uint32_t flags) {
    std::string body;
    putU16(body, 1);
    putU16(body, 0);
    putU16(body, 1);
    putU16(body, 12);
    putU32(body, 2);
    putU32(body, flags);
    return pdu(kCBClipCaps, 0, body);
}

std::string bytesOf(const char* hex) {
    const std::vector<uint8_t> bytes = hexBytes(hex);
    return std::string(bytes.begin(), bytes.end());
}

// The cast is unchecked, so callers must know that the event is a format list. The ids are copied
// out and stay usable apart from the event.
std::vector<uint32_t> formatsOf(ChannelEvent* event) {
    auto* list = static_cast<CliprdrFormatListEvent*>(event);
    return std::vector<uint32_t>(list->formats, list->formats + list->numFormats);
}

}  // namespace

TEST(RDPClipboardChannel, CapabilitiesBeforeMonitorReadyAreAnsweredWithTheClients) {
    ChannelFixture f;
    f.receive(generalCaps(0x02));
    EXPECT_TRUE(f.channel->useLongFormatNames());
    f.receive(pdu(kCBMonitorReady, 0, ""));
    ASSERT_EQ(f.sent.size(), 1u);
    // The fields in order: type 7, flags 0, body length 16, one set, padding, set type 1, set
    // length 12, version 2, flags 2. One PDU after both messages shows that the capabilities are
    // answered once.
    EXPECT_EQ(f.sent[0], bytesOf("0700 0000 1000 0000 0100 0000 0100 0c00 0200 0000 0200 0000"));
    ASSERT_EQ(f.events.size(), 1u);
    EXPECT_EQ(f.events[0]->eventClass, kChannelEventClassCliprdr);
    EXPECT_EQ(f.events[0]->eventType, kCliprdrEventMonitorReady);

    // With no capabilities from the server there is nothing to answer, but the session must still
    // learn that the server is ready.
    ChannelFixture bare;
    bare.receive(pdu(kCBMonitorReady, 0, ""));
    EXPECT_TRUE(bare.sent.empty());
    ASSERT_EQ(bare.events.size(), 1u);
    EXPECT_EQ(bare.events[0]->eventType, kCliprdrEventMonitorReady);
}

TEST(RDPClipboardChannel, LongFormatNamesMapToLocalIdsAndBackForRequests) {
    ChannelFixture f;
    f.receive(generalCaps(0x02));
    // Covers the fates of an entry: 13 has no name and keeps its id, two known names are replaced
    // by local ids, an unknown name keeps the server's id, and 0xC00C has an id of the registered
    // range but no name.
    const std::string body = longEntry(13, "") + longEntry(0xC004, "Rich Text Format") +
                             longEntry(0xC00A, "HTML Format") + longEntry(0xC00B, "Private Thing") +
                             longEntry(0xC00C, "");
    f.receive(pdu(kCBFormatList, 0, body));
    ASSERT_EQ(f.events.size(), 1u);
    ASSERT_EQ(f.events[0]->eventType, kCliprdrEventFormatList);
    // The unnamed 0xC00C is not announced.
    EXPECT_EQ(formatsOf(f.events[0]), (std::vector<uint32_t>{13, 0xC0B1, 0xD010, 0xC00B}));
    auto* list = static_cast<CliprdrFormatListEvent*>(f.events[0]);
    // The event also carries the list's body byte for byte, including the entry that was not
    // announced.
    ASSERT_EQ(list->rawFormatDataSize, body.size());
    EXPECT_EQ(std::string(reinterpret_cast<char*>(list->rawFormatData), body.size()), body);
    ASSERT_EQ(f.sent.size(), 1u);
    // The list is acknowledged at once by the channel itself, without waiting for the session:
    // type 3, flag 1 and no body.
    EXPECT_EQ(f.sent[0], bytesOf("0300 0100 0000 0000"));

    struct Case {
        uint32_t local;
        uint32_t server;
    };
    // The way back depends on the list received above: 0xD010 is asked for as 0xC00A because the
    // server gave "HTML Format" that id. 0xD011 was not in the list, so it goes out unchanged.
    for (const Case& c : {Case{0xD010, 0xC00A}, Case{13, 13}, Case{0xC0B1, 0xC004}, Case{0xD011, 0xD011}}) {
        auto* request = static_cast<CliprdrDataRequestEvent*>(
            channel_event_new(kChannelEventClassCliprdr, kCliprdrEventDataRequest, nullptr, nullptr));
        request->format = c.local;
        f.channel->processEvent(request);
        std::string expected;
        putU32(expected, c.server);
        EXPECT_EQ(f.sent.back(), pdu(kCBFormatDataRequest, 0, expected)) << std::hex << c.local;
    }
}

TEST(RDPClipboardChannel, ShortFormatNamesAreReadInWholeEntries) {
    struct Case {
        std::string body;
        uint16_t flags;
        std::vector<uint32_t> formats;
        int warnings;
    };
    // An ASCII entry of the same 36 bytes: 4 for the id, 11 for the name and 21 zeros to fill the
    // 32-byte field.
    std::string ascii;
    putU32(ascii, 0xC011);
    ascii += std::string("HTML Format") + std::string(21, '\0');
    const std::string two = shortEntry(13, "") + shortEntry(0xC00A, "Rich Text Format");
    // A UTF-16 name field counts all its 16 characters, so unnamed entries are announced under
    // the server's ids; an empty ASCII name is no name and its entry is dropped.
    const std::string unnamed = shortEntry(17, "") + shortEntry(0xC00C, "");
    std::string asciiUnnamed;
    putU32(asciiUnnamed, 0xC012);
    asciiUnnamed += std::string(32, '\0');
    // No capabilities are received here, so the channel reads the short form. Two entries and 8
    // stray bytes make 80, which is two whole entries and a remainder: both are announced and one
    // warning is logged. An empty list still raises an event, with no formats in it.
    const Case cases[] = {
        {two, 0, {13, 0xC0B1}, 0},
        {unnamed, 0, {17, 0xC00C}, 0},
        {asciiUnnamed + ascii, kCBASCIINames, {0xD010}, 0},
        {two + std::string(8, 'x'), 0, {13, 0xC0B1}, 1},
        {ascii, kCBASCIINames, {0xD010}, 0},
        {"", 0, {}, 0},
    };
    for (const Case& c : cases) {
        LogCapture log;
        ChannelFixture f;
        f.receive(pdu(kCBFormatList, c.flags, c.body));
        ASSERT_EQ(f.events.size(), 1u);
        auto* list = static_cast<CliprdrFormatListEvent*>(f.events[0]);
        EXPECT_EQ(std::vector<uint32_t>(list->formats, list->formats + list->numFormats), c.formats);
        // The line is looked for in every case with that case's own size, so the cases of whole
        // entries also prove that no warning appears.
        EXPECT_EQ(log.count("cliprdr: dataLen " + std::to_string(c.body.size()) + " not divided by 36!"), c.warnings);
    }
}

TEST(RDPClipboardChannel, SessionEventsBecomeFormatListsAndResponses) {
    // An empty list goes out with no body.
    ChannelFixture f;
    f.channel->processEvent(channel_event_new(kChannelEventClassCliprdr, kCliprdrEventFormatList, nullptr, nullptr));
    ASSERT_EQ(f.sent.size(), 1u);
    EXPECT_EQ(f.sent[0], bytesOf("0200 0000 0000 0000"));

    // Ids with their names: short form before the server announces long names, long form after.
    auto listOf = [](std::vector<uint32_t> ids) {
        auto* list = static_cast<CliprdrFormatListEvent*>(
            channel_event_new(kChannelEventClassCliprdr, kCliprdrEventFormatList, nullptr, nullptr));
        // The ids are copied because the vector is a parameter that is destroyed when the lambda
        // returns, while the event lives on.
        list->formats = static_cast<uint32_t*>(memoryAllocate(ids.size() * 4));
        memcpy(list->formats, ids.data(), ids.size() * 4);
        list->numFormats = uint16_t(ids.size());
        return list;
    };
    f.channel->processEvent(listOf({13, 0xC0B1}));
    EXPECT_EQ(f.sent.back(), pdu(kCBFormatList, 0, shortEntry(13, "") + shortEntry(0xC0B1, "Rich Text Format")));
    // Switches the same channel over: the list before this line goes out in 36-byte entries, the
    // one after it in packed entries. The ids keep the session's order, and 13 goes out with an
    // empty name in both forms.
    f.receive(generalCaps(0x02));
    f.channel->processEvent(listOf({0xD011, 13, 0xD010}));
    EXPECT_EQ(f.sent.back(),
              pdu(kCBFormatList, 0, longEntry(0xD011, "PNG") + longEntry(13, "") + longEntry(0xD010, "HTML Format")));

    // Responses: with data OK and the data, without FAIL and no body.
    auto* response = static_cast<CliprdrDataResponseEvent*>(
        channel_event_new(kChannelEventClassCliprdr, kCliprdrEventDataResponse, nullptr, nullptr));
    response->data = static_cast<uint8_t*>(memoryAllocate(3));
    memcpy(response->data, "abc", 3);
    response->size = 3;
    f.channel->processEvent(response);
    EXPECT_EQ(f.sent.back(), pdu(kCBFormatDataResponse, kCBResponseOK, "abc"));
    // With no data set, the answer is type 5 with flag 2 and length 0, so the server still gets a
    // reply to its request.
    f.channel->processEvent(channel_event_new(kChannelEventClassCliprdr, kCliprdrEventDataResponse, nullptr, nullptr));
    EXPECT_EQ(f.sent.back(), bytesOf("0500 0200 0000 0000"));
}

TEST(RDPClipboardChannel, ServerRequestsAndResponsesReachTheSession) {
    ChannelFixture f;
    std::string request;
    putU32(request, 0xD010);
    f.receive(pdu(kCBFormatDataRequest, 0, request));
    f.receive(pdu(kCBFormatDataResponse, kCBResponseOK, "hello"));
    f.receive(pdu(kCBFormatDataResponse, kCBResponseFail, ""));
    ASSERT_EQ(f.events.size(), 3u);
    // No format list came before, so there is no mapping to apply and the id reaches the session
    // as the server sent it.
    EXPECT_EQ(static_cast<CliprdrDataRequestEvent*>(f.events[0])->format, 0xD010u);
    auto* data = static_cast<CliprdrDataResponseEvent*>(f.events[1]);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data->data), data->size), "hello");
    // A failed response still raises an event, with a null pointer and size 0, so the session
    // hears of the failure too.
    EXPECT_EQ(static_cast<CliprdrDataResponseEvent*>(f.events[2])->size, 0u);
    EXPECT_EQ(static_cast<CliprdrDataResponseEvent*>(f.events[2])->data, nullptr);
    // The channel does not answer the data request by itself; a reply goes out when the session
    // sends a data response event.
    EXPECT_TRUE(f.sent.empty());
}

// What the server or the session sends that the channel does not take is a warning in the log,
// not a line among the debugging ones.
TEST(RDPClipboardChannel, WhatTheChannelDoesNotTakeIsLoggedAsAWarning) {
    // One capability set of type 2 whose length of 4 covers just its own type and length fields,
    // so it is well formed but not the general set.
    std::string otherSet;
    putU16(otherSet, 1);
    putU16(otherSet, 0);
    putU16(otherSet, 2);
    putU16(otherSet, 4);
    struct Case {
        const char* what;
        std::string bytes;  // a PDU from the server, or none for the session's event
        std::string logLine;
    };
    const Case cases[] = {
        {"file contents request", pdu(kCBFileContentsRequest, 0, std::string(28, '\0')), "cliprdr: unknown msgType 8"},
        {"short names cut", pdu(kCBFormatList, 0, shortEntry(13, "") + std::string(8, 'x')),
         "cliprdr: dataLen 44 not divided by 36!"},
        {"other capability set", pdu(kCBClipCaps, 0, otherSet), "cliprdr: unknown cliprdr capability set: 2"},
        {"monitor ready from the session", "", "cliprdr: unknown event type 1"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        ChannelFixture f;
        if (c.bytes.empty())
            f.channel->processEvent(
                channel_event_new(kChannelEventClassCliprdr, kCliprdrEventMonitorReady, nullptr, nullptr));
        else
            f.receive(c.bytes);
        // Counts the lines at warning level alone, so the same text logged at another level would
        // fail the test.
        EXPECT_EQ(log.countAt(kLogWarn, c.logLine), 1) << c.what;
    }
}

TEST(RDPClipboardChannel, UnsupportedAndShortPDUsAreDroppedWithALogLine) {
    struct Case {
        const char* what;
        std::string bytes;
        std::string logLine;
    };
    // The set announces 12 bytes but stops after the version, with 8 present and the flags absent.
    std::string capsShortSet;
    putU16(capsShortSet, 1);
    putU16(capsShortSet, 0);
    putU16(capsShortSet, 1);
    putU16(capsShortSet, 12);
    putU32(capsShortSet, 2);
    // The header keeps its announced length of 4 while the body is cut to 2 bytes, so the two
    // disagree.
    std::string overlong = pdu(kCBFormatDataResponse, 1, "abcd");
    overlong.resize(overlong.size() - 2);
    const Case cases[] = {
        {"file contents request", pdu(kCBFileContentsRequest, 0, std::string(28, '\0')), "cliprdr: unknown msgType 8"},
        {"header cut", std::string("\x05\x00\x01", 3), "cliprdr: PDU of 3 bytes is shorter than its header, dropped"},
        {"body cut", overlong, "cliprdr: PDU type 5 announces 4 bytes but carries 2, dropped"},
        {"request without id", pdu(kCBFormatDataRequest, 0, "\x01\x02"),
         "cliprdr: short CB_FORMAT_DATA_REQUEST, dropped"},
        {"caps without sets", pdu(kCBClipCaps, 0, "\x01"), "cliprdr: short CB_CLIP_CAPS, dropped"},
        {"caps set cut", pdu(kCBClipCaps, 0, capsShortSet), "cliprdr: short general capability set, dropped"},
    };
    for (const Case& c : cases) {
        LogCapture log;
        ChannelFixture f;
        f.receive(c.bytes);
        EXPECT_TRUE(f.events.empty()) << c.what;
        EXPECT_TRUE(f.sent.empty()) << c.what;
        EXPECT_EQ(log.count(c.logLine), 1) << c.what;
        // The cut capability set must not switch long names on, since the flags that decide it
        // were not received.
        EXPECT_FALSE(f.channel->useLongFormatNames()) << c.what;
    }
    // A long name without its NUL ends with the body, and is read no further.
    ChannelFixture f;
    f.receive(generalCaps(0x02));
    std::string body;
    putU32(body, 0xC00A);
    // Ten bytes hold "HTML " in UTF-16, with no NUL after it. The cut name matches no known
    // format, so the entry is announced under the server's id 0xC00A and not as 0xD010.
    body += utf16z("HTML Format").substr(0, 10);
    f.receive(pdu(kCBFormatList, 0, body));
    ASSERT_EQ(f.events.size(), 1u);
    EXPECT_EQ(formatsOf(f.events[0]), (std::vector<uint32_t>{0xC00A}));
}
