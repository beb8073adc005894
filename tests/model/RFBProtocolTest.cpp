#include "entries/RFBProtocol.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

struct Row {
    int32_t number;
    const char* name;
};

// The numbers are the protocol's; a wrong constant or a name that maps back to another number
// shows here.
const Row kEncodings[] = {
    {0, "Raw"},
    {1, "CopyRect"},
    {2, "RRE"},
    {4, "CoRRE"},
    {5, "Hextile"},
    {6, "Zlib"},
    {7, "Tight"},
    {8, "ZlibHex"},
    {9, "Ultra"},
    {16, "ZRLE"},
    {1011, "AppleMVS"},
    {-223, "DesktopSize"},
    {-224, "LastRect"},
    {-232, "PointerPos"},
    {-239, "RichCursor"},
    {1104, "AppleCursor"},
    {-65528, "SolMonoZip"},
    {int32_t(0xC0A1E5CE), "ExtendedClipboard"},
};

const Row kSecurityTypes[] = {
    {1, "None"},
    {2, "VncAuth"},
    {18, "TLS"},
    {19, "VeNCrypt"},
    {30, "AppleDH"},
    {31, "AppleAskUser"},
    {32, "AppleAskUserEncrypted"},
    {34, "ApplePreAuth"},
    {113, "UltraMSLogonII"},
    {256, "Plain"},
    {257, "TLSNone"},
    {259, "TLSPlain"},
    {262, "X509Plain"},
};

}  // namespace

TEST(RFBProtocol, EncodingNamesAndNumbersMapBothWays) {
    for (const Row& row : kEncodings) {
        ASSERT_NE(rfbEncodingName(row.number), nullptr) << row.number;
        EXPECT_STREQ(rfbEncodingName(row.number), row.name);
        int32_t number = 12345;
        EXPECT_TRUE(rfbEncodingFromName(row.name, &number)) << row.name;
        EXPECT_EQ(number, row.number);
    }
    EXPECT_EQ(RFBEncodingExtendedClipboard, int32_t(0xC0A1E5CE));
    EXPECT_EQ(RFBEncodingSolMonoZip, int32_t(0xFFFF0008));
}

TEST(RFBProtocol, SecurityTypeNamesAndNumbersMapBothWays) {
    for (const Row& row : kSecurityTypes) {
        EXPECT_STREQ(rfbSecurityTypeName(row.number), row.name);
        int32_t number = 0;
        EXPECT_TRUE(rfbSecurityTypeFromName(row.name, &number)) << row.name;
        EXPECT_EQ(number, row.number);
    }
}

TEST(RFBProtocol, MessageNamesRoundTripAndUnknownsSayUnknown) {
    std::set<std::string> clientNames;
    for (int32_t type = 0; type < 256; ++type) {
        const std::string name = rfbClientMessageName(type);
        if (name == "Unknown")
            continue;
        EXPECT_TRUE(clientNames.insert(name).second) << "two client types named " << name;
        int32_t back = -1;
        EXPECT_TRUE(rfbClientMessageFromName(name.c_str(), &back));
        // Apple's SetServerScaling and UltraVNC's SetScaleFactor share 8; the name is Apple's.
        EXPECT_EQ(back, type) << name;
    }
    EXPECT_EQ(clientNames.size(), 26u);
    for (int32_t type = 0; type < 256; ++type) {
        const std::string name = rfbServerMessageName(type);
        if (name == "Unknown")
            continue;
        int32_t back = -1;
        EXPECT_TRUE(rfbServerMessageFromName(name.c_str(), &back));
        EXPECT_EQ(back, type) << name;
    }
    EXPECT_STREQ(rfbClientMessageName(RFBClientAppleChangeSessionVisibility2), "Apple_ChangeSessionVisibility2");
    EXPECT_STREQ(rfbServerMessageName(RFBServerCutText), "RFB_ServerCutText");
    EXPECT_STREQ(rfbServerMessageName(-1), "Unknown");
}

TEST(RFBProtocol, UnknownNumbersAndNamesAreRefused) {
    int32_t number = 77;
    for (const char* name : {"zrle", "ZRLE ", "", "Unknown"}) {
        EXPECT_FALSE(rfbEncodingFromName(name, &number)) << name;
        EXPECT_FALSE(rfbSecurityTypeFromName(name, &number)) << name;
        EXPECT_FALSE(rfbClientMessageFromName(name, &number)) << name;
    }
    EXPECT_FALSE(rfbEncodingFromName(nullptr, &number));
    EXPECT_EQ(number, 77);
    for (int32_t unknown : {3, 17, 1003, -1, -240})
        EXPECT_EQ(rfbEncodingName(unknown), nullptr) << unknown;
    for (int32_t unknown : {3, 20, 114, 263})
        EXPECT_EQ(rfbSecurityTypeName(unknown), nullptr) << unknown;
}
