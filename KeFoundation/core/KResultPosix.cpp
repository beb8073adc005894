#include "core/KResultPosix.h"

#include "core/KLog.h"

#include <cerrno>
#include <cstring>

KResult resultFromErrno(int errnoValue) {
    switch (errnoValue) {
    case EPERM:
        return KResultNoPermission;
    case ENOENT:
        return KResultFileNoSuchFile;
    case EIO:
        return KResultFileIOError;
    case EBADF:
        return KResultBadDescriptor;
    case EACCES:
        return KResultFileAccessDenied;
    case EBUSY:
        return KResultFileBusy;
    case EEXIST:
        return KResultFileExists;
    case EFBIG:
        return KResultFileTooLarge;
    case ENOSPC:
        return KResultFileNoSpace;
    case EROFS:
        return KResultFileReadOnlyFS;
    case EPIPE:
        return KResultBrokenPipe;
    case EOPNOTSUPP:
        return KResultNotSupported;
    case EADDRINUSE:
        return KResultSocketAddressInUse;
    case EADDRNOTAVAIL:
        return KResultAddressNotAvailable;
    case ENETDOWN:
        return KResultNetworkDown;
    case ENETUNREACH:
        return KResultNetworkUnreachable;
    case ECONNRESET:
        return KResultConnectionReset;
    case ENOBUFS:
        return KResultBufferFull;
    case ENOTCONN:
        return KResultNotConnected;
    case ETIMEDOUT:
        return KResultTimeout;
    case ECONNREFUSED:
        return KResultConnectionRefused;
    case EHOSTDOWN:
        return KResultHostDown;
    case EHOSTUNREACH:
        return KResultHostUnreachable;
    case EINPROGRESS:
        return KResultInProgress;
    case EDQUOT:
        return KResultFileQuotaExceeded;
    default:
        logMessage("KResultPosix", nullptr, kLogDebug, "errno %d %s", errnoValue, std::strerror(errnoValue));
        return KResultFail;
    }
}

KResult resultFromLastErrno() { return resultFromErrno(errno); }
