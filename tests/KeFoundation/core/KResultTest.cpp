#include "core/KResult.h"
#include "core/KResultPosix.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <climits>
#include <cstring>

namespace {

TEST(ResultDescription, EveryCodeHasItsFixedText) {
    struct {
        KResult code;
        const char* text;
    } cases[] = {
        {0, "OK"},
        {-1, "Fail"},
        {-2, "Timeout"},
        {-3, "Cancelled"},
        {-4, "Overflow"},
        {-5, "Invalid arguments"},
        {-6, "Incomlete"},
        {-7, "Not implemented"},
        {-8, "No permission"},
        {-9, "Not found"},
        {-10, "Insufficient data"},
        {-100, "Socket: Address in use"},
        {-101, "Socket: In progress"},
        {-102, "Socket: Empty"},
        {-103, "EOF"},
        {-104, "Socket: connection refused"},
        {-105, "Socket: host unreachable"},
        {-106, "Socket: reset by peer"},
        {-107, "Socket: Host is down"},
        {-110, "Buffer full"},
        {-120, "Not ready"},
        {-130, "ZLib error"},
        {-131, "Zlib buf error"},
        {-500, "File: I/O error"},
        {-501, "File: access denied"},
        {-502, "File: busy"},
        {-503, "File: exists"},
        {-504, "File: readonlyfs"},
        {-505, "File: insufficient permissions"},
        {-506, "File: no such file or directory"},
        {-550, "Service: exists"},
        {-551, "Service: marked for delete"},
        {-552, "Service: does not exist"},
        {-553, "Service: already running"},
        {-605, "HTTP: no internet connection"},
        {-1000, "FB: unsupported color depth"},
        {-1001, "FB: invalid message format"},
        {-1002, "FB: decoder internal error"},
        {-1500, "RFBClient: address resolve error"},
        {-1501, "RFBClient: connection timeout error"},
        {-1502, "RFBClient: connection error"},
        {-2000, "RFBClient: protocol version string invalid"},
        {-2001, "RFBClient: protocol version unsupported"},
        {-2002, "RFBClient: management application is open"},
        {-2003, "RFBClient: extended security error"},
        {-2050, "RFBClient: auth failed"},
        {-2105, "SSH: failed"},
        {-2106, "SSH: negotiation failed"},
        {-2108, "SSH: authentication failed"},
        {-2111, "SSH: file not found"},
        {-10001, "GS: wrong machineuid"},
        {-10002, "GS: target is offline"},
        {-10003, "GS: no tunnels from server"},
        {-10008, "GS: wrong access code"},
        {-10055, "GS: no tunnels can be connected"},
        {-10052, "GS: the other side of the rendezvous is too old"},
        {-4009, "VLPClient: the cloud relay sent a message that is not a rendezvous message"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(resultDescription(c.code), c.text) << c.code;
}

// Codes that peers, recordings and the dispatcher know by their numbers: each keeps its value and
// has a text of its own, since the user's error for a session that ended with it is made from it.
TEST(ResultDescription, SessionEndCodesKeepTheirValuesAndHaveTexts) {
    struct {
        KResult code;
        KResult value;
        const char* text;
    } cases[] = {
        {KResultGSConnectTokenExpired, -10014, "GS: one-time connect token has expired"},
        {KResultGSAgentTooOld, -10117, "GS: the agent on the remote computer is too old"},
        {KResultRemoteUserEnded, -10135, "The user at the remote computer ended the session"},
        {KResultRecordingEmpty, -10144, "The recording is empty"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.code, c.value);
        EXPECT_STREQ(resultDescription(c.code), c.text) << c.value;
    }
}

TEST(ResultDescription, CodesOutsideTheTableAreUnknown) {
    for (KResult code : {1, -11, -99, -115, -600, -1003, -2004, -10000, INT_MAX, INT_MIN}) {
        ASSERT_NE(resultDescription(code), nullptr);
        EXPECT_STREQ(resultDescription(code), "Unknown") << code;
    }
}

// A socket or file call that fails ends a session with the code of its errno, and the user's error
// is made from that code's text: none of them may read "Unknown".
TEST(ResultDescription, EveryCodeFromErrnoHasItsText) {
    struct {
        int error;
        const char* text;
    } cases[] = {
        {EPERM, "No permission"},
        {ENOENT, "File: no such file or directory"},
        {EIO, "File: I/O error"},
        {EBADF, "Bad descriptor"},
        {EACCES, "File: access denied"},
        {EBUSY, "File: busy"},
        {EEXIST, "File: exists"},
        {ENOSPC, "File: no space left on device"},
        {EROFS, "File: readonlyfs"},
        {EDQUOT, "File: quota exceeded"},
        {EPIPE, "Socket: broken pipe"},
        {EOPNOTSUPP, "Socket: operation not supported"},
        {EADDRINUSE, "Socket: Address in use"},
        {EADDRNOTAVAIL, "Socket: address not available"},
        {ENETDOWN, "Socket: network is down"},
        {ENETUNREACH, "Socket: network unreachable"},
        {ECONNRESET, "Socket: reset by peer"},
        {ENOBUFS, "Buffer full"},
        {ENOTCONN, "Socket: not connected"},
        {ETIMEDOUT, "Timeout"},
        {ECONNREFUSED, "Socket: connection refused"},
        {EHOSTDOWN, "Socket: Host is down"},
        {EHOSTUNREACH, "Socket: host unreachable"},
        {EINPROGRESS, "Socket: In progress"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(resultDescription(resultFromErrno(c.error)), c.text) << c.error;
}

TEST(ResultDescription, NamedCodesKeepTheirValues) {
    EXPECT_EQ(KResultNoData, -102);
    EXPECT_EQ(KResultEndOfStream, -103);
    EXPECT_EQ(KResultTimeout, -2);
    EXPECT_EQ(KResultCancelled, -3);
    EXPECT_TRUE(kFailed(KResultFail));
    EXPECT_TRUE(kSucceeded(KResultOK));
    EXPECT_TRUE(kSucceeded(5));
}

}  // namespace
