/*
 * Drives an RFBNetworkDest's send methods and compares the bytes that come out with hex written by
 * hand, so a change in field order, width, padding or length shows up as a failed comparison. Each
 * test writes through a Capture, which joins the destination to a stream over a growing memory
 * buffer. Plain messages are compared directly; deflated ones are inflated again, and enciphered
 * ones are opened with a cipher that has the sender's key. The packet tests walk the output from
 * one length prefix to the next, decrypting in the order of sending because the cipher carries its
 * state from packet to packet.
 */
#include "RFBNetworkDest.h"

#include "../KeFoundation/TestBytes.h"

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KMutableData.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "crypto/KAESCryptorCBC.h"
#include "crypto/KAESCryptorECB.h"
#include "crypto/KSHA.h"
#include "streams/KDataOutputStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <zlib.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// The order of the members matters: they are initialised from top to bottom, so the buffer must
// exist before the stream that writes to it, and the stream before the destination.
struct Capture {
    KSmartPtr<KMutableData> data = KMutableData::mutableData();
    KSmartPtr<KDataOutputStream> stream = KDataOutputStream::initWithData(data.get());
    KSmartPtr<RFBNetworkDest> dest = RFBNetworkDest::destWithStream(stream.get());
    std::string hex() { return hexOf(data->bytes(), data->length()); }
    // Taking the length from the buffer keeps zero bytes, which binary messages are full of and at
    // which a plain C string would end.
    std::string bytes() { return std::string(static_cast<const char*>(data->bytes()), data->length()); }
};

// Builds the array that the encoding and command lists are passed in. Values are signed, so
// negative encoding numbers can be given as they are.
KSmartPtr<KArray> numbers(std::initializer_list<int32_t> values) {
    KSmartPtr<KMutableArray> array = KMutableArray::array();
    for (int32_t v : values)
        array->addObject(KNumber::numberWithInt(v).get());
    return KSmartPtr<KArray>(array);
}

// The bytes come from a std::string and its size, so a literal passed here ends at its first zero
// byte: "\x01\x02" gives two bytes, but "\x01\x00\x02" would give only one.
KSmartPtr<KData> dataOf(const std::string& s) { return KData::dataWithBytes(s.data(), s.size()); }

// One message of the table: the label printed on failure, the call that sends it, and the whole
// expected output with two hex digits for each byte.
struct Row {
    const char* name;
    std::function<KResult(RFBNetworkDest*)> send;
    std::string hex;
};

// Every client message laid out as the wire format gives it.
TEST(RFBNetworkDest, WritesEveryMessageInItsWireLayout) {
    const uint32_t gesture11[10] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    const uint32_t k[7] = {2, 1, 3, 0, 10, 9, 2};
    RFBPixelFormat rgba;
    // These values can be read back in the expected row: 32 is 20, 24 is 18, the true-colour flag
    // is 01, each maximum of 255 is 00ff, and the shifts 0, 8 and 16 are 00, 08 and 10. The byte
    // between depth and true colour is not set here and is expected to be 00.
    rgba.bitsPerPixel = 32, rgba.depth = 24, rgba.trueColour = 1, rgba.redMax = rgba.greenMax = rgba.blueMax = 255;
    rgba.redShift = 0, rgba.greenShift = 8, rgba.blueShift = 16;
    // Numbers go out with the high byte first, and fields keep only their low bits: x 65537 is
    // sent as 0001, and the pointer's y 70000 as 1170, which is 70000 - 65536 = 4464. Length
    // fields count what follows them. In SessionSelect, 0048 is 72 bytes: 8 bytes of fields and a
    // 64-byte text field, whose 7 characters are followed by 57 zeros.
    const std::vector<Row> rows = {
        {"ProtocolVersion 3.8", [](RFBNetworkDest* d) { return d->sendProtocolVersion(3, 8); },
         "524642203030332e3030380a"},
        {"ProtocolVersion 3.889", [](RFBNetworkDest* d) { return d->sendProtocolVersion(3, 889); },
         "524642203030332e3838390a"},
        {"Security", [](RFBNetworkDest* d) { return d->sendSecurity(30); }, "1e"},
        {"ClientInit", [](RFBNetworkDest* d) { return d->sendClientInit(193); }, "c1"},
        {"SessionSelect", [](RFBNetworkDest* d) { return d->sendSessionSelect(2); },
         std::string("0048000100000000020056656c6d6f7261") + std::string(114, '0')},
        {"SetPixelFormat", [&](RFBNetworkDest* d) { return d->sendSetPixelFormat(rgba); },
         "000000002018000100ff00ff00ff000810000000"},
        {"SetEncodings",
         [](RFBNetworkDest* d) {
             // The count 0003 comes before the values. Each value takes 32 bits in two's
             // complement, so -239 becomes ffffff11 and 1104 becomes 00000450.
             return d->sendSetEncodings(numbers({16, -239, 1104}).get());
         },
         "0200000300000010ffffff1100000450"},
        {"FramebufferUpdateRequest",
         [](RFBNetworkDest* d) { return d->sendFramebufferUpdateRequest(1, 2, 800, 600, true); },
         "0301000100020320"
         "0258"},
        {"FramebufferUpdateRequest cut to 16 bits",
         [](RFBNetworkDest* d) { return d->sendFramebufferUpdateRequest(65537, 0, 10, 10, false); },
         "03000001000000"
         "0a000a"},
        {"KeyEvent", [](RFBNetworkDest* d) { return d->sendKeyEvent(0xff0d, true); }, "040100000000ff0d"},
        {"PointerEvent", [](RFBNetworkDest* d) { return d->sendPointerEvent(5, 300, 70000); }, "0505012c1170"},
        {"ClientCutText", [](RFBNetworkDest* d) { return d->sendClientCutText("hi", 2); }, "06000000000000026869"},
        {"SetServerScaling", [](RFBNetworkDest* d) { return d->sendSetServerScaling(0.5); }, "08003fe0000000000000"},
        {"AutoFramebufferUpdate off",
         [](RFBNetworkDest* d) {
             // Switching updates off puts ffffffff in the field that holds 00000000 when they are
             // on. The rectangle is still sent, as four 16-bit numbers.
             return d->sendAutoFramebufferUpdate(false, KIntRect{1, 2, 3, 4});
         },
         "09000001ffffffff0001000200030004"},
        {"AutoFramebufferUpdate on",
         [](RFBNetworkDest* d) {
             return d->sendAutoFramebufferUpdate(true, KIntRect{0, 0, 640, 480});
         },
         "090000010000000000000000028001e0"},
        {"SetMode", [](RFBNetworkDest* d) { return d->sendSetMode(2); }, "0a000002"},
        {"ClipboardRequest", [](RFBNetworkDest* d) { return d->sendClipboardRequest(true, 0x01020304); },
         "0b01000001020304"},
        {"ChangeSessionVisibility without text",
         [](RFBNetworkDest* d) { return d->sendChangeSessionVisibility(1, nullptr); }, "0c0000010000"},
        {"ChangeSessionVisibility with text",
         [](RFBNetworkDest* d) { return d->sendChangeSessionVisibility(0, KSTR("ab").get()); }, "0c00000000026162"},
        {"SetDisplay", [](RFBNetworkDest* d) { return d->sendSetDisplay(0x0a0b0c0d, true); }, "0d0100000a0b0c0d"},
        {"DragEvent", [](RFBNetworkDest* d) { return d->sendDragEvent(7); }, "0e00000000000007"},
        {"SetEncryption 1", [](RFBNetworkDest* d) { return d->sendSetEncryption(1, 1); }, "120000010001000100000001"},
        {"SetEncryption 2", [](RFBNetworkDest* d) { return d->sendSetEncryption(2, 1); }, "1200000200010000"},
        {"ChangeSessionVisibility2", [](RFBNetworkDest* d) { return d->sendChangeSessionVisibility2(3); },
         "1400000400000003"},
        {"AutoPasteboard", [](RFBNetworkDest* d) { return d->sendAutoPasteboard(1); }, "1500000100000000"},
        {"AssistCursor", [](RFBNetworkDest* d) { return d->sendAssistCursor(9, 2, 3, 4); },
         "1600001000010900000200030000"
         "0004"},
        {"Gesture Start", [](RFBNetworkDest* d) { return d->sendGestureStart(5, 10, 20); },
         "1700000c000100010000000500"
         "0a0014"},
        {"Gesture End", [](RFBNetworkDest* d) { return d->sendGestureEnd(5, 10, 20); },
         "1700000c000100020000000500"
         "0a0014"},
        {"Gesture Magnify", [](RFBNetworkDest* d) { return d->sendGestureMagnify(1, 2, 1.5); },
         "17000010000100033ff800000000000000010002"},
        {"Gesture SmartMagnify", [](RFBNetworkDest* d) { return d->sendGestureSmartMagnify(1, 2); },
         "170000080001000400010002"},
        {"Gesture Rotation", [](RFBNetworkDest* d) { return d->sendGestureRotation(1, 2, -2.0); },
         "1700001000010005c00000000000000000010002"},
        {"Gesture PageSwipe",
         [](RFBNetworkDest* d) {
             // The length 0030 is 48 bytes: 4 for the two leading 16-bit fields, 8 for the first
             // pair, 24 for six floats, 8 for the second pair and 4 for the last two numbers. The
             // floats go out as their IEEE 754 bits, so 1.0 is 3f800000 and -1.0 is bf800000.
             return d->sendGesturePageSwipe(
                 RFBAppleGesturePageSwipe{{1, 2}, {1.0f, 2.0f, 0, 0, 0, -1.0f}, {3, 4}, 5, 6});
         },
         "17000030000100060000000100000002"
         "3f80000040000000000000000000000000000000bf800000"
         "000000030000000400050006"},
        {"Gesture Lookup", [](RFBNetworkDest* d) { return d->sendGestureLookup(3, 4); }, "170000080001000700030004"},
        {"Gesture kind 8",
         [](RFBNetworkDest* d) {
             // Three floats, three 32-bit numbers and two 16-bit ones, with 4 bytes before them,
             // make 32 bytes, the 0020 in the head.
             return d->sendGestureKind8(RFBAppleGestureKind8{{1.0f, 0, 0}, {1, 2, 3}, {4, 5}});
         },
         "17000020000100083f8000000000000000000000000000010000000200000003"
         "00040005"},
        {"Gesture kind 11",
         [&](RFBNetworkDest* d) {
             // Here the first three numbers are 16 bits wide, unlike the 32-bit words after them:
             // 4 + 6 + 40 + 4 = 54 bytes, the 0036 in the head. The words start out as zeros and
             // the copy below fills in ten of them.
             RFBAppleGestureKind11 gesture{{1, 2, 3}, {}, {4, 5}};
             std::copy(gesture11, gesture11 + 10, gesture.words);
             return d->sendGestureKind11(gesture);
         },
         "170000360001000b000100020003"
         "0000000100000002000000030000000400000005000000060000000700000008000000090000000a"
         "00040005"},
        {"ViewerInfo",
         [&](RFBNetworkDest* d) {
             // The list becomes a 32-byte bitmap after the seven words, with the highest bit of
             // each byte standing for the lowest number. 30 and 31 are the last two bits of byte
             // 3, giving 03; 32 and 34 set 80 and 20 in byte 4, giving a0. 300 and -1 lie outside
             // 0 to 255 and leave no bit, yet the send succeeds. The length 003e is 2 + 28 + 32 =
             // 62.
             return d->sendViewerInfo(1, k, numbers({30, 31, 32, 34, 300, -1}).get());
         },
         "2100003e0001000000020000000100000003000000000000000a0000000900000002"
         "000000"
         "03a0"
         "000000000000000000000000000000000000000000000000000000"},
        {"FileCopy without payload", [](RFBNetworkDest* d) { return d->sendFileCopy(1, 2, 3, nullptr); },
         "22000000000800010002"
         "00000003"},
        {"FileCopy with payload", [](RFBNetworkDest* d) { return d->sendFileCopy(1, 2, 3, dataOf("xyz").get()); },
         "22000000000b00010002"
         "00000003"
         "78797a"},
        {"Ultra SetScaleFactor", [](RFBNetworkDest* d) { return d->sendUltraSetScaleFactor(2); }, "08020000"},
        {"Ultra extended cut text without data",
         [](RFBNetworkDest* d) { return d->sendUltraExtendedClientCutText(0x01000002, nullptr); },
         "06000000fffffffc01000002"},
        {"Ultra extended cut text with data",
         [](RFBNetworkDest* d) { return d->sendUltraExtendedClientCutText(1, dataOf("ab").get()); },
         "06000000fffffffa000000016162"},
        {"RichClipboardAvailable",
         [](RFBNetworkDest* d) {
             // The types are joined by a tab into one text with a single length: "a", 09 and "bc"
             // make 4 bytes, so the separator is counted.
             KSmartPtr<KMutableArray> types = KMutableArray::array();
             types->addObject(KSTR("a").get());
             types->addObject(KSTR("bc").get());
             return d->sendRichClipboardAvailable(9, KSTR("pb").get(), types.get());
         },
         "830000000000000900000002706200000004"
         "6109"
         "6263"},
        {"RichClipboardRequest absent texts",
         [](RFBNetworkDest* d) { return d->sendRichClipboardRequest(0xffffffff, nullptr, nullptr); },
         "84000000ffffffff0000000000000000"},
        {"RichClipboardRequest",
         [](RFBNetworkDest* d) { return d->sendRichClipboardRequest(1, KSTR("p").get(), KSTR("t").get()); },
         "84000000000000010000000170"
         "0000000174"},
        {"RichClipboardData",
         [](RFBNetworkDest* d) {
             // The two texts and the data each follow a 32-bit length of their own, so "zz" goes
             // out as 00000002 and 7a7a.
             return d->sendRichClipboardData(2, KSTR("").get(), KSTR("t").get(), dataOf("zz").get());
         },
         "8500000000000002"
         "00000000"
         "0000000174"
         "000000027a7a"},
    };
    for (const Row& row : rows) {
        // A new buffer for each row keeps one message's bytes out of the next comparison. The
        // checks below do not stop the loop, so one run reports every row that differs.
        Capture c;
        EXPECT_EQ(row.send(c.dest.get()), KResultOK) << row.name;
        EXPECT_EQ(c.hex(), row.hex) << row.name;
    }
}

TEST(RFBNetworkDest, ChangeSessionVisibilityCapsItsTextAt512Bytes) {
    Capture c;
    KSmartPtr<KString> text = KString::stringWithUTF8String(std::string(600, 'q').c_str());
    ASSERT_EQ(c.dest->sendChangeSessionVisibility(0, text.get()), KResultOK);
    const std::string out = c.bytes();
    // The head takes 6 bytes, and its last two hold the text's length. That length must be the
    // shortened one, 512 or 0200, not the 600 that was passed in, or a receiver would wait for 88
    // bytes that do not come.
    ASSERT_EQ(out.size(), 6u + 512u);
    EXPECT_EQ(hexOf(out.data() + 4, 2), "0200");
}

TEST(RFBNetworkDest, RefusesWhatTheWireCannotCarry) {
    Capture c;
    EXPECT_EQ(c.dest->sendSetEncodings(KMutableArray::array().get()), KResultFail);
    EXPECT_EQ(c.dest->sendSetEncodings(nullptr), KResultFail);
    // A null text is refused here together with a length of 5.
    EXPECT_EQ(c.dest->sendClientCutText(nullptr, 5), KResultInvalidArguments);
    EXPECT_EQ(c.dest->sendEncryptedKeyEvent(nullptr, true, 1, 0, 0, 0), KResultFail);
    EXPECT_EQ(c.dest->sendEncryptedPointerEvent(nullptr, 1, 0, 0, 0), KResultFail);
    EXPECT_EQ(c.dest->sendClipboardSend(nullptr, false), KResultInvalidArguments);
    // All the calls above share one buffer, so this also shows that a refused message leaves no
    // partial head behind. A stray type byte would put the receiver out of step with everything
    // sent afterwards.
    EXPECT_EQ(c.data->length(), 0u);
}

TEST(RFBNetworkDest, RedirectFramebufferUpdatesSkipsReceiversWithoutAnAddress) {
    KSmartPtr<KMutableArray> receivers = KMutableArray::array();
    KSmartPtr<KMutableDictionary> good = KMutableDictionary::dictionary();
    good->setObjectForKey(KNumber::numberWithInt(0x0a000001).get(), KSTR("addr").get());
    good->setObjectForKey(dataOf("\x01\x02").get(), KSTR("mac").get());
    KSmartPtr<KMutableDictionary> bad = KMutableDictionary::dictionary();
    // This entry has a "mac" but no "addr", so it is the missing address alone that rules it out.
    bad->setObjectForKey(dataOf("\x03").get(), KSTR("mac").get());
    receivers->addObject(good.get());
    receivers->addObject(bad.get());
    // An element of the wrong class is passed over too, without making the whole send fail.
    receivers->addObject(KSTR("not a dictionary").get());
    Capture c;
    ASSERT_EQ(c.dest->sendRedirectFramebufferUpdates(receivers.get(), 7, 9), KResultOK);
    // The third 16-bit field counts the receivers that are written, not the entries passed in:
    // 0001 for an array of three. The good one's address and "mac" bytes follow the 9.
    EXPECT_EQ(c.hex(), "1100000200010002000100070000000000000009"
                       "0a000001"
                       "0102");
    // A null array is accepted: the count is 0000 and the message ends after 16 bytes, without the
    // 9.
    Capture none;
    ASSERT_EQ(none.dest->sendRedirectFramebufferUpdates(nullptr, 7, 9), KResultOK);
    EXPECT_EQ(none.hex(), "11000002000000020001000700000000");
}

TEST(RFBNetworkDest, EncryptedEventsCipherTheirSixteenBytes) {
    const uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    // ECB enciphers each 16-byte block by itself, so one cipher object can serve both for sending
    // and for decrypting afterwards, with no chaining state to keep in step.
    KSmartPtr<KAESCryptorECB> cipher = KAESCryptorECB::cryptorWithKey(key, 128);
    Capture c;
    ASSERT_EQ(c.dest->sendEncryptedKeyEvent(cipher.get(), true, 0x61, 2, 0x22, 100), KResultOK);
    ASSERT_EQ(c.dest->sendEncryptedPointerEvent(cipher.get(), 1, 10, 20, 5), KResultOK);
    const std::string out = c.bytes();
    // Each event is 2 clear bytes and one 16-byte block, so two events make 36. Stopping here on
    // any other size keeps the fixed offsets below inside the string.
    ASSERT_EQ(out.size(), 36u);
    EXPECT_EQ(hexOf(out.data(), 2), "1001");
    EXPECT_EQ(hexOf(out.data() + 18, 2), "1000");
    uint8_t plain[32];
    // The enciphered blocks start at offsets 2 and 20, past each event's two clear bytes. They are
    // put side by side and decrypted in one call, which works because the blocks do not depend on
    // each other.
    std::memcpy(plain, out.data() + 2, 16);
    std::memcpy(plain + 16, out.data() + 20, 16);
    ASSERT_EQ(cipher->decryptBytes(plain, 32, nullptr), KResultOK);
    // After ff and the down flag 01 come the key 0x61, then 100 (64), 2 and 0x22. The last two
    // arguments thus change places: the time-like 100 is written before the 2, although it is
    // passed after it.
    EXPECT_EQ(hexOf(plain, 16), "ff01000000610000006400000002"
                                "0022");
    // The block ends with x 10 and y 20 as 000a and 0014. The 5, passed last, comes before ff and
    // the button value 01.
    EXPECT_EQ(hexOf(plain + 16, 16), "00000000000000000005ff01000a0014");
}

// Inflates a zlib stream that has no end. The result is cut to the bytes really produced, so a
// broken stream gives a string that differs from the expected one.
std::string inflateSync(const std::string& compressed, size_t expected) {
    // zlib reads the allocator and input fields in inflateInit, so they must be zero first; null
    // allocators select its own.
    z_stream s = {};
    inflateInit(&s);
    // The 16 spare bytes let output that is too long show up as a longer string instead of being
    // cut to the expected size.
    std::string out(expected + 16, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    s.avail_in = uInt(compressed.size());
    s.next_out = reinterpret_cast<Bytef*>(&out[0]);
    s.avail_out = uInt(out.size());
    inflate(&s, Z_SYNC_FLUSH);
    out.resize(s.total_out);
    inflateEnd(&s);
    return out;
}

TEST(RFBNetworkDest, ClipboardAndDropPayloadsAreDeflatedWithASyncFlushAndNoTrailer) {
    const std::string scrap(5000, 'a');
    Capture c;
    ASSERT_EQ(c.dest->sendClipboardSend(dataOf(scrap).get(), true), KResultOK);
    const std::string out = c.bytes();
    ASSERT_GE(out.size(), 16u);
    EXPECT_EQ(hexOf(out.data(), 8), "1f00010000000000");
    EXPECT_EQ(hexOf(out.data() + 8, 4), "00001388");
    // Each char is made unsigned before it is widened. Where char is signed, a byte of 80 or more
    // would otherwise fill the higher bits with ones and spoil the length.
    const uint32_t compressedLength = uint32_t(uint8_t(out[12])) << 24 | uint32_t(uint8_t(out[13])) << 16 |
                                      uint32_t(uint8_t(out[14])) << 8 | uint8_t(out[15]);
    ASSERT_EQ(out.size(), 16u + compressedLength);
    // The sync-flush marker ends the bytes: no final block, no Adler-32.
    EXPECT_EQ(hexOf(out.data() + out.size() - 4, 4), "0000ffff");
    EXPECT_EQ(inflateSync(out.substr(16), scrap.size()), scrap);

    Capture drop;
    // Unlike sendClipboardSend, a drop accepts a null payload. Both lengths are then zero and no
    // compressed bytes follow, not even an empty deflate stream.
    ASSERT_EQ(drop.dest->sendDropEvent(3, nullptr), KResultOK);
    EXPECT_EQ(drop.hex(), "20000000000000030000000000000000");
}

// With a packet cipher every write is one packet: u16 S, then S bytes enciphered in CBC whose
// plain form is u16 n, the bytes, padding and SHA-1(sequence, n, bytes, padding).
TEST(RFBNetworkDest, PacketFramingSizesDigestsAndChainsEveryWrite) {
    const uint8_t key[16] = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2, 3, 4, 5, 6};
    KSmartPtr<KAESCryptorCBC> sender = KAESCryptorCBC::cryptorWithKey(key, 128, nullptr);
    // Sender and receiver need separate objects, because CBC chains each packet to the one before.
    // Both start from the same state, and the receiver must decrypt every packet once and in
    // order.
    KSmartPtr<KAESCryptorCBC> receiver = KAESCryptorCBC::cryptorWithKey(key, 128, nullptr);
    Capture c;
    ASSERT_EQ(c.dest->setPacketCipher(sender.get()), KResultOK);
    // S is 2 + n + 20 rounded up to a multiple of 16. For n = 10 that is exactly 32, with no
    // padding; n = 11 gives 33, so S becomes 48 with 15 bytes of padding. An empty write still
    // makes a packet of 32.
    struct Case {
        size_t n;
        uint32_t S;
    } cases[] = {{1, 32}, {10, 32}, {11, 48}, {0, 32}, {100, 128}};
    // The output keeps growing through the loop, so this marks where the newest packet starts.
    size_t at = 0;
    uint32_t sequence = 0;
    for (const Case& cs : cases) {
        const std::string payload(cs.n, 'p');
        ASSERT_EQ(c.dest->writeBytes(payload.data(), payload.size()), KResultOK);
        const std::string out = c.bytes();
        ASSERT_GE(out.size(), at + 2);
        const uint32_t S = uint32_t(uint8_t(out[at])) << 8 | uint8_t(out[at + 1]);
        EXPECT_EQ(S, cs.S) << cs.n;
        ASSERT_EQ(out.size(), at + 2 + S) << cs.n;
        std::vector<uint8_t> body(out.begin() + long(at) + 2, out.end());
        ASSERT_EQ(receiver->decryptBytes(body.data(), body.size(), nullptr), KResultOK);
        EXPECT_EQ(size_t(body[0] << 8 | body[1]), cs.n);
        EXPECT_EQ(std::string(body.begin() + 2, body.begin() + 2 + long(cs.n)), payload);
        KSmartPtr<KSHA> sha = KSHA::sha1();
        // The sequence number is not sent. It goes into the digest as four bytes, high byte first,
        // counted from 0, so a lost or reordered packet no longer matches.
        const uint8_t seq[4] = {uint8_t(sequence >> 24), uint8_t(sequence >> 16), uint8_t(sequence >> 8),
                                uint8_t(sequence)};
        sha->update(seq, 4);
        // S - 20 covers everything before the digest, padding included.
        sha->update(body.data(), S - 20);
        KSmartPtr<KData> digest = sha->digest();
        EXPECT_EQ(hexOf(body.data() + S - 20, 20), hexOf(digest.get())) << cs.n;
        at = out.size();
        ++sequence;
    }
}

// Each write of a message is a packet of its own, also an empty one that the message makes.
TEST(RFBNetworkDest, PacketFramingSendsOnePacketPerWriteOfAMessage) {
    const uint8_t key[16] = {};
    struct Case {
        const char* name;
        std::function<KResult(RFBNetworkDest*)> send;
        // The expected payload size of each packet, in order. Null data gives {8, 4}, while data
        // that is present but empty adds a packet of 0.
        std::vector<size_t> payloads;
    } cases[] = {
        {"Ultra extended cut text without data",
         [](RFBNetworkDest* d) { return d->sendUltraExtendedClientCutText(7, nullptr); },
         {8, 4}},
        {"Ultra extended cut text with empty data",
         [](RFBNetworkDest* d) { return d->sendUltraExtendedClientCutText(7, dataOf("").get()); },
         {8, 4, 0}},
        {"Ultra extended cut text with data",
         [](RFBNetworkDest* d) { return d->sendUltraExtendedClientCutText(7, dataOf("abc").get()); },
         {8, 4, 3}},
        {"ClientCutText without text", [](RFBNetworkDest* d) { return d->sendClientCutText("", 0); }, {8, 0}},
    };
    for (const Case& cs : cases) {
        // Each message starts with a new pair of ciphers, since chaining left over from the
        // previous case would make the first packet unreadable.
        KSmartPtr<KAESCryptorCBC> sender = KAESCryptorCBC::cryptorWithKey(key, 128, nullptr);
        KSmartPtr<KAESCryptorCBC> receiver = KAESCryptorCBC::cryptorWithKey(key, 128, nullptr);
        Capture c;
        ASSERT_EQ(c.dest->setPacketCipher(sender.get()), KResultOK);
        ASSERT_EQ(cs.send(c.dest.get()), KResultOK) << cs.name;
        const std::string out = c.bytes();
        std::vector<size_t> payloads;
        size_t at = 0;
        while (at + 2 <= out.size()) {
            const uint32_t S = uint32_t(uint8_t(out[at])) << 8 | uint8_t(out[at + 1]);
            ASSERT_LE(at + 2 + S, out.size()) << cs.name;
            std::vector<uint8_t> body(out.begin() + long(at) + 2, out.begin() + long(at) + 2 + S);
            ASSERT_EQ(receiver->decryptBytes(body.data(), body.size(), nullptr), KResultOK);
            payloads.push_back(size_t(body[0] << 8 | body[1]));
            at += 2 + S;
        }
        // The loop needs two bytes for a length, so a single stray byte at the end would be left
        // over and is caught here.
        EXPECT_EQ(at, out.size()) << cs.name;
        EXPECT_EQ(payloads, cs.payloads) << cs.name;
    }
}

TEST(RFBNetworkDest, PacketFramingSplitsAWriteLongerThanOnePacket) {
    const uint8_t key[16] = {};
    KSmartPtr<KAESCryptorCBC> sender = KAESCryptorCBC::cryptorWithKey(key, 128, nullptr);
    KSmartPtr<KAESCryptorCBC> receiver = KAESCryptorCBC::cryptorWithKey(key, 128, nullptr);
    Capture c;
    ASSERT_EQ(c.dest->setPacketCipher(sender.get()), KResultOK);
    // The text is longer than a 16-bit length can express, so it has to be split. The varied bytes
    // make a shift at a packet border visible, which a fill of one value would hide.
    std::string payload(70000, '\0');
    for (size_t i = 0; i < payload.size(); ++i)
        payload[i] = char(i * 7);
    ASSERT_EQ(c.dest->sendClientCutText(payload.data(), payload.size()), KResultOK);
    const std::string out = c.bytes();
    std::string plain;
    size_t at = 0;
    int packets = 0;
    while (at < out.size()) {
        const uint32_t S = uint32_t(uint8_t(out[at])) << 8 | uint8_t(out[at + 1]);
        ASSERT_LE(at + 2 + S, out.size());
        std::vector<uint8_t> body(out.begin() + long(at) + 2, out.begin() + long(at) + 2 + S);
        ASSERT_EQ(receiver->decryptBytes(body.data(), body.size(), nullptr), KResultOK);
        const size_t n = size_t(body[0] << 8 | body[1]);
        ASSERT_LE(n, size_t(RFBNetworkDest::maximumPacketPayload));
        // A full packet holds 2 + 32,768 + 20 = 32,790 bytes, which rounds up to 32,800, the next
        // multiple of 16.
        ASSERT_LE(S, 32800u);  // the largest body a receiver takes
        // Only the n payload bytes after the 2-byte length are kept; padding and digest would
        // break up the joined text.
        plain.append(reinterpret_cast<char*>(body.data()) + 2, n);
        at += 2 + S;
        ++packets;
    }
    EXPECT_EQ(packets, 4);  // the 8-byte head, then 32,768, 32,768 and 4,464 bytes of text
    EXPECT_EQ(plain.substr(8), payload);
}

}  // namespace
