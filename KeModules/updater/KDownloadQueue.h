// HTTP downloads one after the other, each reporting to its own delegate on the thread that
// queued it: progress while data arrives, then finished or failed. An answer outside 200 to 206
// fails its item with -600. A cancelled item reports nothing more.
#pragma once

#include "KHTTPConnection.h"
#include "KHTTPResponse.h"
#include "KHTTPResponseParser.h"
#include "KSSLCertificate.h"
#include "core/KMutableData.h"
#include "core/KObject.h"
#include "core/KResult.h"
#include "core/KString.h"

#include <cstdint>
#include <deque>
#include <vector>

class KData;
class KDownloadQueue;
class KDownloadQueueItem;
class KError;
class KHTTPConnection;
class KHTTPResponse;
class KMutableData;
class KSSLCertificate;
class KString;

K_CLASS_STATICS(MDownloadQueueDelegate);
K_CLASS_STATICS(KDownloadQueueItem);
K_CLASS_STATICS(KDownloadQueue);

// The answer that is not a success (status outside 200 to 206).
constexpr KResult kDownloadQueueBadStatus = KResultHTTPStatus;

class MDownloadQueueDelegate : public MObject {
    K_INTERFACE(MDownloadQueueDelegate, MObject)
public:
    virtual void downloadProgress(KDownloadQueue* queue, KDownloadQueueItem* item) = 0;
    virtual void downloadFinished(KDownloadQueue* queue, KDownloadQueueItem* item) = 0;
    virtual void downloadFailed(KDownloadQueue* queue, KDownloadQueueItem* item, KResult result) = 0;
};

class KDownloadQueueItem : public KInherits<KObject, KDownloadQueueItem_statics::typeNameVal> {
public:
    // With a null destination the body stays in memory (`data`); otherwise it is written there
    // when it is complete.
    KDownloadQueueItem(KString* url, KString* destinationPath);

    KString* url() const { return m_url.get(); }
    KString* destinationPath() const { return m_destination.get(); }
    // The body so far; the whole body once the item has finished.
    KData* data() const;
    uint64_t receivedLength() const;
    // The answer's Content-Length, -1 while unknown.
    int64_t contentLength() const { return m_contentLength; }
    // Bodies beyond this fail the item (64 MiB unless set).
    void setMaximumLength(uint64_t bytes) { m_maximumLength = bytes; }

private:
    friend class KDownloadQueue;
    KSmartPtr<KString> m_url;
    KSmartPtr<KString> m_destination;
    KSmartPtr<KMutableData> m_data;
    int64_t m_contentLength = -1;
    int32_t m_status = 0;
    uint64_t m_maximumLength = KHTTPResponseLimits().maxBodyBytes;
    // Not retained: the delegate owns the queue.
    MDownloadQueueDelegate* m_delegate = nullptr;
};

class KDownloadQueue : public KInherits<KObject, KDownloadQueue_statics::typeNameVal> {
public:
    ~KDownloadQueue() override;

    // Sets the item's delegate, appends the item and starts it when nothing runs.
    void addItem(KDownloadQueueItem* item, MDownloadQueueDelegate* delegate);
    // Stops the running download and empties the queue.
    void cancelAll();
    // A further anchor of trust for the downloads' TLS, besides the system's.
    void addTrustedCertificate(KSSLCertificate* certificate);

    size_t count() const { return m_pending.size() + (m_running ? 1 : 0); }

private:
    void startNext();
    void didReceiveResponse(KHTTPConnection* connection, KHTTPResponse* response);
    void didReceiveData(KHTTPConnection* connection, KData* data);
    void didFinish(KHTTPConnection* connection);
    void didFail(KHTTPConnection* connection, KError* error);
    // Ends the running item and starts the next one; the item is reported by the caller.
    KSmartPtr<KDownloadQueueItem> takeRunning();

    std::deque<KSmartPtr<KDownloadQueueItem>> m_pending;
    KSmartPtr<KDownloadQueueItem> m_running;
    KSmartPtr<KHTTPConnection> m_connection;
    std::vector<KSmartPtr<KSSLCertificate>> m_trusted;
};
