#include "RDPDevice.h"

#include "RDPChanMan.h"
#include "RDPSVCPlugin.h"

#include "core/KLog.h"
#include "core/KSelector.h"

namespace {

const char kModule[] = "RDPDRChannel";

// Component, PacketId, DeviceId, CompletionId, IoStatus.
constexpr size_t kCompletionHeaderLength = 16;
constexpr size_t kIoStatusOffset = 12;
// DeviceId has been read; FileId, CompletionId, MajorFunction, MinorFunction follow.
constexpr size_t kRequestHeaderRest = 16;

}  // namespace

// ---- RDPDeviceManager

RDPDeviceManager::RDPDeviceManager(RDPSVCPlugin* plugin)
    : m_plugin(plugin), m_nextId(1), m_devices(KMutableArray::array()) {}

RDPDeviceManager::~RDPDeviceManager() = default;

void RDPDeviceManager::registerDevice(RDPDevice* device) {
    if (!device)
        return;
    device->id = nextId();
    device->manager = this;
    KLocker<KRecursiveMutex> locker(m_mutex);
    m_devices->addObject(device);
}

KSmartPtr<RDPDevice> RDPDeviceManager::deviceWithId(uint32_t id) {
    KLocker<KRecursiveMutex> locker(m_mutex);
    for (uint64_t i = 0; i < m_devices->count(); ++i) {
        auto* device = static_cast<RDPDevice*>(m_devices->objectPointerAtIndex(i));
        if (device->id == id)
            return KSmartPtr<RDPDevice>(device);
    }
    return nullptr;
}

KSmartPtr<KArray> RDPDeviceManager::devices() {
    KLocker<KRecursiveMutex> locker(m_mutex);
    return KArray::arrayWithArray(m_devices.get());
}

void RDPDeviceManager::startDevices() {
    KSmartPtr<KArray> all = devices();
    for (uint64_t i = 0; i < all->count(); ++i)
        static_cast<RDPDevice*>(all->objectPointerAtIndex(i))->start();
}

void RDPDeviceManager::stopDevices() {
    KSmartPtr<KArray> all = devices();
    for (uint64_t i = 0; i < all->count(); ++i)
        static_cast<RDPDevice*>(all->objectPointerAtIndex(i))->stop();
}

int32_t RDPDeviceManager::send(const KSmartPtr<wStream>& stream) {
    if (RDPChanMan* channels = m_channels.load()) {
        const int32_t result = channels->VirtualChannelWrite(m_plugin ? m_plugin->openHandle() : 0, stream->buffer(),
                                                             uint32_t(stream->position()), stream.get());
        if (result != CHANNEL_RC_OK)
            logMessage(kModule, this, kLogWarn, "completion not sent: VirtualChannelWrite failed %d", int(result));
        return result;
    }
    if (m_plugin)
        return m_plugin->svc_plugin_send(stream);
    if (m_sink)
        m_sink(m_sinkContext, stream);
    return 0;
}

void RDPDeviceManager::setSink(Sink sink, void* context) {
    m_sink = sink;
    m_sinkContext = context;
}

// ---- RDPIRP

RDPIRP::RDPIRP() = default;
RDPIRP::~RDPIRP() = default;

KSmartPtr<RDPIRP> RDPIRP::fromRequest(RDPDeviceManager* manager, RDPDevice* device, KSmartPtr<wStream> input) {
    if (!input->checkRemaining(kRequestHeaderRest)) {
        logMessage(kModule, manager, kLogDebug, "ERROR_INVALID_DATA");
        return nullptr;
    }
    KSmartPtr<RDPIRP> irp = kNew<RDPIRP>();
    irp->deviceManager = manager;
    irp->device = device;
    irp->FileId = input->readU32();
    irp->CompletionId = input->readU32();
    irp->MajorFunction = input->readU32();
    irp->MinorFunction = input->readU32();
    irp->input = std::move(input);
    irp->output = wStream::initWithCapacity(256);
    irp->output->writeU16(RDPDR_CTYP_CORE);
    irp->output->writeU16(PAKID_CORE_DEVICE_IOCOMPLETION);
    irp->output->writeU32(device->id);
    irp->output->writeU32(irp->CompletionId);
    irp->output->writeU32(0);
    logMessage(kModule, manager, kLogDebug,
               "DeviceId %d FileId %d CompletionId %d MajorFunction 0x%X MinorFunction 0x%x", int(device->id),
               int(irp->FileId), int(irp->CompletionId), unsigned(irp->MajorFunction), unsigned(irp->MinorFunction));
    return irp;
}

void RDPIRP::complete() {
    KSmartPtr<wStream> pdu = std::move(output);
    output = nullptr;
    if (!pdu || pdu->position() < kCompletionHeaderLength)
        return;
    uint8_t* status = pdu->buffer() + kIoStatusOffset;
    status[0] = uint8_t(IoStatus);
    status[1] = uint8_t(IoStatus >> 8);
    status[2] = uint8_t(IoStatus >> 16);
    status[3] = uint8_t(IoStatus >> 24);
    if (deviceManager)
        deviceManager->send(pdu);
}

void RDPIRP::discard() { output = nullptr; }

// ---- RDPDevice

RDPDevice::RDPDevice() = default;

RDPDevice::~RDPDevice() { stop(); }

void RDPDevice::startWorker(const char* threadName) {
    KSmartPtr<KThread> thread = KThread::threadWithSelector(kBind(this, &RDPDevice::worker).get(), threadName, true);
    {
        KLocker<KRecursiveMutex> locker(m_queueMutex);
        m_thread = thread;
    }
    thread->start();
}

void RDPDevice::stop() {
    KSmartPtr<KThread> thread;
    {
        KLocker<KRecursiveMutex> locker(m_queueMutex);
        thread = std::move(m_thread);
        m_thread = nullptr;
        if (thread)
            thread->cancel();
        m_queueCondition.broadcast();
    }
    if (thread)
        thread->join();
    std::deque<KSmartPtr<RDPIRP>> left;
    {
        KLocker<KRecursiveMutex> locker(m_queueMutex);
        left.swap(m_queue);
    }
    for (KSmartPtr<RDPIRP>& irp : left)
        irp->discard();
}

void RDPDevice::irpRequest(RDPIRP* irp) {
    KLocker<KRecursiveMutex> locker(m_queueMutex);
    m_queue.emplace_back(irp);
    m_queueCondition.broadcast();
}

void RDPDevice::worker() {
    KThread* thread = KThread::currentThreadObject();
    for (;;) {
        KSmartPtr<RDPIRP> irp;
        {
            KLocker<KRecursiveMutex> locker(m_queueMutex);
            while (m_queue.empty() && thread && !thread->isCancelled())
                m_queueCondition.waitWithTimeout(m_queueMutex.native(), -1);
            if (!thread || thread->isCancelled())
                return;
            irp = std::move(m_queue.front());
            m_queue.pop_front();
        }
        dispatch(irp.get());
    }
}
