// The live statistics of one remote connection and the texts of the connection-information
// view: title, subtitle, the remote user's picture and the information lines (duration,
// resolution, byte counts and rates, round-trip time, codecs, transport, the VUNE video and
// audio figures). The figures themselves come from the connection's connectionInfo dictionary.
#pragma once

#include "core/KObject.h"
#include "core/KRecursiveMutex.h"

#include <cstdint>

class KBitmap;
class KDictionary;
class KMutableArray;
class KString;
class VLRemoteConnection;

K_CLASS_STATICS(VLRemoteConnectionInfo);

class VLRemoteConnectionInfo : public KInherits<KObject, VLRemoteConnectionInfo_statics::typeNameVal> {
public:
    // Seconds; the framework's wall clock unless a test gives its own.
    typedef double (*Clock)();

    explicit VLRemoteConnectionInfo(VLRemoteConnection* connection);

    virtual KSmartPtr<KBitmap> userImage();
    virtual KSmartPtr<KString> title();
    virtual KSmartPtr<KString> subtitle();
    virtual KSmartPtr<KString> infoLines();

    void setUserInfo(KBitmap* picture, KString* name);
    // The first call marks the start of the connected time; every call starts a sample interval.
    void touch();
    void reconnectStarted();
    void reconnectFinished();
    void updateByteCounters();
    double connectedDuration();

    float rateIn();
    float rateOut();

    static KSmartPtr<KString> sizeString(uint64_t bytes);
    static KSmartPtr<KString> rateString(float bytesPerSecond);

    void setClock(Clock clock);

private:
    double now();
    // "Phys resolution" with the prefix, or null when the dictionary lacks the size.
    static KSmartPtr<KString> physicalResolutionLine(KString* prefix, KDictionary* dictionary);
    // Appends the lines of one display's video statistics; none when the display has none.
    static void videoStatisticsLines(KMutableArray* lines, int32_t display, KDictionary* info, bool multiDisplay,
                                     int32_t rtt);

    // Guards the fields below; the viewer's timer and the dispatcher come from different threads.
    // Never held while the connection is asked for anything.
    KRecursiveMutex m_mutex;
    const KSmartPtr<VLRemoteConnection> m_connection;
    KSmartPtr<KString> m_userName;
    KSmartPtr<KBitmap> m_userImage;
    double m_startTime;
    double m_reconnectStartTime;
    double m_totalReconnectTime;
    double m_lastSampleTime;
    uint64_t m_lastBytesIn;
    uint64_t m_lastBytesOut;
    float m_rateIn;
    float m_rateOut;
    Clock m_clock;
};
