/*
 * Checks how a text writer turns UTF-16 units, UTF-8 strings and format strings into bytes on an
 * output stream, and in what pieces those bytes arrive. A recording stream keeps each accepted
 * write as its own string, so a test can compare the joined bytes as well as the chunk sizes. The
 * fixture connects a fresh writer to a fresh recorder for each test, and tests of the unconnected
 * state create a detached writer. Clearing the recorder between steps also restarts the count that
 * decides when an injected failure strikes. The last test writes to a real file instead.
 */
#include "core/KTextToStream.h"
#include "../TemporaryDirectory.h"
#include "core/KFileOutputStream.h"
#include "core/KOutputStream.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Keeps every write as one piece, so that tests see how text was chunked.
K_CLASS_STATICS(KRecordingOutputStream);
class KRecordingOutputStream : public KInherits<KOutputStream, KRecordingOutputStream_statics::typeNameVal> {
public:
    // The number of writes kept so far is the index of the current one, so failAtWrite = 1 accepts
    // the first write and refuses the second. A refused write is not kept and does not move the
    // index, so later writes fail as well until the list is cleared or failAtWrite changes.
    KResult write(const void* bytes, uint64_t length) override {
        if (failAtWrite >= 0 && int(writes.size()) == failAtWrite)
            return failure;
        writes.emplace_back(static_cast<const char*>(bytes), length);
        return KResultOK;
    }
    std::string all() const {
        std::string text;
        for (const std::string& w : writes)
            text += w;
        return text;
    }
    std::vector<size_t> sizes() const {
        std::vector<size_t> result;
        for (const std::string& w : writes)
            result.push_back(w.size());
        return result;
    }

    std::vector<std::string> writes;
    // Negative means no injected failure; 0 would refuse the very first write.
    int failAtWrite = -1;
    KResult failure = KResultTimeout;
};

class KTextToStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_stream = kNew<KRecordingOutputStream>();
        m_writer = kNew<KTextToStream>();
        EXPECT_EQ(m_writer->setOutputStream(m_stream), KResultOK);
    }
    // The fixture's own reference keeps the recorder readable after a test detaches it from the
    // writer.
    KSmartPtr<KRecordingOutputStream> m_stream;
    KSmartPtr<KTextToStream> m_writer;
};

TEST_F(KTextToStreamTest, WriteCharactersChunksAndStopsAtLoneSurrogates) {
    struct Row {
        const char* name;
        std::vector<uint16_t> units;
        KResult result;
        std::vector<size_t> writes;
        std::string bytes;
    };
    std::vector<uint16_t> ascii400(400, 'a');
    std::vector<uint16_t> ascii169(169, 'b');
    std::vector<uint16_t> pairAfter169 = ascii169;
    // A chunk takes up to 170 units, so after 169 units only the high half of this pair would fit.
    // The expected sizes 169 and 4 show the pair moving whole into the next chunk.
    pairAfter169.push_back(0xD83D);
    pairAfter169.push_back(0xDE00);
    std::vector<uint16_t> highLast = {'x', 'y', 0xD83D};
    // Text before a lone surrogate still goes out: {a, b, 0xDC00, c} leaves "ab" on the stream,
    // then fails without reaching c. Empty input makes no write at all, not a write of length 0.
    // The nine bytes of the mixed row are 2 + 3 + 4.
    const Row rows[] = {
        {"400 ASCII units", ascii400, KResultOK, {170, 170, 60}, std::string(400, 'a')},
        {"pair across the chunk edge", pairAfter169, KResultOK, {169, 4}, std::string(169, 'b') + "\xF0\x9F\x98\x80"},
        {"lone low surrogate", {0xDC00}, KResultFail, {}, ""},
        {"text then a lone low surrogate", {'a', 'b', 0xDC00, 'c'}, KResultFail, {2}, "ab"},
        {"high surrogate at the very end", highLast, KResultFail, {2}, "xy"},
        {"two, three and four bytes",
         {0xE9, 0x20AC, 0xD83D, 0xDE00},
         KResultOK,
         {9},
         "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"nothing", {}, KResultOK, {}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        m_stream->writes.clear();
        EXPECT_EQ(m_writer->writeCharacters(row.units.data(), row.units.size()), row.result);
        EXPECT_EQ(m_stream->sizes(), row.writes);
        EXPECT_EQ(m_stream->all(), row.bytes);
    }
}

TEST_F(KTextToStreamTest, StreamFailureStopsTheText) {
    std::vector<uint16_t> units(400, 'a');
    m_stream->failAtWrite = 1;
    m_stream->failure = KResultTimeout;
    // 400 units need three writes and the second is refused, so one chunk of 170 remains. The
    // stream's own result comes back, not the KResultFail used for bad surrogates.
    EXPECT_EQ(m_writer->writeCharacters(units.data(), units.size()), KResultTimeout);
    EXPECT_EQ(m_stream->sizes(), std::vector<size_t>{170});

    m_stream->writes.clear();
    // Repeated characters go out one write each, so refusing the third leaves two of the five
    // dashes.
    m_stream->failAtWrite = 2;
    EXPECT_EQ(m_writer->writeRepeatedCharacter('-', 5), KResultTimeout);
    EXPECT_EQ(m_stream->all(), "--");
}

TEST_F(KTextToStreamTest, WriteCString) {
    EXPECT_EQ(m_writer->writeCString("caf\xC3\xA9", KStringEncodingUTF8), KResultOK);
    EXPECT_EQ(m_writer->writeUTF8(" ok"), KResultOK);
    // Only UTF-8 is accepted here, and even plain ASCII text is turned away before a byte is
    // written; the comparison of the whole output below would show any leak.
    EXPECT_EQ(m_writer->writeCString("plain", KStringEncodingASCII), KResultNotImplemented);
    EXPECT_EQ(m_writer->writeCString("utf16", KStringEncodingUTF16), KResultNotImplemented);
    EXPECT_EQ(m_stream->all(), "caf\xC3\xA9 ok");

    auto detached = kNew<KTextToStream>();
    EXPECT_EQ(detached->writeCString("x", KStringEncodingUTF8), KResultNotReady);
    // The missing stream is noticed before the encoding, otherwise this would answer
    // KResultNotImplemented as above.
    EXPECT_EQ(detached->writeCString("x", KStringEncodingASCII), KResultNotReady);
}

TEST_F(KTextToStreamTest, WritesWithoutAStreamFailInsteadOfCrashing) {
    auto detached = kNew<KTextToStream>();
    const uint16_t units[] = {'a'};
    EXPECT_EQ(detached->writeCharacters(units, 1), KResultNotReady);
    EXPECT_EQ(detached->writeUTF8Bytes("a", 1), KResultNotReady);
    EXPECT_EQ(detached->writeString(KSTR("abc")), KResultNotReady);
    EXPECT_EQ(detached->writeCharacter('a'), KResultNotReady);

    // Setting null is a valid way to detach and reports success; later writes then behave as on a
    // writer that never had a stream.
    EXPECT_EQ(m_writer->setOutputStream(nullptr), KResultOK);
    EXPECT_EQ(m_writer->writeUTF8Bytes("a", 1), KResultNotReady);
    EXPECT_TRUE(m_stream->writes.empty());
}

TEST_F(KTextToStreamTest, StringsSubstringsAndCharacters) {
    KSmartPtr<KString> text = KString::stringWithUTF8String("h\xC3\xA9llo w\xF0\x9F\x98\x80rld");
    EXPECT_EQ(m_writer->writeString(text), KResultOK);
    EXPECT_EQ(m_stream->all(), "h\xC3\xA9llo w\xF0\x9F\x98\x80rld");

    m_stream->writes.clear();
    // Offsets and lengths count UTF-16 units, not bytes or characters: é is unit 1 and the emoji
    // takes units 7 and 8 of 12.
    EXPECT_EQ(m_writer->writeSubstring(text, 1, 4), KResultOK);
    EXPECT_EQ(m_writer->writeSubstring(text, 7, 2), KResultOK);
    EXPECT_EQ(m_stream->all(), "\xC3\xA9llo\xF0\x9F\x98\x80");
    EXPECT_EQ(m_writer->writeSubstring(text, 7, 1), KResultFail) << "half a pair";
    EXPECT_EQ(m_writer->writeSubstring(text, 10, 5), KResultInvalidArguments);
    // The start plus the length wraps round to 1 in 64 bits, so a bounds check that merely adds
    // the two would let this through.
    EXPECT_EQ(m_writer->writeSubstring(text, ~0ull, 2), KResultInvalidArguments);

    m_stream->writes.clear();
    EXPECT_EQ(m_writer->writeCharacter(0x20AC), KResultOK);
    EXPECT_EQ(m_writer->writeRepeatedCharacter('.', 3), KResultOK);
    EXPECT_EQ(m_writer->writeRepeatedCharacter('.', 0), KResultOK);
    EXPECT_EQ(m_writer->writeUTF8Bytes("\xFF raw", 5), KResultOK) << "bytes go out as they are";
    // One write of three bytes for the euro sign, three single dots, nothing for the zero count,
    // and the five raw bytes in one piece.
    EXPECT_EQ(m_stream->sizes(), (std::vector<size_t>{3, 1, 1, 1, 5}));
    EXPECT_EQ(m_stream->all(), "\xE2\x82\xAC...\xFF raw");
}

TEST_F(KTextToStreamTest, FormattedTextReachesTheStream) {
    KSmartPtr<KString> name = KSTR("disk");
    m_writer->formatUTF8("x=%d %s %K", 5, "caf\xC3\xA9", name.get());
    EXPECT_EQ(m_stream->all(), "x=5 caf\xC3\xA9 disk");

    // The same writer reached through its interface must format to the same stream.
    MTextOutput* output = kQueryClass<MTextOutput>(m_writer);
    ASSERT_NE(output, nullptr);
    m_stream->writes.clear();
    output->formatUTF8("%5d|", 42);
    EXPECT_EQ(m_stream->all(), "   42|");
}

TEST(KTextToStreamFile, WritesUTF8IntoAFile) {
    TemporaryDirectory dir;
    ASSERT_TRUE(dir.valid());
    KSmartPtr<KOutputStream> stream = KOutputStream::outputStreamToFileAtPath(dir.kpath("log"));
    ASSERT_FALSE(stream.isNull());
    auto writer = kNew<KTextToStream>();
    writer->setOutputStream(stream);
    EXPECT_EQ(writer->writeString(KString::stringWithUTF8String("\xC3\xA9t\xC3\xA9\n")), KResultOK);
    // Both references go before the file is read, the writer's first because it was given the
    // stream, so that the stream can end and its output is complete.
    writer = nullptr;
    stream = nullptr;
    EXPECT_EQ(dir.read("log"), "\xC3\xA9t\xC3\xA9\n");
}

}  // namespace
