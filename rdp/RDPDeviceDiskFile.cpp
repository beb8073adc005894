/*
 * Opens one file or folder beneath a shared root and carries out the server's requests on it with
 * POSIX calls. A path is cut into components and walked from the root descriptor one folder at a
 * time, so a ".." or a symbolic link on the way is refused. The object keeps a descriptor of the
 * parent folder and the last name, and both rename and the deletion at close work from that pair.
 * Opening reports failure as an errno value in error, while the later calls return false. Queries
 * write a length and then exactly that many bytes, so each length has to agree with the fields
 * after it.
 */
#include "RDPDeviceDiskFile.h"

#include "RDPPatternMatch.h"
#include "RDPUnicode.h"

#include "core/KLog.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace {

const char kModule[] = "diskFile";

// The first six are values to compare; the rest are bits belonging to different request fields.
// FILE_DIRECTORY_FILE and FILE_ATTRIBUTE_READONLY are both 0x1, so a bit has meaning only against
// its own field: create options, desired access or file attributes.
enum : uint32_t {
    FILE_SUPERSEDE = 0,
    FILE_OPEN = 1,
    FILE_CREATE = 2,
    FILE_OPEN_IF = 3,
    FILE_OVERWRITE = 4,
    FILE_OVERWRITE_IF = 5,
    FILE_DIRECTORY_FILE = 0x1,
    FILE_DELETE_ON_CLOSE = 0x1000,
    DELETE_ACCESS = 0x10000,
    GENERIC_WRITE = 0x40000000,
    GENERIC_ALL = 0x10000000,
    FILE_WRITE_DATA = 0x2,
    FILE_APPEND_DATA = 0x4,
    FILE_ATTRIBUTE_READONLY = 0x1,
    FILE_ATTRIBUTE_HIDDEN = 0x2,
    FILE_ATTRIBUTE_DIRECTORY = 0x10,
    FILE_ATTRIBUTE_TEMPORARY = 0x100,
};

// One numbering serves queries, changes and folder listings. Each of those switches accepts its
// own subset and sends the rest to its default case.
enum : uint32_t {
    FileDirectoryInformation = 1,
    FileFullDirectoryInformation = 2,
    FileBothDirectoryInformation = 3,
    FileBasicInformation = 4,
    FileStandardInformation = 5,
    FileRenameInformation = 10,
    FileNamesInformation = 12,
    FileDispositionInformation = 13,
    FileAllocationInformation = 19,
    FileEndOfFileInformation = 20,
    FileAttributeTagInformation = 35,
};

// Used for log lines. The table is indexed by the disposition itself, so its order must follow the
// values 0 to 5; the bound check keeps an unknown value from the wire out of the array.
const char* dispositionName(uint32_t disposition) {
    static const char* const names[] = {"FILE_SUPERSEDE", "FILE_OPEN",      "FILE_CREATE",
                                        "FILE_OPEN_IF",   "FILE_OVERWRITE", "FILE_OVERWRITE_IF"};
    return disposition <= FILE_OVERWRITE_IF ? names[disposition] : "FILE_UNKNOWN";
}

// Gives only the create and truncate part; the caller adds the access mode and O_NOFOLLOW.
// FILE_OVERWRITE has no O_CREAT, so a missing file fails with ENOENT, while FILE_OVERWRITE_IF
// creates it. FILE_OPEN and unknown values give 0, which opens only what exists.
int openFlags(uint32_t disposition) {
    switch (disposition) {
    case FILE_SUPERSEDE:
    case FILE_OVERWRITE_IF:
        return O_CREAT | O_TRUNC;
    case FILE_CREATE:
        return O_CREAT | O_EXCL;
    case FILE_OPEN_IF:
        return O_CREAT;
    case FILE_OVERWRITE:
        return O_TRUNC;
    default:
        return 0;
    }
}

// A refused component (a link, ".."): reported as a denied access.
constexpr int kRefused = EACCES;

// The converter's buffer is released here on success and failure alike; free accepts the null left
// when nothing was allocated. A failed conversion gives an empty string.
std::string utf8Of(const uint16_t* units, size_t count) {
    char* text = nullptr;
    const int length = convert_from_unicode(RDP_CP_UTF8, 0, units, int(count), &text);
    std::string result = length > 0 ? std::string(text, size_t(length)) : std::string();
    std::free(text);
    return result;
}

// Writes the UTF-16 units without a terminator, because the name's length is sent separately. A
// failed conversion writes nothing, in step with the 0 that unicodeBytes returns for it.
void writeUnicode(wStream* out, const std::string& utf8) {
    uint16_t* units = nullptr;
    const int count = convert_to_unicode(RDP_CP_UTF8, 0, utf8.c_str(), int(utf8.size()), &units);
    for (int i = 0; i < count; ++i)
        out->writeU16(units[i]);
    std::free(units);
}

// Lengths precede names in a reply, so the size must be known before writeUnicode runs, and both
// must convert the same way. "a.txt" gives 5 units and so 10 bytes; "é" is two bytes in UTF-8 but
// one unit, again 2 bytes.
size_t unicodeBytes(const std::string& utf8) {
    uint16_t* units = nullptr;
    const int count = convert_to_unicode(RDP_CP_UTF8, 0, utf8.c_str(), int(utf8.size()), &units);
    std::free(units);
    return count > 0 ? size_t(count) * 2 : 0;
}

}  // namespace

RDPDiskFile::RDPDiskFile() = default;

// The order matters: the object's own handles are closed first, then the name is removed through
// the parent, and the parent is closed last because unlinkat needs it. The root descriptor is
// borrowed and stays open.
RDPDiskFile::~RDPDiskFile() {
    if (fd >= 0)
        ::close(fd);
    if (dir)
        ::closedir(dir);
    // An object whose opening failed deletes nothing, and the shared root has no parent
    // descriptor, so it can't be removed. The name used is m_leaf, which a successful rename keeps
    // current. A failed removal is only logged.
    if (deleteOnClose && m_parentFd >= 0 && error == 0) {
        if (isDirectory) {
            // Only an empty folder goes, never a whole tree: the server deletes what it holds
            // one by one first (a Windows folder that still holds files cannot be deleted),
            // so removing the rest here would only ever take files nobody asked to delete.
            if (::unlinkat(m_parentFd, m_leaf.c_str(), AT_REMOVEDIR) != 0)
                logMessage(kModule, this, kLogDebug, "rmdir %s failed.", fullPath.c_str());
        } else if (::unlinkat(m_parentFd, m_leaf.c_str(), 0) != 0) {
            logMessage(kModule, this, kLogDebug, "unlink %s failed.", fullPath.c_str());
        }
    }
    if (m_parentFd >= 0)
        ::close(m_parentFd);
}

// Accepts both separators and drops empty and "." parts: "\docs\.\a.txt" gives "docs" and "a.txt",
// and "\" gives no components, meaning the root. ".." is refused even where it would stay inside,
// as in "a\..\b". After a false return the list may be partly filled.
bool RDPDiskFile::splitPath(const std::string& path, std::vector<std::string>* components) {
    components->clear();
    std::string part;
    // Runs one step past the end with an imagined separator, so the last part is handled like the
    // others.
    for (size_t i = 0; i <= path.size(); ++i) {
        const char c = i < path.size() ? path[i] : '\\';
        // An embedded NUL would end the name early in c_str(), and the system calls would then see
        // another name than the one checked here.
        if (c == '\0')
            return false;
        if (c != '\\' && c != '/') {
            part.push_back(c);
            continue;
        }
        if (part == "..")
            return false;
        if (!part.empty() && part != ".")
            components->push_back(part);
        part.clear();
    }
    return true;
}

// Opens the folder holding the last component: for "a", "b", "c.txt" it returns a descriptor of
// "b", which the caller must close. The last component isn't touched, as it may not exist yet. For
// the root it returns -1 with errno 0.
int RDPDiskFile::openParent(int rootFd, const std::vector<std::string>& components) {
    errno = 0;
    if (components.empty())
        return -1;
    // Reopening "." gives a descriptor of its own, so the loop can close current at each step
    // without closing rootFd. O_PATH suffices, since the result only serves as a starting point
    // for the *at calls.
    int current = ::openat(rootFd, ".", O_PATH | O_DIRECTORY | O_CLOEXEC);
    for (size_t i = 0; current >= 0 && i + 1 < components.size(); ++i) {
        // One component per call, because O_NOFOLLOW guards only the last part of a path; a joined
        // path would follow links in the middle.
        const int next = ::openat(current, components[i].c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        // close may change errno, and the code below and the caller need the value left by openat.
        const int saved = errno;
        ::close(current);
        current = next;
        errno = saved;
    }
    // A link or a plain file where a folder is needed shows up as one of these two, and both are
    // reported as a denied access.
    if (current < 0 && (errno == ELOOP || errno == ENOTDIR))
        errno = kRefused;
    return current;
}

// With root "/srv/share" and components "docs", "a.txt", fullPath becomes "/srv/share/docs/a.txt"
// and both fileName and m_leaf "a.txt". For the root itself fileName is "share" and m_leaf stays
// empty. The system calls here use descriptors and m_leaf, not fullPath.
void RDPDiskFile::setNames(const std::vector<std::string>& components) {
    fullPath = rootPath;
    for (const std::string& component : components) {
        if (fullPath.empty() || fullPath.back() != '/')
            fullPath += "/";
        fullPath += component;
    }
    if (fullPath.empty())
        fullPath = "/";
    const size_t slash = fullPath.rfind('/');
    fileName = slash == std::string::npos ? fullPath : fullPath.substr(slash + 1);
    m_leaf = components.empty() ? std::string() : components.back();
}

// Returns an object even on failure, so the caller must look at error before using it. rootFd is
// stored without being duplicated and must stay open as long as the object, since rename starts
// from it.
KSmartPtr<RDPDiskFile> RDPDiskFile::fileWithPath(int rootFd, const std::string& rootPath,
                                                 const std::string& relativePath, uint32_t id, uint32_t desiredAccess,
                                                 uint32_t createDisposition, uint32_t createOptions) {
    KSmartPtr<RDPDiskFile> file = kNew<RDPDiskFile>();
    file->id = id;
    file->m_rootFd = rootFd;
    file->rootPath = rootPath;
    std::vector<std::string> components;
    if (!splitPath(relativePath, &components)) {
        file->fullPath = rootPath + relativePath;
        logMessage(kModule, file.get(), kLogInfo, "path %s leaves the shared folder", file->fullPath.c_str());
        file->error = kRefused;
        return file;
    }
    file->setNames(components);
    const char* leaf = file->m_leaf.empty() ? "." : file->m_leaf.c_str();
    int parent = rootFd;
    if (!components.empty()) {
        file->m_parentFd = openParent(rootFd, components);
        if (file->m_parentFd < 0) {
            // The fallback keeps a failure from being stored as 0, which would read as success.
            file->error = errno ? errno : kRefused;
            return file;
        }
        parent = file->m_parentFd;
    }

    struct stat st = {};
    // What exists decides whether this is a folder, whatever the create options say. The link
    // itself is examined, not its target.
    if (::fstatat(parent, leaf, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (S_ISLNK(st.st_mode)) {
            logMessage(kModule, file.get(), kLogInfo, "%s is a symbolic link: refused", file->fullPath.c_str());
            file->error = kRefused;
            return file;
        }
        file->isDirectory = S_ISDIR(st.st_mode);
    } else if (errno == ENOENT) {
        file->isDirectory = (createOptions & FILE_DIRECTORY_FILE) != 0;
        if (file->isDirectory) {
            if (::mkdirat(parent, leaf, 0775) != 0) {
                file->error = errno;
                return file;
            }
            logMessage(kModule, file.get(), kLogDebug, "created dir %s...", file->fullPath.c_str());
        }
    } else {
        file->error = errno;
        return file;
    }

    if (file->isDirectory) {
        // O_NOFOLLOW is repeated because the entry may have changed since fstatat. On success
        // fdopendir takes over the descriptor and closedir releases it; it is closed here only
        // when fdopendir fails.
        const int dirFd = ::openat(parent, leaf, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        file->dir = dirFd >= 0 ? ::fdopendir(dirFd) : nullptr;
        if (!file->dir) {
            file->error = errno == ELOOP ? kRefused : errno;
            if (dirFd >= 0)
                ::close(dirFd);
            logMessage(kModule, file.get(), kLogDebug, "opened dir !%s! fail", file->fullPath.c_str());
            return file;
        }
        logMessage(kModule, file.get(), kLogDebug, "opened dir %s...", file->fullPath.c_str());
    } else {
        // Any of the four write rights opens for reading too, as the same handle may serve both.
        // Access 0x40000000 with FILE_OVERWRITE_IF gives O_RDWR, O_CREAT and O_TRUNC; access
        // without these bits gives O_RDONLY.
        const bool writes = (desiredAccess & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0;
        const int flags = openFlags(createDisposition) | (writes ? O_RDWR : O_RDONLY) | O_NOFOLLOW | O_CLOEXEC;
        file->fd = ::openat(parent, leaf, flags, 0775);
        if (file->fd < 0) {
            file->error = errno == ELOOP ? kRefused : errno;
            logMessage(kModule, file.get(), kLogDebug, "error %s file !%s!...", dispositionName(createDisposition),
                       file->fullPath.c_str());
            return file;
        }
        logMessage(kModule, file.get(), kLogDebug, "%s file !%s!...", dispositionName(createDisposition),
                   file->fullPath.c_str());
        // Needs both the option and the delete right, and is reached only once the open has
        // succeeded.
        if ((createOptions & FILE_DELETE_ON_CLOSE) && (desiredAccess & DELETE_ACCESS))
            file->deleteOnClose = true;
    }
    // A folder opened for deletion goes when it is closed, as a file does (an empty one only, see
    // the destructor).
    if (file->isDirectory && (createOptions & FILE_DELETE_ON_CLOSE) && (desiredAccess & DELETE_ACCESS))
        file->deleteOnClose = true;
    return file;
}

// Lets fstat, futimens and fchmod treat files and folders alike. A folder's descriptor still
// belongs to dir and must not be closed by the caller.
int RDPDiskFile::handleFd() const { return dir ? ::dirfd(dir) : fd; }

// Hidden comes from a leading dot in fileName, read-only from a missing owner write bit. A file
// ".profile" with mode 0444 gives 0x3, a folder "docs" with mode 0755 gives 0x10.
uint32_t RDPDiskFile::attributes(const struct stat& st, bool withDeleteOnClose) const {
    uint32_t result = 0;
    if (S_ISDIR(st.st_mode))
        result |= FILE_ATTRIBUTE_DIRECTORY;
    if (!fileName.empty() && fileName[0] == '.')
        result |= FILE_ATTRIBUTE_HIDDEN;
    if (withDeleteOnClose && deleteOnClose)
        result |= FILE_ATTRIBUTE_TEMPORARY;
    if (!(st.st_mode & S_IWUSR))
        result |= FILE_ATTRIBUTE_READONLY;
    return result;
}

// Sets the position that the next read or write starts from. An offset above INT64_MAX would turn
// negative as off_t, so it is refused; one past the end of the file is allowed.
bool RDPDiskFile::seek(uint64_t offset) {
    if (isDirectory || fd < 0 || offset > uint64_t(INT64_MAX))
        return false;
    return ::lseek(fd, off_t(offset), SEEK_SET) >= 0;
}

// length is the buffer's size on entry and the bytes read on return. Asking for 4096 with 100 left
// gives 100 and true; at the end of the file it gives 0 and still true. On failure length is
// unchanged.
bool RDPDiskFile::read(uint8_t* buffer, uint32_t* length) {
    if (isDirectory || fd < 0)
        return false;
    ssize_t got;
    do
        got = ::read(fd, buffer, *length);
    while (got < 0 && errno == EINTR);
    if (got < 0)
        return false;
    *length = uint32_t(got);
    return true;
}

// Repeats until everything is written: if 10 bytes are given and the system takes 6, the next
// round offers the other 4. A false return may leave part of the data in the file.
bool RDPDiskFile::write(const uint8_t* data, uint32_t length) {
    if (isDirectory || fd < 0)
        return false;
    while (length > 0) {
        const ssize_t done = ::write(fd, data, length);
        if (done < 0 && errno == EINTR)
            continue;
        // A result of 0 counts as failure too, otherwise the loop could spin without progress.
        if (done <= 0)
            return false;
        data += done;
        length -= uint32_t(done);
    }
    return true;
}

// Failures still write a length of 0, so the reply stays complete either way.
bool RDPDiskFile::queryInformation(uint32_t fsInformationClass, wStream* output) {
    struct stat st = {};
    if (::fstat(handleFd(), &st) != 0) {
        logMessage(kModule, this, kLogDebug, "cannot stat");
        output->writeU32(0);
        return false;
    }
    switch (fsInformationClass) {
    case FileBasicInformation:
        // Four 8-byte times and 4 bytes of attributes make 36.
        output->writeU32(36);
        // The order is creation, access, write, change. struct stat has no creation time, so the
        // modification time stands in for it.
        output->writeU64(fileTime(st.st_mtime));
        output->writeU64(fileTime(st.st_atime));
        output->writeU64(fileTime(st.st_mtime));
        output->writeU64(fileTime(st.st_ctime));
        output->writeU32(attributes(st, true));
        return true;
    case FileStandardInformation:
        // Two 8-byte sizes, a 4-byte link count and two single-byte flags make 22.
        output->writeU32(22);
        output->writeU64(uint64_t(st.st_size));
        output->writeU64(uint64_t(st.st_size));
        output->writeU32(uint32_t(st.st_nlink));
        output->writeU8(deleteOnClose ? 1 : 0);
        output->writeU8(isDirectory ? 1 : 0);
        return true;
    case FileAttributeTagInformation:
        output->writeU32(8);
        output->writeU32(attributes(st, true));
        output->writeU32(0);
        return true;
    default:
        logMessage(kModule, this, kLogDebug, "invalid FsInformationClass %d", int(fsInformationClass));
        output->writeU32(0);
        return false;
    }
}

bool RDPDiskFile::setBasic(wStream* input) {
    input->readU64();  // CreationTime
    input->readU64();  // LastAccessTime
    const uint64_t lastWrite = input->readU64();
    input->readU64();  // ChangeTime
    const uint32_t fileAttributes = input->readU32();
    struct stat st = {};
    const int handle = handleFd();
    // The one ok() check covers all five reads above, and nothing has been applied before it.
    if (!input->ok() || ::fstat(handle, &st) != 0)
        return false;
    // futimens sets both times, so the access time is handed back as it was, and a lastWrite of 0
    // does the same for the modification time. Ordinary values count 100 ns steps from 1601:
    // 116445600000000000 / 10000000 is 11644560000, less 11644473600 leaves 86400, one day after
    // the 1970 epoch. The signed subtraction lets earlier dates go negative.
    struct timespec times[2] = {};
    times[0].tv_sec = st.st_atime;
    if (lastWrite == 0)
        times[1].tv_sec = st.st_mtime;
    else if (lastWrite == UINT64_MAX)
        times[1].tv_sec = 0;
    else
        times[1].tv_sec = time_t(int64_t(lastWrite / 10000000ull) - 11644473600ll);
    if (::futimens(handle, times) != 0)
        return false;
    // Zero attributes leave the mode alone. Otherwise only the owner write bit follows the
    // read-only flag: 0664 becomes 0464 when it is set, and 0464 becomes 0664 when it is clear.
    if (fileAttributes != 0) {
        mode_t mode = st.st_mode & 07777;
        if (fileAttributes & FILE_ATTRIBUTE_READONLY)
            mode &= ~mode_t(S_IWUSR);
        else
            mode |= S_IWUSR;
        if (mode != (st.st_mode & 07777) && ::fchmod(handle, mode) != 0)
            return false;
    }
    return true;
}

// The new name is a path from the shared root, not from the file's present folder, and passes the
// same checks as an opened path.
bool RDPDiskFile::rename(wStream* input, uint32_t length) {
    if (length < 6 || !input->checkRemaining(6))
        return false;
    const bool replaceIfExists = input->readU8() != 0;
    input->readU8();  // RootDirectory
    const uint32_t nameLength = input->readU32();
    // length is at least 6 here, so the subtraction can't wrap. A length of 26 allows a name of up
    // to 20 bytes, or 10 units.
    if (nameLength > length - 6 || !input->checkRemaining(nameLength))
        return false;
    std::vector<uint16_t> units(nameLength / 2);
    for (uint16_t& unit : units)
        unit = input->readU16();
    // Trailing terminators have to go, since splitPath refuses a NUL anywhere.
    while (!units.empty() && units.back() == 0)
        units.pop_back();
    const std::string newPath = utf8Of(units.data(), units.size());
    std::vector<std::string> components;
    // Without a parent descriptor this is the shared root, which can't be renamed; without
    // components the target would be the root.
    if (m_parentFd < 0 || !splitPath(newPath, &components) || components.empty()) {
        logMessage(kModule, this, kLogWarn, "rename %s to %s failed", fullPath.c_str(), (rootPath + newPath).c_str());
        return false;
    }
    const int newParent = openParent(m_rootFd, components);
    if (newParent < 0) {
        logMessage(kModule, this, kLogWarn, "rename %s to %s failed", fullPath.c_str(), (rootPath + newPath).c_str());
        return false;
    }
    const std::string& newLeaf = components.back();
    int result;
    // The server's ReplaceIfExists flag is honoured (MS-FSCC FileRenameInformation): a rename it
    // asks not to replace with must not destroy the user's file of that name.
    if (replaceIfExists) {
        result = ::renameat(m_parentFd, m_leaf.c_str(), newParent, newLeaf.c_str());
    } else {
        // The kernel checks and renames in one step, failing with EEXIST if the target is there.
        result = ::renameat2(m_parentFd, m_leaf.c_str(), newParent, newLeaf.c_str(), RENAME_NOREPLACE);
        if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
            // A file system without the flag: check first, then rename.
            struct stat st = {};
            if (::fstatat(newParent, newLeaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
                errno = EEXIST;
                result = -1;
            } else {
                result = ::renameat(m_parentFd, m_leaf.c_str(), newParent, newLeaf.c_str());
            }
        }
    }
    // Copied because setNames below overwrites fullPath, and the log line needs both names.
    const std::string oldPath = fullPath;
    if (result != 0) {
        ::close(newParent);
        logMessage(kModule, this, kLogWarn, "rename %s to %s failed", oldPath.c_str(), (rootPath + newPath).c_str());
        return false;
    }
    ::close(m_parentFd);
    // The object takes ownership of the new parent, so a later rename or deletion acts at the new
    // place. The open handle stays valid across a rename. On failure the old parent and names
    // remain.
    m_parentFd = newParent;
    setNames(components);
    logMessage(kModule, this, kLogDebug, "renamed %s to %s", oldPath.c_str(), fullPath.c_str());
    return true;
}

bool RDPDiskFile::setInformation(uint32_t fsInformationClass, uint32_t length, wStream* input) {
    switch (fsInformationClass) {
    case FileBasicInformation:
        logMessage(kModule, this, kLogDebug, "setInfo FileBasicInformation %d on %s(%d) ok.", int(fsInformationClass),
                   fullPath.c_str(), int(id));
        return length >= 36 && setBasic(input);
    case FileRenameInformation:
        logMessage(kModule, this, kLogDebug, "setInfo FileRenameInformation %d on %s(%d) ok.", int(fsInformationClass),
                   fullPath.c_str(), int(id));
        return rename(input, length);
    // Only marks the object; the removal happens in the destructor. An empty request means delete,
    // and a zero byte withdraws the mark, even one set at opening.
    case FileDispositionInformation:
        logMessage(kModule, this, kLogDebug, "setInfo FileDispositionInformation %d on %s(%d) ok.",
                   int(fsInformationClass), fullPath.c_str(), int(id));
        if (length == 0)
            deleteOnClose = true;
        else if (input->checkRemaining(1))
            deleteOnClose = input->readU8() != 0;
        else
            return false;
        return true;
    case FileAllocationInformation:
    case FileEndOfFileInformation: {
        logMessage(kModule, this, kLogDebug, "setInfo FileAllocationInformation %d on %s(%d) ok.",
                   int(fsInformationClass), fullPath.c_str(), int(id));
        if (length < 8 || !input->checkRemaining(8))
            return false;
        const uint64_t size = input->readU64();
        // Growing a file this way fills the new part with zeros.
        return fd >= 0 && size <= uint64_t(INT64_MAX) && ::ftruncate(fd, off_t(size)) == 0;
    }
    default:
        logMessage(kModule, this, kLogWarn, "invalid FsInformationClass %d", int(fsInformationClass));
        return false;
    }
}

// Returns one entry per call. The position lives in dir and the pattern in the object, so after an
// initial query the caller repeats with initialQuery false until false comes back.
bool RDPDiskFile::queryDirectory(uint32_t fsInformationClass, bool initialQuery, const std::string& path,
                                 wStream* output) {
    logMessage(kModule, this, kLogDebug, "queryDirectory %s FsInformationClass %d InitialQuery %d", fullPath.c_str(),
               int(fsInformationClass), int(initialQuery));
    // Writes the whole reply for an ended listing, so it may only be used before anything else has
    // gone to output.
    const auto noMoreFiles = [&] {
        output->writeU32(0);
        output->writeU8(0);
        return false;
    };
    if (!dir)
        return noMoreFiles();
    if (initialQuery) {
        ::rewinddir(dir);
        // Only the part after the last backslash is a pattern: "\docs\*.txt" gives "*.txt". The
        // folder part is ignored, as the listing is of the folder already open.
        const size_t slash = path.rfind('\\');
        hasPattern = !path.empty();
        pattern = slash == std::string::npos ? path : path.substr(slash + 1);
    }
    struct dirent* entry = nullptr;
    while ((entry = ::readdir(dir)) != nullptr) {
        // Without a pattern the first entry is taken, "." and ".." included; with one, those two
        // are skipped even if it would match them.
        if (!hasPattern)
            break;
        if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0)
            continue;
        if (file_pattern_match(entry->d_name, pattern.c_str()))
            break;
    }
    if (!entry) {
        logMessage(kModule, this, kLogDebug, "  pattern %s not found.", pattern.c_str());
        return noMoreFiles();
    }
    // Copied because the entry's memory belongs to the directory stream.
    const std::string name = entry->d_name;
    struct stat st = {};
    // Describes a link itself, not its target. If the entry vanished since readdir, it is still
    // listed, with the zeroed size and mode.
    if (::fstatat(::dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        logMessage(kModule, this, kLogDebug, "stat %s/%s failed. errno = %d", fullPath.c_str(), name.c_str(), errno);
    logMessage(kModule, this, kLogDebug, "  pattern %s matched %s", pattern.c_str(), name.c_str());
    const uint32_t n = uint32_t(unicodeBytes(name));
    // Lends the entry's name to attributes(), which takes the hidden bit from fileName; it opens
    // nothing itself.
    RDPDiskFile entryNames;
    entryNames.fileName = name;
    const uint32_t entryAttributes = entryNames.attributes(st, false);
    // Writes 52 bytes: six 8-byte values and the attributes. The totals below count on that.
    const auto times = [&] {
        output->writeU64(fileTime(st.st_mtime));
        output->writeU64(fileTime(st.st_atime));
        output->writeU64(fileTime(st.st_mtime));
        output->writeU64(fileTime(st.st_ctime));
        output->writeU64(uint64_t(st.st_size));
        output->writeU64(uint64_t(st.st_size));
        output->writeU32(entryAttributes);
    };
    switch (fsInformationClass) {
    case FileDirectoryInformation:
    case FileFullDirectoryInformation:
    case FileBothDirectoryInformation: {
        // 64 is two 4-byte fields, the 52 bytes from times and the 4-byte name length. EaSize
        // makes it 68, and the short name's 1 and 24 bytes make it 93. For "a.txt", n is 10, so
        // the largest form announces 103.
        const uint32_t fixed = fsInformationClass == FileDirectoryInformation       ? 64
                               : fsInformationClass == FileFullDirectoryInformation ? 68
                                                                                    : 93;
        output->writeU32(fixed + n);
        output->writeU32(0);  // NextEntryOffset
        output->writeU32(0);  // FileIndex
        times();
        output->writeU32(n);
        if (fsInformationClass != FileDirectoryInformation)
            output->writeU32(0);  // EaSize
        if (fsInformationClass == FileBothDirectoryInformation) {
            output->writeU8(0);  // ShortNameLength
            // The short name field keeps its full size though it is empty, with no padding byte
            // before it; adding one would break the 93.
            output->writeZero(24);
        }
        writeUnicode(output, name);
        return true;
    }
    case FileNamesInformation:
        // Three 4-byte fields precede the name.
        output->writeU32(12 + n);
        output->writeU32(0);
        output->writeU32(0);
        output->writeU32(n);
        writeUnicode(output, name);
        return true;
    default:
        logMessage(kModule, this, kLogWarn, "invalid FsInformationClass %d", int(fsInformationClass));
        return noMoreFiles();
    }
}
