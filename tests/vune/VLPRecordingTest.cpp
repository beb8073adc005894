// A recording written with its records and trailer and played back through the transport
// source: the version and playback information come back, the records arrive in order at the
// recorded pace (a paused clock leaves its pause out), the end record pauses playback for good,
// and files whose header or trailer do not read are refused.
#include "session/VLPRecording.h"
#include "session/VLPTransportSrc.h"

#include "../KeFoundation/TestLogCapture.h"

#include "core/KNumber.h"
#include "core/KString.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Checks VLPRecording and VLPTransportSrc through real files in /tmp. Most tests write a file,
// open it with openPlayback and, where records matter, call readOnce in a loop until playback ends
// or is cancelled. Subscribers on the source see the control records, and the one for an opened
// channel attaches a PlaybackHandler, which gathers the channel's messages and their arrival
// times. Files the writer would not produce are put together from raw bytes. The tests that play
// records depend on real time, so their bounds leave room for a slow machine.
K_CLASS_STATICS(PlaybackHandler);

// Keeps one entry in messages and one in times for each call, so the same index in both belongs to
// the same message.
class PlaybackHandler
    : public KInheritsImplements1<KObject, MVLPTransportCallback, PlaybackHandler_statics::typeNameVal> {
public:
    void channelDataReceived(uint64_t, const uint8_t* bytes, uint64_t length) override {
        // Each record holds one message of the channel's stream: zv length, then the message.
        VLPReader reader(bytes, length);
        const uint8_t* message = nullptr;
        uint64_t count = 0;
        reader.readCounted(&message, &count);
        // Copies the bytes into a string of its own, so the entry does not depend on the caller's
        // buffer after the callback.
        messages.emplace_back(reinterpret_cast<const char*>(message), count);
        // The steady clock keeps a change of the system time from distorting the gaps compared
        // later.
        times.push_back(std::chrono::steady_clock::now());
    }
    void channelEvent() override {}
    std::vector<std::string> messages;
    std::vector<std::chrono::steady_clock::time_point> times;
};

// The process id keeps test processes that run side by side from writing each other's files;
// within one process the names must differ.
std::string temporaryPath(const char* name) { return "/tmp/velmora-vune-" + std::to_string(::getpid()) + "-" + name; }

void writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), int64_t(bytes.size()));
}

TEST(VLPRecording, AWrittenRecordingPlaysBackAtItsPace) {
    const std::string path = temporaryPath("recording.vlp");
    {
        // The inner scope ends the test's hold on the recording and its output stream before the
        // same file is opened for reading.
        KSmartPtr<KOutputStream> out =
            KOutputStream::outputStreamToFileAtPath(KString::stringWithUTF8String(path.c_str()));
        ASSERT_TRUE(out);
        KSmartPtr<VLPRecording> recording = kNew<VLPRecording>(out.get());
        ASSERT_EQ(recording->writeHeader(1, 4, 0), KResultOK);
        // Reports success but must leave the first header alone: the version read back below is
        // 1.4.0, not 9.9.9.
        ASSERT_EQ(recording->writeHeader(9, 9, 9), KResultOK);  // once only
        KSmartPtr<KData> name = KData::dataWithBytes("SOUND", 5);
        ASSERT_EQ(recording->openChannel(1, name.get()), KResultOK);
        ASSERT_EQ(recording->writeChannelData(1, reinterpret_cast<const uint8_t*>("first"), 5), KResultOK);
        // Sets the pace to be found again: at least 250 ms between the first two messages on
        // playback, and at least 290 ms of duration.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_EQ(recording->writeChannelData(1, reinterpret_cast<const uint8_t*>("second"), 6), KResultOK);
        // A reconnection: the clock stands still meanwhile. The pause is long beside the 300 ms
        // played, so that a slow machine cannot pass for a clock that ran on.
        recording->pauseClock();
        // Counted in, these 2000 ms would lift the duration to 2300 or more, far over the limit of
        // 1300, and would break the 1000 ms limit between the last two messages.
        std::this_thread::sleep_for(std::chrono::milliseconds(2000));
        recording->resumeClock();
        ASSERT_EQ(recording->writeReconnectMarker(), KResultOK);
        ASSERT_EQ(recording->writeChannelData(1, reinterpret_cast<const uint8_t*>("third"), 5), KResultOK);
        ASSERT_EQ(recording->closeChannel(1), KResultOK);
        KSmartPtr<KMutableDictionary> info = KMutableDictionary::dictionary();
        // Only this key is set here, while the dictionary read back is also expected to hold a
        // duration.
        info->setObjectForKey(KSTR("machine-7"), KSTR("machineuid"));
        ASSERT_EQ(recording->finish(info.get()), KResultOK);
        EXPECT_TRUE(recording->isFinished());
        // A write after finish succeeds without effect: "late" must be missing from the messages
        // played back.
        EXPECT_EQ(recording->writeChannelData(1, reinterpret_cast<const uint8_t*>("late"), 4), KResultOK);
    }
    KSmartPtr<KInputStream> in = KInputStream::inputStreamWithFileAtPath(KString::stringWithUTF8String(path.c_str()));
    ASSERT_TRUE(in);
    KSmartPtr<VLPTransportSrc> source = kNew<VLPTransportSrc>(nullptr);
    // Starts at zeros, so the 1 and the 4 expected below can only come from openPlayback.
    int32_t version[3] = {0, 0, 0};
    KSmartPtr<KDictionary> info;
    ASSERT_GE(source->openPlayback(in.get(), version, &info), 0);
    EXPECT_EQ(version[0], 1);
    EXPECT_EQ(version[1], 4);
    EXPECT_EQ(version[2], 0);
    ASSERT_TRUE(info);
    KSmartPtr<KString> machine = info->stringForKey(KSTR("machineuid"));
    EXPECT_TRUE(KString::stringsEqual(machine, KSTR("machine-7")));
    KSmartPtr<KNumber> duration = kQueryClass<KNumber>(info->objectForKey(KSTR("duration")).get());
    ASSERT_TRUE(duration);
    EXPECT_GE(duration->longLongValue(), 290);
    EXPECT_LT(duration->longLongValue(), 1300) << "the paused span counts into the duration";

    KSmartPtr<PlaybackHandler> handler = kNew<PlaybackHandler>();
    std::vector<std::string> events;
    // The handler is attached while the open record is being reported, since the channel's data
    // records come next and "first" would otherwise find no handler.
    source->addSubscriber(VLPC_RecordedChannelOpen, [&](uint8_t, uint64_t channel, const uint8_t* data, uint64_t n) {
        events.push_back("open " + std::to_string(channel) + " " + std::string(reinterpret_cast<const char*>(data), n));
        source->addHandler(channel, handler.get(), handler.get(), nullptr);
    });
    source->addSubscriber(VLPC_RecordedChannelClose, [&](uint8_t, uint64_t channel, const uint8_t*, uint64_t) {
        events.push_back("close " + std::to_string(channel));
    });
    source->addSubscriber(VLPC_ReconnectMarker,
                          [&](uint8_t, uint64_t, const uint8_t*, uint64_t) { events.push_back("reconnect"); });
    source->addSubscriber(VLPC_RecordingEnd,
                          [&](uint8_t, uint64_t, const uint8_t*, uint64_t) { events.push_back("end"); });
    // Bounds the loop, so a recording that does not reach its end fails the checks below instead
    // of hanging the test run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!source->recordingEnded() && std::chrono::steady_clock::now() < deadline)
        ASSERT_GE(source->readOnce(0.5), 0);
    // Data records go to the handler and not into this list, so it shows the order of the control
    // records alone.
    EXPECT_EQ(events, (std::vector<std::string>{"open 1 SOUND", "reconnect", "close 1", "end"}));
    EXPECT_EQ(handler->messages, (std::vector<std::string>{"first", "second", "third"}));
    // Stops here on a wrong count, because the next lines index up to times[2].
    ASSERT_EQ(handler->times.size(), 3u);
    // The recorded gap is 300 ms; 50 ms are allowed for timer and scheduling differences.
    EXPECT_GE(handler->times[1] - handler->times[0], std::chrono::milliseconds(250));
    EXPECT_LT(handler->times[2] - handler->times[1], std::chrono::milliseconds(1000)) << "the pause was played";
    // The end record pauses playback for good.
    EXPECT_TRUE(source->isPaused());
    source->resume();
    EXPECT_TRUE(source->isPaused());
    std::remove(path.c_str());
}

TEST(VLPRecording, UnreadableFilesAreRefused) {
    // The text has 14 characters. The explicit length 15 takes in the literal's terminating zero,
    // which belongs to the 15-byte header.
    const std::string header = std::string("VLP001.004.000", 15);
    auto file = [&](const std::vector<uint8_t>& tail) {
        std::vector<uint8_t> bytes(header.begin(), header.end());
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    };
    // Apart from the first, the cases start with a readable header, so their refusal must come
    // from the bytes behind it. The name appears in the output when a check fails.
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"not a version", std::vector<uint8_t>(40, 'x')},
        {"trailer longer than the file", file({0x84, 0x00, 0xFF, 0x00, 0x00, 0x00})},
        {"trailer format 3", file({0x06, 'b', 'p', 0x03, 0x00, 0x00, 0x00})},
        {"trailer without a property list", file({0x04, 0x01, 0x00, 0x00, 0x00})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = temporaryPath("bad.vlp");
        writeFile(path, c.bytes);
        KSmartPtr<KInputStream> in =
            KInputStream::inputStreamWithFileAtPath(KString::stringWithUTF8String(path.c_str()));
        // The stream itself must open, so that the error expected below is a verdict on the
        // contents and not on a missing file.
        ASSERT_TRUE(in);
        // A new source for each case, so that nothing left by one refusal can influence the next.
        KSmartPtr<VLPTransportSrc> source = kNew<VLPTransportSrc>(nullptr);
        int32_t version[3] = {0, 0, 0};
        KSmartPtr<KDictionary> info;
        EXPECT_EQ(source->openPlayback(in.get(), version, &info), KResultVLPBadPlaybackFile);
        // A refused file must not hand out a dictionary either.
        EXPECT_FALSE(info);
        std::remove(path.c_str());
    }
}

// An opened recording becomes the source's input as any stream set on it does, with the same log
// line; a refused one replaces nothing.
TEST(VLPRecording, AnOpenedRecordingBecomesTheSourcesInput) {
    const std::string path = temporaryPath("opened.vlp");
    {
        KSmartPtr<KOutputStream> out =
            KOutputStream::outputStreamToFileAtPath(KString::stringWithUTF8String(path.c_str()));
        ASSERT_TRUE(out);
        KSmartPtr<VLPRecording> recording = kNew<VLPRecording>(out.get());
        recording->writeHeader(1, 4, 0);
        // A recording can be finished without an info dictionary and still opens for playback
        // below.
        ASSERT_EQ(recording->finish(nullptr), KResultOK);
    }
    // Counts afresh on each call, so the same lambda serves before and after the successful
    // opening. Module and text must both match, which leaves other log lines out.
    const auto replaced = [] {
        return std::count_if(gLog.begin(), gLog.end(), [](const LogLine& line) {
            return line.module == "VLPTransportSrc" && line.message == "replacing transport streams";
        });
    };
    LogCapture capture;
    KSmartPtr<VLPTransportSrc> source = kNew<VLPTransportSrc>(nullptr);
    int32_t version[3] = {0, 0, 0};
    KSmartPtr<KDictionary> info;
    // The device opens like a file but delivers no bytes, which gives a valid stream with no
    // recording in it.
    KSmartPtr<KInputStream> bad = KInputStream::inputStreamWithFileAtPath(KString::stringWithUTF8String("/dev/null"));
    ASSERT_TRUE(bad);
    EXPECT_EQ(source->openPlayback(bad.get(), version, &info), KResultVLPBadPlaybackFile);
    EXPECT_EQ(replaced(), 0);
    // The refused stream must not stay behind as the input.
    EXPECT_FALSE(source->inputStream());
    KSmartPtr<KInputStream> in = KInputStream::inputStreamWithFileAtPath(KString::stringWithUTF8String(path.c_str()));
    ASSERT_TRUE(in);
    // The same source is used again, so this also shows that a refusal does not block a later
    // opening.
    ASSERT_GE(source->openPlayback(in.get(), version, &info), 0);
    EXPECT_EQ(replaced(), 1);
    // Compares pointers: the source must hold the very stream it was given.
    EXPECT_EQ(source->inputStream().get(), in.get());
    std::remove(path.c_str());
}

// Timestamps come from the file: records stamped at the far ends of the range are played at once
// instead of overflowing the playback clock's arithmetic.
TEST(VLPRecording, TimestampsAtTheEndsOfTheRangePlayAtOnce) {
    // An empty recording supplies a genuine header, end record and trailer; the records under test
    // are spliced in between them.
    const std::string emptyPath = temporaryPath("empty.vlp");
    {
        KSmartPtr<KOutputStream> out =
            KOutputStream::outputStreamToFileAtPath(KString::stringWithUTF8String(emptyPath.c_str()));
        ASSERT_TRUE(out);
        KSmartPtr<VLPRecording> recording = kNew<VLPRecording>(out.get());
        recording->writeHeader(1, 4, 0);
        ASSERT_EQ(recording->finish(nullptr), KResultOK);
    }
    std::vector<uint8_t> empty;
    {
        std::ifstream in(emptyPath, std::ios::binary);
        empty.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::remove(emptyPath.c_str());
    // Header (15 bytes), the end record (4 bytes), then the trailer found from the end.
    ASSERT_GT(empty.size(), 19u);
    VLPWriter w;
    w.raw(empty.data(), 15);
    // Writes one record as the file holds it: type byte, channel, timestamp, then the payload with
    // its length in front.
    const auto record = [&](uint8_t type, int64_t channel, int64_t timestamp, const std::vector<uint8_t>& payload) {
        w.u8(type);
        w.varint(channel);
        w.varint(timestamp);
        w.counted(payload.data(), payload.size());
    };
    // A data payload carries its own length inside the one record adds. PlaybackHandler takes off
    // the inner one.
    const auto message = [](const std::string& text) {
        VLPWriter m;
        m.counted(text);
        return m.bytes;
    };
    // The opened channel's number is part of the payload; the record's own channel field is 0.
    VLPWriter open;
    open.varint(1);
    open.counted(std::string("SOUND"));
    record(VLPC_RecordedChannelOpen, 0, INT64_MIN + 1, open.bytes);
    record(VLPC_RecordedChannelData, 1, INT64_MIN + 2, message("past"));
    // Its distance from the record before is 2^64 - 4, more than an int64_t can hold, so a plain
    // subtraction of the two timestamps would overflow.
    record(VLPC_RecordedChannelData, 1, INT64_MAX - 1, message("future"));
    // Stamped in the past but placed behind the waiting record: it must not overtake, so it is not
    // among the messages expected at the end.
    record(VLPC_RecordedChannelData, 1, INT64_MIN + 3, message("past again"));
    // Appends the end record and the trailer unchanged, so the spliced file still ends as the
    // writer left it.
    w.raw(empty.data() + 15, empty.size() - 15);
    const std::string path = temporaryPath("extremes.vlp");
    writeFile(path, w.bytes);

    KSmartPtr<KInputStream> in = KInputStream::inputStreamWithFileAtPath(KString::stringWithUTF8String(path.c_str()));
    ASSERT_TRUE(in);
    KSmartPtr<VLPTransportSrc> source = kNew<VLPTransportSrc>(nullptr);
    int32_t version[3] = {0, 0, 0};
    KSmartPtr<KDictionary> info;
    ASSERT_GE(source->openPlayback(in.get(), version, &info), 0);
    KSmartPtr<PlaybackHandler> handler = kNew<PlaybackHandler>();
    source->addSubscriber(VLPC_RecordedChannelOpen, [&](uint8_t, uint64_t channel, const uint8_t*, uint64_t) {
        source->addHandler(channel, handler.get(), handler.get(), nullptr);
    });
    // The record from the far future waits; cancelling it ends the wait.
    std::thread stopper([&] {
        // Leaves time for "past" to be delivered and for the loop below to reach the wait before
        // the cancel arrives from this second thread.
        std::this_thread::sleep_for(std::chrono::milliseconds(600));
        source->cancel();
    });
    const auto started = std::chrono::steady_clock::now();
    KResult r = KResultOK;
    // The result is kept instead of asserted in the loop: an early return would destroy stopper
    // while it is still joinable, which terminates the program.
    while (r >= 0 && std::chrono::steady_clock::now() - started < std::chrono::seconds(10))
        r = source->readOnce(0.5);
    stopper.join();
    // Tells the cancel apart from the ten-second limit, which would end the loop with r still at 0
    // or above.
    EXPECT_EQ(r, KResultCancelled);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
    EXPECT_EQ(handler->messages, (std::vector<std::string>{"past"}));
    std::remove(path.c_str());
}

}  // namespace
