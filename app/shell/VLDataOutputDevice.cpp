#include "shell/VLDataOutputDevice.h"

#include "core/KMutableData.h"

VLDataOutputDevice::VLDataOutputDevice(KMutableData* data) : m_data(data) {}

VLDataOutputDevice::~VLDataOutputDevice() = default;

bool VLDataOutputDevice::open(OpenMode mode) {
    if ((mode & ReadWrite) != WriteOnly)
        return false;
    return QIODevice::open(mode);
}

qint64 VLDataOutputDevice::writeData(const char* data, qint64 size) {
    if (!m_data || size < 0)
        return -1;
    m_data->appendBytes(data, uint64_t(size));
    return size;
}
