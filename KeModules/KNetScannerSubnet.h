// The subnet sweep: turns its target (an address range, a network, one address, or a list of host
// records) into host records, runs the NetBIOS and port stages over them (and the ICMP and ARD
// stages when the class factory offers them), merges every report into one result host per
// swept host, optionally names the result hosts by reverse lookup, and reports through the
// scanner's handler lists. At most 2001 addresses per run.
#pragma once

#include "KNetScanner.h"
#include "KNetScannerIPRange.h"
#include "KNetScannerPort.h"
#include "core/KDictionary.h"
#include "core/KRecursiveMutex.h"

#include <map>

class KSocketAddressResolver;
class KSocketHostResolver;

K_CLASS_STATICS(KNetScannerSubnet);

class KNetScannerSubnet : public KInherits<KNetScanner, KNetScannerSubnet_statics::typeNameVal> {
public:
    enum Mode { ModeRange = 0, ModeNetmask = 1, ModeAddress = 2, ModeHosts = 3 };

    KNetScannerSubnet();
    ~KNetScannerSubnet() override;

    static KSmartPtr<KNetScannerSubnet> initWithRange(KString* first, KString* last);
    static KSmartPtr<KNetScannerSubnet> initWithNetmask(KString* address, int32_t prefixLength);
    static KSmartPtr<KNetScannerSubnet> initWithAddress(KString* address);
    // Every listed host has an address or a name; the table (name -> address texts) may be null.
    static KSmartPtr<KNetScannerSubnet> initWithHosts(KArray* hosts, KDictionary* hostTable);

    bool isAvailable() override { return true; }
    void start() override;
    bool isRunning() override;
    // Tells no finish observer.
    void stop() override;
    void restart() override;

    void setDefaults();
    void setUseICMP(bool use);
    void setUseNetBIOS(bool use);
    void setUsePortScan(bool use, bool answeredOnly);
    void setResolveHostNames(bool resolve);
    void setScanRFB(bool scan, int32_t port);
    void setScanSSH(bool scan, int32_t port);
    void setScanRDP(bool scan, int32_t port);
    void setScanAMT(bool scan, int32_t port);
    void setScanARD(bool scan, int32_t port);

    // The hosts of the current run (built by the sweep in modes 0 to 2).
    KSmartPtr<KArray> hosts();

private:
    // A probe's switch and port, set together under the lock.
    void setProbeLocked(bool& scanField, int32_t& portField, bool scan, int32_t port);

    void resolveEndpoint(KString* text, bool first);
    void advance();
    void buildHosts(uint32_t first, uint32_t last);
    void buildHostsFromAddress(KSocketAddress* address);
    void runStages();
    void mergeHost(KNetScannerServer* reported, bool fromICMP, bool fromNetBIOS);
    void checkDone();
    void finishSweep();
    void stopAll();
    void stopStage(KSmartPtr<KNetScannerIPRange>& stage);

    void foundPlain(KNetScannerIPRange* stage, KNetScannerServer* host);
    void foundICMP(KNetScannerIPRange* stage, KNetScannerServer* host);
    void foundNetBIOS(KNetScannerIPRange* stage, KNetScannerServer* host);
    void icmpFinished(KNetScannerIPRange* stage);
    void netBIOSFinished(KNetScannerIPRange* stage);
    void portFinished(KNetScannerIPRange* stage);
    void ardFinished(KNetScannerIPRange* stage);
    void resolverFinished(KSocketAddressResolver* resolver, KString* host, KArray* addresses);
    void reverseLookupFinished(KSocketHostResolver* resolver, KSocketAddress* address, KString* name);

    KRecursiveMutex m_mutex;
    int32_t m_mode = ModeAddress;
    KSmartPtr<KString> m_firstText;
    KSmartPtr<KString> m_lastText;
    int32_t m_prefixLength = 0;
    KSmartPtr<KSocketAddress> m_first;
    KSmartPtr<KSocketAddress> m_last;
    KSmartPtr<KSocketAddressResolver> m_firstResolver;
    KSmartPtr<KSocketAddressResolver> m_lastResolver;
    KSmartPtr<KArray> m_hosts;
    KSmartPtr<KDictionary> m_hostTable;
    KSmartPtr<KNetScannerIPRange> m_icmp;
    KSmartPtr<KNetScannerIPRange> m_netBIOS;
    KSmartPtr<KNetScannerIPRange> m_port;
    KSmartPtr<KNetScannerIPRange> m_ard;

    bool m_useICMP = true;
    bool m_useNetBIOS = false;
    bool m_usePortScan = true;
    bool m_answeredOnly = false;
    bool m_resolveHostNames = true;
    bool m_scanRFB = false;
    int32_t m_rfbPort = 5900;
    bool m_scanSSH = false;
    int32_t m_sshPort = 22;
    bool m_scanRDP = false;
    int32_t m_rdpPort = 3389;
    bool m_scanAMT = false;
    int32_t m_amtPort = 16992;
    bool m_scanARD = false;
    int32_t m_ardPort = 3283;
    const uint32_t m_addressCap = 2000;

    bool m_running = false;
    bool m_stagesStarted = false;
    bool m_icmpRunning = false;
    bool m_netBIOSRunning = false;
    bool m_portRunning = false;
    bool m_ardRunning = false;
    // Reported record -> result record; keyed by identity.
    std::map<KNetScannerServer*, KSmartPtr<KNetScannerServer>> m_results;
    // Keeps the reported records alive while they are keys.
    std::map<KNetScannerServer*, KSmartPtr<KNetScannerServer>> m_reported;
    // Result host -> its reverse lookup.
    std::map<KNetScannerServer*, KSmartPtr<KSocketHostResolver>> m_reverse;
    // The forward lookups of listed hosts.
    std::map<KSocketAddressResolver*, KSmartPtr<KNetScannerServer>> m_forward;
    int32_t m_pendingReverse = 0;
    int32_t m_settled = 0;
    int32_t m_resolved = 0;
};
