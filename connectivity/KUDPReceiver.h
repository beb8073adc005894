// Reads the datagrams of one UDP socket on a thread of its own ("KUDPReceiver"), parses them and
// hands each packet to the KSocketKUDP it belongs to, found by the sender's address: a connecting
// socket alone, or a listening socket (which takes the packets of unknown senders) with every
// socket it accepted. The last user to leave ends the thread and closes the UDP socket.
#pragma once

#include "KUDPPacket.h"

#include "core/KObject.h"
#include "core/KRecursiveMutex.h"

#include <cstdint>
#include <vector>

class KSocket;
class KSocketEndpoint;
class KSocketKUDP;
class KThread;

K_CLASS_STATICS(KUDPReceiver);

class KUDPReceiver : public KInherits<KObject, KUDPReceiver_statics::typeNameVal> {
public:
    KUDPReceiver(KSocket* udpSocket, uint32_t packetSize);
    ~KUDPReceiver() override;

    void start();
    void setListener(KSocketKUDP* socket);
    void addTarget(KSocketKUDP* socket, KSocketEndpoint* endpoint);
    void removeTarget(KSocketKUDP* socket);
    // Ends the thread and closes the UDP socket once no listener and no target is left.
    void shutDownIfUnused();
    uint64_t datagramsReceived();

private:
    void run();
    void dispatch(KUDPPacket* packet, KSocketEndpoint* source);
    void failTargets(KResult code);

    KRecursiveMutex m_mutex;
    KSmartPtr<KSocket> m_udp;
    uint32_t m_packetSize;
    KSmartPtr<KThread> m_thread;
    KSocketKUDP* m_listener = nullptr;
    std::vector<KSocketKUDP*> m_targets;
    std::vector<KSmartPtr<KSocketEndpoint>> m_endpoints;
    bool m_shutDown = false;
    uint64_t m_datagrams = 0;
    KUDPPacket m_packet;
    uint8_t m_buffer[KUDPReceiveBufferSize] = {};
};
