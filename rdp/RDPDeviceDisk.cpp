/*
 * Serves one shared folder to the server as a drive. Requests reach dispatch on the device's
 * worker, one at a time, so the open files need no lock. The matching handler checks the fixed
 * part of the request, finds the open file by its id, lets it do the work and writes the reply.
 * Create puts a file into m_files, close takes it out, and the requests in between name it by the
 * id that create returned. A handler ends its request once, with complete or with discard.
 */
#include "RDPDeviceDisk.h"

#include "RDPUnicode.h"

#include "core/KLog.h"

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace {

const char kModule[] = "RDPDeviceDisk";

enum : uint32_t {
    FILE_OPEN_IF = 3,
    FILE_OVERWRITE_IF = 5,
    FILE_SUPERSEDED = 0,
    FILE_OPENED = 1,
    FILE_OVERWRITTEN = 3,
};

enum : uint32_t {
    FileFsVolumeInformation = 1,
    FileFsSizeInformation = 3,
    FileFsDeviceInformation = 4,
    FileFsAttributeInformation = 5,
    FileFsFullSizeInformation = 7,
};

// Gives the status for a failed open. Callers test for 0 first, because 0 would fall to the
// default and be reported as a failure.
uint32_t statusOfErrno(int error) {
    switch (error) {
    case EPERM:
    case EACCES:
        return STATUS_ACCESS_DENIED;
    case ENOENT:
        return STATUS_NO_SUCH_FILE;
    case EBUSY:
        return STATUS_DEVICE_BUSY;
    case EEXIST:
        return STATUS_OBJECT_NAME_COLLISION;
    case EISDIR:
        return STATUS_FILE_IS_A_DIRECTORY;
    default:
        return STATUS_UNSUCCESSFUL;
    }
}

// `length` bytes of UTF-16LE at the stream's position as UTF-8, trailing NULs left out.
std::string readUnicode(wStream* input, uint32_t length) {
    // The caller has made sure that this many bytes remain. An odd length leaves one byte over,
    // skipped to keep the stream in step: 7 bytes give 3 units and a seek of 1.
    std::vector<uint16_t> units(length / 2);
    for (uint16_t& unit : units)
        unit = input->readU16();
    input->seek(length % 2);
    // A closing NUL counted in the length would otherwise become part of the path.
    while (!units.empty() && units.back() == 0)
        units.pop_back();
    if (units.empty())
        return std::string();
    char* text = nullptr;
    const int count = convert_from_unicode(RDP_CP_UTF8, 0, units.data(), int(units.size()), &text);
    // A failed conversion gives an empty string, the same as an empty path.
    std::string result = count > 0 ? std::string(text, size_t(count)) : std::string();
    std::free(text);
    return result;
}

// Widens byte by byte, so it is right for ASCII only. It writes 2 * (characters + 1) bytes, which
// callers have to state in the length fields they write before it.
void writeUnicodeWithNul(wStream* out, const char* ascii) {
    for (const char* c = ascii; *c; ++c)
        out->writeU16(uint16_t(uint8_t(*c)));
    out->writeU16(0);
}

}  // namespace

// Until setNameAndPath is called, the shared folder is the root of the file system.
RDPDeviceDisk::RDPDeviceDisk() : m_path(KString::stringWithUTF8String("/")), m_files(KMutableArray::array()) {
    deviceName = KString::stringWithUTF8String("Torvane Connect");
}

RDPDeviceDisk::~RDPDeviceDisk() {
    // The worker calls dispatch, which this class implements, and uses the files and the root, so
    // it has to be joined before any of them goes.
    stop();
    // Delete on close takes effect with the files, before the root goes.
    m_files->removeAllObjects();
    if (m_rootFd >= 0)
        ::close(m_rootFd);
}

// Has to come before start: prepare derives the announced name from these values and does not
// reopen a root that is already open.
void RDPDeviceDisk::setNameAndPath(KString* driveName, KString* drivePath) {
    deviceName = driveName;
    m_path = drivePath;
}

// Fills in what the announce needs and opens the root. False only without a name or path; a folder
// that cannot be opened still gives a running device, whose creates then fail.
bool RDPDeviceDisk::prepare() {
    if (!deviceName || !m_path)
        return false;
    type = RDPDR_DTYP_FILESYSTEM;
    std::string dosName = deviceName->UTF8String();
    for (char& c : dosName)
        if (uint8_t(c) >= 0x80)
            c = '_';
    // The full name with its NUL, not cut to 8 bytes like the DOS name. The position stays behind
    // the NUL, since announceDevices takes it as the length.
    deviceData = wStream::initWithCapacity(dosName.size() + 1);
    deviceData->write(dosName.data(), dosName.size());
    deviceData->writeU8(0);
    // Opened once and kept over a repeated start. O_PATH gives a handle on the folder's place
    // without needing read permission on it, and the handle stays with the folder even if that is
    // renamed.
    if (m_rootFd < 0) {
        // The shared folder itself may be a link the user chose; beneath it nothing is followed.
        m_rootFd = ::open(m_path->UTF8String(), O_PATH | O_DIRECTORY | O_CLOEXEC);
        if (m_rootFd < 0)
            logMessage(kModule, this, kLogWarn, "cannot open the shared folder %s: errno %d", m_path->UTF8String(),
                       errno);
    }
    return true;
}

void RDPDeviceDisk::start() {
    if (prepare())
        startWorker("RDPDeviceDisk");
}

// Null for an id that was never given out or is already closed. The result holds a reference, so
// the file outlives its removal from m_files in close.
KSmartPtr<RDPDiskFile> RDPDeviceDisk::fileWithId(uint32_t fileId) {
    for (uint64_t i = 0; i < m_files->count(); ++i) {
        auto* file = static_cast<RDPDiskFile*>(m_files->objectPointerAtIndex(i));
        if (file->id == fileId)
            return KSmartPtr<RDPDiskFile>(file);
    }
    return nullptr;
}

// For requests that end before the fields they promise. The server gets no reply to them.
void RDPDeviceDisk::dropShort(RDPIRP* irp) {
    logMessage(kModule, this, kLogInfo, "MajorFunction 0x%X: request shorter than its fields dropped",
               unsigned(irp->MajorFunction));
    irp->discard();
}

// IoStatus starts as STATUS_SUCCESS, so the handlers set it only when something fails.
void RDPDeviceDisk::dispatch(RDPIRP* irp) {
    switch (irp->MajorFunction) {
    case IRP_MJ_CREATE:
        create(irp);
        return;
    case IRP_MJ_CLOSE:
        close(irp);
        return;
    case IRP_MJ_READ:
        read(irp);
        return;
    case IRP_MJ_WRITE:
        write(irp);
        return;
    case IRP_MJ_QUERY_INFORMATION:
        queryInformation(irp);
        return;
    case IRP_MJ_SET_INFORMATION:
        setInformation(irp);
        return;
    case IRP_MJ_QUERY_VOLUME_INFORMATION:
        queryVolumeInformation(irp);
        return;
    case IRP_MJ_DIRECTORY_CONTROL:
        directoryControl(irp);
        return;
    case IRP_MJ_DEVICE_CONTROL:
        // The control code is not looked at: the answer is success with an output length of 0.
        irp->output->writeU32(0);
        irp->complete();
        return;
    default:
        logMessage(kModule, this, kLogDebug, "MajorFunction 0x%X not supported", unsigned(irp->MajorFunction));
        irp->IoStatus = STATUS_NOT_SUPPORTED;
        irp->complete();
        return;
    }
}

void RDPDeviceDisk::create(RDPIRP* irp) {
    wStream* input = irp->input.get();
    // The fixed part is 4 + 8 + 5 * 4 = 32 bytes, up to and including the path length.
    if (!input->checkRemaining(32))
        return dropShort(irp);
    const uint32_t desiredAccess = input->readU32();
    // These three are read only to step over them; they do not affect how the file is opened.
    input->readU64();  // AllocationSize
    input->readU32();  // FileAttributes
    input->readU32();  // SharedAccess
    const uint32_t disposition = input->readU32();
    const uint32_t options = input->readU32();
    const uint32_t pathLength = input->readU32();
    // The length comes from the server, so it is checked before readUnicode allocates and reads by
    // it.
    if (!input->checkRemaining(pathLength))
        return dropShort(irp);
    const std::string path = readUnicode(input, pathLength);
    // Taken before the outcome is known, so a failed create leaves a gap in the ids; they only
    // have to be unique.
    const uint32_t fileId = manager ? manager->nextId() : 0;
    KSmartPtr<RDPDiskFile> file =
        RDPDiskFile::fileWithPath(m_rootFd, m_path->UTF8String(), path, fileId, desiredAccess, disposition, options);
    // Without a root no file may count as open, even if it reports no error itself. The ENOENT
    // goes out as STATUS_NO_SUCH_FILE.
    if (m_rootFd < 0 && file && file->error == 0)
        file->error = ENOENT;
    if (!file) {
        logMessage(kModule, this, kLogInfo, "failed to create %s.", path.c_str());
        irp->IoStatus = STATUS_UNSUCCESSFUL;
        irp->output->writeU32(0);
        irp->output->writeU8(0);
    } else if (file->error != 0) {
        // A file that failed to open is not entered in m_files, and the reply carries id 0, so no
        // later request can reach it.
        irp->IoStatus = statusOfErrno(file->error);
        logMessage(kModule, this, kLogDebug, "errno 0x%x mapped to 0x%x", unsigned(file->error),
                   unsigned(irp->IoStatus));
        logMessage(kModule, this, kLogDebug, "failed to create '%s' err %d", path.c_str(), file->error);
        irp->output->writeU32(0);
        irp->output->writeU8(0);
    } else {
        // From here on m_files keeps the file open until close or the destructor takes it out.
        m_files->addObject(file.get());
        logMessage(kModule, this, kLogDebug, "%s(%d) created.", file->fullPath.c_str(), int(file->id));
        irp->output->writeU32(file->id);
        // The result follows from the disposition asked for, not from what was found on disk: 3
        // answers 1, 5 answers 3, the others 0.
        irp->output->writeU8(disposition == FILE_OPEN_IF        ? FILE_OPENED
                             : disposition == FILE_OVERWRITE_IF ? FILE_OVERWRITTEN
                                                                : FILE_SUPERSEDED);
    }
    irp->complete();
}

void RDPDeviceDisk::close(RDPIRP* irp) {
    KSmartPtr<RDPDiskFile> file = fileWithId(irp->FileId);
    if (!file) {
        logMessage(kModule, this, kLogDebug, "FileId %d not valid.", int(irp->FileId));
        irp->IoStatus = STATUS_UNSUCCESSFUL;
    } else {
        logMessage(kModule, this, kLogDebug, "%s(%d) closed.", file->fullPath.c_str(), int(file->id));
        m_files->removeObject(file.get());
    }
    // Gives up the last reference held here before the reply goes out, so that a delete on close
    // has happened when the server hears of the close.
    file = nullptr;
    irp->output->writeZero(5);
    irp->complete();
}

// Reads straight into the reply, behind the place of its length field, which saves a copy. Every
// outcome but a short request ends in the same tail: the count, then the data if there is any.
void RDPDeviceDisk::read(RDPIRP* irp) {
    wStream* input = irp->input.get();
    if (!input->checkRemaining(12))
        return dropShort(irp);
    const uint32_t length = input->readU32();
    const uint64_t offset = input->readU64();
    KSmartPtr<RDPDiskFile> file = fileWithId(irp->FileId);
    uint32_t done = 0;
    if (!file) {
        logMessage(kModule, this, kLogDebug, "FileId %d not valid.", int(irp->FileId));
        irp->IoStatus = STATUS_UNSUCCESSFUL;
    } else if (length > kMaxReadLength) {
        logMessage(kModule, this, kLogInfo, "read of %u bytes from %s(%d) refused.", unsigned(length),
                   file->fullPath.c_str(), int(file->id));
        irp->IoStatus = STATUS_UNSUCCESSFUL;
    } else if (!file->seek(offset)) {
        logMessage(kModule, this, kLogDebug, "seek %s(%d) failed.", file->fullPath.c_str(), int(file->id));
        irp->IoStatus = STATUS_UNSUCCESSFUL;
    } else if (length > 0) {
        // Room for the length field and the data. The pointer is taken only afterwards, because
        // growing the buffer may move it.
        if (!irp->output->ensureRemainingCapacity(4 + size_t(length))) {
            irp->IoStatus = STATUS_UNSUCCESSFUL;
        } else {
            uint8_t* data = irp->output->pointer() + 4;
            // Goes in as the room available and comes back as the bytes read, which may be fewer
            // near the end of the file.
            done = length;
            if (!file->read(data, &done)) {
                logMessage(kModule, this, kLogDebug, "read %s(%d) failed.", file->fullPath.c_str(), int(file->id));
                irp->IoStatus = STATUS_UNSUCCESSFUL;
                // Keeps a failed read from sending buffer contents that were never filled.
                done = 0;
            } else {
                logMessage(kModule, this, kLogDebug, "read %llu-%llu from %s(%d).", (unsigned long long)offset,
                           (unsigned long long)(offset + done), file->fullPath.c_str(), int(file->id));
            }
        }
    }
    // With the output at 16 and 100 bytes read, the data already lies at 20 to 119; the count goes
    // to 16 and the position moves on to 120.
    irp->output->writeU32(done);
    if (done > 0)
        irp->output->setPosition(irp->output->position() + done);
    irp->complete();
}

void RDPDeviceDisk::write(RDPIRP* irp) {
    wStream* input = irp->input.get();
    // Length, offset and 20 bytes of padding make the 32; the data starts right behind them.
    if (!input->checkRemaining(32))
        return dropShort(irp);
    const uint32_t length = input->readU32();
    const uint64_t offset = input->readU64();
    input->seek(20);
    KSmartPtr<RDPDiskFile> file = fileWithId(irp->FileId);
    bool ok = false;
    if (!file) {
        logMessage(kModule, this, kLogDebug, "FileId %d not valid.", int(irp->FileId));
    } else if (!input->checkRemaining(length)) {
        logMessage(kModule, this, kLogInfo, "write of %u bytes to %s(%d) longer than its request refused.",
                   unsigned(length), file->fullPath.c_str(), int(file->id));
    } else if (!file->seek(offset)) {
        logMessage(kModule, this, kLogDebug, "seek %s(%d) failed.", file->fullPath.c_str(), int(file->id));
    } else if (!file->write(input->pointer(), length)) {
        logMessage(kModule, this, kLogDebug, "write %s(%d) failed.", file->fullPath.c_str(), int(file->id));
    } else {
        ok = true;
        logMessage(kModule, this, kLogDebug, "write %llu-%llu to %s(%d).", (unsigned long long)offset,
                   (unsigned long long)(offset + length), file->fullPath.c_str(), int(file->id));
    }
    // The failures above share one status and report 0 bytes written; the log tells them apart.
    if (!ok)
        irp->IoStatus = STATUS_UNSUCCESSFUL;
    irp->output->writeU32(ok ? length : 0);
    irp->output->writeU8(0);
    irp->complete();
}

void RDPDeviceDisk::queryInformation(RDPIRP* irp) {
    wStream* input = irp->input.get();
    if (!input->checkRemaining(4))
        return dropShort(irp);
    const uint32_t fsInformationClass = input->readU32();
    KSmartPtr<RDPDiskFile> file = fileWithId(irp->FileId);
    if (!file) {
        logMessage(kModule, this, kLogDebug, "FileId %d not valid.", int(irp->FileId));
        irp->IoStatus = STATUS_UNSUCCESSFUL;
    } else if (!file->queryInformation(fsInformationClass, irp->output.get())) {
        logMessage(kModule, this, kLogDebug, "FsInformationClass %d on %s (%d) failed.", int(fsInformationClass),
                   file->fullPath.c_str(), int(file->id));
        irp->IoStatus = STATUS_UNSUCCESSFUL;
    }
    irp->complete();
}

void RDPDeviceDisk::setInformation(RDPIRP* irp) {
    wStream* input = irp->input.get();
    if (!input->checkRemaining(32))
        return dropShort(irp);
    const uint32_t fsInformationClass = input->readU32();
    const uint32_t length = input->readU32();
    input->seek(24);
    // The file parses its fields from this same stream, so the promised bytes have to be there
    // before it starts.
    if (!input->checkRemaining(length))
        return dropShort(irp);
    KSmartPtr<RDPDiskFile> file = fileWithId(irp->FileId);
    if (!file) {
        logMessage(kModule, this, kLogDebug, "FileId %d not valid.", int(irp->FileId));
        irp->IoStatus = STATUS_UNSUCCESSFUL;
    } else if (!file->setInformation(fsInformationClass, length, input)) {
        logMessage(kModule, this, kLogDebug, "FsInformationClass %d on %s(%d) failed.", int(fsInformationClass),
                   file->fullPath.c_str(), int(file->id));
        irp->IoStatus = STATUS_UNSUCCESSFUL;
    }
    // The length is sent back as received, also when the change failed; IoStatus alone tells the
    // outcome.
    irp->output->writeU32(length);
    irp->complete();
}

// Describes the volume that holds the shared folder. The figures are fetched anew for each
// request, so free space is current. Each answer starts with the size of what follows, which has
// to match the writes beneath it.
void RDPDeviceDisk::queryVolumeInformation(RDPIRP* irp) {
    wStream* input = irp->input.get();
    if (!input->checkRemaining(4))
        return dropShort(irp);
    const uint32_t fsInformationClass = input->readU32();
    struct statvfs fs = {};
    struct stat st = {};
    // Both calls work on the open root, not on its path. If either fails, even the classes that
    // need no figures are answered with an error.
    const bool known = m_rootFd >= 0 && ::fstatvfs(m_rootFd, &fs) == 0 && ::fstat(m_rootFd, &st) == 0;
    wStream* out = irp->output.get();
    const char* root = m_path->UTF8String();
    if (!known) {
        irp->IoStatus = STATUS_UNSUCCESSFUL;
        out->writeU32(0);
        irp->complete();
        return;
    }
    switch (fsInformationClass) {
    case FileFsVolumeInformation:
        logMessage(kModule, this, kLogDebug, "FileFsVolumeInformation %s", root);
        // 8 + 4 + 4 + 1 = 17 bytes of fields, then the label: 7 letters and a NUL make 8 units, or
        // 16 bytes.
        out->writeU32(17 + 16);
        // struct stat has no creation time, so the folder's last status change takes its place.
        out->writeU64(RDPDiskFile::fileTime(st.st_ctime));
        out->writeU32(uint32_t(fs.f_fsid));
        out->writeU32(16);
        out->writeU8(0);
        writeUnicodeWithNul(out, "CONNECT");
        break;
    case FileFsSizeInformation:
        logMessage(kModule, this, kLogDebug, "FileFsSizeInformation %s", root);
        out->writeU32(24);
        out->writeU64(fs.f_blocks);
        out->writeU64(fs.f_bavail);
        // One sector per unit, with the block size as the sector size: 1000 units of 4096 bytes
        // read as 4096000 bytes.
        out->writeU32(1);
        out->writeU32(uint32_t(fs.f_bsize));
        break;
    case FileFsDeviceInformation:
        logMessage(kModule, this, kLogDebug, "FileFsDeviceInformation %s", root);
        out->writeU32(8);
        out->writeU32(7);  // FILE_DEVICE_DISK
        out->writeU32(0);
        break;
    case FileFsAttributeInformation:
        logMessage(kModule, this, kLogDebug, "FileFsAttributeInformation %s", root);
        // Three 32-bit fields, then the name: 5 characters and a NUL make 6 units, or 12 bytes.
        out->writeU32(12 + 12);
        out->writeU32(7);
        out->writeU32(uint32_t(fs.f_namemax));
        out->writeU32(12);
        writeUnicodeWithNul(out, "FAT32");
        break;
    case FileFsFullSizeInformation:
        logMessage(kModule, this, kLogDebug, "FileFsFullSizeInformation %s", root);
        out->writeU32(32);
        out->writeU64(fs.f_blocks);
        // f_bavail is what an ordinary user may still fill; f_bfree also counts blocks reserved
        // for the superuser.
        out->writeU64(fs.f_bavail);
        out->writeU64(fs.f_bfree);
        out->writeU32(1);
        out->writeU32(uint32_t(fs.f_bsize));
        break;
    default:
        logMessage(kModule, this, kLogDebug, "invalid FsInformationClass %d on %s", int(fsInformationClass), root);
        irp->IoStatus = STATUS_UNSUCCESSFUL;
        out->writeU32(0);
        break;
    }
    irp->complete();
}

void RDPDeviceDisk::directoryControl(RDPIRP* irp) {
    if (irp->MinorFunction == IRP_MN_NOTIFY_CHANGE_DIRECTORY) {
        // Left pending, as the server expects of a client that does not watch folders.
        logMessage(kModule, this, kLogDebug, "IRP_MN_NOTIFY_CHANGE_DIRECTORY");
        irp->discard();
        return;
    }
    if (irp->MinorFunction != IRP_MN_QUERY_DIRECTORY) {
        logMessage(kModule, this, kLogDebug, "MinorFunction 0x%X not supported", unsigned(irp->MinorFunction));
        irp->IoStatus = STATUS_NOT_SUPPORTED;
        irp->output->writeU32(0);
        irp->complete();
        return;
    }
    wStream* input = irp->input.get();
    // Class, flag, path length and 23 bytes of padding: 4 + 1 + 4 + 23 = 32.
    if (!input->checkRemaining(32))
        return dropShort(irp);
    const uint32_t fsInformationClass = input->readU32();
    // Set on the first request of a listing, clear on those that continue it; the open file keeps
    // its place in between.
    const bool initialQuery = input->readU8() != 0;
    const uint32_t pathLength = input->readU32();
    input->seek(23);
    if (!input->checkRemaining(pathLength))
        return dropShort(irp);
    const std::string path = readUnicode(input, pathLength);
    KSmartPtr<RDPDiskFile> file = fileWithId(irp->FileId);
    if (!file) {
        logMessage(kModule, this, kLogDebug, "FileId %d not valid.", int(irp->FileId));
        irp->IoStatus = STATUS_UNSUCCESSFUL;
        irp->output->writeU32(0);
    } else if (!file->queryDirectory(fsInformationClass, initialQuery, path, irp->output.get())) {
        // Whatever made the query fail, the server is told that the listing has ended, so it stops
        // asking.
        irp->IoStatus = STATUS_NO_MORE_FILES;
    }
    irp->complete();
}
