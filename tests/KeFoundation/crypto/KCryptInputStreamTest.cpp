/*
 * Tests KCryptInputStream, which deciphers AES-128-CBC records from a wrapped stream, with
 * ciphertext from KCryptOutputStream and from a writer built here on OpenSSL. A direction is one
 * random opening block, then records: a two-byte length, the payload, and fill up to a 16-byte
 * edge, in a single CBC chain. Many tests encipher known text, cut it into scripted arrivals,
 * drain a keyed reader with random capacities, and compare the bytes and the final result. The
 * helpers draw from a generator passed by reference, so the order of their calls decides what data
 * a seed gives.
 */
#include "crypto/KCryptInputStream.h"

#include "../ScriptedInputStream.h"
#include "core/KData.h"
#include "crypto/KCryptOutputStream.h"
#include "net/KSocketInputStream.h"
#include "net/KSocketOutputStream.h"
#include "net/KSocketPosix.h"
#include "streams/KDataOutputStream.h"
#include "streams/MSubstreamInfo.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

// Must stay at least 16 bytes long: peerDirection hands its raw pointer to OpenSSL, which reads 16
// bytes for AES-128 whatever the string's length.
const std::string kKey = "0123456789abcdef";

KSmartPtr<KData> dataOf(const std::string& bytes) { return KData::dataWithBytes(bytes.data(), bytes.size()); }

// The bytes take any value, zero included, so the results have to be handled with their length and
// not as C strings.
std::string randomText(std::mt19937& random, size_t length) {
    std::string text(length, '\0');
    for (char& c : text)
        c = char(random());
    return text;
}

// What KCryptOutputStream sends for these writes.
std::string encrypted(const std::vector<std::string>& writes, const std::string& key = kKey) {
    KSmartPtr<KMutableData> sink = KMutableData::mutableData();
    KSmartPtr<KDataOutputStream> wrapped = kNew<KDataOutputStream>(sink.get());
    // A new stream for each call starts a new chain with a new opening block, so enciphering the
    // same writes twice gives different bytes. Writes that are all empty give an empty string,
    // without even the opening block.
    KSmartPtr<KCryptOutputStream> stream = kNew<KCryptOutputStream>(wrapped.get());
    EXPECT_EQ(KResultOK, stream->setKey(dataOf(key)));
    for (const std::string& w : writes)
        EXPECT_EQ(KResultOK, stream->write(w.data(), w.size()));
    return sink->byteString();
}

// Another party's writer, on OpenSSL straight: any record lengths, the empty record included.
std::string peerDirection(const std::vector<std::string>& records, std::mt19937& random) {
    // The opening block is random text that carries no payload. With a zero IV it is what makes
    // the blocks chained after it differ between directions.
    std::string plain = randomText(random, 16);
    for (const std::string& r : records) {
        std::string record;
        // Length, high byte first: 40000 is 0x9C40 and goes out as 0x9C, 0x40. Two bytes hold at
        // most 65535, so a longer record would get a truncated length.
        record += char(r.size() >> 8);
        record += char(r.size());
        record += r;
        // The size here already includes the two length bytes. "abc" makes 5, so 11 bytes of fill
        // follow; a payload of 14 makes exactly 16, and the outer remainder turns the 16 that
        // would result into 0. An empty record gets 14 and still takes a whole block.
        record += randomText(random, (16 - record.size() % 16) % 16);
        plain += record;
    }
    std::string cipher(plain.size(), '\0');
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    const unsigned char zeroIV[16] = {};
    EVP_EncryptInit_ex(context, EVP_aes_128_cbc(), nullptr, reinterpret_cast<const unsigned char*>(kKey.data()),
                       zeroIV);
    // The plaintext is already whole blocks, so with padding off the single update call yields the
    // full ciphertext and there is no final block to fetch.
    EVP_CIPHER_CTX_set_padding(context, 0);
    int n = 0;
    EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(&cipher[0]), &n,
                      reinterpret_cast<const unsigned char*>(plain.data()), int(plain.size()));
    EVP_CIPHER_CTX_free(context);
    return cipher;
}

// The ciphertext in arrivals of random sizes, some of them separated by "nothing yet".
KSmartPtr<ScriptedInputStream> splitArrivals(const std::string& cipher, std::mt19937& random, size_t largest) {
    KSmartPtr<ScriptedInputStream> wrapped = kNew<ScriptedInputStream>();
    size_t at = 0;
    while (at < cipher.size()) {
        // Between 1 and largest bytes, capped by what is left. With largest at 1, each byte
        // arrives alone.
        const size_t n = std::min(cipher.size() - at, size_t(1 + random() % largest));
        wrapped->addBytes(cipher.substr(at, n));
        if (random() % 3 == 0)
            wrapped->addRead(KResultNoData);
        at += n;
    }
    return wrapped;
}

KSmartPtr<KCryptInputStream> keyedReader(KInputStream* wrapped, const std::string& key = kKey) {
    KSmartPtr<KCryptInputStream> reader = kNew<KCryptInputStream>(wrapped);
    // An EXPECT and not an ASSERT, because ASSERT macros return without a value and can't be used
    // in a function that returns one.
    EXPECT_EQ(KResultOK, reader->setKey(dataOf(key)));
    return reader;
}

struct Drained {
    std::string bytes;
    // drain never stops on KResultOK, so this initial value in a result means that the reader was
    // given up on, and it can't pass for an end.
    KResult end = KResultOK;
};

// Reads with random capacities until a result other than 0 or KResultNoData; every 0 must carry bytes.
Drained drain(KCryptInputStream* reader, std::mt19937& random, size_t largestRead) {
    Drained out;
    std::vector<char> buffer(largestRead);
    // Only reads that find nothing count towards the limit; reads that deliver bytes do not, so
    // long texts in small pieces don't run into it.
    for (int idle = 0; idle < 100000;) {
        // Never 0, since a capacity of 0 is answered with KResultNoData even when bytes are
        // waiting.
        const uint64_t capacity = 1 + random() % largestRead;
        // A value no read here should leave behind: a reader that returns without setting the
        // count fails the checks below.
        uint64_t n = 12345;
        const KResult r = reader->read(buffer.data(), capacity, &n);
        if (r == KResultOK) {
            EXPECT_GT(n, 0u);
            EXPECT_LE(n, capacity);
            out.bytes.append(buffer.data(), n);
            continue;
        }
        EXPECT_EQ(0u, n);
        if (r != KResultNoData) {
            out.end = r;
            return out;
        }
        ++idle;
    }
    ADD_FAILURE() << "the reader never came to an end";
    return out;
}

// A connected pair of framework sockets.
struct SocketPair {
    KSmartPtr<KSocket> a;
    KSmartPtr<KSocket> b;
    bool open() {
        int fds[2];
        // The descriptors are non-blocking, so a blocking read on top of them has to wait for
        // readiness itself and can't rely on the system call to wait.
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, fds) != 0)
            return false;
        a = kNew<KSocketPosix>(fds[0], 0);
        b = kNew<KSocketPosix>(fds[1], 0);
        return true;
    }
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// Round trips

TEST(KCryptInputStreamTest, ReturnsExactlyWhatWasWrittenWhateverTheSplits) {
    // The sizes crowd around the edges of blocks and records. With the two length bytes, 14 fills
    // one block and 15 needs a second, 30 fills two, and 32766 makes a record of exactly 32768
    // bytes. 65535 and 200000 have to be cut into several records.
    const size_t sizes[] = {0, 1, 2, 13, 14, 15, 16, 17, 30, 31, 32, 33, 100, 4095, 32765, 32766, 32767, 65535, 200000};
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        std::vector<std::string> writes;
        std::string plain;
        const int count = 1 + int(random() % 8);
        for (int i = 0; i < count; ++i) {
            writes.push_back(randomText(random, sizes[random() % (sizeof sizes / sizeof sizes[0])]));
            plain += writes.back();
        }
        // Small arrivals and reads on some seeds, large ones on others.
        const size_t largestArrival = seed % 2 ? 40 : 70000;
        // Twelve seeds cover the four combinations: seed 1 has small arrivals and small reads,
        // seed 2 large arrivals and small reads, seed 3 the reverse, and seed 6 both large.
        const size_t largestRead = seed % 3 ? 50 : 100000;
        KSmartPtr<ScriptedInputStream> wrapped = splitArrivals(encrypted(writes), random, largestArrival);
        KSmartPtr<KCryptInputStream> reader = keyedReader(wrapped);
        const Drained got = drain(reader, random, largestRead);
        // This also holds for a seed whose writes are all empty: the ciphertext is then empty, and
        // the reader has to report a plain end without having seen an opening block.
        EXPECT_EQ(KResultEndOfStream, got.end);
        EXPECT_EQ(plain.size(), got.bytes.size());
        EXPECT_TRUE(plain == got.bytes);
    }
}

TEST(KCryptInputStreamTest, EveryWriteSizeRoundTripsOnItsOwn) {
    std::mt19937 random(99);
    for (size_t size :
         {size_t(0), size_t(1), size_t(15), size_t(16), size_t(17), size_t(32766), size_t(32767), size_t(1) << 20}) {
        SCOPED_TRACE(size);
        const std::string plain = randomText(random, size);
        KSmartPtr<ScriptedInputStream> wrapped = kNew<ScriptedInputStream>();
        // Empty for size 0, because a write of nothing sends nothing. The script then stays
        // without bytes and the reader meets the end at once.
        const std::string cipher = encrypted({plain});
        if (!cipher.empty())
            wrapped->addBytes(cipher);
        KSmartPtr<KCryptInputStream> reader = keyedReader(wrapped);
        KSmartPtr<KMutableData> all = reader->readAllData();
        // Size 0 has to give an empty data object, not null. The ASSERT also guards the
        // dereference below.
        ASSERT_NE(nullptr, all.get());
        EXPECT_TRUE(plain == all->byteString());
    }
}

TEST(KCryptInputStreamTest, ReadsRecordsOfAnyLengthFromAnotherWriter) {
    std::mt19937 random(5);
    // The empty record carries nothing; lengths beyond what our writer makes are still read.
    const std::vector<std::string> records = {"",
                                              "abc",
                                              "",
                                              randomText(random, 14),
                                              randomText(random, 15),
                                              randomText(random, 65535),
                                              "",
                                              randomText(random, 40000),
                                              "z"};
    // Record boundaries must not show in what the reader returns, so the expected text is simply
    // the payloads joined. 40000 and 65535 set the top bit of the length's high byte, which a
    // signed reading would turn negative.
    std::string plain;
    for (const std::string& r : records)
        plain += r;
    for (size_t largestArrival : {size_t(1), size_t(17), size_t(100000)}) {
        SCOPED_TRACE(largestArrival);
        // peerDirection runs again for each arrival size, with fresh fill and a fresh opening
        // block. The direction comes to 105712 bytes, so even the largest setting splits it at
        // least once.
        KSmartPtr<ScriptedInputStream> wrapped = splitArrivals(peerDirection(records, random), random, largestArrival);
        KSmartPtr<KCryptInputStream> reader = keyedReader(wrapped);
        // drain demands bytes with every KResultOK, so the reader has to pass over an empty record
        // and go on to the next one; it may not return 0 bytes for it.
        const Drained got = drain(reader, random, 70000);
        EXPECT_EQ(KResultEndOfStream, got.end);
        EXPECT_TRUE(plain == got.bytes);
    }
}

TEST(KCryptInputStreamTest, ThroughASocketWithBlockingReads) {
    SocketPair pair;
    ASSERT_TRUE(pair.open());
    KSmartPtr<KSocketOutputStream> socketOut = KSocketOutputStream::outputStreamWithSocket(pair.a);
    KSmartPtr<KSocketInputStream> socketIn = KSocketInputStream::inputStreamWithSocket(pair.b);
    KSmartPtr<KCryptOutputStream> writer = kNew<KCryptOutputStream>(socketOut.get());
    ASSERT_EQ(KResultOK, writer->setKey(dataOf(kKey)));
    KSmartPtr<KCryptInputStream> reader = keyedReader(socketIn);
    reader->setTimeout(20);

    std::mt19937 random(11);
    std::vector<std::string> writes;
    std::string plain;
    for (int i = 0; i < 200; ++i) {
        // About two writes in three are shorter than 40 bytes and may be empty; the others go up
        // to 69999, more than one record holds.
        writes.push_back(randomText(random, random() % 3 ? random() % 40 : random() % 70000));
        plain += writes.back();
    }
    // Writing needs its own thread: the text is far larger than a socket usually buffers, so a
    // writer on the reading thread would stall with nobody emptying the other end. Closing the
    // socket afterwards is what gives the reader its end.
    std::thread sender([&] {
        for (const std::string& w : writes)
            EXPECT_EQ(KResultOK, writer->write(w.data(), w.size()));
        pair.a->close();
    });
    std::string got(plain.size(), '\0');
    uint64_t n = 0;
    // One call has to gather the text across record boundaries and pauses of the sender, and still
    // return KResultOK with the full count.
    EXPECT_EQ(KResultOK, reader->readFully(&got[0], got.size(), &n));
    EXPECT_EQ(plain.size(), n);
    EXPECT_TRUE(plain == got);
    char extra;
    EXPECT_EQ(KResultEndOfStream, reader->readFully(&extra, 1, &n));
    // The thread uses writer, writes and pair by reference, so it must finish before they are
    // destroyed. Only EXPECT checks stand between its start and this join: an ASSERT returning
    // early would destroy a joinable std::thread, which terminates the process.
    sender.join();
}

// ---------------------------------------------------------------------------------------------
// The end of the wrapped stream

TEST(KCryptInputStreamTest, TheEndComesAfterTheLastBytesNotWithThem) {
    KSmartPtr<ScriptedInputStream> wrapped = kNew<ScriptedInputStream>();
    wrapped->addBytes(encrypted({"hello"}));
    KSmartPtr<KCryptInputStream> reader = keyedReader(wrapped);
    char buffer[64];
    uint64_t n = 0;
    // The buffer has room for more than the message, and the wrapped stream has nothing after it.
    // The reader must still return the five bytes with KResultOK and keep the end for the next
    // call.
    EXPECT_EQ(KResultOK, reader->read(buffer, sizeof buffer, &n));
    EXPECT_EQ("hello", std::string(buffer, n));
    // Asking twice shows that the end is repeated and still sets the count to 0.
    for (int i = 0; i < 2; ++i) {
        n = 99;
        EXPECT_EQ(KResultEndOfStream, reader->read(buffer, sizeof buffer, &n));
        EXPECT_EQ(0u, n);
    }
    EXPECT_EQ(KResultEndOfStream, reader->waitForData(0));
}

TEST(KCryptInputStreamTest, AStreamCutInsideABlockOrRecordIsAnErrorNotAnEnd) {
    const std::string payload(100, 'p');  // one header block and six continuation blocks
    const std::string cipher = encrypted({payload, "next"});
    // An end is clean only between records or before the first one. Anywhere else it is
    // KResultIncomplete, but the payload of blocks that arrived whole is still delivered first.
    struct Row {
        const char* name;
        // How many bytes of the ciphertext reach the reader, counted from the opening block.
        size_t cut;
        // How much of the two payloads, taken as one text, comes out. Cut at 60, three whole
        // blocks remain: the opening one with nothing, the header block with 14 bytes and a
        // continuation block with 16, so 30. One byte short of the record leaves 14 + 5 * 16 = 94.
        size_t delivered;
        KResult end;
    };
    const Row rows[] = {
        {"nothing at all", 0, 0, KResultEndOfStream},
        {"inside the opening block", 8, 0, KResultIncomplete},
        {"after the opening block", 16, 0, KResultEndOfStream},
        {"inside the first header", 24, 0, KResultIncomplete},
        {"after the first header", 32, 14, KResultIncomplete},
        {"inside a continuation block", 60, 30, KResultIncomplete},
        {"one byte short of the record", 16 + 112 - 1, 94, KResultIncomplete},
        {"at the end of the record", 16 + 112, 100, KResultEndOfStream},
        {"inside the next record", 16 + 112 + 5, 100, KResultIncomplete},
        {"the whole direction", cipher.size(), 104, KResultEndOfStream},
    };
    std::mt19937 random(1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Arrivals of at most 7 bytes never hold a whole block, so the reader has to piece each
        // one together over several reads.
        KSmartPtr<ScriptedInputStream> wrapped = splitArrivals(cipher.substr(0, row.cut), random, 7);
        KSmartPtr<KCryptInputStream> reader = keyedReader(wrapped);
        const Drained got = drain(reader, random, 40);
        EXPECT_EQ(row.end, got.end);
        EXPECT_EQ((payload + "next").substr(0, row.delivered), got.bytes);
        char byte;
        uint64_t n = 7;
        EXPECT_EQ(row.end, reader->read(&byte, 1, &n)) << "the outcome stays";
        EXPECT_EQ(0u, n);
    }
}

TEST(KCryptInputStreamTest, AFailureOfTheWrappedStreamIsPassedUpAfterTheBytesBeforeIt) {
    KSmartPtr<ScriptedInputStream> wrapped = kNew<ScriptedInputStream>();
    wrapped->addBytes(encrypted({"abc"}));
    // The record before the reset is complete, yet the result must be the reset itself, neither an
    // end nor KResultIncomplete.
    wrapped->addRead(KResultConnectionReset);
    KSmartPtr<KCryptInputStream> reader = keyedReader(wrapped);
    char buffer[16];
    uint64_t n = 0;
    EXPECT_EQ(KResultOK, reader->read(buffer, sizeof buffer, &n));
    EXPECT_EQ("abc", std::string(buffer, n));
    EXPECT_EQ(KResultConnectionReset, reader->read(buffer, sizeof buffer, &n));
    EXPECT_EQ(0u, n);
}

// ---------------------------------------------------------------------------------------------
// Bad keys and hostile bytes

TEST(KCryptInputStreamTest, AWrongKeyNeverYieldsThePlaintext) {
    std::mt19937 random(2);
    const std::string plain = randomText(random, 5000);
    // Both keys have 16 bytes, so setKey accepts them. The first differs from the right one only
    // in its last character.
    for (const char* wrongKey : {"0123456789abcdeF", "fedcba9876543210"}) {
        SCOPED_TRACE(wrongKey);
        KSmartPtr<ScriptedInputStream> wrapped = splitArrivals(encrypted({plain}), random, 300);
        KSmartPtr<KCryptInputStream> reader = keyedReader(wrapped, wrongKey);
        const Drained got = drain(reader, random, 600);
        // The format has no authentication, so garbage can come out, but never the message and
        // never more than the ciphertext held.
        EXPECT_TRUE(got.end == KResultEndOfStream || got.end == KResultIncomplete) << got.end;
        // The 5000 bytes travel as 16 + 5008 bytes of ciphertext. Lengths deciphered with the
        // wrong key are arbitrary, but what comes out can't exceed the blocks that went in.
        EXPECT_LE(got.bytes.size(), plain.size() + 16);
        EXPECT_EQ(std::string::npos, got.bytes.find(plain.substr(0, 64)));
    }
}

TEST(KCryptInputStreamTest, RandomCiphertextEndsWithoutCrashOrOverrun) {
    for (unsigned seed = 1; seed <= 200; ++seed) {
        std::mt19937 random(seed);
        // From 0 to 2999 bytes and usually not whole blocks, so both a cut block and a random
        // record length that runs past the data come up.
        const std::string garbage = randomText(random, random() % 3000);
        KSmartPtr<ScriptedInputStream> wrapped = splitArrivals(garbage, random, 64);
        KSmartPtr<KCryptInputStream> reader = keyedReader(wrapped);
        const Drained got = drain(reader, random, 128);
        // Either result is right, depending on where the random lengths happen to lead. The ASSERT
        // stops at the first seed that fails.
        ASSERT_TRUE(got.end == KResultEndOfStream || got.end == KResultIncomplete) << "seed " << seed;
        ASSERT_LE(got.bytes.size(), garbage.size()) << "seed " << seed;
    }
}

TEST(KCryptInputStreamTest, RefusesToReadWithoutAUsableKey) {
    KSmartPtr<ScriptedInputStream> wrapped = kNew<ScriptedInputStream>();
    wrapped->addBytes(encrypted({"abc"}));
    KSmartPtr<KCryptInputStream> reader = kNew<KCryptInputStream>(wrapped.get());
    char buffer[8];
    uint64_t n = 5;
    EXPECT_EQ(KResultFail, reader->read(buffer, sizeof buffer, &n));
    EXPECT_EQ(0u, n);
    EXPECT_EQ(KResultFail, reader->waitForData(0));
    EXPECT_EQ(KResultInvalidArguments, reader->setKey(dataOf("too short")));
    EXPECT_EQ(KResultFail, reader->read(buffer, sizeof buffer, &n));
    // A refused read must not touch the wrapped stream: bytes taken before a key is set would be
    // missing from the chain once one is.
    EXPECT_EQ(0, wrapped->readCalls);

    ASSERT_EQ(KResultOK, reader->setKey(dataOf(kKey)));
    // With a key set and a whole message ready, room for nothing gives KResultNoData and uses
    // nothing up; the next read still gets all of "abc".
    EXPECT_EQ(KResultNoData, reader->read(buffer, 0, &n)) << "a capacity of 0";
    EXPECT_EQ(0u, n);
    EXPECT_EQ(KResultOK, reader->read(buffer, sizeof buffer, &n));
    EXPECT_EQ("abc", std::string(buffer, n));
}

// ---------------------------------------------------------------------------------------------
// Waiting

TEST(KCryptInputStreamTest, WaitForDataCountsBytesAlreadyReadFromTheWrappedStream) {
    KSmartPtr<ScriptedInputStream> wrapped = kNew<ScriptedInputStream>();
    wrapped->waitWhenDone = KResultNoData;
    // Once the script runs out, the wrapped stream says "nothing yet" in place of an end, like an
    // open connection on which the peer is silent.
    wrapped->readWhenDone = KResultNoData;
    // Both records arrive at once; the socket underneath is empty afterwards.
    wrapped->addBytes(encrypted({"first", "second"}));
    KSmartPtr<KCryptInputStream> reader = keyedReader(wrapped);
    char buffer[16];
    uint64_t n = 0;

    // Takes two of the five bytes, so the reader is left holding "rst" deciphered and the second
    // record still enciphered.
    ASSERT_EQ(KResultOK, reader->read(buffer, 2, &n));
    EXPECT_EQ("fi", std::string(buffer, n));
    EXPECT_EQ(KResultOK, reader->waitForData(5)) << "deciphered bytes are waiting";
    ASSERT_EQ(KResultOK, reader->read(buffer, 3, &n));
    EXPECT_EQ("rst", std::string(buffer, n));
    // The second record is only ciphertext so far, but it is here: waiting on the empty wrapped
    // stream would stall the reader with a whole message in hand.
    EXPECT_EQ(KResultOK, reader->waitForData(5));
    EXPECT_EQ(KRunLoopEventRead, reader->pollStatus(KRunLoopEventRead));
    EXPECT_TRUE(wrapped->waitTimeouts.empty());

    ASSERT_EQ(KResultOK, reader->read(buffer, sizeof buffer, &n));
    EXPECT_EQ("second", std::string(buffer, n));
    EXPECT_EQ(KResultNoData, reader->waitForData(0.5));
    // With nothing left in hand, the wait goes to the wrapped stream, once and with the caller's
    // timeout unchanged.
    EXPECT_EQ(std::vector<double>{0.5}, wrapped->waitTimeouts);
    EXPECT_EQ(0u, reader->pollStatus(KRunLoopEventRead));
}

// ---------------------------------------------------------------------------------------------
// Interfaces

TEST(KCryptInputStreamTest, AnswersItsInterfacesAndLeadsToTheWrappedStream) {
    KSmartPtr<ScriptedInputStream> wrapped = kNew<ScriptedInputStream>();
    KSmartPtr<KCryptInputStream> reader = kNew<KCryptInputStream>(wrapped.get());
    EXPECT_STREQ("KCryptInputStream", reader->className());
    for (const char* name : {KCryptInputStream_statics::typeNameVal, KInputStream_statics::typeNameVal,
                             KStream_statics::typeNameVal, KObject_statics::typeNameVal, MObject_statics::typeNameVal,
                             MCancellable_statics::typeNameVal, MRunLoopSource_statics::typeNameVal,
                             MRunLoopSourcePoll_statics::typeNameVal, MSubstreamInfo_statics::typeNameVal}) {
        EXPECT_NE(nullptr, reader->queryClass(name)) << name;
    }
    MSubstreamInfo* info = kQueryClass<MSubstreamInfo>(reader);
    ASSERT_NE(nullptr, info);
    // Both sides are cast to KObject because pointers to different bases of one object may differ
    // in address; a common base makes this a test of identity.
    EXPECT_EQ(static_cast<KObject*>(wrapped.get()), static_cast<KObject*>(info->substream().get()));

    // Reading stops; the wrapped stream stays for whoever else holds it.
    reader->cancel();
    EXPECT_TRUE(reader->isCancelled());
    EXPECT_FALSE(wrapped->isCancelled());
}

TEST(KCryptInputStreamTest, RunLoopsWatchTheSocketUnderneath) {
    SocketPair pair;
    ASSERT_TRUE(pair.open());
    KSmartPtr<KSocketInputStream> socketIn = KSocketInputStream::inputStreamWithSocket(pair.b);
    KSmartPtr<KCryptInputStream> reader = kNew<KCryptInputStream>(socketIn.get());
    // The reader has no key here: handing out the source doesn't depend on one. The source has to
    // be the very object the socket stream gives, not a wrapper around it.
    KSmartPtr<MRunLoopSource> source = reader->runLoopSource();
    ASSERT_NE(nullptr, source.get());
    EXPECT_EQ(socketIn->runLoopSource().get(), source.get());
}
