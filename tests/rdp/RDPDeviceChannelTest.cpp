/*
 * Feeds hand-built server messages to the device redirection channel and checks the bytes,
 * statuses and log lines that come back. Many cases run on a bare channel whose device manager
 * sends into a vector, where replies are read by fixed offsets. Devices have to be registered and
 * prepared before the server's handshake, since the confirm and logon messages trigger the device
 * list. The log cases share one global list that must be cleared before each run. One case goes
 * through the real plugin and channel manager, with a spooling printer driver whose finished files
 * show what was printed.
 */
#include "RDPDeviceChannel.h"
#include "ChannelTestSupport.h"
#include "RDPDeviceDisk.h"
#include "RDPDevicePrinter.h"
#include "RDPDeviceTestSupport.h"
#include "RDPTestSupport.h"

#include "core/KClassFactory.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

using namespace rdpdrtest;
namespace fs = std::filesystem;

namespace {

// The channel without a plugin: what it sends is collected here.
class ChannelFixture {
public:
    // The sink is given this object's address, so a fixture has to stay where it was built for as
    // long as its channel lives.
    explicit ChannelFixture(const char* clientName = "ab")
        : channel(kNew<RDPDRChannel>(nullptr, KString::stringWithUTF8String(clientName).get())) {
        channel->deviceManager()->setSink(&ChannelFixture::collect, this);
    }
    // Releases the channel by hand because members are destroyed in reverse order: sent would go
    // first, and a channel still alive could then send into a destroyed vector.
    ~ChannelFixture() { channel = nullptr; }

    // Delivers the bytes as one complete message. The channel answers within the call, so the
    // replies can be read from sent as soon as it returns.
    void receive(const std::string& bytes) {
        KSmartPtr<wStream> stream = channeltest::streamWith(bytes);
        stream->sealLength();
        channel->channelReceive(stream);
    }
    // The sink is a function with a context pointer, hence static. Only position() bytes are
    // copied, the part actually written; the buffer behind it may be larger.
    static void collect(void* context, const KSmartPtr<wStream>& stream) {
        static_cast<ChannelFixture*>(context)->sent.push_back(
            Completion{std::string(reinterpret_cast<const char*>(stream->buffer()), stream->position())});
    }
    // The DeviceCount of the last device list announce sent, -1 when none.
    int lastAnnounceCount() const {
        // Searched from the back because a server may be sent more than one list. The count
        // follows the two 16-bit header ids, at offset 4. A result of 0 means an empty list was
        // sent, which differs from -1.
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->packetId() == PAKID_CORE_DEVICELIST_ANNOUNCE)
                return int(it->u32(4));
        return -1;
    }

    KSmartPtr<RDPDRChannel> channel;
    std::vector<Completion> sent;
};

// Twelve bytes: the two header ids, major version 1, the given minor version and the client id.
// The minor version is what the channel's timing of the device list depends on.
std::string serverAnnounce(uint16_t minor, uint32_t clientId) {
    return Bytes().u16(RDPDR_CTYP_CORE).u16(PAKID_CORE_SERVER_ANNOUNCE).u16(1).u16(minor).u32(clientId).data;
}
// The same layout as the announce under another packet id, so tests can pass both the same version
// and id.
std::string clientIdConfirm(uint16_t minor, uint32_t clientId) {
    return Bytes().u16(RDPDR_CTYP_CORE).u16(PAKID_CORE_CLIENTID_CONFIRM).u16(1).u16(minor).u32(clientId).data;
}
std::string loggedOn() { return Bytes().u16(RDPDR_CTYP_CORE).u16(PAKID_CORE_USER_LOGGEDON).data; }

// A printer driver whose jobs spool to files in a folder; registered for the class factory.
std::string& spoolFolder() {
    // A function-local static, so jobs created deep inside the driver can find the folder without
    // it being passed along. It has to be set before the first job is made.
    static std::string folder;
    return folder;
}

K_CLASS_STATICS(SpoolJob);
class SpoolJob : public KInherits<RDPPrintJob, SpoolJob_statics::typeNameVal> {
public:
    explicit SpoolJob(uint32_t jobId) : m_file(spoolFolder() + "/job-" + std::to_string(jobId) + ".prn") {
        id = jobId;
        // Data goes to a ".part" file until the job is closed, so a file under the final name is
        // always a finished one.
        m_out.open(m_file + ".part", std::ios::binary);
    }
    void write(const uint8_t* data, size_t length) override {
        m_out.write(reinterpret_cast<const char*>(data), std::streamsize(length));
    }
    void close() override {
        // The stream is closed before the rename so that buffered data is written out first; a
        // reader that finds the final name then sees the whole job.
        m_out.close();
        std::rename((m_file + ".part").c_str(), m_file.c_str());
    }

private:
    std::string m_file;
    std::ofstream m_out;
};

K_CLASS_STATICS(SpoolPrinter);
class SpoolPrinter : public KInherits<RDPPrinter, SpoolPrinter_statics::typeNameVal> {
public:
    KSmartPtr<RDPPrintJob> createPrintJob(uint32_t jobId) override {
        KSmartPtr<RDPPrintJob> job = kNew<SpoolJob>(jobId);
        // The printer keeps the job, since later write and close requests name it only by its id.
        m_jobs.push_back(job);
        return job;
    }
    // Returns null for an id it never handed out, which the device has to turn into a failure
    // status. Closed jobs stay in the list.
    KSmartPtr<RDPPrintJob> findPrintJob(uint32_t jobId) override {
        for (const KSmartPtr<RDPPrintJob>& job : m_jobs)
            if (job->id == jobId)
                return job;
        return nullptr;
    }

private:
    std::vector<KSmartPtr<RDPPrintJob>> m_jobs;
};

K_CLASS_STATICS(SpoolPrinterDriver);
class SpoolPrinterDriver : public KInherits<RDPPrinterDriver, SpoolPrinterDriver_statics::typeNameVal> {
public:
    KSmartPtr<KArray> printers() override {
        KSmartPtr<KMutableArray> list = KMutableArray::array();
        // An element of the wrong type goes in first: the caller has to check what it takes from
        // the array, and the plugin test below expects one device, not two.
        list->addObject(KString::stringWithUTF8String("not a printer").get());
        KSmartPtr<SpoolPrinter> printer = kNew<SpoolPrinter>();
        printer->id = 3;
        printer->printerName = KString::stringWithUTF8String("Office");
        printer->driverName = KString::stringWithUTF8String("Generic");
        printer->isDefault = true;
        list->addObject(printer.get());
        return list;
    }
};

}  // namespace

TEST(RDPDeviceChannel, AnnounceReplyAndClientName) {
    ChannelFixture f("ab");
    // The server offers client id 0x00012345 and the expected confirm carries 0x2345: only the low
    // 16 bits are sent back.
    f.receive(serverAnnounce(0x000C, 0x00012345));
    ASSERT_EQ(f.sent.size(), 2u);
    EXPECT_EQ(f.sent[0].bytes,
              Bytes().u16(RDPDR_CTYP_CORE).u16(PAKID_CORE_CLIENTID_CONFIRM).u16(1).u16(0x000C).u32(0x2345).data);
    // The length 8 counts bytes, not characters: "ab" takes 4 bytes in UTF-16, and 4 zero bytes
    // follow.
    EXPECT_EQ(f.sent[1].bytes, Bytes()
                                   .u16(RDPDR_CTYP_CORE)
                                   .u16(PAKID_CORE_CLIENT_NAME)
                                   .u32(1)
                                   .u32(0)
                                   .u32(8)
                                   .raw(std::string("a\0b\0\0\0\0\0", 8))
                                   .data);
    // Two capability sets. The first has a type the channel does not know and a length of 12,
    // which counts its own 8-byte header and 4 more bytes. Only by skipping exactly 12 does the
    // parser land on the second set.
    f.receive(Bytes()
                  .u16(RDPDR_CTYP_CORE)
                  .u16(PAKID_CORE_SERVER_CAPABILITY)
                  .u16(2)
                  .u16(0)
                  .u16(9)
                  .u16(12)
                  .u32(1)
                  .u32(0)  // an unknown set, skipped by its length
                  .u16(1)
                  .u16(8)
                  .u32(2)
                  .data);
    ASSERT_EQ(f.sent.size(), 3u);
    EXPECT_EQ(f.sent[2].packetId(), PAKID_CORE_CLIENT_CAPABILITY);
    // The reply is 84 bytes: 4 of header, 4 for the set count and padding, one set of 44 and four
    // of 8. That makes the 5 sets checked next.
    EXPECT_EQ(f.sent[2].bytes.size(), 4u + 4 + 44 + 4 * 8);
    EXPECT_EQ(f.sent[2].u16(4), 5u);
}

// Devices are announced after the confirm only to a 1.5 server; to others after the logon.
TEST(RDPDeviceChannel, DeviceListFollowsVersionAndLogon) {
    for (const uint16_t minor : {uint16_t(0x000C), uint16_t(5)}) {
        SCOPED_TRACE(minor);
        ChannelFixture f;
        KSmartPtr<RDPDeviceDisk> disk = kNew<RDPDeviceDisk>();
        disk->setNameAndPath(KString::stringWithUTF8String("Documents").get(),
                             KString::stringWithUTF8String("/tmp").get());
        // Devices are registered before any server message, and the first one gets id 1, as the
        // announce checked below shows.
        f.channel->deviceManager()->registerDevice(disk.get());
        ASSERT_TRUE(disk->prepare());
        KSmartPtr<RDPDeviceDisk> other = kNew<RDPDeviceDisk>();
        other->setNameAndPath(KString::stringWithUTF8String("Fächer").get(), KString::stringWithUTF8String("/").get());
        f.channel->deviceManager()->registerDevice(other.get());
        ASSERT_TRUE(other->prepare());
        f.receive(serverAnnounce(minor, 7));
        f.receive(clientIdConfirm(minor, 7));
        // With minor version 5 the confirm already brings both devices. With 0x000C a list is sent
        // as well, but it is empty until the logon, hence 0 and not -1.
        EXPECT_EQ(f.lastAnnounceCount(), minor == 5 ? 2 : 0);
        f.receive(loggedOn());
        ASSERT_EQ(f.lastAnnounceCount(), 2);
        const Completion& announce = f.sent.back();
        // The first device starts at offset 8: type at 8, id at 12, an 8-byte short name at 16,
        // data length at 24 and data at 28. "Documents" fills the short name without a terminator
        // as "Document", while the data holds the full name plus a zero, 10 bytes.
        EXPECT_EQ(announce.u32(8), RDPDR_DTYP_FILESYSTEM);
        EXPECT_EQ(announce.u32(12), 1u);
        EXPECT_EQ(announce.bytes.substr(16, 8), "Document");
        EXPECT_EQ(announce.u32(24), 10u);
        EXPECT_EQ(announce.bytes.substr(28, 10), std::string("Documents\0", 10));
        // The second device begins at 28 + 10 = 38, and its short name 8 bytes later. The "ä" of
        // "Fächer" is two bytes in UTF-8 and each becomes an underscore, which gives "F__cher" and
        // one zero.
        EXPECT_EQ(announce.bytes.substr(38 + 8, 8), std::string("F__cher\0", 8));
    }
}

// A server that says the user is logged on before it confirms the client id (as xrdp does) hears
// our capabilities first and then one list holding every device; each device goes out only once,
// however the confirm and logon messages come.
TEST(RDPDeviceChannel, DevicesFollowTheConfirmAndGoOutOnce) {
    struct Case {
        const char* name;
        uint16_t minor;
        bool logonFirst;
    };
    for (const Case& c :
         {Case{"LogonFirst", 0x000C, true}, Case{"ConfirmFirst", 0x000C, false}, Case{"OldServer", 5, false}}) {
        SCOPED_TRACE(c.name);
        ChannelFixture f;
        KSmartPtr<RDPDeviceDisk> disk = kNew<RDPDeviceDisk>();
        disk->setNameAndPath(KString::stringWithUTF8String("Files").get(), KString::stringWithUTF8String("/tmp").get());
        f.channel->deviceManager()->registerDevice(disk.get());
        ASSERT_TRUE(disk->prepare());
        f.receive(serverAnnounce(c.minor, 9));
        if (c.logonFirst) {
            f.receive(loggedOn());
            // -1 demands that no list was sent at all; even an empty one would be too early here.
            EXPECT_EQ(f.lastAnnounceCount(), -1) << "devices announced before the client id was confirmed";
        }
        // A capability message with zero sets is enough to make the channel send its own
        // capabilities.
        f.receive(Bytes().u16(RDPDR_CTYP_CORE).u16(PAKID_CORE_SERVER_CAPABILITY).u16(0).u16(0).data);
        f.receive(clientIdConfirm(c.minor, 9));
        if (!c.logonFirst)
            f.receive(loggedOn());
        // Both messages are repeated on purpose. A channel that announced on every logon or
        // confirm would send the disk again and raise the total below to 2 or more.
        f.receive(loggedOn());
        f.receive(clientIdConfirm(c.minor, 9));
        std::vector<uint16_t> order;
        int devicesAnnounced = 0;
        for (const Completion& sent : f.sent) {
            if (sent.packetId() == PAKID_CORE_CLIENT_CAPABILITY || sent.packetId() == PAKID_CORE_DEVICELIST_ANNOUNCE)
                order.push_back(sent.packetId());
            // Counts are added over all lists, so an empty list adds nothing and the total says
            // how often the single disk was announced, in whichever list it went out.
            if (sent.packetId() == PAKID_CORE_DEVICELIST_ANNOUNCE)
                devicesAnnounced += int(sent.u32(4));
        }
        // Fatal, since front() on an empty vector is undefined.
        ASSERT_FALSE(order.empty());
        EXPECT_EQ(order.front(), PAKID_CORE_CLIENT_CAPABILITY);
        EXPECT_EQ(std::count(order.begin(), order.end(), PAKID_CORE_CLIENT_CAPABILITY), 1);
        EXPECT_EQ(devicesAnnounced, 1);
    }
}

// The header's ids as they stand on the wire: each is two ASCII letters, little-endian.
TEST(RDPDeviceChannel, HeaderIdsOnTheWire) {
    // For example, RDPDR_CTYP_CORE is 0x4472: the low byte 0x72 is written first and reads "r",
    // then 0x44 reads "D". A constant with its bytes swapped would show here as reversed letters.
    const std::pair<uint16_t, const char*> ids[] = {
        {RDPDR_CTYP_CORE, "rD"},
        {RDPDR_CTYP_PRN, "RP"},
        {PAKID_CORE_SERVER_ANNOUNCE, "nI"},
        {PAKID_CORE_CLIENTID_CONFIRM, "CC"},
        {PAKID_CORE_CLIENT_NAME, "NC"},
        {PAKID_CORE_DEVICELIST_ANNOUNCE, "AD"},
        {PAKID_CORE_DEVICE_REPLY, "rd"},
        {PAKID_CORE_DEVICE_IOREQUEST, "RI"},
        {PAKID_CORE_DEVICE_IOCOMPLETION, "CI"},
        {PAKID_CORE_SERVER_CAPABILITY, "PS"},
        {PAKID_CORE_CLIENT_CAPABILITY, "PC"},
        {PAKID_CORE_USER_LOGGEDON, "LU"},
    };
    for (const auto& id : ids)
        EXPECT_EQ(Bytes().u16(id.first).data, id.second) << id.second;
}

// PDUs shorter than their fields, or pointing past their end, are dropped or cut short: no read
// past the message, and nothing is answered from made-up fields.
TEST(RDPDeviceChannel, ShortAndUnknownPDUs) {
    struct Case {
        const char* name;
        std::string bytes;
        size_t replies;
    };
    // The two bad capability lengths still get one reply, because the channel answers the message
    // even if it gives up on its sets. 0xFFFF points far past the end, and 0 would never move the
    // parser forward although three sets are promised. The other rows lack a needed field or
    // address something unknown, and get silence.
    const Case cases[] = {
        {"NoHeader", std::string("\x72\x44", 2), 0},
        {"ShortAnnounce", Bytes().u16(RDPDR_CTYP_CORE).u16(PAKID_CORE_SERVER_ANNOUNCE).u16(1).data, 0},
        {"ShortConfirm", Bytes().u16(RDPDR_CTYP_CORE).u16(PAKID_CORE_CLIENTID_CONFIRM).u32(1).data, 0},
        {"ShortCapability", Bytes().u16(RDPDR_CTYP_CORE).u16(PAKID_CORE_SERVER_CAPABILITY).u16(1).data, 0},
        {"CapabilityLengthPastTheEnd",
         Bytes().u16(RDPDR_CTYP_CORE).u16(PAKID_CORE_SERVER_CAPABILITY).u16(3).u16(0).u16(1).u16(0xFFFF).data, 1},
        {"CapabilityLengthZero",
         Bytes().u16(RDPDR_CTYP_CORE).u16(PAKID_CORE_SERVER_CAPABILITY).u16(3).u16(0).u16(1).u16(0).data, 1},
        {"ShortDeviceReply", Bytes().u16(RDPDR_CTYP_CORE).u16(PAKID_CORE_DEVICE_REPLY).u32(1).data, 0},
        {"ShortIORequest", Bytes().u16(RDPDR_CTYP_CORE).u16(PAKID_CORE_DEVICE_IOREQUEST).u16(1).data, 0},
        {"IORequestForUnknownDevice", ioRequest(99, 0, 1, IRP_MJ_CREATE).data, 0},
        {"ShortPrinterCacheData", Bytes().u16(RDPDR_CTYP_PRN).u16(PAKID_PRN_CACHE_DATA).u16(1).data, 0},
        {"UnknownComponent", Bytes().u16(0x1234).u16(1).data, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each row, so neither the reply count nor the handshake state carries
        // over.
        ChannelFixture f;
        f.receive(c.bytes);
        EXPECT_EQ(f.sent.size(), c.replies);
    }
}

// What the server sends that the channel does not know is logged with the message's numbers: as
// a warning for an unknown core packet or component, which a user's log shows by default.
std::mutex gChannelLogMutex;
// Level and text of each line kept. Two tests use it, so each run clears it under the mutex first.
std::vector<std::pair<int32_t, std::string>> gChannelLog;

// Keeps only lines logged under the channel's module name; the printer device's failures are
// expected under that name too. A null module is dropped before a std::string is built from it,
// which would be undefined.
void collectChannelLog(int32_t level, const char* module, const void*, const char* message) {
    if (!module || std::string(module) != "RDPDRChannel")
        return;
    std::lock_guard<std::mutex> lock(gChannelLogMutex);
    gChannelLog.emplace_back(level, message ? message : "");
}

TEST(RDPDeviceChannel, UnknownPDUsAreLoggedWithTheirLevel) {
    struct Case {
        const char* name;
        std::string bytes;
        const char* line;
        int32_t level;
    };
    // The lines are compared as whole texts, so number formats count: the component line prints
    // 0x56 without padding, while the printing line prints 0x0077 with four digits. An unknown
    // printing packet is logged only at debug level.
    const Case cases[] = {
        {"CorePacket", Bytes().u16(RDPDR_CTYP_CORE).u16(0x1111).data, "RDPDR_CTYP_CORE / unknown packetID: 0x1111",
         kLogWarn},
        {"Component", Bytes().u16(0x1234).u16(0x56).data, "RDPDR component: 0x1234 packetID: 0x56", kLogWarn},
        {"PrintingPacket", Bytes().u16(RDPDR_CTYP_PRN).u16(0x0077).data, "Unknown printing component packetID: 0x0077",
         kLogDebug},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            std::lock_guard<std::mutex> lock(gChannelLogMutex);
            gChannelLog.clear();
        }
        ChannelFixture f;
        const KLogSink previous = setLogSink(collectChannelLog);
        f.receive(c.bytes);
        setLogSink(previous);
        std::lock_guard<std::mutex> lock(gChannelLogMutex);
        // Looks for the line anywhere in the log, so other messages around it do not matter.
        const auto found = std::find_if(gChannelLog.begin(), gChannelLog.end(),
                                        [&](const auto& entry) { return entry.second == c.line; });
        // Fatal, because the iterator is dereferenced on the next line.
        ASSERT_NE(found, gChannelLog.end());
        EXPECT_EQ(found->first, c.level);
    }
}

TEST(RDPDeviceChannel, PrinterAnnounceData) {
    KSmartPtr<SpoolPrinter> printer = kNew<SpoolPrinter>();
    printer->id = 3;
    printer->printerName = KString::stringWithUTF8String("Office");
    printer->driverName = KString::stringWithUTF8String("Generic");
    printer->isDefault = true;
    KSmartPtr<wStream> data = RDPDevicePrinter::announceData(printer.get());
    const Completion parsed{std::string(reinterpret_cast<const char*>(data->buffer()), data->position())};
    EXPECT_EQ(parsed.u32(0), 2u);
    // Name lengths are in bytes and include the terminator: "Generic" is 7 characters, so (7 + 1)
    // x 2 = 16, and "Office" gives (6 + 1) x 2 = 14. The names follow at offset 24, driver first.
    EXPECT_EQ(parsed.u32(12), 16u);
    EXPECT_EQ(parsed.u32(16), 14u);
    EXPECT_EQ(parsed.bytes.substr(24),
              utf16("Generic") + std::string(2, '\0') + utf16("Office") + std::string(2, '\0'));
}

// What goes wrong on a printer device is told at warning level, with the status the server gets.
TEST(RDPDeviceChannel, PrinterFailuresAreWarnings) {
    // Reaches the path where the printer has no job to give, which SpoolPrinter cannot, as it
    // makes a job for every request.
    class NoJobPrinter : public SpoolPrinter {
    public:
        KSmartPtr<RDPPrintJob> createPrintJob(uint32_t) override { return nullptr; }
    };
    struct Case {
        const char* name;
        bool makesJobs;
        uint32_t major;
        std::string body;
        const char* line;
        uint32_t status;
    };
    // The requests below carry file id 7, which is the job id in the messages. The printer is new
    // for each row and has made no job, so 7 is unknown to it.
    const Case cases[] = {
        {"NoJob", false, IRP_MJ_CREATE, createBody("", kFileOpen).data, "error creating print job.",
         STATUS_PRINT_QUEUE_FULL},
        {"WriteToUnknownJob", true, IRP_MJ_WRITE, writeBody("x", 0).data, "printjob id 7 not found.",
         STATUS_UNSUCCESSFUL},
        {"CloseOfUnknownJob", true, IRP_MJ_CLOSE, Bytes().zero(32).data, "printjob id 7 not found.",
         STATUS_UNSUCCESSFUL},
        {"UnsupportedRequest", true, IRP_MJ_QUERY_INFORMATION, Bytes().zero(32).data, "MajorFunction 0x5 not supported",
         STATUS_NOT_SUPPORTED},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the manager, so it is destroyed after it and the sink's context pointer
        // stays valid.
        std::vector<Completion> sent;
        KSmartPtr<RDPDeviceManager> manager = kNew<RDPDeviceManager>();
        manager->setSink(
            [](void* context, const KSmartPtr<wStream>& stream) {
                static_cast<std::vector<Completion>*>(context)->push_back(
                    Completion{std::string(reinterpret_cast<const char*>(stream->buffer()), stream->position())});
            },
            &sent);
        KSmartPtr<RDPPrinter> printer;
        if (c.makesJobs)
            printer = kNew<SpoolPrinter>();
        else
            printer = kNew<NoJobPrinter>();
        KSmartPtr<RDPDevicePrinter> device = kNew<RDPDevicePrinter>();
        device->setPrinter(printer.get());
        // Registration comes first, because the request built next addresses the device by its id.
        manager->registerDevice(device.get());
        const std::string pdu = ioRequest(device->id, 7, 1, c.major).data + c.body;
        KSmartPtr<wStream> stream = wStream::initWithCapacity(pdu.size());
        stream->write(pdu.data(), pdu.size());
        // Skips the 4-byte header and the 4-byte device id. Whoever dispatches a request reads
        // those first to find the device, so fromRequest expects the stream to stand just behind
        // them.
        stream->setPosition(8);
        KSmartPtr<RDPIRP> irp = RDPIRP::fromRequest(manager.get(), device.get(), stream);
        ASSERT_TRUE(irp);
        {
            std::lock_guard<std::mutex> lock(gChannelLogMutex);
            gChannelLog.clear();
        }
        const KLogSink previous = setLogSink(collectChannelLog);
        device->serve(irp.get());
        setLogSink(previous);
        // A failed request still gets exactly one completion; without it the server would go on
        // waiting for that completion id.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].ioStatus(), c.status);
        std::lock_guard<std::mutex> lock(gChannelLogMutex);
        const auto found = std::find_if(gChannelLog.begin(), gChannelLog.end(),
                                        [&](const auto& entry) { return entry.second == c.line; });
        ASSERT_NE(found, gChannelLog.end());
        EXPECT_EQ(found->first, kLogWarn);
    }
}

// The real plugin on the channel manager, with a printer driver registered in the class factory:
// the server's create, write and close of the printer device end in the driver's spool file.
TEST(RDPDeviceChannel, PrintJobReachesTheDriversSpoolFile) {
    std::string folder = (fs::temp_directory_path() / "velmora-spool-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's own writable buffer,
    // and folder then holds the real path.
    ASSERT_NE(::mkdtemp(&folder[0]), nullptr);
    spoolFolder() = folder;
    // The class factory is shared by the whole process, so the flag keeps a repeated run of this
    // test from registering the driver a second time.
    static bool registered = false;
    if (!registered) {
        KClassFactory::shared()->registerCreatorForInterface(SpoolPrinterDriver_statics::typeNameVal,
                                                             RDPPrinterDriver_statics::typeNameVal,
                                                             kCreateObject<SpoolPrinterDriver>, 1);
        registered = true;
    }

    channeltest::ManagerFixture manager;
    // No drive name or path is given and printers are switched on, so the printer is the only
    // device to expect.
    KSmartPtr<rdpdrPlugin> plugin =
        kNew<rdpdrPlugin>(KString::stringWithUTF8String("client").get(), nullptr, nullptr, true);
    manager.manager->loadPlugin(plugin.get(), manager.instance->settings());
    manager.connect();
    const uint32_t whole = kRDPChannelFlagFirst | kRDPChannelFlagLast;
    // Every message goes as a single chunk that is first and last at once, with the total length
    // equal to the chunk's size.
    const auto server = [&](const std::string& bytes) { manager.chunk("rdpdr", bytes, whole, bytes.size()); };
    // What the client sent, with the channel manager's writes flushed on this (session) thread.
    const auto waitFor = [&](uint16_t packetId, size_t count, uint32_t completionId = 0) -> std::vector<Completion> {
        // Polls up to 3000 times with 10 ms between, about 30 seconds. Each round scans all
        // messages sent so far, so count is a total and not the number of new ones. Completion id
        // 0 matches any, which is why the requests below number from 1. A timeout returns an empty
        // vector, and the size checks then fail.
        for (int i = 0; i < 3000; ++i) {
            manager.manager->check(manager.instance.get());
            std::vector<Completion> matching;
            for (const channeltest::SentMessage& m : manager.sent()) {
                Completion c{m.bytes};
                if (c.packetId() == packetId && (!completionId || c.completionId() == completionId))
                    matching.push_back(c);
            }
            if (matching.size() >= count)
                return matching;
            ::usleep(10000);
        }
        return {};
    };

    server(serverAnnounce(0x000C, 1));
    server(clientIdConfirm(0x000C, 1));
    server(loggedOn());
    // Two lists are awaited: this server version gets an empty one after the confirm and the one
    // with the printer after the logon, so the last is examined.
    std::vector<Completion> announces = waitFor(PAKID_CORE_DEVICELIST_ANNOUNCE, 2);
    ASSERT_EQ(announces.size(), 2u);
    const Completion& announce = announces.back();
    ASSERT_EQ(announce.u32(4), 1u);
    EXPECT_EQ(announce.u32(8), RDPDR_DTYP_PRINT);
    const uint32_t deviceId = announce.u32(12);
    // The name is built from the driver's printer id, 3, and padded with zeros to 8 bytes.
    EXPECT_EQ(announce.bytes.substr(16, 8), std::string("PRN3\0\0\0\0", 8));

    server(ioRequest(deviceId, 0, 1, IRP_MJ_CREATE).raw(createBody("", kFileOpen).data).data);
    // The create has to complete before anything is written, because the job id that the later
    // requests carry comes from its reply.
    std::vector<Completion> created = waitFor(PAKID_CORE_DEVICE_IOCOMPLETION, 1, 1);
    ASSERT_EQ(created.size(), 1u);
    ASSERT_EQ(created[0].ioStatus(), STATUS_SUCCESS);
    const uint32_t jobId = created[0].field32(0);
    const std::string page(1000, 'P');
    server(ioRequest(deviceId, jobId, 2, IRP_MJ_WRITE).raw(writeBody(page, 0).data).data);
    // A write to a job that does not exist, placed between the valid write and the close to show
    // that its failure does not disturb the open job.
    server(ioRequest(deviceId, jobId + 100, 3, IRP_MJ_WRITE).raw(writeBody("x", 0).data).data);
    server(ioRequest(deviceId, jobId, 4, IRP_MJ_CLOSE).zero(32).data);
    // Replies are picked by completion id, so the order in which they arrive does not matter.
    std::vector<Completion> written = waitFor(PAKID_CORE_DEVICE_IOCOMPLETION, 1, 2);
    std::vector<Completion> unknown = waitFor(PAKID_CORE_DEVICE_IOCOMPLETION, 1, 3);
    std::vector<Completion> closed = waitFor(PAKID_CORE_DEVICE_IOCOMPLETION, 1, 4);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0].field32(0), 1000u);
    ASSERT_EQ(unknown.size(), 1u);
    EXPECT_EQ(unknown[0].ioStatus(), STATUS_UNSUCCESSFUL);
    // A failed write keeps the shape of a write reply, a 4-byte length and one padding byte, all
    // zero: nothing was written.
    EXPECT_EQ(unknown[0].fields(), std::string(5, '\0'));
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].ioStatus(), STATUS_SUCCESS);

    // Read only after the close has completed, since the file gets this name from the rename in
    // the job's close().
    std::ifstream spool(folder + "/job-" + std::to_string(jobId) + ".prn", std::ios::binary);
    std::ostringstream contents;
    contents << spool.rdbuf();
    EXPECT_EQ(contents.str(), page);
    manager.close();
    std::error_code error;
    // The error_code overload does not throw, so a failed clean-up cannot fail the test.
    fs::remove_all(folder, error);
}

// The entry's redirection settings choose the plugin: its client name, the drive and its folder.
TEST(RDPDeviceChannel, PluginFollowsTheEntrysRedirectionSettings) {
    struct Case {
        const char* mode;
        const char* customFolder;
        bool printers;
        bool made;
        const char* clientName;
        const char* driveName;
        const char* drivePath;
    };
    // A plugin is made only if there is something to redirect. A custom folder with an empty path
    // yields none even with printers on, whereas mode none with printers yields a plugin without a
    // drive, and without printers no plugin.
    const Case cases[] = {
        {"rdp.redirectDisksMode.allDisks", "", false, true, "Torvane Vantor Quellink", "Files", "/"},
        {"rdp.redirectDisksMode.customFolder", "/srv/share", true, true, "Torvane Connect", "Files", "/srv/share"},
        {"rdp.redirectDisksMode.customFolder", "", true, false, "", "", ""},
        {"rdp.redirectDisksMode.none", "", true, true, "Torvane Connect", "", ""},
        {"rdp.redirectDisksMode.none", "", false, false, "", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.customFolder);
        KSmartPtr<RDPSettings> entry = rdptest::rdpEntry();
        rdptest::setText(entry.get(), "rdp.redirectFilesMode", c.mode);
        rdptest::setText(entry.get(), "rdp.redirectDisksCustomFolder", c.customFolder);
        entry->setBoolForKey(c.printers, KSTR("rdp.redirectPrinters"));
        KSmartPtr<rdpdrPlugin> plugin = rdpdrPlugin::pluginForSettings(entry.get());
        ASSERT_EQ(bool(plugin), c.made);
        // Rows that expect no plugin end here, as there is nothing to query.
        if (!plugin)
            continue;
        // A null string reads as "", so a plugin without a drive passes whether it reports null or
        // an empty name.
        const auto text = [](KString* s) { return std::string(s ? s->UTF8String() : ""); };
        EXPECT_EQ(text(plugin->clientName()), c.clientName);
        EXPECT_EQ(text(plugin->driveName()), c.driveName);
        EXPECT_EQ(text(plugin->drivePath()), c.drivePath);
        EXPECT_EQ(plugin->printers(), c.printers);
    }
}
