#include "VLAppleDrag.h"

#include "core/KData.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KRandom.h"
#include "core/KURL.h"

#include <ctime>

namespace {

const char* const kModule = "VLAppleDrag";

double nowSeconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

uint32_t randomSessionID() {
    for (;;) {
        uint32_t id = 0;
        if (KRandom::fillRandomBytes(&id, sizeof id) < 0)
            id = uint32_t(KRandom::randomNumber()) ^ uint32_t(KRandom::randomNumber()) << 16;
        if (id != 0)
            return id;
    }
}

}  // namespace

VLAppleDrag::VLAppleDrag(double lifetime)
    : m_lifetime(lifetime),
      m_sessionID(0),
      m_open(false),
      m_isDrop(false),
      m_expiry(0),
      m_contents(kNew<VLClipboard>()) {}

VLAppleDrag::~VLAppleDrag() = default;

uint32_t VLAppleDrag::startSession(const char* what) {
    m_sessionID = randomSessionID();
    logMessage(kModule, nullptr, kLogDebug, "starting %s session with ID 0x%x.", what, m_sessionID);
    m_open = true;
    m_expiry = nowSeconds() + m_lifetime;
    return m_sessionID;
}

uint32_t VLAppleDrag::startDragSession() {
    m_isDrop = false;
    return startSession("drag");
}

uint32_t VLAppleDrag::startDropSession() {
    m_isDrop = true;
    return startSession("drop");
}

bool VLAppleDrag::remaining(double* seconds) {
    if (!m_open)
        return false;
    *seconds = m_expiry - nowSeconds();
    return true;
}

KResult VLAppleDrag::processServerDragReply(uint32_t sessionID, KData* scrapData) {
    logMessage(kModule, nullptr, kLogDebug,
               "processing server drag reply with session ID 0x%x; current session ID 0x%x.", sessionID, m_sessionID);
    double left = 0;
    if (!remaining(&left))
        return KResultFail;
    if (left < 0) {
        logMessage(kModule, nullptr, kLogDebug, "session expired by %f seconds!", left);
        return KResultFail;
    }
    // The reply's ID is logged, not compared with ours: it answers the open drag whatever it says.
    // During a drop the contents are the user's items, and the files they name are the ones the
    // server may fetch from this computer: a reply then would let the server name any local file.
    if (m_isDrop) {
        logMessage(kModule, nullptr, kLogInfo, "drag reply during a drop ignored.");
        return KResultFail;
    }
    m_contents->clear();
    return m_contents->fillWithAppleScrapData(scrapData) < 0 ? KResultFail : KResultOK;
}

void VLAppleDrag::finishSession() {
    logMessage(kModule, nullptr, kLogDebug, "finishing session.");
    m_open = false;
    m_expiry = 0;
    m_droppedFiles.clear();
    m_contents->clear();
}

std::vector<std::string> VLAppleDrag::pendingDroppedFiles() {
    double left = 0;
    if (!m_isDrop || !remaining(&left) || left < 0)
        return {};
    return m_droppedFiles.empty() ? filesOfContents() : m_droppedFiles;
}

std::vector<std::string> VLAppleDrag::filesOfContents() {
    std::vector<std::string> files;
    auto add = [&files](KString* path) {
        const char* text = path ? path->UTF8String() : nullptr;
        // Only absolute local paths name a file of this computer.
        if (text && text[0] == '/')
            files.emplace_back(text);
    };
    KSmartPtr<KArray> paths = m_contents->fileURLs();
    for (uint64_t i = 0; paths && i < paths->count(); ++i)
        add(kQueryClass<KString>(paths->objectPointerAtIndex(i)));
    KSmartPtr<KData> data = m_contents->dataForType(KSTR("public.file-url"));
    KSmartPtr<KString> text = data ? KString::stringWithData(data.get(), KStringEncodingUTF8) : nullptr;
    KSmartPtr<KURL> url = text ? KURL::URLWithString(text.get()) : nullptr;
    KSmartPtr<KString> scheme = url ? url->scheme() : nullptr;
    KSmartPtr<KString> host = url ? url->host() : nullptr;
    // A host other than this one names a file of another computer: uploading whatever its path
    // names here would hand the server a local file the user never dropped.
    const bool local = !host || host->length() == 0 || KString::stringsEqual(host, KSTR("localhost"));
    if (url && local && KString::stringsEqual(scheme, KSTR("file"))) {
        KSmartPtr<KString> path = url->path();
        add(path.get());
    }
    return files;
}
