// A local folder shared with the server as a redirected drive (MS-RDPEFS): the server's file
// requests are served with POSIX calls beneath that folder, one at a time on the device's worker.
#pragma once

#include "RDPDevice.h"
#include "RDPDeviceDiskFile.h"

#include <cstdint>

K_CLASS_STATICS(RDPDeviceDisk);

class RDPDeviceDisk : public KInherits<RDPDevice, RDPDeviceDisk_statics::typeNameVal> {
public:
    // The largest read served: a larger Length is refused rather than allocated.
    static constexpr uint32_t kMaxReadLength = 16u * 1024u * 1024u;

    RDPDeviceDisk();
    ~RDPDeviceDisk() override;

    virtual void setNameAndPath(KString* driveName, KString* drivePath);

    // Type, device data and the shared root, then the worker; only with a name and a path.
    void start() override;
    // What start does but the worker: the device then serves requests through serve.
    bool prepare();

    KSmartPtr<RDPDiskFile> fileWithId(uint32_t fileId);
    KString* path() { return m_path.get(); }

protected:
    void dispatch(RDPIRP* irp) override;

private:
    void create(RDPIRP* irp);
    void close(RDPIRP* irp);
    void read(RDPIRP* irp);
    void write(RDPIRP* irp);
    void queryInformation(RDPIRP* irp);
    void setInformation(RDPIRP* irp);
    void queryVolumeInformation(RDPIRP* irp);
    void directoryControl(RDPIRP* irp);
    // Logs and drops a request too short for its fields: no reply, nothing read past it.
    void dropShort(RDPIRP* irp);

    KSmartPtr<KString> m_path;
    int m_rootFd = -1;
    // Open files, touched by the worker only.
    KSmartPtr<KMutableArray> m_files;
};
