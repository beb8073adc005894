// The bookkeeping of Apple drag and drop on one connection: the current drag or drop session's
// ID (random, never 0), the time after which a server reply is refused, and the items, held as a
// clipboard (filled from the server's scrap data after a drag, by the viewer before a drop).
//
// A server reply counts only while a drag session is open and has not expired, whatever session
// ID it carries; one without an open session, after expiry or during a drop is refused. Files go
// to the server only from a pending drop, and only those the user dropped.
//
// No lock of its own: the connection calls it under its mutex.
#pragma once

#include "connection/VLClipboard.h"
#include "core/KObject.h"
#include "core/KResult.h"

#include <cstdint>
#include <string>
#include <vector>

class KData;

K_CLASS_STATICS(VLAppleDrag);

class VLAppleDrag : public KInherits<KObject, VLAppleDrag_statics::typeNameVal> {
public:
    // Seconds a session waits for its reply.
    static constexpr double kSessionLifetime = 10.0;

    explicit VLAppleDrag(double lifetime = kSessionLifetime);
    ~VLAppleDrag() override;

    uint32_t startDragSession();
    uint32_t startDropSession();
    // 0 when a drag session is open and the reply's items filled the contents; -1 otherwise
    // (the contents are left as they were unless the fill itself failed).
    KResult processServerDragReply(uint32_t sessionID, KData* scrapData);
    void finishSession();

    uint32_t sessionID() const { return m_sessionID; }
    VLClipboard* contents() const { return m_contents.get(); }
    // The local files the user dropped, given by the viewer with the drop.
    void setDroppedFiles(const std::vector<std::string>& paths) { m_droppedFiles = paths; }
    // The dropped files while a drop session is open and has not expired; empty otherwise. Without
    // files given, those the contents name: their local file paths and a "file:" URL under
    // "public.file-url".
    std::vector<std::string> pendingDroppedFiles();

private:
    uint32_t startSession(const char* what);
    // Seconds left of the open session (negative once expired); false without one.
    bool remaining(double* seconds);
    std::vector<std::string> filesOfContents();

    double m_lifetime;
    uint32_t m_sessionID;
    bool m_open;
    bool m_isDrop;
    double m_expiry;
    KSmartPtr<VLClipboard> m_contents;
    std::vector<std::string> m_droppedFiles;
};
