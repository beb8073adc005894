// A port a test holds for its server while the server is stopped and started again there: no
// other program's start takes it, neither the tests' own port search nor the peer scripts'.
#include "PeerRun.h"
#include "TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The peer scripts' answer for `port`: "free" or "taken" (port_free of lib.sh), and the port
// their pick_port takes from it on.
std::string scriptsAnswer(const std::string& run, int port) {
    const std::string command = "bash -c 'source \"" + peersScriptDirectory() + "/lib.sh\"; RUN=\"" + run +
                                "\"; if port_free " + std::to_string(port) +
                                "; then echo -n free; else echo -n taken; " + "fi; echo -n \" \"; pick_port " +
                                std::to_string(port) + "' 2>/dev/null";
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[128];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

}  // namespace

TEST(PeerPortReservation, AReservedPortIsTakenForEveryOtherStartUntilItsReservationEnds) {
    const std::string missing = missingPeerScript("stop.sh");
    if (!missing.empty())
        SKIP_OR_FAIL_IN_CI() << missing;
    TemporaryDirectory run;
    ASSERT_TRUE(run.valid());
    const int port = freePeerPort(peerPortBase() + 19);
    ASSERT_GT(port, 0);
    {
        PeerPortReservation reservation(port);
        ASSERT_TRUE(reservation.held());
        EXPECT_TRUE(peerPortReserved(port));
        // A second reservation of the same port, even in this process, is refused.
        EXPECT_FALSE(PeerPortReservation(port).held());
        EXPECT_NE(freePeerPort(port), port);
        const std::string answer = scriptsAnswer(run.path(""), port);
        EXPECT_EQ(answer.substr(0, 6), "taken ") << answer;
        EXPECT_NE(answer, "taken " + std::to_string(port));
    }
    EXPECT_FALSE(peerPortReserved(port));
    EXPECT_EQ(freePeerPort(port), port);
    EXPECT_EQ(scriptsAnswer(run.path(""), port), "free " + std::to_string(port));
}
