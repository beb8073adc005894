/*
 * Checks the gzip, zlib and raw deflate streams and the one-shot helper in both directions:
 * against python3's zlib module and the gzip command, and against each other. Most tests start
 * from sampleBytes, compress with gzipWithStream or Tools, then read back through gunzipBytes or
 * KZLibHelper and compare result code and bytes. The interop tests run shell commands, so python3
 * and gzip must be on the path. The limit on inflated size is set through a static call that later
 * tests would see too, so it is changed only through DecompressionLimit, which puts the default
 * back.
 */
#include "../ScriptedInputStream.h"
#include "../TemporaryDirectory.h"
#include "core/KData.h"
#include "streams/KDataInputStream.h"
#include "streams/KDataOutputStream.h"
#include "streams/KGUnZipStream.h"
#include "streams/KGZipStream.h"
#include "streams/KZLibHelper.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Text with repeats and a sprinkling of noise, so that deflate has both matches and literals.
std::string sampleBytes(size_t n) {
    // Seven words, to match the % 7 that picks one below; adding or removing a word means changing
    // that number as well.
    static const char* words[] = {"remote ", "frame ", "buffer ", "pixel ", "cursor ", "session ", "\n"};
    std::string s;
    // The fixed seed makes the bytes the same on each run and makes a short sample a prefix of a
    // longer one. The first step gives x = 3554416254, whose upper half 54236 leaves 1 modulo 5
    // and 0 modulo 7, so the text begins with "remote ".
    uint32_t x = 12345;
    while (s.size() < n) {
        x = x * 1103515245u + 12345u;
        if ((x >> 16) % 5 == 0)
            s.push_back(char(x >> 24));
        else
            s += words[(x >> 16) % 7];
    }
    // The last word may run past n, so the text is cut to the exact size: sampleBytes(3) is "rem",
    // and sampleBytes(0) never enters the loop.
    s.resize(n);
    return s;
}

// A null result becomes a visible marker, so a failed decompression shows up as an unequal string
// instead of a null dereference.
std::string toString(KData* data) { return data ? data->byteString() : std::string("<null>"); }

// Used for trace messages only. Any value other than the two named cases is labelled gzip.
const char* formatName(int32_t format) {
    switch (format) {
    case KCompressionFormatDeflate:
        return "raw deflate";
    case KCompressionFormatZlib:
        return "zlib";
    default:
        return "gzip";
    }
}

// The other side: python3's zlib module and gzip(1), run on files.
class Tools {
public:
    // Tests assert this before anything else, since both directions pass their data through files
    // in the directory.
    bool valid() const { return m_directory.valid(); }

    // Their encoder, or "" with `ok` false.
    std::string compress(const std::string& tool, int32_t format, const std::string& input, bool* ok) {
        // The same two file names, "in" and "out", serve each call, so one Tools object handles
        // one exchange at a time.
        m_directory.write("in", input);
        std::string command;
        if (tool == "gzip")
            command = "gzip -c -n -9 < " + m_directory.path("in") + " > " + m_directory.path("out");
        else
            command = "python3 -c 'import sys, zlib\n"
                      "c = zlib.compressobj(6, zlib.DEFLATED, int(sys.argv[1]))\n"
                      "d = open(sys.argv[2], \"rb\").read()\n"
                      "open(sys.argv[3], \"wb\").write(c.compress(d) + c.flush())' " +
                      std::to_string(zlibWindowBitsForFormat(format)) + " " + m_directory.path("in") + " " +
                      m_directory.path("out");
        *ok = std::system(command.c_str()) == 0;
        // The output file is read only after the command succeeded; the shell creates it for gzip
        // even when the command fails, so its presence proves nothing.
        return *ok ? m_directory.read("out") : std::string();
    }

    // Their decoder; false unless it found one complete stream and nothing after it.
    bool decompress(const std::string& tool, int32_t format, const std::string& input, std::string* output) {
        // With python, success needs `eof` set and `unused_data` empty, so both a cut stream and
        // trailing bytes exit with 3. With gzip it is the command's own exit status that decides.
        m_directory.write("in", input);
        std::string command;
        if (tool == "gzip")
            command = "gzip -dc < " + m_directory.path("in") + " > " + m_directory.path("out") + " 2>/dev/null";
        else
            command = "python3 -c 'import sys, zlib\n"
                      "o = zlib.decompressobj(int(sys.argv[1]))\n"
                      "r = o.decompress(open(sys.argv[2], \"rb\").read())\n"
                      "open(sys.argv[3], \"wb\").write(r)\n"
                      "sys.exit(0 if o.eof and not o.unused_data else 3)' " +
                      std::to_string(zlibWindowBitsForFormat(format)) + " " + m_directory.path("in") + " " +
                      m_directory.path("out");
        // The output is collected even when the command reports failure.
        // SyncFlushedMessagesContinueOneStream depends on that: its stream has no end, so the call
        // returns false, yet the decoded text must be there to compare.
        const bool ok = std::system(command.c_str()) == 0;
        *output = m_directory.read("out");
        return ok;
    }

private:
    TemporaryDirectory m_directory;
};

// Our compressing stream over memory.
std::string gzipWithStream(int32_t format, const std::string& input, uint64_t writeSize = 1000, int32_t level = 9) {
    // Compresses `input` in pieces of `writeSize` bytes and returns all that reached the data
    // object. `writeSize` must not be 0, or the loop would never advance.
    auto output = KMutableData::mutableData();
    auto stream = kNew<KGZipStream>(format);
    stream->setDestinationStream(KOutputStream::outputStreamToData(output.get()).get());
    stream->setCompressionLevel(level);
    // The last piece is the remainder: 200000 bytes at 333 a time make 600 full writes and one of
    // 200. Empty input makes no write at all, which matters because a write of length 0 is
    // answered with KResultFail.
    for (uint64_t at = 0; at < input.size(); at += writeSize) {
        const uint64_t n = std::min<uint64_t>(writeSize, input.size() - at);
        EXPECT_EQ(stream->write(input.data() + at, n), KResultOK);
    }
    // The bytes are complete only after finish, since deflate holds output back until then.
    EXPECT_EQ(stream->finish(), KResultOK);
    return output->byteString();
}

// Keeps the bytes delivered before the loop ended next to the result that ended it, so a test can
// check a partial output as well as the failure.
struct Inflated {
    KResult result;  // of the read that ended the loop
    std::string bytes;
};

// Reads our decompressing stream until it answers anything but 0.
Inflated gunzipWithStream(KInputStream* source, int32_t format, int64_t expectedLength, uint64_t readSize) {
    // An `expectedLength` of -1 stands for a compressed length that is not known, and the source
    // is then read to its end. KResultNoData ends the loop too, so a source that can answer that
    // needs readFully, as in NoDataYetFromTheSourceIsNoDataYet.
    auto stream = kNew<KGUnZipStream>(format);
    stream->setSourceStream(source);
    stream->resetWithLength(expectedLength);
    Inflated out{KResultOK, std::string()};
    std::vector<char> buffer(readSize);
    // The bound turns a stream that never reports an end or an error into a test failure instead
    // of a hang.
    for (int guard = 0; guard < 10000000; ++guard) {
        uint64_t n = 0;
        out.result = stream->read(buffer.data(), readSize, &n);
        // `n` is ignored on any result but KResultOK: a failing read leaves it untouched, so it is
        // no count of new bytes.
        if (out.result != KResultOK)
            return out;
        EXPECT_GT(n, 0u) << "a successful read without bytes";
        out.bytes.append(buffer.data(), n);
    }
    ADD_FAILURE() << "the stream never ended";
    return out;
}

// `source` is held in a local for the whole loop, because gunzipWithStream receives only a bare
// pointer.
Inflated gunzipBytes(const std::string& compressed, int32_t format, int64_t expectedLength, uint64_t readSize) {
    auto source = KDataInputStream::inputStreamWithBytes(compressed.data(), compressed.size());
    return gunzipWithStream(source.get(), format, expectedLength, readSize);
}

// Sets the limit for one scope. The destructor restores the default, not the value found before,
// so an inner object would also end the limit of an outer one.
class DecompressionLimit {
public:
    explicit DecompressionLimit(uint64_t limit) { KZLibHelper::setMaximumDecompressedLength(limit); }
    ~DecompressionLimit() { KZLibHelper::setMaximumDecompressedLength(KZLibHelper::kDefaultMaximumDecompressedLength); }
};

// Each write's length, and the bytes.
K_CLASS_STATICS(RecordingOutputStream);
class RecordingOutputStream : public KInherits<KOutputStream, RecordingOutputStream_statics::typeNameVal> {
public:
    KResult write(const void* bytes, uint64_t length) override {
        // `failAfter` counts the writes still accepted: -1 accepts without end, 0 refuses, and 1
        // accepts one write and refuses the next. A refused write is not recorded, so `lengths`
        // and `received` hold accepted data only.
        if (failAfter == 0)
            return KResultBrokenPipe;
        if (failAfter > 0)
            --failAfter;
        lengths.push_back(length);
        received.append(static_cast<const char*>(bytes), length);
        return KResultOK;
    }
    std::vector<uint64_t> lengths;
    std::string received;
    int failAfter = -1;
};

const int32_t kFormats[] = {KCompressionFormatDeflate, KCompressionFormatZlib, KCompressionFormatGzip};

// ---------------------------------------------------------------------------------------------

TEST(KZLibHelper, WindowBitsForEachFormat) {
    struct Row {
        int32_t format;
        int32_t bits;
    };
    // In zlib's convention a negative value means raw deflate and adding 16 means a gzip wrapper,
    // hence -15 and 15 + 16 = 31. The formats 7 and -1 are unknown values and must fall back to
    // 15, plain zlib.
    const Row rows[] = {{0, -15}, {1, 15}, {2, 31}, {7, 15}, {-1, 15}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.format);
        EXPECT_EQ(zlibWindowBitsForFormat(row.format), row.bits);
    }
}

TEST(KCompressionInterop, OurOutputDecodesWithTheirTools) {
    Tools tools;
    ASSERT_TRUE(tools.valid());
    struct Row {
        const char* tool;
        int32_t format;
        size_t size;
        uint64_t writeSize;
        int32_t level;
    };
    // The rows vary write size and level as well as format. A write size of 1 feeds deflate 200000
    // separate bytes, 65536 makes three full writes and one of 3392, and the size 0 row reaches
    // the stream through finish alone.
    const Row rows[] = {
        {"python", KCompressionFormatDeflate, 200000, 1000, 9},
        {"python", KCompressionFormatZlib, 200000, 1, 9},
        {"python", KCompressionFormatZlib, 50000, 7000, 1},
        {"python", KCompressionFormatGzip, 200000, 65536, 9},
        {"python", KCompressionFormatZlib, 1, 1, 9},
        {"gzip", KCompressionFormatGzip, 200000, 333, 9},
        {"gzip", KCompressionFormatGzip, 0, 1, 9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.tool << " " << formatName(row.format) << " " << row.size << " bytes");
        const std::string input = sampleBytes(row.size);
        const std::string compressed = gzipWithStream(row.format, input, row.writeSize, row.level);
        std::string decoded;
        EXPECT_TRUE(tools.decompress(row.tool, row.format, compressed, &decoded));
        EXPECT_EQ(decoded, input);
    }
}

TEST(KCompressionInterop, TheirOutputDecodesWithOurStreamAndHelper) {
    Tools tools;
    ASSERT_TRUE(tools.valid());
    struct Row {
        const char* tool;
        int32_t format;
        size_t size;
    };
    // The row of size 0 inflates to nothing, so the first read must already answer
    // KResultEndOfStream; a success without bytes would trip the check in gunzipWithStream.
    const Row rows[] = {
        {"python", KCompressionFormatDeflate, 200000}, {"python", KCompressionFormatZlib, 200000},
        {"python", KCompressionFormatGzip, 200000},    {"python", KCompressionFormatZlib, 0},
        {"gzip", KCompressionFormatGzip, 200000},      {"gzip", KCompressionFormatGzip, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.tool << " " << formatName(row.format) << " " << row.size << " bytes");
        const std::string input = sampleBytes(row.size);
        bool ok = false;
        const std::string compressed = tools.compress(row.tool, row.format, input, &ok);
        ASSERT_TRUE(ok);

        KZLibHelper helper;
        EXPECT_EQ(
            toString(helper.decompressData(KData::dataWithBytes(compressed.data(), compressed.size()).get(), row.format)
                         .get()),
            input);
        // Read sizes that end inside and across inflate's own steps; with the body's length and
        // with the source read to its end.
        for (uint64_t readSize : {1u, 100u, 4096u, 300000u}) {
            // Both ways of finding the end must agree: counting down the known compressed length,
            // and running until the source has no more.
            for (int64_t expected : {int64_t(compressed.size()), int64_t(-1)}) {
                SCOPED_TRACE(testing::Message() << "read size " << readSize << " expected length " << expected);
                const Inflated got = gunzipBytes(compressed, row.format, expected, readSize);
                EXPECT_EQ(got.result, KResultEndOfStream);
                // Size and content are checked apart, and content through a plain ==, so that a
                // mismatch prints two numbers rather than two 200000-byte strings.
                EXPECT_EQ(got.bytes.size(), input.size());
                EXPECT_TRUE(got.bytes == input);
            }
        }
    }
}

TEST(KCompressionInterop, TruncatedAndCorruptInputFails) {
    Tools tools;
    ASSERT_TRUE(tools.valid());
    const std::string input = sampleBytes(100000);
    for (int32_t format : kFormats) {
        bool ok = false;
        const std::string good = tools.compress("python", format, input, &ok);
        ASSERT_TRUE(ok);
        std::string flipped = good;
        // The XOR flips four bits of the middle byte, which is far from header and trailer and so
        // lands in the deflate data.
        flipped[flipped.size() / 2] ^= 0x55;
        std::string badCheck = good;  // the last byte is part of the zlib / gzip trailer
        badCheck.back() ^= 0x01;
        std::string reservedBlock = good;  // a raw stream's first block type set to the reserved 3
        // A deflate block starts with one final-block bit followed by two type bits. 0x06 is
        // binary 110, so it sets both type bits and leaves the final-block bit as it was.
        reservedBlock[0] |= 0x06;
        // One bit per format value, so a row can name the set of formats it applies to and the
        // loop can test membership with a shift.
        const unsigned raw = 1u << KCompressionFormatDeflate;
        const unsigned wrapped = (1u << KCompressionFormatZlib) | (1u << KCompressionFormatGzip);
        struct Row {
            const char* name;
            std::string bytes;
            unsigned formats;
            bool cut;  // what comes out before the failure is then a prefix of the input
        };
        // Raw deflate has no check: a flipped byte in it may well inflate to other bytes.
        const Row rows[] = {
            {"cut by one byte", good.substr(0, good.size() - 1), raw | wrapped, true},
            {"cut in half", good.substr(0, good.size() / 2), raw | wrapped, true},
            {"only the first bytes", good.substr(0, 5), raw | wrapped, true},
            {"empty", std::string(), raw | wrapped, true},
            {"a byte flipped", flipped, wrapped, false},
            {"trailer wrong", badCheck, wrapped, true},
            {"reserved block type", reservedBlock, raw, true},
        };
        // Rows that do not apply are skipped: the trailer rows need a checksum to be caught, and
        // the reserved block type works only where byte 0 is deflate data and not a wrapper's
        // header.
        for (const Row& row : rows) {
            if (!(row.formats & (1u << format)))
                continue;
            SCOPED_TRACE(testing::Message() << formatName(format) << ", " << row.name);
            std::string theirs;
            // Confirms with an independent decoder that the input really is broken; otherwise a
            // refusal from our side would prove nothing.
            EXPECT_FALSE(tools.decompress("python", format, row.bytes, &theirs)) << "the fixture is not broken";

            KZLibHelper helper;
            EXPECT_TRUE(
                helper.decompressData(KData::dataWithBytes(row.bytes.data(), row.bytes.size()).get(), format).isNull());
            // For the empty row the first length is 0. That must still be a failure and not a
            // clean end, because no complete stream was seen.
            for (int64_t expected : {int64_t(row.bytes.size()), int64_t(-1)}) {
                SCOPED_TRACE(expected);
                const Inflated got = gunzipBytes(row.bytes, format, expected, 4096);
                // Either code is accepted, since input that stops early and input that zlib
                // rejects may be reported differently. KResultEndOfStream is what must not appear.
                EXPECT_TRUE(got.result == KResultFail || got.result == KResultZlibError) << got.result;
                // A flipped byte may yield wrong bytes before the checksum exposes it, so only the
                // other rows promise a true prefix of the input.
                if (row.cut) {
                    EXPECT_LE(got.bytes.size(), input.size());
                    EXPECT_TRUE(got.bytes == input.substr(0, got.bytes.size()));
                }
            }
        }
    }
}

TEST(KGUnZipStream, AFailureStaysAndWaitAnswersAtOnce) {
    const std::string compressed = gzipWithStream(KCompressionFormatGzip, sampleBytes(5000));
    // A gzip trailer is a 4-byte CRC followed by a 4-byte length, so cutting four bytes removes
    // just the length.
    const std::string cut = compressed.substr(0, compressed.size() - 4);
    auto source = KDataInputStream::inputStreamWithBytes(cut.data(), cut.size());
    auto stream = kNew<KGUnZipStream>(KCompressionFormatGzip);
    stream->setSourceStream(source.get());
    stream->resetWithLength(int64_t(cut.size()));
    char buffer[8192];
    uint64_t n = 0;
    // The buffer is larger than the 5000 bytes of text, so one read can deliver them all; the
    // missing trailer must surface on the next read and not spoil this one.
    ASSERT_EQ(stream->read(buffer, sizeof buffer, &n), KResultOK);
    EXPECT_EQ(n, 5000u);  // the data is whole, only the trailer is cut
    // 77 is a marker: a failing read must not write to the count.
    n = 77;
    EXPECT_EQ(stream->read(buffer, sizeof buffer, &n), KResultFail);
    EXPECT_EQ(n, 77u);
    // After a failure there is nothing to wait for, so the wait reports success and the caller
    // goes on to the read, which repeats the failure.
    EXPECT_EQ(stream->waitForData(30.0), KResultOK);
    EXPECT_EQ(stream->read(buffer, sizeof buffer, &n), KResultFail);
    EXPECT_TRUE(stream->readAllData().isNull());
}

TEST(KGUnZipStream, StopsAtTheExpectedLengthAndLeavesTheRestInTheSource) {
    const std::string input = sampleBytes(30000);
    const std::string compressed = gzipWithStream(KCompressionFormatZlib, input);
    const std::string both = compressed + "NEXT";
    auto source = KDataInputStream::inputStreamWithBytes(both.data(), both.size());
    // The length covers the compressed body without "NEXT". The stream must therefore limit what
    // it takes from the source, as bytes read ahead would be lost to whoever reads the source
    // next.
    const Inflated got = gunzipWithStream(source.get(), KCompressionFormatZlib, int64_t(compressed.size()), 777);
    EXPECT_EQ(got.result, KResultEndOfStream);
    EXPECT_TRUE(got.bytes == input);
    char rest[16];
    uint64_t n = 0;
    ASSERT_EQ(source->read(rest, sizeof rest, &n), KResultOK);
    EXPECT_EQ(std::string(rest, n), "NEXT");
}

TEST(KGUnZipStream, ASourceThatEndsEarlyIsATruncatedBody) {
    const std::string compressed = gzipWithStream(KCompressionFormatGzip, sampleBytes(30000));
    const std::string cut = compressed.substr(0, compressed.size() - 100);
    auto source = KDataInputStream::inputStreamWithBytes(cut.data(), cut.size());
    // The body claims its full length but the source ends a hundred bytes short of it.
    const Inflated got = gunzipWithStream(source.get(), KCompressionFormatGzip, int64_t(compressed.size()), 65536);
    // The result must differ from KResultEndOfStream, or a caller would take the partial text for
    // a whole body.
    EXPECT_EQ(got.result, KResultFail);
}

TEST(KGUnZipStream, NoDataYetFromTheSourceIsNoDataYet) {
    const std::string input = sampleBytes(20000);
    const std::string compressed = gzipWithStream(KCompressionFormatDeflate, input);
    auto source = kNew<ScriptedInputStream>();
    source->addRead(KResultNoData);
    // Each 500-byte piece is followed by two answers that carry no bytes. Neither may be taken for
    // the end of the source, although the length was given as unknown.
    for (size_t at = 0; at < compressed.size(); at += 500) {
        source->addBytes(compressed.substr(at, 500));
        source->addRead(KResultNoData);
        source->addRead(KResultOK, std::string());  // claims success with nothing
    }
    auto stream = kNew<KGUnZipStream>(KCompressionFormatDeflate);
    stream->setSourceStream(source.get());
    stream->resetWithLength(-1);
    char buffer[1024];
    uint64_t n = 55;
    // The source's first answer is passed on as it is, and 55 shows that the count stays untouched
    // here too.
    EXPECT_EQ(stream->read(buffer, sizeof buffer, &n), KResultNoData);
    EXPECT_EQ(n, 55u);
    // readFully rides over the KResultNoData answers with waits; the source's waits answer 0.
    std::string all(input.size() + 10, '\0');
    // The room is 10 bytes more than the text, so readFully cannot stop because it is full. It has
    // to meet the end of the stream and report the 20000 bytes it got.
    EXPECT_EQ(stream->readFully(&all[0], all.size(), &n), KResultEndOfStream);
    EXPECT_EQ(n, input.size());
    all.resize(n);
    EXPECT_TRUE(all == input);
}

TEST(KGUnZipStream, ZeroCapacityAndMissingSource) {
    auto stream = kNew<KGUnZipStream>(KCompressionFormatZlib);
    char buffer[4];
    uint64_t n = 9;
    // A missing source fails the read, but unlike a failure in the data it does not stick: the
    // same object works below once it has a source.
    EXPECT_EQ(stream->read(buffer, sizeof buffer, &n), KResultFail);
    const std::string compressed = gzipWithStream(KCompressionFormatZlib, "abc");
    auto source = KDataInputStream::inputStreamWithBytes(compressed.data(), compressed.size());
    stream->setSourceStream(source.get());
    // A read with no room succeeds with a count of 0, and the source's position shows that nothing
    // was taken from it in advance.
    EXPECT_EQ(stream->read(buffer, 0, &n), KResultOK);
    EXPECT_EQ(n, 0u);
    EXPECT_EQ(source->position(), 0u);
    EXPECT_TRUE(stream->runLoopSource().isNull());  // the source's answer
    // resetWithLength is never called in this test, so a new stream must be ready to read a source
    // of unknown length.
    EXPECT_EQ(toString(stream->readAllData().get()), "abc");
}

TEST(KCompressionLimit, CapsWhatOutsideInputMayInflateTo) {
    // A megabyte of zeros deflates to about a kilobyte: the classic shape of a bomb.
    const std::string zeros(1 << 20, '\0');
    const std::string compressed = gzipWithStream(KCompressionFormatGzip, zeros);
    // Makes sure the fixture has the shape the test needs: under 2000 bytes for 1048576 means a
    // ratio of more than 500 to 1.
    ASSERT_LT(compressed.size(), 2000u);
    struct Row {
        const char* name;
        uint64_t limit;
        bool fits;
    };
    // The limit is inclusive: 1048576 bytes pass a limit of 1048576 and fail one of 1048575.
    const Row rows[] = {
        {"well below", 100000, false},       {"one byte short", (1 << 20) - 1, false},
        {"exactly the size", 1 << 20, true}, {"the default", KZLibHelper::kDefaultMaximumDecompressedLength, true},
        {"no limit", UINT64_MAX, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Has to be in place before the helper and the streams below run, and ends with the
        // iteration, so each row starts from the default.
        DecompressionLimit limit(row.limit);
        KZLibHelper helper;
        auto data = helper.decompressData(KData::dataWithBytes(compressed.data(), compressed.size()).get(),
                                          KCompressionFormatGzip);
        EXPECT_EQ(!data.isNull(), row.fits);
        // 4096 reaches the limit over many reads, while 2000000 has room for the whole output at
        // once, so a single large read must respect the limit as well.
        for (uint64_t readSize : {4096u, 2000000u}) {
            const Inflated got = gunzipBytes(compressed, KCompressionFormatGzip, -1, readSize);
            EXPECT_EQ(got.result, row.fits ? KResultEndOfStream : KResultOverflow);
            // Bytes may come out before KResultOverflow, but never more than the limit allows.
            EXPECT_LE(got.bytes.size(), row.limit);
            if (row.fits) {
                EXPECT_EQ(got.bytes.size(), zeros.size());
            }
        }
    }
}

TEST(KZLibHelper, DecompressDataNeedsTheRightFormat) {
    const std::string input = sampleBytes(200000);
    const std::string compressed = gzipWithStream(KCompressionFormatGzip, input);
    auto data = KData::dataWithBytes(compressed.data(), compressed.size());
    KZLibHelper helper;
    EXPECT_TRUE(toString(helper.decompressData(data.get(), KCompressionFormatGzip).get()) == input);
    // The helper has just finished another stream and is used again here, so each decompressData
    // call must begin afresh. The gzip header is not a valid zlib header, which makes this call
    // fail.
    EXPECT_TRUE(helper.decompressData(data.get(), KCompressionFormatZlib).isNull());
    EXPECT_TRUE(helper.decompressData(nullptr, KCompressionFormatGzip).isNull());
    // Bytes after the end of the stream are not part of it.
    const std::string trailing = compressed + "garbage";
    EXPECT_TRUE(
        toString(
            helper.decompressData(KData::dataWithBytes(trailing.data(), trailing.size()).get(), KCompressionFormatGzip)
                .get()) == input);
}

TEST(KZLibHelper, UncompressBufferInOneGo) {
    const std::string input = sampleBytes(5000);
    const std::string compressed = gzipWithStream(KCompressionFormatZlib, input);
    struct Row {
        const char* name;
        std::string source;
        uint64_t room;
        KResult result;
    };
    std::string flipped = compressed;
    // A zlib header is two bytes long, so byte 10 lies inside the deflate data.
    flipped[10] ^= 0x40;
    // Too little room has its own code, KResultZlibBufError, which sets a caller's small buffer
    // apart from damaged or cut data.
    const Row rows[] = {
        {"exact room", compressed, 5000, KResultOK},
        {"more room", compressed, 6000, KResultOK},
        {"one byte too small", compressed, 4999, KResultZlibBufError},
        {"corrupt", flipped, 5000, KResultFail},
        {"cut", compressed.substr(0, 100), 5000, KResultFail},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        KZLibHelper helper;
        std::string out(row.room, '\0');
        // Goes in as the room available and comes back as the number of bytes written: with 6000
        // bytes of room it must return 5000.
        uint64_t length = row.room;
        EXPECT_EQ(helper.uncompressBuffer(row.source.data(), uint32_t(row.source.size()), &out[0], &length),
                  row.result);
        if (row.result == KResultOK) {
            EXPECT_EQ(length, 5000u);
            EXPECT_TRUE(out.substr(0, 5000) == input);
        }
    }
}

TEST(KZLibHelper, DecompressBufferFollowsAStreamAcrossSyncFlushedPieces) {
    // The shape of a VNC zlib encoding: one zlib stream, each rectangle sync-flushed, each
    // rectangle's inflated size known in advance.
    auto output = KMutableData::mutableData();
    auto stream = kNew<KGZipStream>(KCompressionFormatZlib);
    stream->setDestinationStream(KOutputStream::outputStreamToData(output.get()).get());
    stream->setSyncFlush(true);
    std::vector<std::string> messages = {sampleBytes(3000), sampleBytes(10), sampleBytes(70000)};
    std::vector<std::string> pieces;
    for (const std::string& m : messages) {
        // The length before the write marks where this message's piece begins, so each piece holds
        // just the bytes that its own write and finish added.
        const uint64_t before = output->length();
        ASSERT_EQ(stream->write(m.data(), m.size()), KResultOK);
        ASSERT_EQ(stream->finish(), KResultOK);
        pieces.push_back(output->byteString().substr(before));
        // A sync flush ends in an empty stored block, whose length 0x0000 and its complement
        // 0xFFFF are these four bytes. The explicit 4 is needed because the literal starts with
        // zero bytes.
        EXPECT_EQ(pieces.back().substr(pieces.back().size() - 4), std::string("\x00\x00\xFF\xFF", 4));
    }
    // One helper must take all pieces in order. Only the first carries the zlib header, and later
    // ones may refer back to text from earlier messages.
    KZLibHelper helper;
    for (size_t i = 0; i < messages.size(); ++i) {
        std::string out(messages[i].size(), '\0');
        ASSERT_EQ(helper.decompressBuffer(pieces[i].data(), pieces[i].size(), &out[0], out.size()), KResultOK);
        EXPECT_TRUE(out == messages[i]);
    }

    // A piece that inflates to less than the room given must not pass for a whole rectangle.
    KZLibHelper second;
    // The first piece inflates to 3000 bytes and the room is 3001, so the one byte left unfilled
    // must turn into an error.
    std::string out(messages[0].size() + 1, '\0');
    EXPECT_EQ(second.decompressBuffer(pieces[0].data(), pieces[0].size(), &out[0], out.size()), KResultZlibError);
}

TEST(KZLibHelper, IncrementalStepsReportHowFarTheyGot) {
    const std::string input = sampleBytes(10000);
    const std::string compressed = gzipWithStream(KCompressionFormatDeflate, input);
    KZLibHelper helper;
    const uint8_t* source = reinterpret_cast<const uint8_t*>(compressed.data());
    uint64_t left = compressed.size();
    std::string out(input.size(), '\0');
    uint8_t* destination = reinterpret_cast<uint8_t*>(&out[0]);
    uint64_t space = 4000;
    // The call moves both pointers and lowers both counts as it goes. With room for 4000 of the
    // 10000 bytes it fills that room and answers KResultOK, since the stream has not ended.
    EXPECT_EQ(helper.decompressBufferPart(&source, &left, &destination, &space, false, KCompressionFormatDeflate),
              KResultOK);
    EXPECT_EQ(space, 0u);
    EXPECT_EQ(destination - reinterpret_cast<uint8_t*>(&out[0]), 4000);
    EXPECT_EQ(left, compressed.size() - uint64_t(source - reinterpret_cast<const uint8_t*>(compressed.data())));
    uint64_t noRoom = 0;
    // A step without room can make no progress and says so, but it must leave the helper's state
    // whole: the next call continues at byte 4000.
    EXPECT_EQ(helper.decompressBufferPart(&source, &left, &destination, &noRoom, false, KCompressionFormatDeflate),
              KResultZlibBufError);
    space = out.size() - 4000;
    // The remaining 6000 bytes fit exactly, and KResultEndOfStream together with `left` at 0 shows
    // that the compressed input was used up as well.
    EXPECT_EQ(helper.decompressBufferPart(&source, &left, &destination, &space, true, KCompressionFormatDeflate),
              KResultEndOfStream);
    EXPECT_EQ(space, 0u);
    EXPECT_EQ(left, 0u);
    EXPECT_TRUE(out == input);
}

TEST(KGZipStream, EmitsInSmallPiecesAndFinishesOnce) {
    auto recorder = kNew<RecordingOutputStream>();
    auto stream = kNew<KGZipStream>(KCompressionFormatZlib);
    stream->setDestinationStream(recorder.get());
    // A write of no bytes is refused, yet the stream stays usable, as the finish after it shows.
    EXPECT_EQ(stream->write("x", 0), KResultFail);
    EXPECT_EQ(stream->finish(), KResultOK);
    // The empty zlib stream at level 9: header, an empty final block, the Adler-32 of nothing.
    EXPECT_EQ(recorder->received, std::string("\x78\xDA\x03\x00\x00\x00\x00\x01", 8));
    // All eight bytes arrive in a single write to the destination.
    EXPECT_EQ(recorder->lengths.size(), 1u);

    auto big = kNew<RecordingOutputStream>();
    auto second = kNew<KGZipStream>(KCompressionFormatGzip);
    second->setDestinationStream(big.get());
    const std::string input = sampleBytes(50000);
    ASSERT_EQ(second->write(input.data(), input.size()), KResultOK);
    ASSERT_EQ(second->finish(), KResultOK);
    // The compressed output is handed on in pieces of at most 128 bytes, however large the write
    // that caused it.
    for (uint64_t length : big->lengths)
        EXPECT_LE(length, 128u);
    KZLibHelper helper;
    EXPECT_TRUE(toString(helper
                             .decompressData(KData::dataWithBytes(big->received.data(), big->received.size()).get(),
                                             KCompressionFormatGzip)
                             .get()) == input);
    // Finished without sync flush: the stream takes nothing more.
    EXPECT_LT(second->write("more", 4), 0);
}

TEST(KGZipStream, SyncFlushedMessagesContinueOneStream) {
    Tools tools;
    ASSERT_TRUE(tools.valid());
    auto output = KMutableData::mutableData();
    auto stream = kNew<KGZipStream>(KCompressionFormatDeflate);
    stream->setDestinationStream(KOutputStream::outputStreamToData(output.get()).get());
    stream->setSyncFlush(true);
    std::string all;
    for (const char* message : {"first message ", "second message ", "third"}) {
        ASSERT_EQ(stream->write(message, std::strlen(message)), KResultOK);
        ASSERT_EQ(stream->finish(), KResultOK);
        all += message;
        const std::string so_far = output->byteString();
        EXPECT_EQ(so_far.substr(so_far.size() - 4), std::string("\x00\x00\xFF\xFF", 4));
        EXPECT_EQ(stream->finish(), KResultOK);  // nothing new to flush
        EXPECT_EQ(output->byteString(), so_far);
    }
    // Their decoder sees every message but no end: the stream goes on.
    std::string decoded;
    // The decoder never reaches an end of stream, so the command exits with 3 and the call returns
    // false, while the text decoded so far is still handed back.
    EXPECT_FALSE(tools.decompress("python", KCompressionFormatDeflate, output->byteString(), &decoded));
    EXPECT_EQ(decoded, all);
}

TEST(KGZipStream, HandsOnTheDestinationsFailure) {
    auto recorder = kNew<RecordingOutputStream>();
    // The first piece is accepted and the second answered with KResultBrokenPipe; the input is
    // large enough to produce more than one piece.
    recorder->failAfter = 1;
    auto stream = kNew<KGZipStream>(KCompressionFormatZlib);
    stream->setDestinationStream(recorder.get());
    const std::string input = sampleBytes(100000);
    // deflate holds output back, so the failing second piece may come from the write or the finish.
    KResult r = stream->write(input.data(), input.size());
    if (r == KResultOK)
        r = stream->finish();
    EXPECT_EQ(r, KResultBrokenPipe);
    // Only the accepted piece was recorded, so the failure did come from the second write.
    EXPECT_EQ(recorder->lengths.size(), 1u);

    auto without = kNew<KGZipStream>(KCompressionFormatZlib);
    // Without a destination the write itself fails, rather than compressing into nowhere and
    // leaving the error to finish.
    EXPECT_EQ(without->write(input.data(), input.size()), KResultFail);
}

}  // namespace
