// The VNC clipboard object (rich type lists, UltraVNC extended-clipboard content) and the
// engine's reading of the rich-clipboard server messages, hostile lengths included.
#include "../KeFoundation/TestLogCapture.h"
#include "RFBFixtureServer.h"

#include "RFBClipboard.h"
#include "core/KMutableData.h"
#include "core/KNumber.h"
#include "streams/KDataInputStream.h"

#include <gtest/gtest.h>

#include <zlib.h>

using namespace rfbfixture;

namespace {

// The buffer starts at zlib's worst-case size, and compress2 puts the real size back into the
// length. The result is a finished stream with its end marker, unlike the open stream that the
// clipboard itself writes.
std::string zlibCompress(const std::string& plain) {
    uLongf length = compressBound(uLong(plain.size()));
    std::string out(length, '\0');
    compress2(reinterpret_cast<Bytef*>(&out[0]), &length, reinterpret_cast<const Bytef*>(plain.data()),
              uLong(plain.size()), 6);
    // Without this cut the unused tail of the worst-case buffer would follow the stream as zero
    // bytes.
    out.resize(length);
    return out;
}

// Unpacks a stream whether or not it has been ended, which the clipboard's own output needs. It
// goes on while the 4096-byte chunk comes back full, since more output may be waiting. With
// exactly 4096 bytes of content, a second pass adds nothing and ends the loop. Damaged input gives
// whatever was unpacked before the error.
std::string zlibInflate(const std::string& packed) {
    z_stream z = {};
    inflateInit(&z);
    std::string out;
    char chunk[4096];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = uInt(packed.size());
    int r;
    do {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        r = inflate(&z, Z_SYNC_FLUSH);
        out.append(chunk, sizeof chunk - z.avail_out);
    } while (r == Z_OK && z.avail_out == 0);
    inflateEnd(&z);
    return out;
}

// Whether the packed bytes hold the end of the zlib stream.
bool zlibStreamEnds(const std::string& packed) {
    z_stream z = {};
    inflateInit(&z);
    char chunk[4096];
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = uInt(packed.size());
    int r;
    do {
        z.next_out = reinterpret_cast<Bytef*>(chunk);
        z.avail_out = sizeof chunk;
        r = inflate(&z, Z_SYNC_FLUSH);
    } while (r == Z_OK && z.avail_in > 0);
    inflateEnd(&z);
    // An open stream whose input is used up leaves another code here. Z_STREAM_END comes only once
    // the final block and the checksum have been read.
    return r == Z_STREAM_END;
}

// A missing string becomes visible text, because building a std::string from a null pointer is
// undefined.
std::string text(KString* s) { return s && s->UTF8String() ? s->UTF8String() : "(null)"; }

// A null array gives "(null)" and an empty one gives "", so the tests can tell a missing list from
// a list without entries.
std::string joined(KArray* array) {
    if (!array)
        return "(null)";
    std::string out;
    for (uint64_t i = 0; i < array->count(); ++i)
        out += (i ? "," : "") + text(kQueryClass<KString>(array->objectPointerAtIndex(i)));
    return out;
}

// Copies by length, so zero bytes inside or at the end of the data survive into the comparison.
std::string dataString(KData* data) {
    return data ? std::string(static_cast<const char*>(data->bytes()), data->length()) : "(null)";
}

KSmartPtr<KArray> strings(std::initializer_list<const char*> items) {
    KSmartPtr<KMutableArray> array = KMutableArray::array();
    for (const char* item : items)
        array->addObject(KString::stringWithUTF8String(item).get());
    return KSmartPtr<KArray>(array.get());
}

// Hands the packed bytes over as a stream together with their exact length. The low bits of the
// flags choose the formats: bit 0 is text, bit 1 RTF, bit 2 HTML and bit 3 the DIB image.
KResult readProvide(RFBClipboard* clipboard, uint32_t flags, const std::string& compressed) {
    KSmartPtr<KDataInputStream> stream = KDataInputStream::inputStreamWithBytes(compressed.data(), compressed.size());
    return clipboard->readUltraProvide(flags, stream.get(), int64_t(compressed.size()));
}

// The accepted types keep the order of the offer, and the call fails when none is left. HTML and
// the DIB type, which the extended-clipboard content can carry, are not accepted in a rich offer.
TEST(RFBClipboardTest, RichTypesKeepOnlyTheAcceptedOnesAsPromises) {
    struct Row {
        std::initializer_list<const char*> offered;
        KResult result;
        const char* types;
    } rows[] = {
        {{"public.rtf", "com.example.private", "public.png"}, KResultOK, "public.rtf,public.png"},
        {{"public.utf8-plain-text", "public.jpeg", "public.tiff"},
         KResultOK,
         "public.utf8-plain-text,public.jpeg,public.tiff"},
        {{"public.html", "com.microsoft.dib"}, KResultFail, ""},
        {{}, KResultFail, ""},
    };
    for (const Row& row : rows) {
        // Each row gets a fresh clipboard, so an empty type list cannot be hidden by the types of
        // the row before.
        KSmartPtr<RFBClipboard> clipboard = kNew<RFBClipboard>(false, true);
        EXPECT_EQ(clipboard->setRichTypes(strings(row.offered).get()), row.result);
        EXPECT_EQ(joined(clipboard->types().get()), row.types);
        // Accepting a type stores its name but no content, so the clipboard still counts as having
        // no data.
        EXPECT_TRUE(clipboard->hasNoData());
    }
    KSmartPtr<RFBClipboard> clipboard = kNew<RFBClipboard>(false, true);
    EXPECT_EQ(clipboard->setRichTypes(nullptr), KResultFail);
    // Elements that are not strings are passed over.
    KSmartPtr<KMutableArray> mixed = KMutableArray::array();
    mixed->addObject(KNumber::numberWithInt(3).get());
    mixed->addObject(KSTR("public.png").get());
    EXPECT_EQ(clipboard->setRichTypes(mixed.get()), KResultOK);
    EXPECT_EQ(joined(clipboard->types().get()), "public.png");
}

// The offered list goes into the log as the server sent it, every name written out safely.
TEST(RFBClipboardTest, RichTypesAreLoggedAsOffered) {
    LogCapture capture;
    KSmartPtr<RFBClipboard> clipboard = kNew<RFBClipboard>(false, true);
    clipboard->setRichTypes(strings({"public.rtf", "com.example\nforged", "public.png"}).get());
    clipboard->setRichTypes(nullptr);
    std::vector<std::string> lines;
    // Other modules may log during the capture, so only this module's lines are counted.
    for (const LogLine& line : gLog)
        if (line.module == "RFBClipboard")
            lines.push_back(line.message);
    // One line for each of the two calls, the null list included. The size has to be right before
    // the lines are indexed.
    ASSERT_EQ(lines.size(), 2u);
    // The line break inside the second name is written as a backslash and an n, so a server cannot
    // start a log line of its own. The name is logged although the type filter does not accept it.
    EXPECT_EQ(lines[0], "rich types [public.rtf, com.example\\nforged, public.png]");
    // Finding the prefix at position 0 checks how the line begins and leaves open how a null list
    // is written.
    EXPECT_EQ(lines[1].rfind("rich types ", 0), 0u) << lines[1];
}

TEST(RFBClipboardTest, RichDataReplacesTheContents) {
    KSmartPtr<RFBClipboard> clipboard = kNew<RFBClipboard>(false, true);
    clipboard->setString(KSTR("old"));
    // The earlier plain text must go with this call. If it stayed, the clipboard would offer old
    // text beside new RTF as if both came from one copy.
    clipboard->setRichData(KSTR("public.rtf"), KData::dataWithBytes("{\\rtf1}", 7).get());
    EXPECT_EQ(joined(clipboard->types().get()), "public.rtf");
    EXPECT_EQ(text(clipboard->rtfString().get()), "{\\rtf1}");
    EXPECT_FALSE(clipboard->hasString());
}

TEST(RFBClipboardTest, ProvideContentIsReadPerFormat) {
    // The content is a row of records, each a 32-bit length and that many bytes. The length of the
    // text counts its closing zero: a, CR, LF, b and zero make 5. The explicit sizes given to
    // std::string keep those zeros, which a plain literal would lose.
    const std::string plain = u32(5) + std::string("a\r\nb\0", 5) + u32(7) + std::string("{rt}\r\n\0", 7) + u32(9) +
                              std::string("<b>x</b>\0", 9) + u32(3) + std::string("BM\x01", 3);
    KSmartPtr<RFBClipboard> clipboard = kNew<RFBClipboard>(false, false);
    ASSERT_EQ(readProvide(clipboard.get(), 0x1000000F, zlibCompress(plain)), KResultOK);
    // The reader drops the closing zero and turns CR LF into LF, so five bytes become three
    // characters.
    EXPECT_EQ(text(clipboard->string().get()), "a\nb");
    EXPECT_EQ(text(clipboard->rtfString().get()), "{rt}\n");
    // HTML is kept byte for byte, closing zero included, so it is compared as hex over all 9
    // bytes.
    EXPECT_EQ(hex(dataString(clipboard->htmlData().get())), hex(std::string("<b>x</b>\0", 9)));
    EXPECT_EQ(dataString(clipboard->dibData().get()), "BM\x01");
    // Four records give six types, because the plain text is offered under one UTF-8 and two
    // UTF-16 names.
    EXPECT_EQ(joined(clipboard->types().get()), "public.utf8-plain-text,public.utf16-external-plain-text,"
                                                "public.utf16-plain-text,public.rtf,public.html,com.microsoft.dib");

    // Only the flagged formats are read: text and HTML here.
    const std::string two = u32(5) + std::string("a\r\nb\0", 5) + u32(3) + std::string("<i>", 3);
    KSmartPtr<RFBClipboard> partial = kNew<RFBClipboard>(false, false);
    // The records carry no format of their own; the flags alone say what each one is. With 5, bits
    // 0 and 2 are set, so the second record is HTML and not RTF. This HTML has no closing zero and
    // is still accepted.
    ASSERT_EQ(readProvide(partial.get(), 0x10000005, zlibCompress(two)), KResultOK);
    EXPECT_EQ(text(partial->string().get()), "a\nb");
    EXPECT_EQ(dataString(partial->htmlData().get()), "<i>");
    EXPECT_FALSE(partial->hasRTF());
}

TEST(RFBClipboardTest, HostileProvideContentFailsCleanly) {
    struct Row {
        const char* what;
        std::string compressed;
    } rows[] = {
        {"record length beyond the limit", zlibCompress(u32(0xFFFFFFF0u) + "abc")},
        {"record longer than the content", zlibCompress(u32(1000) + "abc")},
        {"not zlib at all", std::string("\x13\x37garbage-bytes", 15)},
        {"cut compressed stream", zlibCompress(u32(5) + std::string("hello", 5)).substr(0, 6)},
        {"nothing", std::string()},
    };
    for (const Row& row : rows) {
        KSmartPtr<RFBClipboard> clipboard = kNew<RFBClipboard>(false, false);
        // The exact error differs by cause, so only a negative result is required. The row with no
        // bytes at all has to fail as well.
        EXPECT_LT(readProvide(clipboard.get(), 0x10000001, row.compressed), 0) << row.what;
        EXPECT_FALSE(clipboard->string()) << row.what;
    }
    // Text that is not UTF-8 is not stored, and the next format is still read.
    KSmartPtr<RFBClipboard> clipboard = kNew<RFBClipboard>(false, false);
    // The bad text still counts as 3 bytes, and the reader must step over all of them, or the
    // length of the HTML record would be read from the wrong place.
    EXPECT_EQ(readProvide(clipboard.get(), 0x10000005,
                          zlibCompress(u32(3) + "\xff\xfe" + std::string(1, '\0') + u32(2) + "<p")),
              KResultOK);
    EXPECT_FALSE(clipboard->hasString());
    EXPECT_EQ(dataString(clipboard->htmlData().get()), "<p");
}

// What goes out is what the server's caps allow and the clipboard holds. With text and HTML set,
// caps bit 0 alone sends just the text, while the four bits of 0x0F send those two and give the
// flags 0x10000005. The text "a\nb" grows to 5 bytes through CR LF and a closing zero, and the 3
// bytes of HTML grow to 4.
TEST(RFBClipboardTest, ProvideContentIsWrittenForTheServersFormats) {
    struct Row {
        uint32_t caps;
        uint32_t flags;
        std::string plain;
    } rows[] = {
        {0x01000001, 0x10000001, u32(5) + "a\r\nb" + std::string(1, '\0')},
        {0x0100000F, 0x10000005, u32(5) + "a\r\nb" + std::string(1, '\0') + u32(4) + "<i>" + std::string(1, '\0')},
        // Without the caps bit the server named no formats: nothing goes.
        {0x0000000F, 0x10000000, ""},
    };
    for (const Row& row : rows) {
        KSmartPtr<RFBClipboard> clipboard = kNew<RFBClipboard>(false, false);
        // The caps have to be in place before the write, which picks its formats from them. The
        // zero sizes do not hold the content back here.
        clipboard->setUltraCaps(row.caps, 0, 0, 0, 0);
        clipboard->setString(KSTR("a\nb"));
        clipboard->setHTMLData(KData::dataWithBytes("<i>", 3).get());
        uint32_t flags = 0;
        KSmartPtr<KMutableData> data;
        ASSERT_EQ(clipboard->writeUltraProvide(&flags, data), KResultOK);
        EXPECT_EQ(flags, row.flags);
        ASSERT_TRUE(data);
        EXPECT_EQ(hex(zlibInflate(dataString(data.get()))), hex(row.plain)) << std::hex << row.caps;
        // The zlib stream is left open after a sync flush: x11vnc drops a client whose content
        // ends the stream.
        const std::string packed = dataString(data.get());
        // Two bytes of zlib header and the four-byte flush marker are the least a stream can have
        // here. The check also keeps the subtraction below from wrapping round.
        ASSERT_GE(packed.size(), 6u);
        // A sync flush ends with an empty stored block, whose last four bytes are 00 00 ff ff.
        EXPECT_EQ(hex(packed.substr(packed.size() - 4)), "0000ffff") << std::hex << row.caps;
        EXPECT_FALSE(zlibStreamEnds(packed)) << std::hex << row.caps;
    }
}

// Line ends and closing zeros are added on the way out and taken off on the way in, so both texts
// must come back unchanged, the three-byte euro sign included.
TEST(RFBClipboardTest, WrittenContentReadsBack) {
    KSmartPtr<RFBClipboard> out = kNew<RFBClipboard>(false, false);
    out->setUltraCaps(0x01000003, 0, 0, 0, 0);
    out->setString(KSTR("line one\nline two \xe2\x82\xac"));
    out->setRTFString(KSTR("{\\rtf1 x}\n"));
    uint32_t flags = 0;
    KSmartPtr<KMutableData> data;
    ASSERT_EQ(out->writeUltraProvide(&flags, data), KResultOK);
    KSmartPtr<RFBClipboard> in = kNew<RFBClipboard>(false, false);
    // The writer's own flags go to the reader, as they alone name the records. This also shows
    // that the reader accepts a stream that was never ended.
    ASSERT_EQ(readProvide(in.get(), flags, dataString(data.get())), KResultOK);
    EXPECT_EQ(text(in->string().get()), "line one\nline two \xe2\x82\xac");
    EXPECT_EQ(text(in->rtfString().get()), "{\\rtf1 x}\n");
}

// The low bits of the result, 3, announce text and RTF. The data holds one 32-bit size for each of
// them: 0x1000, or 4096, when the second argument is true, and zero when it is false.
TEST(RFBClipboardTest, CapsContent) {
    KSmartPtr<RFBClipboard> clipboard = kNew<RFBClipboard>(false, false);
    KSmartPtr<KMutableData> data;
    EXPECT_EQ(clipboard->ultraCapsData(data, true), 0x1B000003u);
    EXPECT_EQ(hex(dataString(data.get())), "0000100000001000");
    // The same data object is passed again and must end up with 8 bytes, so the call replaces the
    // content and does not append to it.
    EXPECT_EQ(clipboard->ultraCapsData(data, false), 0x1B000003u);
    EXPECT_EQ(hex(dataString(data.get())), "0000000000000000");
}

// ---- The engine's rich-clipboard messages.

class RichDelegate : public RecordingDelegate {
public:
    // Each callback leaves one line of text, so a test can check the order, the arguments and the
    // nulls of several messages by comparing strings.
    KResult rfbClientDidReceiveRichClipboardAvailable(RFBClient*, uint32_t token, KString* name,
                                                      KArray* types) override {
        calls.push_back("available " + std::to_string(token) + " " + text(name) + " " + joined(types));
        // Set by a test to play a session that refuses the offer.
        return availableResult;
    }
    KResult rfbClientDidReceiveRichClipboardRequest(RFBClient*, uint32_t token, KString* first,
                                                    KString* second) override {
        calls.push_back("request " + std::to_string(token) + " " + text(first) + " " + text(second));
        return 0;
    }
    KResult rfbClientDidReceiveRichClipboardData(RFBClient*, KString* first, KString* second, KData* data) override {
        calls.push_back("data " + text(first) + " " + text(second) + " " + dataString(data));
        return 0;
    }
    KResult availableResult = 0;
};

// A length-prefixed field as the rich messages use it. An empty one is just a zero length, the
// same bytes as u32(0).
std::string field(const std::string& bytes) { return u32(uint32_t(bytes.size())) + bytes; }

// Each call takes one message off the stream, so a test calls it once for every message it sent.
KResult readRichMessage(RFBClient* client) { return client->processServerMessage(nullptr, nullptr); }

struct RichSession {
    Session session;
    KSmartPtr<RichDelegate> delegate = kNew<RichDelegate>();
    RichSession() { session.client->setDelegate(static_cast<MRFBClientDelegate*>(delegate.get())); }
};

TEST(RFBClipboardTest, EngineReadsTheRichClipboardMessages) {
    RichSession s;
    // The token of an offer travels in wire order, as the server wants it back.
    const uint32_t wireToken = 0x01020304;
    uint32_t hostToken;
    // Copying the four wire bytes unchanged gives the number the delegate should see on any host:
    // 0x04030201 on a little-endian one.
    std::memcpy(&hostToken, u32(wireToken).data(), 4);
    // An offer with token 0 ends right after the token. Had the engine looked for a name here, it
    // would have eaten the start of the next message.
    s.session.server.send(u8(131) + zeros(3) + u32(0));
    s.session.server.send(u8(131) + zeros(3) + u32(wireToken) + field("general") +
                          field("public.rtf\tcom.example.x\tpublic.png"));
    // This token is converted to host order, unlike that of an offer, and so arrives as 7.
    s.session.server.send(u8(132) + zeros(3) + u32(7) + field("general") + field("public.rtf"));
    // The number 99 is read from the stream but is not handed to the delegate, whose data callback
    // has no place for it.
    s.session.server.send(u8(133) + zeros(3) + u32(99) + field("general") + field("public.rtf") + field("{\\rtf1}"));
    // Fields of length zero reach the delegate as null, both the name and the data.
    s.session.server.send(u8(133) + zeros(3) + u32(0) + u32(0) + field("public.png") + u32(0));
    // The printed token depends on the host's byte order, so only the last 14 characters of this
    // call are compared, which are the two nulls.
    s.session.server.send(u8(131) + zeros(3) + u32(1) + field("\xff\xfe") + field(""));
    for (int i = 0; i < 6; ++i)
        ASSERT_EQ(readRichMessage(s.session.client.get()), KResultOK) << i;
    ASSERT_EQ(s.delegate->calls.size(), 6u);
    EXPECT_EQ(s.delegate->calls[0], "available 0 (null) (null)");
    EXPECT_EQ(s.delegate->calls[1],
              "available " + std::to_string(hostToken) + " general public.rtf,com.example.x,public.png");
    EXPECT_EQ(s.delegate->calls[2], "request 7 general public.rtf");
    EXPECT_EQ(s.delegate->calls[3], "data general public.rtf {\\rtf1}");
    EXPECT_EQ(s.delegate->calls[4], "data (null) public.png (null)");
    // A name that is not UTF-8 is handed on as null; an empty list as null too.
    EXPECT_EQ(s.delegate->calls[5].substr(s.delegate->calls[5].size() - 14), " (null) (null)");
}

TEST(RFBClipboardTest, TheSessionsAnswerToAnOfferDoesNotEndTheMessageLoop) {
    // What the session makes of an offer, with or without a pasteboard, is its own business: the
    // message has been read whole and the next one follows.
    RichSession s;
    s.delegate->availableResult = KResultFail;
    s.session.server.send(u8(131) + zeros(3) + u32(0));
    s.session.server.send(u8(131) + zeros(3) + u32(9) + field("general") + field("public.rtf"));
    // This request can be read correctly only if both offers before it were taken off the stream
    // to their last byte.
    s.session.server.send(u8(132) + zeros(3) + u32(5) + field("after") + field("it"));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(readRichMessage(s.session.client.get()), KResultOK) << i;
    ASSERT_EQ(s.delegate->calls.size(), 3u);
    EXPECT_EQ(s.delegate->calls[0], "available 0 (null) (null)");
    EXPECT_EQ(s.delegate->calls[2], "request 5 after it");
}

TEST(RFBClipboardTest, OversizedRichFieldsDropTheMessageAndKeepTheStreamInStep) {
    RichSession s;
    // The fields of 100 bytes break this limit, while the short ones stay below it, so each row
    // has exactly one field that is too long.
    s.session.client->setMaximumMessageLength(64);
    const std::string big(100, 'x');
    struct Row {
        const char* what;
        std::string message;
    } rows[] = {
        {"offer name", u8(131) + zeros(3) + u32(1) + field(big) + field("public.rtf")},
        {"offer type list", u8(131) + zeros(3) + u32(1) + field("general") + field(big)},
        {"request text", u8(132) + zeros(3) + u32(1) + field(big) + field("public.rtf")},
        {"data bytes", u8(133) + zeros(3) + u32(1) + field("general") + field("public.rtf") + field(big)},
    };
    for (const Row& row : rows) {
        // All rows share one session, so the record is emptied each time. A row that left bytes
        // behind would also upset the rows after it.
        s.delegate->calls.clear();
        s.session.server.send(row.message);
        s.session.server.send(u8(132) + zeros(3) + u32(5) + field("after") + field("it"));
        // Dropping a message is not an error: the first read succeeds without calling the
        // delegate, and the second delivers the request that follows.
        EXPECT_EQ(readRichMessage(s.session.client.get()), KResultOK) << row.what;
        EXPECT_EQ(readRichMessage(s.session.client.get()), KResultOK) << row.what;
        ASSERT_EQ(s.delegate->calls.size(), 1u) << row.what;
        EXPECT_EQ(s.delegate->calls[0], "request 5 after it") << row.what;
    }
}

TEST(RFBClipboardTest, CutRichMessagesFailWithTheReadResult) {
    RichSession s;
    // The second field promises 50 bytes and brings 5. Closing the connection then makes the read
    // meet the end of the stream.
    s.session.server.send(u8(133) + zeros(3) + u32(1) + field("general") + u32(50) + "short");
    s.session.server.close();
    EXPECT_LT(readRichMessage(s.session.client.get()), 0);
    // The name had arrived whole, yet nothing may be reported from a message that was not read to
    // its end.
    EXPECT_TRUE(s.delegate->calls.empty());
}

}  // namespace
