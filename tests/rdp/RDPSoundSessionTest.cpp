// The sound output channel in whole sessions: a tone that the tests' sound server plays reaches
// the local output (a private PulseAudio null sink, recorded from its monitor) at its frequency
// and level, every block confirmed; the microphone's tone reaches that server; and xrdp's sound channel negotiates with
// the client (its audio itself comes from a PulseAudio module inside the session that Debian 12 does not ship).
#include "LogRecorder.h"
#include "RDPScriptedServer.h"
#include "RDPTestSupport.h"
#include "XrdpPeer.h"

#include "../KeFoundation/PeerRun.h"
#include "../KeFoundation/media/AudioSignal.h"
#include "../KeFoundation/media/PulseServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <thread>
#include <vector>

using namespace rdptest;

namespace {

using Session = ObservedSession;

void startSession(Session& session, int port, const std::string& user, const std::string& password,
                  bool recording = false) {
    KSmartPtr<RDPSettings> entry = rdpEntry("127.0.0.1", port);
    entry->setBoolForKey(recording, KSTR("rdp.redirectSoundRecording"));
    setText(entry.get(), "rdp.username", user.c_str());
    setText(entry.get(), "rdp.password", password.c_str());
    setText(entry.get(), "rdp.desktopSizeProfile", "rdp.desktopSizeProfileCustom");
    entry->setIntForKey(800, KSTR("rdp.desktopWidth"));
    entry->setIntForKey(600, KSTR("rdp.desktopHeight"));
    startObservedSession(&session, entry.get());
}

}  // namespace

TEST(RDPSoundSession, AToneFromTheServerReachesTheLocalOutput) {
    REQUIRE_PULSE_SERVER(pulse);
    ASSERT_EQ(pulse->command("pactl set-sink-volume vsink 100%"), 0);
    RDPScriptedServer server;
    if (!server.start(R"([{"step": "accept"}, {"step": "bitmap", "width": 16, "height": 16},
                          {"step": "rdpsnd-formats", "timeout": 20},
                          {"step": "rdpsnd-training", "timestamp": 4660, "pack-size": 0},
                          {"step": "rdpsnd-tone", "frequency": 440, "amplitude": 12000, "seconds": 2},
                          {"step": "wait", "seconds": 1}, {"step": "rdpsnd-close"}, {"step": "wait", "seconds": 1}, {"step": "close"}])"))
        SKIP_OR_FAIL_IN_CI() << server.failure();
    const std::string recording = pulse->path("rdpsnd-monitor.raw");
    MonitorRecorder recorder(*pulse, recording);
    ASSERT_TRUE(recorder.started());
    Session session;
    startSession(session, server.port(), "peer", "secret");
    ASSERT_TRUE(server.waitForLine("sent rdpsnd-close", 60)) << logOf(server);
    // What the output still holds plays out, then the recording ends.
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    recorder.stop();
    endSession(session);

    // The client took the two 16-bit PCM formats (not the ADPCM one), in the server's order.
    std::string line;
    ASSERT_TRUE(server.waitForLine("rdpsnd client-formats", 0, &line)) << logOf(server);
    EXPECT_EQ(RDPScriptedServer::field(line, "count"), "2");
    EXPECT_EQ(RDPScriptedServer::field(line, "version"), "6");
    EXPECT_EQ(RDPScriptedServer::field(line, "formats"), "1/2/44100/16,1/1/22050/16");
    ASSERT_EQ(server.lines("rdpsnd quality-mode").size(), 1u);
    EXPECT_EQ(RDPScriptedServer::field(server.lines("rdpsnd quality-mode")[0], "mode"), "0");
    ASSERT_EQ(server.lines("rdpsnd training-confirm").size(), 1u);
    EXPECT_EQ(RDPScriptedServer::field(server.lines("rdpsnd training-confirm")[0], "timestamp"), "4660");
    // Every block was confirmed, in order.
    const std::vector<std::string> confirms = server.lines("rdpsnd wave-confirm");
    ASSERT_EQ(confirms.size(), 20u) << logOf(server);
    for (size_t i = 0; i < confirms.size(); i++)
        EXPECT_EQ(RDPScriptedServer::field(confirms[i], "block"), std::to_string(i));

    // The sink played the tone: its frequency, and a level near the one sent.
    std::vector<double> left = channel(samplesOf<int16_t>(readFile(recording)), 2, 0);
    ASSERT_GT(left.size(), size_t(48000)) << "recorded " << left.size() << " frames";
    double best = 0;
    size_t bestAt = 0;
    const size_t window = 48000 / 5;
    for (size_t at = 0; at + window <= left.size(); at += window / 2) {
        const double a = toneAmplitude(left, 440, 48000, at, at + window);
        if (a > best) {
            best = a;
            bestAt = at;
        }
    }
    const double frequency = dominantFrequency(left, 48000, 200, 800, 10, bestAt, bestAt + window);
    EXPECT_NEAR(frequency, 440, 3);
    EXPECT_NEAR(20 * std::log10(best / 12000), 0.0, 1.5);
    // About two seconds of it: the 50 ms windows of the tone at more than half its level.
    const size_t slice = 48000 / 20;
    size_t loud = 0;
    for (size_t at = 0; at + slice <= left.size(); at += slice)
        loud += rms(left, at, at + slice) > 12000 / std::sqrt(2.0) / 2;
    EXPECT_GE(loud * slice, size_t(48000 * 16 / 10));
    EXPECT_LE(loud * slice, size_t(48000 * 24 / 10));
    std::printf("rdpsnd tone: %.1f Hz at %.2f dB, %zu loud windows of 50 ms\n", frequency,
                20 * std::log10(best / 12000), loud);
}

TEST(RDPSoundXrdp, TheServersFormatsAndTrainingAreAnswered) {
    SKIP_WITHOUT_XRDP_PEER();
    REQUIRE_PULSE_SERVER(pulse);
    KSmartPtr<LogRecorder> log = kNew<LogRecorder>();
    KLogger::sharedLogger()->addOutput(log);
    const XrdpPeer& peer = xrdpPeer();
    Session session;
    startSession(session, peer.port("XRDP_TLS_PORT"), peer.value("PEER_USER"), peer.value("PEER_PASSWORD"));
    auto logged = [&](const char* text) { return log->text().find(text) != std::string::npos; };
    // xrdp's channel server offers its formats when the session's channels start, then trains.
    EXPECT_TRUE(waitUntil([&] { return logged("format supported.") || session.rdp->isFinished(); }, 40)) << log->text();
    EXPECT_TRUE(waitUntil([&] { return logged("training") || session.rdp->isFinished(); }, 20)) << log->text();
    // Its version 5 gets no quality mode; the training answer goes out in the running session.
    EXPECT_TRUE(logged("wVersion 5")) << log->text();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(logged("sending on channel 'rdpsnd' failed")) << log->text();
    EXPECT_EQ(session.rdp->state(), RDPConnection::stateRunning);
    endSession(session);
    KLogger::release();
}

// The microphone in a session: the tests' server opens "AUDIO_INPUT" over drdynvc, takes the
// formats and opens the capture; a 600 Hz tone played into the PulseAudio server's sink is what
// its monitor, the default source, gives the capture, and the server receives it.
TEST(RDPAudioInputSession, TheMicrophonesToneReachesTheServer) {
    REQUIRE_PULSE_SERVER(pulse);
    ASSERT_EQ(pulse->command("pactl set-sink-volume vsink 100%"), 0);
    RDPScriptedServer server;
    if (!server.start(R"([{"step": "accept"}, {"step": "bitmap", "width": 16, "height": 16},
                          {"step": "dvc-caps", "version": 1},
                          {"step": "wait-for", "prefix": "dvc-caps-response", "timeout": 20},
                          {"step": "dvc-create", "id": 6, "name": "AUDIO_INPUT"},
                          {"step": "wait-for", "prefix": "dvc-create-response", "timeout": 20},
                          {"step": "audin-open", "id": 6, "formats": [[1, 2, 44100, 16], [1, 1, 11025, 8]]},
                          {"step": "audin-record", "id": 6, "until": "audin-played", "then-bytes": 88200,
                           "timeout": 60, "file": "audin.raw"},
                          {"step": "dvc-close", "id": 6}, {"step": "wait", "seconds": 1}, {"step": "close"}])"))
        SKIP_OR_FAIL_IN_CI() << server.failure();
    Session session;
    startSession(session, server.port(), "peer", "secret", true);
    ASSERT_TRUE(server.waitForLine("audin open-reply", 60)) << logOf(server);
    std::vector<int16_t> tone = sineS16(600, 12000, 44100, 2, 44100 * 3 / 2);
    ASSERT_TRUE(writeFile(pulse->path("audin-tone.raw"), tone.data(), tone.size() * 2));
    ASSERT_EQ(pulse->command("pacat --device=vsink --format=s16le --rate=44100 --channels=2 --raw " +
                             pulse->path("audin-tone.raw")),
              0);
    // The tone has been played; the server records on until half a second of samples more has
    // come (what the source still held of the tone), however long a loaded machine takes.
    ASSERT_TRUE(writeFile(server.runDirectory() + "/audin-played", "", 0));
    std::string recorded;
    ASSERT_TRUE(server.waitForLine("audin recorded", 70, &recorded)) << logOf(server);
    endSession(session);

    EXPECT_EQ(RDPScriptedServer::field(server.lines("audin version").at(0), "version"), "1");
    const std::string formats = server.lines("audin formats").at(0);
    EXPECT_EQ(RDPScriptedServer::field(formats, "count"), "1");
    EXPECT_EQ(RDPScriptedServer::field(formats, "bytes"), "27");
    EXPECT_EQ(RDPScriptedServer::field(formats, "formats"), "1/2/44100/16");
    EXPECT_EQ(RDPScriptedServer::field(server.lines("audin format-change").at(0), "format"), "0");
    EXPECT_EQ(RDPScriptedServer::field(server.lines("audin open-reply").at(0), "result"), "0x0");
    EXPECT_EQ(RDPScriptedServer::field(recorded, "messages"), RDPScriptedServer::field(recorded, "incoming"));
    EXPECT_TRUE(server.lines("audin-error").empty()) << logOf(server);

    std::vector<double> left = channel(samplesOf<int16_t>(readFile(server.runDirectory() + "/audin.raw")), 2, 0);
    ASSERT_GT(left.size(), size_t(44100)) << "received " << left.size() << " frames\n" << logOf(server);
    double best = 0;
    size_t bestAt = 0;
    const size_t window = 44100 / 5;
    for (size_t at = 0; at + window <= left.size(); at += window / 2) {
        const double a = toneAmplitude(left, 600, 44100, at, at + window);
        if (a > best) {
            best = a;
            bestAt = at;
        }
    }
    const double frequency = dominantFrequency(left, 44100, 300, 900, 10, bestAt, bestAt + window);
    EXPECT_NEAR(frequency, 600, 3);
    EXPECT_NEAR(20 * std::log10(best / 12000), 0.0, 1.5);
    std::printf("audin tone: %.1f Hz at %.2f dB in %s messages\n", frequency, 20 * std::log10(best / 12000),
                RDPScriptedServer::field(recorded, "messages").c_str());
}
