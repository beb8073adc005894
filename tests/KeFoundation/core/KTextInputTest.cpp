/*
 * Checks two text readers that hand out UTF-16 units or whole code points: one walks a string in
 * memory, the other decodes bytes from a scripted stream. Most tests are tables whose rows give
 * the input and the result expected from each successive call, so they also fix how much input a
 * failed call uses up. The stream tests script data, pauses and errors in the order the reader
 * will meet them, which shows what it keeps between calls.
 */
#include "../ScriptedInputStream.h"
#include "core/KStreamToString.h"
#include "core/KString.h"
#include "core/KStringTextInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// KStringTextInput

KSmartPtr<KString> stringOfUnits(const std::vector<uint16_t>& units) {
    // The length is in bytes, two for each unit, so a surrogate pair passes 4. The units go in as
    // they lie in memory, which matches the named encoding on a little-endian machine.
    return KString::stringWithBytes(units.data(), units.size() * 2, KStringEncodingUTF16LE);
}

TEST(KStringTextInput, ReadCharGoesUnitByUnitThenEnds) {
    KSmartPtr<KStringTextInput> input = KStringTextInput::textInputWithString(KSTR("ab"));
    uint16_t unit = 0;
    EXPECT_EQ(input->readChar(&unit), KResultOK);
    EXPECT_EQ(unit, 'a');
    // A null target still uses up a unit: 'b' is skipped here, so the reads that follow find the
    // end, and go on finding it.
    EXPECT_EQ(input->readChar(nullptr), KResultOK);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(input->readChar(&unit), KResultEndOfStream);

    // The second argument is the starting index: 2 leaves only 'c', while 9 lies past the end and
    // acts like an empty string, as does a null string.
    KSmartPtr<KStringTextInput> later = KStringTextInput::textInputWithString(KSTR("abc"), 2);
    EXPECT_EQ(later->readChar(&unit), KResultOK);
    EXPECT_EQ(unit, 'c');
    EXPECT_EQ(KStringTextInput::textInputWithString(KSTR("abc"), 9)->readChar(&unit), KResultEndOfStream);
    EXPECT_EQ(KStringTextInput::textInputWithString(nullptr)->readChar(&unit), KResultEndOfStream);

    MTextInput* asInput = kQueryClass<MTextInput>(input);
    EXPECT_NE(asInput, nullptr);
}

TEST(KStringTextInput, ReadCodePointJoinsPairs) {
    struct Row {
        const char* name;
        std::vector<uint16_t> units;
        std::vector<KResult> results;
        std::vector<uint32_t> values;  // for the successful reads, in order
    };
    // The pair works out as 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high surrogate before a
    // letter fails and takes the letter with it, so the next read gives 'b'. With nothing after
    // it, it counts as the end of the stream, not as a failure. A lone low surrogate comes through
    // unchanged.
    const Row rows[] = {
        {"pair", {0xD83D, 0xDE00}, {KResultOK, KResultEndOfStream}, {0x1F600}},
        {"high then a letter", {0xD83D, 'a', 'b'}, {KResultFail, KResultOK}, {'b'}},
        {"lone low surrogate", {0xDC00}, {KResultOK}, {0xDC00}},
        {"high at the end", {'x', 0xD83D}, {KResultOK, KResultEndOfStream}, {'x'}},
        {"mixed",
         {'a', 0xE9, 0xD83D, 0xDE00, 'z'},
         {KResultOK, KResultOK, KResultOK, KResultOK},
         {'a', 0xE9, 0x1F600, 'z'}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KSmartPtr<KString> text = stringOfUnits(row.units);
        ASSERT_FALSE(text.isNull());
        KSmartPtr<KStringTextInput> input = KStringTextInput::textInputWithString(text);
        std::vector<uint32_t> values;
        for (KResult expected : row.results) {
            uint32_t value = 0;
            KResult r = input->readCodePoint(&value);
            EXPECT_EQ(r, expected);
            if (r == KResultOK)
                values.push_back(value);
        }
        EXPECT_EQ(values, row.values);
    }
}

// ---------------------------------------------------------------------------------------------
// KStreamToString

struct Decoded {
    // Holds an entry for every call, the final end included, while units grows only on success.
    std::vector<KResult> results;
    std::vector<uint16_t> units;
};

// Reads units until the end of the stream or `limit` reads.
Decoded readAllUnits(KStreamToString* reader, int limit = 32) {
    Decoded out;
    // The limit keeps a reader that never reports the end from looping forever.
    for (int i = 0; i < limit; ++i) {
        uint16_t unit = 0;
        KResult r = reader->readChar(&unit);
        out.results.push_back(r);
        if (r == KResultOK)
            out.units.push_back(unit);
        // Only the end stops the loop. Failures are recorded and reading goes on, which lets a row
        // show where decoding picks up again.
        if (r == KResultEndOfStream)
            break;
    }
    return out;
}

TEST(KStreamToString, DecodesUTF8ArrivingInPieces) {
    struct Row {
        const char* name;
        std::vector<std::string> pieces;  // one read each, "no data yet" between them
        KStringEncoding encoding;
        std::vector<KResult> results;
        std::vector<uint16_t> units;
    };
    // Split input must decode as if whole: E2 82 | AC gives 0x2000 + 0x80 + 0x2C = 0x20AC. A bad
    // sequence costs one failure: C3 takes the '(' with it, and ED A0 80 fails once for all three
    // bytes. A character cut off by the end gives no failure. Literals such as "\xFF" "a" are
    // split because a hex escape would swallow the letter as another digit.
    const Row rows[] = {
        {"ASCII", {"hi"}, KStringEncodingUTF8, {KResultOK, KResultOK, KResultEndOfStream}, {'h', 'i'}},
        {"four-byte character one byte per read",
         {"\xF0", "\x9F", "\x98", "\x80"},
         KStringEncodingUTF8,
         {KResultOK, KResultOK, KResultEndOfStream},
         {0xD83D, 0xDE00}},
        {"two- and three-byte characters split",
         {"a\xC3", "\xA9\xE2\x82", "\xAC"},
         KStringEncodingUTF8,
         {KResultOK, KResultOK, KResultOK, KResultEndOfStream},
         {'a', 0xE9, 0x20AC}},
        {"one byte per character",
         {"\xE9z"},
         KStringEncodingASCII,
         {KResultOK, KResultOK, KResultEndOfStream},
         {0xE9, 'z'}},
        {"Latin-1 style", {"\xFF"}, KStringEncodingUTF16, {KResultOK, KResultEndOfStream}, {0xFF}},
        {"bad lead byte, then on",
         {"\xFF"
          "a"},
         KStringEncodingUTF8,
         {KResultFail, KResultOK, KResultEndOfStream},
         {'a'}},
        {"stray continuation byte",
         {"\x80"
          "b"},
         KStringEncodingUTF8,
         {KResultFail, KResultOK, KResultEndOfStream},
         {'b'}},
        {"bad continuation", {"\xC3(", "c"}, KStringEncodingUTF8, {KResultFail, KResultOK, KResultEndOfStream}, {'c'}},
        {"encoded surrogate",
         {"\xED\xA0\x80"
          "d"},
         KStringEncodingUTF8,
         {KResultFail, KResultOK, KResultEndOfStream},
         {'d'}},
        {"ends in the middle", {"x\xE2\x82"}, KStringEncodingUTF8, {KResultOK, KResultEndOfStream}, {'x'}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto stream = kNew<ScriptedInputStream>();
        for (size_t i = 0; i < row.pieces.size(); ++i) {
            // The pause goes between pieces only, so the last one is followed directly by the end
            // of the script.
            if (i)
                stream->addRead(KResultNoData);
            stream->addBytes(row.pieces[i]);
        }
        auto reader = kNew<KStreamToString>();
        EXPECT_EQ(reader->setInputStream(stream, row.encoding), KResultOK);
        Decoded decoded = readAllUnits(reader);
        // Comparing the whole list also checks the number of calls, so an extra failure or a
        // missing end shows up.
        EXPECT_EQ(decoded.results, row.results);
        EXPECT_EQ(decoded.units, row.units);
    }
}

TEST(KStreamToString, SecondHalfOfAPairComesWithoutReadingTheStream) {
    auto stream = kNew<ScriptedInputStream>();
    stream->addBytes("\xF0\x9F\x98\x80");
    auto reader = kNew<KStreamToString>();
    reader->setInputStream(stream, KStringEncodingUTF8);
    uint16_t unit = 0;
    EXPECT_EQ(reader->readChar(&unit), KResultOK);
    EXPECT_EQ(unit, 0xD83D);
    // Taken after the first half. An unchanged count after the second read shows that 0xDE00 came
    // from what the reader had kept.
    const int readsForTheCharacter = stream->readCalls;
    EXPECT_EQ(reader->readChar(&unit), KResultOK);
    EXPECT_EQ(unit, 0xDE00);
    EXPECT_EQ(stream->readCalls, readsForTheCharacter);
}

TEST(KStreamToString, StreamFailuresPassThroughAndNothingIsLost) {
    // A time-out in the middle of a character keeps the bytes that came; the next call finishes it.
    auto stream = kNew<ScriptedInputStream>();
    // With a zero time-out, the pause after E2 82 surfaces as KResultTimeout from the first call.
    stream->setTimeout(0);
    stream->addBytes("\xE2\x82");
    stream->addRead(KResultNoData);
    stream->addWait(KResultNoData);
    stream->addBytes("\xAC");
    auto reader = kNew<KStreamToString>();
    reader->setInputStream(stream, KStringEncodingUTF8);
    uint16_t unit = 0;
    EXPECT_EQ(reader->readChar(&unit), KResultTimeout);
    EXPECT_EQ(reader->readChar(&unit), KResultOK);
    // Only AC arrived during the second call, so the full value proves that the two earlier bytes
    // were kept.
    EXPECT_EQ(unit, 0x20AC);

    auto failing = kNew<ScriptedInputStream>();
    failing->addRead(KResultConnectionReset);
    // The same reader is given a new stream, whose error has to come back unchanged rather than as
    // a decoding failure.
    reader->setInputStream(failing, KStringEncodingUTF8);
    EXPECT_EQ(reader->readChar(&unit), KResultConnectionReset);

    auto cancelled = kNew<ScriptedInputStream>();
    // Reads keep answering "no data", so the cancellation is what has to end the call.
    cancelled->readWhenDone = KResultNoData;
    cancelled->cancel();
    reader->setInputStream(cancelled, KStringEncodingUTF8);
    EXPECT_EQ(reader->readChar(&unit), KResultCancelled);
}

TEST(KStreamToString, ReadCodePoint) {
    struct Row {
        const char* name;
        std::string bytes;
        KStringEncoding encoding;
        KResult result;
        uint32_t value;
    };
    // With one byte per character, a byte above 0x7F fails here, although readChar returns the
    // same 0xE9 as a unit.
    const Row rows[] = {
        {"four bytes", "\xF0\x9F\x98\x80", KStringEncodingUTF8, KResultOK, 0x1F600},
        {"ASCII", "A", KStringEncodingUTF8, KResultOK, 'A'},
        {"two bytes", "\xC3\xA9", KStringEncodingUTF8, KResultOK, 0xE9},
        {"byte above 0x7F with one byte per character", "\xE9", KStringEncodingASCII, KResultFail, 0},
        {"ASCII with one byte per character", "q", KStringEncodingASCII, KResultOK, 'q'},
        {"bad lead", "\xFF", KStringEncodingUTF8, KResultFail, 0},
        {"empty", "", KStringEncodingUTF8, KResultEndOfStream, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto stream = kNew<ScriptedInputStream>();
        // The empty row scripts nothing, so the first read already meets the end.
        if (!row.bytes.empty())
            stream->addBytes(row.bytes);
        auto reader = kNew<KStreamToString>();
        reader->setInputStream(stream, row.encoding);
        uint32_t value = 0;
        EXPECT_EQ(reader->readCodePoint(&value), row.result);
        // The value is compared on success only; the 0 in the other rows is not checked.
        if (row.result == KResultOK) {
            EXPECT_EQ(value, row.value);
        }
    }
}

TEST(KStreamToString, WithoutAStreamItIsNotReady) {
    auto reader = kNew<KStreamToString>();
    // Left unset on purpose: both calls should return before there is anything to store, and
    // neither variable is read.
    uint16_t unit;
    uint32_t value;
    EXPECT_EQ(reader->readChar(&unit), KResultNotReady);
    EXPECT_EQ(reader->readCodePoint(&value), KResultNotReady);
    EXPECT_NE(kQueryClass<MTextInput>(reader), nullptr);
}

}  // namespace
