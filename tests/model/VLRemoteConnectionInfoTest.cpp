// The connection-information texts over a connection whose statistics the test sets.
#include "connection/VLRemoteConnectionInfo.h"

#include "KKeychainMemory.h"
#include "connection/MVLPRenderer.h"
#include "connection/MVLPlaybackControl.h"
#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "entries/RFBServerSettings.h"

#include "VLRemoteConnectionTestConnection.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Shared by every fixture as the present time in seconds. A test moves it by assignment, so
// intervals are exact and nothing sleeps; building a Fixture puts it back to 1000.
double gNow = 1000;
double testClock() { return gNow; }

// A null string becomes "(null)", so an expected empty text such as "" cannot be met by a missing
// string.
std::string text(KString* string) { return string ? string->UTF8String() : std::string("(null)"); }

// Has to precede the class, because the base clause already names FixedRenderer_statics.
K_CLASS_STATICS(FixedRenderer);
class FixedRenderer : public KInheritsImplements1<KObject, MVLPRenderer, FixedRenderer_statics::typeNameVal> {
public:
    KIntRect desktopRect() override { return KIntRect{0, 0, 1920, 1080}; }
};

K_CLASS_STATICS(InfoConnection);
// Hands out whatever its public fields hold at the moment of the call, so a test can swap the
// statistics, the entry or the renderer between two calls on the same info object. The renderer
// and the statistics stay null until a test sets them.
class InfoConnection : public KInherits<VLRemoteConnectionTestConnection, InfoConnection_statics::typeNameVal> {
public:
    KSmartPtr<RFBServerSettings> settings() override { return entry; }
    KSmartPtr<KDictionary> connectionInfo() override { return info; }
    KSmartPtr<MVLPRenderer> renderer() override { return screen; }
    KSmartPtr<RFBServerSettings> entry;
    KSmartPtr<KDictionary> info;
    KSmartPtr<MVLPRenderer> screen;
};

K_CLASS_STATICS(PlaybackConnection);
// Adds the playback interface that a plain InfoConnection lacks. The flag can be switched while
// the info object exists, which lets one test see both answers.
class PlaybackConnection
    : public KInheritsImplements1<InfoConnection, MVLPlaybackControl, PlaybackConnection_statics::typeNameVal> {
public:
    bool isPlayback() override { return playing; }
    bool playing = true;
};

// Takes values as KObject so that numbers, strings, arrays and nested dictionaries can stand in
// one braced list. An empty list gives an empty dictionary, which is a different case from a null
// one.
KSmartPtr<KMutableDictionary> dictionary(std::initializer_list<std::pair<const char*, KSmartPtr<KObject>>> pairs) {
    KSmartPtr<KMutableDictionary> d = KMutableDictionary::mutableDictionary();
    for (const auto& pair : pairs)
        d->setObjectForKey(pair.second, KString::stringWithUTF8String(pair.first));
    return d;
}

KSmartPtr<KObject> number(double value) { return KNumber::numberWithDouble(value); }
KSmartPtr<KObject> integer(int64_t value) { return KNumber::numberWithLongLong(value); }
KSmartPtr<KObject> string(const char* value) { return KString::stringWithUTF8String(value); }

struct Fixture {
    KSmartPtr<KKeychainMemory> keychain = kNew<KKeychainMemory>();
    // Declared before info, hence destroyed after it: info is built from the raw pointer of this
    // object.
    KSmartPtr<InfoConnection> connection;
    KSmartPtr<VLRemoteConnectionInfo> info;

    // The order matters: the test clock is installed and set to 1000 before touch(), so the
    // durations expected below count from 1000. Since this rewinds the shared clock, a test must
    // set its own time after building the fixture.
    explicit Fixture(KSmartPtr<InfoConnection> c = kNew<InfoConnection>()) : connection(c) {
        connection->entry = RFBServerSettings::settingsWithConnectionType(KSTR("connectionTypeVNC"), KSTR("Office"),
                                                                          KSTR("office.lan"), keychain);
        info = kNew<VLRemoteConnectionInfo>(connection.get());
        info->setClock(testClock);
        gNow = 1000;
        info->touch();
    }
};

}  // namespace

TEST(VLRemoteConnectionInfoTest, SizeAndRateTextsChangeUnitAtTheBoundaries) {
    // The unit is chosen from the unrounded byte count: 1048575 is still below 1 MB, and 1048575 /
    // 1024 = 1023.999 then rounds to "1024.0 KB". There is no unit under KB or over GB, so 0 gives
    // "0.0 KB" and 5 * 2^40 bytes give 5120 GB. Only GB has two decimals.
    const struct {
        uint64_t bytes;
        const char* text;
    } sizes[] = {
        {0, "0.0 KB"},
        {1536, "1.5 KB"},
        {1048575, "1024.0 KB"},
        {1048576, "1.0 MB"},
        {1073741823, "1024.0 MB"},
        {1073741824, "1.00 GB"},
        {5ull << 40, "5120.00 GB"},
    };
    for (const auto& c : sizes)
        EXPECT_EQ(text(VLRemoteConnectionInfo::sizeString(c.bytes)), c.text) << c.bytes;
    // Unlike sizes, rates have a plain byte unit, rounded to whole bytes: 1023.6 stays under the
    // KB limit yet prints as "1024 B/s". MB/s has two decimals here, where the MB size has one.
    const struct {
        float rate;
        const char* text;
    } rates[] = {
        {0, "0 B/s"}, {1023.6f, "1024 B/s"}, {1024, "1.0 KB/s"}, {1048575, "1024.0 KB/s"}, {1048576, "1.00 MB/s"},
    };
    for (const auto& c : rates)
        EXPECT_EQ(text(VLRemoteConnectionInfo::rateString(c.rate)), c.text) << c.rate;
}

TEST(VLRemoteConnectionInfoTest, DurationLeavesOutReconnectsAndRecordings) {
    // Fractions of a second are cut, not rounded: 65.5 gives 01:05 and 3599.9 stays at 59:59. The
    // hours field appears from 3600 s on and does not turn into days: 90061 = 25 * 3600 + 61 gives
    // 25:01:01.
    const struct {
        double elapsed;
        double reconnect;
        const char* line;
    } cases[] = {
        {0, 0, "Duration: 00:00"},       {65.5, 0, "Duration: 01:05"},      {3599.9, 0, "Duration: 59:59"},
        {3600, 0, "Duration: 01:00:00"}, {3725, 120, "Duration: 01:00:05"}, {90061, 0, "Duration: 25:01:01"},
    };
    for (const auto& c : cases) {
        Fixture f;
        if (c.reconnect > 0) {
            f.info->reconnectStarted();
            gNow += c.reconnect;
            f.info->reconnectFinished();
            gNow -= c.reconnect;
        }
        // Set from the start time, not added to, so elapsed includes the reconnect and the
        // expected text is elapsed minus reconnect.
        gNow = 1000 + c.elapsed;
        // The fixture has neither renderer nor statistics, so the duration line is the whole text
        // and can be compared exactly.
        EXPECT_EQ(text(f.info->infoLines()), c.line) << c.elapsed;
    }
    // 3725 - 120 = 3605 s: one hour, no minutes, five seconds.
    {
        Fixture f;
        f.info->reconnectStarted();
        gNow += 120;
        f.info->reconnectFinished();
        gNow = 1000 + 3725;
        EXPECT_EQ(f.info->connectedDuration(), 3605);
    }

    // Kept under its own type, as the fixture only knows it as an InfoConnection; both pointers
    // share one object, so changes made here reach the info object.
    KSmartPtr<PlaybackConnection> playing = kNew<PlaybackConnection>();
    Fixture f(playing);
    gNow = 1100;
    EXPECT_EQ(text(f.info->infoLines()), "");
    playing->playing = false;
    EXPECT_EQ(text(f.info->infoLines()), "Duration: 01:40");
    // The resolution line depends on a renderer being there; its size comes from desktopRect().
    playing->screen = kNew<FixedRenderer>();
    EXPECT_EQ(text(f.info->infoLines()), "Duration: 01:40\nResolution: 1920x1080");
}

TEST(VLRemoteConnectionInfoTest, InfoLinesFollowTheStatisticsTable) {
    KSmartPtr<KObject> formatsList[] = {string("h264"), string("raw")};
    KSmartPtr<KObject> formats = kNew<KArray>(formatsList, 2);
    // The rate of -3000 is divided by 1024 and cut towards zero: -2.93 becomes "-2 KB/s", where a
    // rounding down would give -3.
    KSmartPtr<KObject> display0 = dictionary({
        {"kRemoteConnectionPhysWidth", integer(2560)},
        {"kRemoteConnectionPhysHeight", integer(1440)},
        {"kRemoteConnectionVLPVideoCaptureDelay", number(3)},
        {"kRemoteConnectionVLPVideoEncodingDelay", number(4)},
        {"kRemoteConnectionVLPVideoBufferDelay", number(5)},
        {"kRemoteConnectionVLPVideoDecodingDelay", number(6)},
        {"kRemoteConnectionVLPVideoQuality", number(0.5)},
        {"kRemoteConnectionVLPVideoFPS", number(29.97)},
        {"kRemoteConnectionVLPVideoRate", integer(-3000)},
        {"kRemoteConnectionVLPVideoEncoderName", string("x264")},
        {"kRemoteConnectionVLPVideoEncoderFrameDelay", integer(2)},
        {"kRemoteConnectionVLPVideoDecoderName", string("openh264")},
        {"kRemoteConnectionVLPVideoInName", string("screen")},
        {"kRemoteConnectionVLPVideoEncoderDebugInfo", string("dbg")},
    });
    // The capture delay alone is printed but yields no latency line, as the D1 and D9 lines of the
    // expected text show.
    KSmartPtr<KObject> partial = dictionary({
        {"kRemoteConnectionVLPVideoCaptureDelay", number(3)},
        {"kRemoteConnectionVLPVideoRate", integer(2048)},
        // Of another type than listed: missing.
        {"kRemoteConnectionVLPVideoFPS", string("fast")},
    });
    // Latency is the four video delays plus half the round trip: 3 + 4 + 5 + 6 = 18, and 51 / 2
    // brings it to 43 without the fraction. The byte rates are zero because no sample was taken.
    // Audio figures lose their fraction too: 7.9 prints as 7 ms, and the jitter of 0.0125 s as 12
    // ms.
    const char* const singleDisplay =
        "Duration: 00:10\n"
        "Resolution: 1920x1080\n"
        "Phys resolution: 5120x2880\n"
        "Phys resolution: 2560x1440\n"
        "Capture delay: 3 ms\nEncoding: 4 ms\nBuffer delay: 5 ms\nDecoding: 6 ms\n"
        "Latency: 43 ms\n"
        "Quality: 0.50\nFPS: 29.97\nRate: -2 KB/s\n"
        "VE: x264\nFrame delay: 2\nVD: openh264\nVI: screen\nDBG: dbg\n"
        "Bytes in/out: 1.0 MB / 2.0 KB\n"
        "Rate in/out: 0 B/s / 0 B/s\n"
        "RTT: 51 ms\n"
        "Codec: Tight\nEncryption: AES\nRDP transport: TCP\nRDP EGFX: AVC420\nTransport: kudp\n"
        "VUNE formats: [h264, raw]\n"
        "AET: 7 ms\nAEN: opus\nADN: opus-dec\nABT: 80 ms\nAJ: 12 ms";
    // With more than one display each display line gets a prefix, whose number comes from the
    // dictionary key and not from a running count: display 9 follows display 1 as D9. Without a
    // round trip time the latency is just the sum of the delays, 18 ms. The integer given as VNC
    // encoding is of the wrong type, so no codec line appears.
    const char* const twoDisplays =
        "Duration: 00:10\n"
        "Resolution: 1920x1080\n"
        "D0 Phys resolution: 2560x1440\n"
        "D0 Capture delay: 3 ms\nD0 Encoding: 4 ms\nD0 Buffer delay: 5 ms\nD0 Decoding: 6 ms\n"
        "D0 Latency: 18 ms\n"
        "D0 Quality: 0.50\nD0 FPS: 29.97\nD0 Rate: -2 KB/s\n"
        "D0 VE: x264\nD0 Frame delay: 2\nD0 VD: openh264\nD0 VI: screen\nD0 DBG: dbg\n"
        "D1 Capture delay: 3 ms\nD1 Rate: 2 KB/s\n"
        "D9 Capture delay: 3 ms\nD9 Rate: 2 KB/s";
    struct Case {
        const char* name;
        KSmartPtr<KDictionary> statistics;
        const char* expected;
    };
    const Case cases[] = {
        {"one display, every figure",
         dictionary({
             {"kRemoteConnectionTotalBytesIn", integer(1048576)},
             {"kRemoteConnectionTotalBytesOut", integer(2048)},
             {"kRemoteConnectionPhysWidth", integer(5120)},
             {"kRemoteConnectionPhysHeight", integer(2880)},
             {"kRemoteConnectionVLPRTT", integer(51)},
             {"kRemoteConnectionVNCEncoding", string("Tight")},
             {"kRemoteConnectionEncryption", string("AES")},
             {"kRemoteConnectionRDPTransportLayer", string("TCP")},
             {"kRemoteConnectionRDPEGFXCodec", string("AVC420")},
             {"kRemoteConnectionTransport", string("kudp")},
             {"kRemoteConnectionVLPVideoServerFormats", formats},
             {"kRemoteConnectionVLPAudioEncodingDelay", number(7.9)},
             {"kRemoteConnectionVLPAudioEncoderName", string("opus")},
             {"kRemoteConnectionVLPAudioDecoderName", string("opus-dec")},
             {"kRemoteConnectionVLPAudioBufferedTime", integer(80)},
             {"kRemoteConnectionVLPAudioJitter", number(0.0125)},
             {"kRemoteConnectionVLPVideoDisplay0", display0},
         }),
         singleDisplay},
        {"two displays and display 9, prefixed, no RTT",
         dictionary({
             {"kRemoteConnectionVLPVideoDisplay0", display0},
             {"kRemoteConnectionVLPVideoDisplay1", partial},
             {"kRemoteConnectionVLPVideoDisplay9", partial},
             // Only one of the two totals: no byte lines.
             {"kRemoteConnectionTotalBytesIn", integer(5)},
             {"kRemoteConnectionVNCEncoding", integer(5)},
         }),
         twoDisplays},
        {"an empty dictionary", dictionary({}), "Duration: 00:10\nResolution: 1920x1080"},
        {"no dictionary", nullptr, "Duration: 00:10\nResolution: 1920x1080"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        f.connection->screen = kNew<FixedRenderer>();
        f.connection->info = c.statistics;
        // Ten seconds after the fixture's start, hence "00:10" in every expected text; it must
        // follow the fixture, which resets the clock.
        gNow = 1010;
        EXPECT_EQ(text(f.info->infoLines()), c.expected);
    }
}

TEST(VLRemoteConnectionInfoTest, ByteCounterSamplesGiveTheRatesOfTheLastInterval) {
    Fixture f;
    f.connection->screen = kNew<FixedRenderer>();
    // Replaces the whole dictionary, as the totals are running sums and each sample reads the
    // current ones.
    auto totals = [&](int64_t in, int64_t out) {
        f.connection->info = dictionary(
            {{"kRemoteConnectionTotalBytesIn", integer(in)}, {"kRemoteConnectionTotalBytesOut", integer(out)}});
    };
    totals(0, 0);
    gNow = 1000;
    // The first sample only sets the base that the next one is measured against.
    f.info->updateByteCounters();
    totals(2048, 512);
    gNow = 1002;
    f.info->updateByteCounters();
    // 2048 bytes over the two seconds from 1000 to 1002 give 1024 B/s, and 512 bytes give 256.
    EXPECT_FLOAT_EQ(f.info->rateIn(), 1024);
    EXPECT_FLOAT_EQ(f.info->rateOut(), 256);
    EXPECT_NE(text(f.info->infoLines()).find("Rate in/out: 1.0 KB/s / 256 B/s"), std::string::npos);

    // Without the totals the rates stay; only the sample time moves.
    f.connection->info = dictionary({});
    gNow = 1003;
    f.info->updateByteCounters();
    EXPECT_FLOAT_EQ(f.info->rateIn(), 1024);
    totals(2048 + 3000, 512);
    gNow = 1004;
    f.info->updateByteCounters();
    // The 3000 new bytes are divided by one second, counted from the sample at 1003. Counted from
    // 1002, the last sample with totals, the rate would be 1500.
    EXPECT_FLOAT_EQ(f.info->rateIn(), 3000);
    EXPECT_FLOAT_EQ(f.info->rateOut(), 0);

    // A total that went back or a second sample in the same instant gives no absurd rate.
    totals(100, 100);
    gNow = 1005;
    f.info->updateByteCounters();
    EXPECT_FLOAT_EQ(f.info->rateIn(), 3000);
    totals(200, 200);
    // The clock has not moved since the previous sample, so the interval is zero and dividing by
    // it has to be avoided.
    f.info->updateByteCounters();
    EXPECT_FLOAT_EQ(f.info->rateIn(), 3000);
}

TEST(VLRemoteConnectionInfoTest, TitleAndSubtitle) {
    const std::string forty(40, 'n');
    const struct {
        std::string name;
        std::string title;
    } titles[] = {
        {"Office", "Office"},
        {forty, forty},
        {forty + "x", forty + "..."},
    };
    for (const auto& c : titles) {
        Fixture f;
        // Renames the entry after the info object was built, so the title has to be read from the
        // entry on each call.
        f.connection->entry->setValueForKey(KString::stringWithUTF8String(c.name.c_str()), KSTR("name"));
        EXPECT_EQ(text(f.info->title()), c.title);
    }

    Fixture f;
    EXPECT_EQ(text(f.info->subtitle()), text(f.connection->entry->displayAddress()));
    KSmartPtr<RFBServerSettings> cloud = RFBServerSettings::cloudSettingsWithConnectionType(
        KSTR("connectionTypeVLP"), KSTR("Agent"), KSTR("machine-7"), f.keychain);
    // The subtitle follows the entry now in place: a cloud entry shows its machine UID instead of
    // an address.
    f.connection->entry = cloud;
    EXPECT_EQ(text(f.info->subtitle()), text(cloud->agentMachineUID()));
    // A user name takes precedence over the entry's own text, even for a cloud entry, and does not
    // need an image.
    f.info->setUserInfo(nullptr, KSTR("Alice"));
    EXPECT_EQ(text(f.info->subtitle()), "Alice");
    EXPECT_FALSE(f.info->userImage());
}
