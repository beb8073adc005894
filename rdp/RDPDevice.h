// The devices of the "rdpdr" channel (MS-RDPEFS): the device base with its request worker, one
// server I/O request, and the manager that numbers the devices and the ids they hand out.
//
// Threads: the channel's plugin thread queues requests (irpRequest never blocks); each device
// serves its queue on a worker of its own, in arrival order, and sends the completions from
// there through the plugin, whose send accepts calls from any thread.
#pragma once

#include "wStream.h"

#include "core/KArray.h"
#include "core/KCondition.h"
#include "core/KObject.h"
#include "core/KRecursiveMutex.h"
#include "core/KString.h"
#include "core/KThread.h"

#include <atomic>
#include <cstdint>
#include <deque>

class RDPChanMan;
class RDPSVCPlugin;
class RDPDevice;

// Components and packet ids of the shared header.
enum : uint16_t {
    RDPDR_CTYP_CORE = 0x4472,
    RDPDR_CTYP_PRN = 0x5052,
    PAKID_CORE_SERVER_ANNOUNCE = 0x496E,
    PAKID_CORE_CLIENTID_CONFIRM = 0x4343,
    PAKID_CORE_CLIENT_NAME = 0x434E,
    PAKID_CORE_DEVICELIST_ANNOUNCE = 0x4441,
    PAKID_CORE_DEVICE_REPLY = 0x6472,
    PAKID_CORE_DEVICE_IOREQUEST = 0x4952,
    PAKID_CORE_DEVICE_IOCOMPLETION = 0x4943,
    PAKID_CORE_SERVER_CAPABILITY = 0x5350,
    PAKID_CORE_CLIENT_CAPABILITY = 0x4350,
    PAKID_CORE_USER_LOGGEDON = 0x554C,
    PAKID_PRN_CACHE_DATA = 0x5043,
    PAKID_PRN_USING_XPS = 0x5543,
};

enum : uint32_t {
    RDPDR_DTYP_PRINT = 4,
    RDPDR_DTYP_FILESYSTEM = 8,
    RDPDR_DTYP_SMARTCARD = 0x20,
};

enum : uint32_t {
    IRP_MJ_CREATE = 0x00,
    IRP_MJ_CLOSE = 0x02,
    IRP_MJ_READ = 0x03,
    IRP_MJ_WRITE = 0x04,
    IRP_MJ_QUERY_INFORMATION = 0x05,
    IRP_MJ_SET_INFORMATION = 0x06,
    IRP_MJ_QUERY_VOLUME_INFORMATION = 0x0A,
    IRP_MJ_DIRECTORY_CONTROL = 0x0C,
    IRP_MJ_DEVICE_CONTROL = 0x0E,
    IRP_MN_QUERY_DIRECTORY = 0x01,
    IRP_MN_NOTIFY_CHANGE_DIRECTORY = 0x02,
};

// The NTSTATUS values the devices answer with.
enum : uint32_t {
    STATUS_SUCCESS = 0,
    STATUS_UNSUCCESSFUL = 0xC0000001,
    STATUS_NO_SUCH_FILE = 0xC000000F,
    STATUS_ACCESS_DENIED = 0xC0000022,
    STATUS_OBJECT_NAME_COLLISION = 0xC0000035,
    STATUS_FILE_IS_A_DIRECTORY = 0xC00000BA,
    STATUS_NOT_SUPPORTED = 0xC00000BB,
    STATUS_PRINT_QUEUE_FULL = 0xC00000C6,
    STATUS_DEVICE_BUSY = 0x80000011,
    STATUS_NO_MORE_FILES = 0x80000006,
};

K_CLASS_STATICS(RDPDeviceManager);

class RDPDeviceManager : public KInherits<KObject, RDPDeviceManager_statics::typeNameVal> {
public:
    // The plugin is borrowed: it owns the channel that owns this manager.
    explicit RDPDeviceManager(RDPSVCPlugin* plugin = nullptr);
    ~RDPDeviceManager() override;
    RDPDeviceManager(const RDPDeviceManager&) = delete;
    RDPDeviceManager& operator=(const RDPDeviceManager&) = delete;

    void registerDevice(RDPDevice* device);
    KSmartPtr<RDPDevice> deviceWithId(uint32_t id);
    KSmartPtr<KArray> devices();
    void startDevices();
    void stopDevices();
    // One counter for device ids, file ids and print job ids; taken from several workers.
    uint32_t nextId() { return m_nextId.fetch_add(1); }

    // Sends a completed PDU (the bytes from its start to its position), from any thread. A
    // CHANNEL_RC_* code; without a plugin (tests of a lone device) the sink set below takes it.
    // Device workers write to the channel manager directly: the plugin's own send takes the
    // plugin's mutex, which the plugin holds while it stops (and joins) the devices.
    int32_t send(const KSmartPtr<wStream>& stream);
    void setChannelManager(RDPChanMan* channels) { m_channels.store(channels); }
    using Sink = void (*)(void* context, const KSmartPtr<wStream>& stream);
    void setSink(Sink sink, void* context);

private:
    RDPSVCPlugin* m_plugin;
    std::atomic<RDPChanMan*> m_channels{nullptr};  // not retained: it outlives the session's plugins
    std::atomic<uint32_t> m_nextId;
    KRecursiveMutex m_mutex;  // guards the device array
    KSmartPtr<KMutableArray> m_devices;
    Sink m_sink = nullptr;
    void* m_sinkContext = nullptr;
};

K_CLASS_STATICS(RDPIRP);

// One server I/O request. Its input is the received PDU, positioned behind the request header;
// its output is the completion PDU, its 16-byte header already written.
class RDPIRP : public KInherits<KObject, RDPIRP_statics::typeNameVal> {
public:
    // Null when the PDU is too short for the request header (its stream is then dropped).
    static KSmartPtr<RDPIRP> fromRequest(RDPDeviceManager* manager, RDPDevice* device, KSmartPtr<wStream> input);

    RDPIRP();
    ~RDPIRP() override;
    RDPIRP(const RDPIRP&) = delete;
    RDPIRP& operator=(const RDPIRP&) = delete;

    // Writes IoStatus into the output and sends it; the IRP holds no output afterwards.
    void complete();
    // Drops the request without a reply.
    void discard();

    KSmartPtr<RDPDeviceManager> deviceManager;
    KSmartPtr<RDPDevice> device;
    KSmartPtr<wStream> input;
    KSmartPtr<wStream> output;
    uint32_t FileId = 0;
    uint32_t CompletionId = 0;
    uint32_t MajorFunction = 0;
    uint32_t MinorFunction = 0;
    uint32_t IoStatus = STATUS_SUCCESS;
};

K_CLASS_STATICS(RDPDevice);

class RDPDevice : public KInherits<KObject, RDPDevice_statics::typeNameVal> {
public:
    RDPDevice();
    ~RDPDevice() override;
    RDPDevice(const RDPDevice&) = delete;
    RDPDevice& operator=(const RDPDevice&) = delete;

    // Prepares type, name and device data and starts the worker.
    virtual void start() = 0;
    // Cancels and joins the worker; what is still queued is dropped unanswered.
    virtual void stop();
    // Queues a request for the worker; never blocks.
    virtual void irpRequest(RDPIRP* irp);
    // Serves one request on the calling thread, as the worker does (tests, fuzzing).
    void serve(RDPIRP* irp) { dispatch(irp); }

    uint32_t id = 0;
    uint32_t type = 0;
    KSmartPtr<KString> deviceName;  // the source of the preferred DOS name
    KSmartPtr<wStream> deviceData;  // DeviceData of the announce, or null
    // Set by the manager on registration (borrowed: the manager owns its devices).
    RDPDeviceManager* manager = nullptr;

protected:
    // Starts the worker thread that hands each queued request to dispatch.
    void startWorker(const char* threadName);
    // Serves one request on the worker.
    virtual void dispatch(RDPIRP* irp) = 0;

private:
    void worker();

    KRecursiveMutex m_queueMutex;  // guards the queue; taken alone
    KCondition m_queueCondition;
    std::deque<KSmartPtr<RDPIRP>> m_queue;
    KSmartPtr<KThread> m_thread;
};
