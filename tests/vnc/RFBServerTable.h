// The table of client checks that every VNC server of the tests must pass: each case offers one
// encoding (besides the pseudo-encodings) at one depth with one security type and must show the
// server's known picture. The real servers run it (RFBServerTableTest) and so does the fixture
// server in its plain mode (RFBFixtureServerTableTest), so the fixture is known to speak plain RFB
// as they do.
#pragma once

#include "RFBServerSession.h"
#include "TestPaths.h"

#include "core/KData.h"
#include "imaging/KImageDecoderPNG.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

// TigerVNC has no CoRRE and no Zlib encoder, TightVNC 1.3 no ZRLE encoder: offered alone they
// fall back to Raw, so one row each only checks that a session survives the refused offer.
struct TableCase {
    const char* server;    // the peers.env prefix of the port (and the picture)
    int32_t securityType;  // 1 None, 2 VncAuth (inside VeNCrypt TLS for tlsvnc/x509vnc), 259 Plain
    const char* encoding;  // "" offers none: Raw
    int bpp;
    // Tight may send JPEG, as the client always asks for quality 9: TigerVNC and x11vnc at 32 bpp,
    // TightVNC at 16 bpp too.
    bool lossy;
    bool viaTool;
};

const TableCase kCases[] = {
    // TigerVNC, every encoding it has at every depth.
    {"TIGERVNC_NONE", 1, "", 8, false, false},
    {"TIGERVNC_NONE", 1, "", 16, false, false},
    {"TIGERVNC_NONE", 1, "", 32, false, false},
    {"TIGERVNC_NONE", 1, "RRE", 8, false, false},
    {"TIGERVNC_NONE", 1, "RRE", 16, false, false},
    {"TIGERVNC_NONE", 1, "RRE", 32, false, false},
    {"TIGERVNC_NONE", 1, "Hextile", 8, false, false},
    {"TIGERVNC_NONE", 1, "Hextile", 16, false, false},
    {"TIGERVNC_NONE", 1, "Hextile", 32, false, false},
    {"TIGERVNC_NONE", 1, "Tight", 8, false, false},
    {"TIGERVNC_NONE", 1, "Tight", 16, false, false},
    {"TIGERVNC_NONE", 1, "Tight", 32, true, false},
    {"TIGERVNC_NONE", 1, "ZRLE", 8, false, false},
    {"TIGERVNC_NONE", 1, "ZRLE", 16, false, true},
    {"TIGERVNC_NONE", 1, "ZRLE", 32, false, false},
    {"TIGERVNC_NONE", 1, "CoRRE", 32, false, false},
    {"TIGERVNC_NONE", 1, "Zlib", 16, false, false},
    // TigerVNC's other security types.
    {"TIGERVNC_VNCAUTH", 2, "ZRLE", 32, false, false},
    {"TIGERVNC_VNCAUTH", 2, "Hextile", 16, false, false},
    {"TIGERVNC_VNCAUTH", 2, "Tight", 32, true, true},
    {"TIGERVNC_PLAIN", 259, "Tight", 16, false, false},
    {"TIGERVNC_PLAIN", 259, "RRE", 8, false, false},
    {"TIGERVNC_TLSVNC", 2, "ZRLE", 16, false, false},
    {"TIGERVNC_TLSVNC", 2, "", 32, false, false},
    {"TIGERVNC_X509VNC", 2, "Tight", 32, true, false},
    {"TIGERVNC_X509VNC", 2, "Hextile", 8, false, false},
    // x11vnc (libvncserver) has all of them.
    {"X11VNC_NOPW", 1, "", 8, false, false},
    {"X11VNC_NOPW", 1, "", 16, false, false},
    {"X11VNC_NOPW", 1, "", 32, false, false},
    {"X11VNC_NOPW", 1, "RRE", 8, false, false},
    {"X11VNC_NOPW", 1, "RRE", 16, false, false},
    {"X11VNC_NOPW", 1, "RRE", 32, false, false},
    {"X11VNC_NOPW", 1, "CoRRE", 8, false, false},
    {"X11VNC_NOPW", 1, "CoRRE", 16, false, false},
    {"X11VNC_NOPW", 1, "CoRRE", 32, false, false},
    {"X11VNC_NOPW", 1, "Hextile", 8, false, true},
    {"X11VNC_NOPW", 1, "Hextile", 16, false, false},
    {"X11VNC_NOPW", 1, "Hextile", 32, false, false},
    {"X11VNC_NOPW", 1, "Zlib", 8, false, false},
    {"X11VNC_NOPW", 1, "Zlib", 16, false, false},
    {"X11VNC_NOPW", 1, "Zlib", 32, false, false},
    {"X11VNC_NOPW", 1, "Tight", 8, false, false},
    {"X11VNC_NOPW", 1, "Tight", 16, false, false},
    {"X11VNC_NOPW", 1, "Tight", 32, true, false},
    {"X11VNC_NOPW", 1, "ZRLE", 8, false, false},
    {"X11VNC_NOPW", 1, "ZRLE", 16, false, false},
    {"X11VNC_NOPW", 1, "ZRLE", 32, false, false},
    {"X11VNC_RFBAUTH", 2, "Zlib", 16, false, false},
    {"X11VNC_RFBAUTH", 2, "CoRRE", 32, false, false},
    {"X11VNC_RFBAUTH", 2, "ZRLE", 8, false, true},
    // TightVNC's Xvnc.
    {"TIGHTVNC_NONE", 1, "Tight", 16, true, false},
    {"TIGHTVNC_NONE", 1, "Tight", 32, true, false},
    {"TIGHTVNC_NONE", 1, "Hextile", 8, false, false},
    {"TIGHTVNC_NONE", 1, "Hextile", 32, false, true},
    {"TIGHTVNC_NONE", 1, "ZRLE", 16, false, false},
    {"TIGHTVNC_VNCAUTH", 2, "Tight", 32, true, false},
    {"TIGHTVNC_VNCAUTH", 2, "Hextile", 16, false, false},
};

std::string caseName(const TableCase& c) {
    return std::string(c.server) + " " + (*c.encoding ? c.encoding : "Raw") + " " + std::to_string(c.bpp) + " bpp" +
           (c.viaTool ? " (vncsnapshot)" : "");
}

void expectPicture(const FrameComparison& result, const TableCase& c) {
    ASSERT_EQ(result.problem, "");
    if (c.lossy)
        EXPECT_GT(result.psnr, 30.0) << describe(result);
    else
        EXPECT_EQ(result.outside, 0) << describe(result);
    // x11vnc's Tight sends JPEG even at 8 bits per pixel: those colours are its own, not 3-3-2 ones.
    const bool jpegAt8 = std::string(c.server).compare(0, 6, "X11VNC") == 0 && std::string(c.encoding) == "Tight";
    if (c.bpp == 8 && !jpegAt8) {
        EXPECT_EQ(result.offLevel, 0) << describe(result);
    }
}

std::string vncsnapshotPath() {
    const char* path = std::getenv("VELMORA_VNCSNAPSHOT");
    return path && *path ? path : testpaths::vncsnapshotExecutable();
}

// A case through the vncsnapshot tool: its PNG of the first frame against the picture; the
// tool's files go into `directory`.
void checkThroughSnapshotTool(const TableCase& c, int port, const PeerPicture& picture, const std::string& directory,
                              const std::string& password) {
    const std::string output = directory + "/snapshot.png";
    std::remove(output.c_str());
    const std::string passwordFile = directory + "/snapshot.pass";
    std::string command = "timeout 60 '" + vncsnapshotPath() + "' --host 127.0.0.1 --port " + std::to_string(port) +
                          " --bpp " + std::to_string(c.bpp) + " --cursor --timeout 20 --output '" + output + "'";
    if (*c.encoding)
        command += std::string(" --encoding ") + c.encoding;
    if (c.securityType == 2) {
        // One case reads the password from a file, the others from the environment.
        if (c.bpp == 8) {
            std::ofstream(passwordFile) << password << "\n";
            ::chmod(passwordFile.c_str(), 0600);
            command += " --security vncauth --password-file '" + passwordFile + "'";
        } else {
            command = "VNCSNAPSHOT_PASSWORD='" + password + "' " + command +
                      " --security vncauth --password-env VNCSNAPSHOT_PASSWORD";
        }
    }
    command += " >'" + directory + "/snapshot.log' 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command << ", see " << directory << "/snapshot.log";
    KSmartPtr<KData> png = KData::dataWithContentsOfFile(KString::stringWithUTF8String(output.c_str()));
    ASSERT_TRUE(png) << output;
    KSmartPtr<KBitmap> bitmap = KBitmap::bitmapWithFormat(KBitmapFormatRGBA32);
    KSmartPtr<KImageDecoderPNG> decoder = kNew<KImageDecoderPNG>();
    ASSERT_EQ(decoder->decodeData(png, bitmap), KResultOK);
    // The frame buffer of 16 bits per pixel is RGB565 before the PNG widens it; 8-bit pixels are
    // kept in 32 bits.
    const ChannelBits rgb565{5, 6, 5};
    expectPicture(compareBitmapWithPicture(bitmap, picture, c.bpp, c.bpp == 16 ? &rgb565 : nullptr), c);
}

}  // namespace
