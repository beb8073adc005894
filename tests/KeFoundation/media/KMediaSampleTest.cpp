/*
 * Checks sample buffers, their pool, media samples with their binary coding, and the queue of
 * samples, working from the bottom layer up. Buffers are tested first for how capacity follows
 * length, then for how a pool takes them back when the last reference goes. Samples wrap such a
 * buffer with flags, a timestamp and an optional attachment, and go through the encode and parse
 * helpers to show what survives a round trip. Hand-written messages cover what the decoder must
 * refuse. Many cases are rows of a table, with the row's name or input printed when a check fails.
 */
#include "media/KMediaSample.h"
#include "Sanitizers.h"
#include "core/KData.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "media/KMediaSampleBufferPool.h"
#include "media/KMediaSamplesBuffer.h"
#include "serialization/KBinaryDecoder.h"
#include "serialization/KBinaryEncoder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

// A null object and a null description both come out as "(null)", so a failed comparison prints
// something readable instead of dereferencing null. The smart pointer holds the description until
// its characters have been copied into the std::string.
std::string text(KObject* o) {
    KSmartPtr<KString> d = o ? o->description() : nullptr;
    return d ? d->UTF8String() : "(null)";
}

TEST(KMediaSampleBuffer, InitialCapacities) {
    // Capacity is the length rounded up to a power of two, with 8 as the smallest non-zero size: 5
    // gives 8, 9 gives 16, and 1000 gives 1024. Length 0 allocates nothing.
    struct Row {
        uint64_t length, capacity;
    } rows[] = {{0, 0}, {1, 8}, {5, 8}, {8, 8}, {9, 16}, {16, 16}, {17, 32}, {1000, 1024}};
    for (const Row& row : rows) {
        // Null bytes with a non-zero length still give a buffer of that length. Its content is not
        // checked here, as nothing was supplied to fill it.
        KSmartPtr<KMediaSampleBuffer> b = KMediaSampleBuffer::initWithBytes(nullptr, row.length);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->capacity(), row.capacity) << row.length;
        EXPECT_EQ(b->length(), row.length);
        EXPECT_EQ(b->bytes() == nullptr, row.capacity == 0);
    }
}

TEST(KMediaSampleBuffer, ResizingFollowsTheGrowthFlags) {
    // Shrinking compares the rounded capacity, not the raw length, with half of the current one.
    // From 64, length 16 rounds to 16, which is below 32, so the buffer shrinks. Length 20 rounds
    // to 32, which is exactly half, so 64 stays. Without the power-of-two flag, capacity equals
    // the length, and zero gives the memory back.
    struct Row {
        const char* name;
        uint8_t flags;
        uint64_t start, length, capacity;
    } rows[] = {
        {"power of two shrinks below half", kKMediaSampleBufferPowerOfTwo, 64, 16, 16},
        {"power of two keeps at half", kKMediaSampleBufferPowerOfTwo, 64, 20, 64},
        {"power of two grows", kKMediaSampleBufferPowerOfTwo, 64, 100, 128},
        {"power of two to zero keeps 8", kKMediaSampleBufferPowerOfTwo, 64, 0, 8},
        {"never shrink keeps", kKMediaSampleBufferPowerOfTwo | kKMediaSampleBufferNeverShrink, 64, 0, 64},
        {"exact to zero frees", 0, 64, 0, 0},
        {"exact is exact", 0, 64, 33, 33},
    };
    for (const Row& row : rows) {
        KSmartPtr<KMediaSampleBuffer> b = kNew<KMediaSampleBuffer>(row.flags);
        ASSERT_EQ(b->setLength(row.start), KResultOK);
        // The starting length of 64 is already a power of two, so rounded and exact buffers both
        // begin at capacity 64 and the rows can be compared.
        ASSERT_EQ(b->capacity(), row.start) << row.name;
        ASSERT_EQ(b->setLength(row.length), KResultOK);
        EXPECT_EQ(b->capacity(), row.capacity) << row.name;
        EXPECT_EQ(b->length(), row.length) << row.name;
        EXPECT_EQ(b->bytes() == nullptr, row.capacity == 0) << row.name;
    }
}

TEST(KMediaSampleBuffer, ContentSurvivesResizingAndAppending) {
    KSmartPtr<KMediaSampleBuffer> b = KMediaSampleBuffer::initWithBytes("abcdefgh", 8);
    // 8 + 4 = 12 no longer fits the capacity of 8, so this append must grow the buffer to 16 and
    // carry the first eight bytes over.
    ASSERT_EQ(b->appendBytes("ijkl", 4), KResultOK);
    EXPECT_EQ(b->length(), 12u);
    EXPECT_EQ(b->capacity(), 16u);
    EXPECT_EQ(std::memcmp(b->bytes(), "abcdefghijkl", 12), 0);
    // Null bytes grow the length and leave the new bytes as they were.
    ASSERT_EQ(b->appendBytes(nullptr, 2), KResultOK);
    EXPECT_EQ(b->length(), 14u);
    EXPECT_EQ(std::memcmp(b->bytes(), "abcdefghijkl", 12), 0);
    // A count of zero leaves the length at 14 even though the pointer is valid.
    ASSERT_EQ(b->appendBytes("x", 0), KResultOK);
    EXPECT_EQ(b->length(), 14u);
    // setBytes replaces the content from the start instead of adding to it, so the length drops
    // from 14 to 2.
    ASSERT_EQ(b->setBytes("XY", 2), KResultOK);
    EXPECT_EQ(b->length(), 2u);
    EXPECT_EQ(std::memcmp(b->bytes(), "XY", 2), 0);
}

TEST(KMediaSampleBuffer, SizesThatCannotBeHadFailWithoutTouchingTheBuffer) {
    KSmartPtr<KMediaSampleBuffer> b = KMediaSampleBuffer::initWithBytes("abcd", 4);
    // Past the largest power of two, and past the end of the length's range.
    EXPECT_LT(b->setLength(UINT64_MAX - 3), 0);
    // With 4 bytes held, 4 + UINT64_MAX wraps round to 3 in 64 bits. The sum has to be caught
    // before it is used, or the append would look like a small shrink.
    EXPECT_LT(b->appendBytes(nullptr, UINT64_MAX), 0);
#if !VELMORA_ASAN  // its allocator ends the program on a refused allocation
    // Sizes the system refuses.
    EXPECT_LT(b->setLength(uint64_t(1) << 62), 0);
    KSmartPtr<KMediaSampleBuffer> exact = kNew<KMediaSampleBuffer>();
    // 2^62 is itself a power of two, so rounding does not fail on it; the refusal has to come from
    // the allocation, with or without rounding.
    EXPECT_LT(exact->setLength(uint64_t(1) << 62), 0);
    EXPECT_EQ(exact->length(), 0u);
    EXPECT_EQ(KMediaSampleBuffer::initWithBytes(nullptr, uint64_t(1) << 62), nullptr);
#endif
    // After every refused call the old length, capacity and bytes must still be in place, which
    // means a resize may change the fields only once the new memory is secured.
    EXPECT_EQ(b->length(), 4u);
    EXPECT_EQ(b->capacity(), 8u);
    EXPECT_EQ(std::memcmp(b->bytes(), "abcd", 4), 0);
}

TEST(KMediaSampleBufferPool, RecyclesLastInFirstOut) {
    KSmartPtr<KMediaSampleBufferPool> pool = kNew<KMediaSampleBufferPool>();
    // Kept only to compare addresses later. It holds no reference, so the buffer can still go back
    // to the pool at the end of the block below.
    KMediaSampleBuffer* first = nullptr;
    {
        KSmartPtr<KMediaSampleBuffer> b = pool->dequeueBuffer();
        first = b.get();
        ASSERT_EQ(b->setLength(50), KResultOK);
        EXPECT_EQ(b->capacity(), 64u);
        EXPECT_EQ(pool->freeCount(), 0u);
    }
    EXPECT_EQ(pool->freeCount(), 1u);
    KSmartPtr<KMediaSampleBuffer> again = pool->dequeueBuffer();
    EXPECT_EQ(again.get(), first);
    // A recycled buffer comes back empty but keeps its memory: the length of 50 is reset to 0,
    // while the capacity of 64 is ready for reuse.
    EXPECT_EQ(again->length(), 0u);
    EXPECT_EQ(again->capacity(), 64u);
    KSmartPtr<KMediaSampleBuffer> other = pool->dequeueBuffer();
    EXPECT_NE(other.get(), first);
    KMediaSampleBuffer* otherPointer = other.get();
    // The order of these two releases matters. The buffer put back last is on top of the list, so
    // the next dequeue must return the one that was in other.
    again = nullptr;
    other = nullptr;
    EXPECT_EQ(pool->freeCount(), 2u);
    EXPECT_EQ(pool->dequeueBuffer().get(), otherPointer);
}

TEST(KMediaSampleBufferPool, BuffersInUseKeepThePoolAlive) {
    // Declared outside the block so that it outlives both the pool's own pointer and the spare
    // buffer.
    KSmartPtr<KMediaSampleBuffer> b;
    {
        KSmartPtr<KMediaSampleBufferPool> pool = kNew<KMediaSampleBufferPool>();
        b = pool->dequeueBuffer();
        // Locals are destroyed in reverse order, so spare returns to the list before the pool
        // pointer is dropped. The pool therefore still has a free buffer to dispose of when it
        // ends.
        KSmartPtr<KMediaSampleBuffer> spare = pool->dequeueBuffer();
    }
    // The pool is alive only through b; releasing b recycles it and then ends the pool, which
    // frees the buffers on its list. The sanitizer build checks that nothing leaks or is used
    // after it is freed.
    ASSERT_EQ(b->setLength(10), KResultOK);
    b = nullptr;
}

TEST(KMediaSampleBufferPool, ReleasesFromManyThreads) {
    // The threads capture this pointer by reference, which is valid because they are all joined
    // before it goes out of scope.
    KSmartPtr<KMediaSampleBufferPool> pool = kNew<KMediaSampleBufferPool>();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; t++)
        threads.emplace_back([&pool] {
            for (int i = 0; i < 2000; i++) {
                KSmartPtr<KMediaSampleBuffer> b = pool->dequeueBuffer();
                // Lengths run from 0 to 299, so recycled buffers are resized again and again while
                // other threads take and return theirs.
                b->setLength(uint64_t(i % 300));
            }
        });
    for (std::thread& t : threads)
        t.join();
    // Each thread holds at most one buffer at a time, and a new one is needed only when the list
    // is empty, so four threads can never cause more than four to exist. At least one has been
    // returned by the time the threads are joined.
    EXPECT_LE(pool->freeCount(), 4u);
    EXPECT_GE(pool->freeCount(), 1u);
}

TEST(KMediaSample, TimestampFlagsByCreation) {
    KSmartPtr<KMediaType> pcm = KMediaType::pcmTypeWithChannels(2, 48000, 16);
    KSmartPtr<KMediaSampleBuffer> buffer = KMediaSampleBuffer::initWithBytes("abcd", 4);
    // Flag 8 marks the timestamp as valid, and -1.0 stands for no time, while 0.0 is a real time:
    // 0x101 with 0.0 becomes 0x109. The kinds differ when there is no time: the immutable sample
    // keeps a flag 8 it was given, and the mutable one clears it. Other bits pass through, as in
    // 16 becoming 24.
    struct Row {
        const char* name;
        bool mutableKind;
        uint32_t flags;
        double timestamp;
        uint32_t storedFlags;
        double reads;
    } rows[] = {
        {"init keeps flag 8 without time", false, 8, -1.0, 8, -1.0},
        {"init adds flag 8 with a time", false, 0, 1.5, 8, 1.5},
        {"init keeps other bits", false, 0x101, 0.0, 0x109, 0.0},
        {"mutable clears flag 8 without time", true, 8, -1.0, 0, -1.0},
        {"mutable sets flag 8 with a time", true, 16, 2.0, 24, 2.0},
    };
    for (const Row& row : rows) {
        // Both branches of the conditional need one common type, hence the explicit conversion of
        // the mutable sample. The immutable factory also takes an attachment before the timestamp.
        KSmartPtr<KMediaSample> s =
            row.mutableKind
                ? KSmartPtr<KMediaSample>(KMutableMediaSample::sampleWithBuffer(pcm, buffer, row.flags, row.timestamp))
                : KMediaSample::sampleWithBuffer(pcm, buffer, row.flags, nullptr, row.timestamp);
        EXPECT_EQ(s->flags(), row.storedFlags) << row.name;
        EXPECT_DOUBLE_EQ(s->timestamp(), row.reads) << row.name;
    }
}

// EXPECT is used here and in parse because a fatal ASSERT returns without a value, which a
// function returning a pointer cannot do.
KSmartPtr<KMutableData> encode(MDataCoding* coding) {
    KSmartPtr<KBinaryEncoder> encoder = KBinaryEncoder::memoryEncoder();
    EXPECT_EQ(coding->encodeWithCoder(encoder), KResultOK);
    return encoder->buffer();
}

KSmartPtr<KBinaryDecoder> parse(KData* data) {
    KSmartPtr<KBinaryDecoder> decoder = KBinaryDecoder::init();
    EXPECT_EQ(decoder->parseBuffer(data->bytes(), data->length()), KResultOK);
    return decoder;
}

TEST(KMediaSample, CodingCarriesFlagsTimeBytesAndAttachments) {
    // One number, one string and one data object, so that the attachment coding has to tell
    // several kinds of value apart.
    KSmartPtr<KMutableDictionary> attachment = KMutableDictionary::mutableDictionary();
    attachment->setObjectForKey(KNumber::numberWithInt(7), KSTR("seven"));
    attachment->setObjectForKey(KSTR("value"), KSTR("text"));
    const uint8_t raw[] = {9, 8, 7};
    attachment->setObjectForKey(KData::dataWithBytes(raw, 3), KSTR("data"));
    KSmartPtr<KMediaSample> s = KMediaSample::sampleWithBytes(nullptr, "hello", 5, 0x40, attachment, 3.25);
    KSmartPtr<KMutableData> wire = encode(s);

    KSmartPtr<KMediaSample> back = kNew<KMediaSample>();
    ASSERT_GE(back->decodeWithCoder(parse(wire)), 0);
    // 0x40 was passed in, and giving a timestamp added flag 8, which makes 0x48 both before and
    // after coding.
    EXPECT_EQ(back->flags(), 0x48u);
    EXPECT_DOUBLE_EQ(back->timestamp(), 3.25);
    ASSERT_TRUE(back->buffer());
    EXPECT_EQ(std::string(static_cast<const char*>(back->buffer()->bytes()), back->buffer()->length()), "hello");
    ASSERT_TRUE(back->attachment());
    EXPECT_EQ(back->attachment()->count(), 3u);
    EXPECT_EQ(back->attachment()->intForKey(KSTR("seven")), 7);
    EXPECT_STREQ(back->attachment()->stringForKey(KSTR("text"))->UTF8String(), "value");
}

TEST(KMediaSample, FlagSixteenCodesTheTimeButDoesNotValidateIt) {
    KSmartPtr<KBinaryEncoder> e = KBinaryEncoder::memoryEncoder();
    // The message is written field by field: flags in 0, time in 1 and bytes in 3. Flag 16 is set
    // without flag 8, a state that is easiest to reach by hand.
    e->encodeUInt32(16, 0);
    e->encodeDouble(4.5, 1);
    e->encodeBytes("ab", 2, 3);
    KSmartPtr<KMediaSample> s = kNew<KMediaSample>();
    ASSERT_GE(s->decodeWithCoder(parse(e->buffer())), 0);
    EXPECT_EQ(s->flags(), 16u);
    // The decoder has read 4.5, but without flag 8 the getter reports -1.0. The stored value is
    // still there, as encoding the sample again writes it back to field 1.
    EXPECT_DOUBLE_EQ(s->timestamp(), -1.0);
    KSmartPtr<KMutableData> wire = encode(s);
    KSmartPtr<KBinaryDecoder> again = parse(wire);
    double t = 0;
    EXPECT_EQ(again->decodeDoubleForField(&t, 1, 0), KResultOK);
    EXPECT_DOUBLE_EQ(t, 4.5);
}

TEST(KMediaSample, UndecodableMessages) {
    // Each fill function writes a message that is wrong in one respect, so a failing row points at
    // the check that let it through.
    struct Row {
        const char* name;
        std::function<void(KBinaryEncoder*)> fill;
    } rows[] = {
        {"no bytes", [](KBinaryEncoder* e) { e->encodeUInt32(0, 0); }},
        {"no flags", [](KBinaryEncoder* e) { e->encodeBytes("a", 1, 3); }},
        {"timed without a time",
         [](KBinaryEncoder* e) {
             // Flag 8 promises a time in field 1, which this message never writes.
             e->encodeUInt32(8, 0);
             e->encodeBytes("a", 1, 3);
         }},
        {"nested attachment value",
         [](KBinaryEncoder* e) {
             e->encodeUInt32(0, 0);
             e->encodeBytes("a", 1, 3);
             // An attachment travels as a nested message in field 4, with a key in its field 0 and
             // the value in its field 1. Here the value is itself a nested message, which the
             // sample must refuse.
             KSmartPtr<MDataEncoder> pairs = e->nestedEncoder();
             pairs->encodeString(KSTR("k"), 0);
             KSmartPtr<MDataEncoder> inner = pairs->nestedEncoder();
             inner->encodeUInt32(1, 0);
             pairs->encodeNestedEncoder(inner, 1);
             e->encodeNestedEncoder(pairs, 4);
         }},
        {"null attachment value",
         [](KBinaryEncoder* e) {
             e->encodeUInt32(0, 0);
             e->encodeBytes("a", 1, 3);
             KSmartPtr<MDataEncoder> pairs = e->nestedEncoder();
             pairs->encodeString(KSTR("k"), 0);
             // The key is present but its value is null, and the whole message must fail instead
             // of the pair being dropped quietly.
             pairs->encodeObject(nullptr, 1);
             e->encodeNestedEncoder(pairs, 4);
         }},
    };
    for (const Row& row : rows) {
        KSmartPtr<KBinaryEncoder> e = KBinaryEncoder::memoryEncoder();
        row.fill(e);
        KSmartPtr<KMediaSample> s = kNew<KMediaSample>();
        EXPECT_LT(s->decodeWithCoder(parse(e->buffer())), 0) << row.name;
    }
}

TEST(KMediaSample, MutableCopyAndDescriptions) {
    KSmartPtr<KMutableDictionary> attachment = KMutableDictionary::mutableDictionary();
    attachment->setObjectForKey(KNumber::numberWithInt(1), KSTR("a"));
    KSmartPtr<KMediaType> pcm = KMediaType::pcmTypeWithChannels(2, 48000, 16);
    KSmartPtr<KMediaSample> s = KMediaSample::sampleWithBytes(pcm, "abcdef", 6, 0, attachment, 1.0);
    // rfind with position 0 matches only at the start, so this pins the prefix and leaves the
    // printed form of the attachment open. Flags read 8 because the time of 1.0 added that bit.
    EXPECT_EQ(text(s).rfind("KMediaSample: 6 bytes, flags: 8, <pcm 48000x2x16>, ", 0), 0u) << text(s);
    KSmartPtr<KMutableMediaSample> copy(kQueryClass<KMutableMediaSample>(s->mutableCopy()));
    ASSERT_TRUE(copy);
    // The copy has a buffer of its own with equal bytes, so writing to the copy cannot change the
    // original. Flags and time are carried over, but the attachment is not.
    EXPECT_NE(copy->buffer(), s->buffer());
    EXPECT_EQ(std::memcmp(copy->buffer()->bytes(), "abcdef", 6), 0);
    EXPECT_EQ(copy->flags(), s->flags());
    EXPECT_DOUBLE_EQ(copy->timestamp(), 1.0);
    EXPECT_EQ(copy->attachment(), nullptr);
    EXPECT_EQ(text(copy), "KMutableMediaSample 6 <pcm 48000x2x16>");
    EXPECT_TRUE(kQueryClass<KMediaSample>(copy));
    // With no media type, "(null)" takes its place, and with no attachment the text ends there
    // without a trailing comma.
    EXPECT_EQ(text(KMediaSample::sampleWithBytes(nullptr, "a", 1, 0, nullptr, -1)),
              "KMediaSample: 1 bytes, flags: 0, (null)");
}

TEST(KMediaSamplesBuffer, BufferedDuration) {
    KSmartPtr<KMediaType> pcm = KMediaType::pcmTypeWithChannels(2, 48000, 16);
    KSmartPtr<KMutableMediaType> noDepth = KMutableMediaType::audioTypeWithFormat(kKMediaTypePCM);
    noDepth->setIntForKey(kKMediaTypeSampleRate, 48000);
    noDepth->setIntForKey(kKMediaTypeChannels, 2);
    KSmartPtr<KMediaType> opus = KMediaType::audioTypeWithFormat(kKMediaTypeOpus);
    // The duration is the gap between the first and last timestamps plus the length of one sample.
    // A PCM sample of 1920 bytes holds 480 frames of 4 bytes, or 10 ms at 48000, so times 1.0 and
    // 1.25 give 0.26. Without a depth the extra is 0.02, which matches one byte per channel. A
    // lone Opus sample adds nothing, as its size does not tell its length.
    struct Row {
        const char* name;
        std::vector<std::pair<KMediaType*, double>> samples;
        double expected;
    } rows[] = {
        {"empty", {}, 0.0},
        {"one PCM sample of 10 ms", {{pcm, 2.0}}, 0.01},
        {"one Opus sample", {{opus, 2.0}}, 0.0},
        {"PCM without depth", {{noDepth, 1.0}, {noDepth, 1.5}}, 0.52},
        {"two PCM samples", {{pcm, 1.0}, {pcm, 1.25}}, 0.26},
    };
    // Only the size counts towards the duration, so the zero-filled content is enough for every
    // format.
    std::vector<uint8_t> bytes(1920);
    for (const Row& row : rows) {
        KSmartPtr<KMediaSamplesBuffer> queue = kNew<KMediaSamplesBuffer>();
        for (const auto& s : row.samples)
            queue->addSample(KMediaSample::sampleWithBytes(s.first, bytes.data(), bytes.size(), 0, nullptr, s.second));
        EXPECT_NEAR(queue->bufferedDuration(), row.expected, 1e-9) << row.name;
    }
}

TEST(KMediaSamplesBuffer, FirstInFirstOut) {
    KSmartPtr<KMediaSamplesBuffer> queue = kNew<KMediaSamplesBuffer>();
    EXPECT_EQ(queue->takeFirstSample(), nullptr);
    // The first sample has the later timestamp, 5.0 against 1.0, which shows that the queue keeps
    // the order of adding and does not sort by time.
    KSmartPtr<KMediaSample> a = KMediaSample::sampleWithBytes(nullptr, "a", 1, 0, nullptr, 5.0);
    KSmartPtr<KMediaSample> b = KMediaSample::sampleWithBytes(nullptr, "b", 1, 0, nullptr, 1.0);
    queue->addSample(a);
    queue->addSample(b);
    EXPECT_EQ(queue->count(), 2u);
    EXPECT_EQ(queue->takeFirstSample(), a);
    EXPECT_EQ(queue->takeFirstSample(), b);
    EXPECT_EQ(queue->takeFirstSample(), nullptr);
    queue->addSample(a);
    queue->removeAllSamples();
    EXPECT_EQ(queue->count(), 0u);
}

}  // namespace
