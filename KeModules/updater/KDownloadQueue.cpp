/*
 * Runs queued downloads one at a time over a KHTTPConnection. The running item and its connection
 * are set together in startNext and cleared together in takeRunning or cancelAll; each connection
 * callback first compares its sender with the current connection, so late reports from a dropped
 * one are ignored. When a download ends, the item is taken out, its delegate is told, and
 * startNext picks the next. Delegates may call back into the queue or release it, so the methods
 * that call them hold a reference to the queue and the item.
 */
#include "updater/KDownloadQueue.h"

#include "KHTTPConnection.h"
#include "KHTTPResponse.h"
#include "KMutableHTTPRequest.h"
#include "KSSLCertificate.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KError.h"
#include "core/KMutableData.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "core/KURL.h"
#include "system/KFileManager.h"

#include <cstdlib>

// An item serves one download: its body, status and length are not reset when it is queued, so a
// second run would append to the old body.
KDownloadQueueItem::KDownloadQueueItem(KString* url, KString* destinationPath)
    : m_url(url), m_destination(destinationPath), m_data(KMutableData::mutableData()) {}

KData* KDownloadQueueItem::data() const { return m_data.get(); }

uint64_t KDownloadQueueItem::receivedLength() const { return m_data ? m_data->length() : 0; }

KDownloadQueue::~KDownloadQueue() {
    if (m_connection)
        m_connection->cancel();
}

void KDownloadQueue::addTrustedCertificate(KSSLCertificate* certificate) {
    if (certificate)
        m_trusted.emplace_back(certificate);
}

void KDownloadQueue::addItem(KDownloadQueueItem* item, MDownloadQueueDelegate* delegate) {
    if (!item)
        return;
    // A null delegate is allowed; the item then downloads without reports.
    item->m_delegate = delegate;
    m_pending.emplace_back(item);
    if (!m_running)
        startNext();
}

void KDownloadQueue::cancelAll() {
    if (m_connection)
        m_connection->cancel();
    // Clearing the connection is what makes the callbacks ignore anything it still reports
    // afterwards.
    m_connection = nullptr;
    m_running = nullptr;
    m_pending.clear();
}

void KDownloadQueue::startNext() {
    KSmartPtr<KDownloadQueue> self(this);
    // The loop passes over items that cannot be started and ends once one is running or none are
    // left.
    while (!m_running && !m_pending.empty()) {
        KSmartPtr<KDownloadQueueItem> item = m_pending.front();
        m_pending.pop_front();
        KSmartPtr<KURL> address = KURL::URLWithString(item->url());
        KSmartPtr<KMutableHTTPRequest> request = address ? KMutableHTTPRequest::requestWithURL(address.get()) : nullptr;
        KSmartPtr<KHTTPConnection> connection =
            request ? KHTTPConnection::connectionWithRequest(request.get(), 0) : nullptr;
        if (!connection) {
            // Nothing is running at this point, so a delegate that adds an item here starts it
            // from within this call; the loop condition then sees it and stops.
            if (item->m_delegate)
                item->m_delegate->downloadFailed(this, item.get(), KResultInvalidArguments);
            continue;
        }
        // Certificates and the length limit are handed over when the download starts, so later
        // changes do not reach a connection already running.
        for (const auto& certificate : m_trusted)
            connection->addTrustedCertificate(certificate.get());
        KHTTPResponseLimits limits;
        limits.maxBodyBytes = item->m_maximumLength;
        connection->setResponseLimits(limits);
        connection->responseObservers.push_back(kSelector(this, &KDownloadQueue::didReceiveResponse));
        connection->dataObservers.push_back(kSelector(this, &KDownloadQueue::didReceiveData));
        connection->finishObservers.push_back(kSelector(this, &KDownloadQueue::didFinish));
        connection->failureObservers.push_back(kSelector(this, &KDownloadQueue::didFail));
        // Both members are set before start, so that a report made during that call would already
        // pass the connection check.
        m_running = item;
        m_connection = connection;
        connection->start();
    }
}

// Clears the running state and nothing more; callers report the item and then call startNext
// themselves.
KSmartPtr<KDownloadQueueItem> KDownloadQueue::takeRunning() {
    KSmartPtr<KDownloadQueueItem> item = m_running;
    m_running = nullptr;
    m_connection = nullptr;
    return item;
}

void KDownloadQueue::didReceiveResponse(KHTTPConnection* connection, KHTTPResponse* response) {
    if (connection != m_connection.get() || !response)
        return;
    m_running->m_status = response->statusCode();
    const std::string* length = response->header()->find("Content-Length");
    if (length && !length->empty()) {
        char* end = nullptr;
        const long long value = strtoll(length->c_str(), &end, 10);
        // The whole header value must be a number that is not negative: "1024" gives 1024, while
        // "1024x" and "-5" give -1.
        m_running->m_contentLength = (*end == '\0' && value >= 0) ? value : -1;
    }
}

void KDownloadQueue::didReceiveData(KHTTPConnection* connection, KData* data) {
    if (connection != m_connection.get() || !data)
        return;
    KSmartPtr<KDownloadQueue> self(this);
    // The local reference keeps the item alive if the delegate calls cancelAll during the progress
    // report.
    KSmartPtr<KDownloadQueueItem> item = m_running;
    item->m_data->appendData(data);
    if (item->m_delegate)
        item->m_delegate->downloadProgress(this, item.get());
}

void KDownloadQueue::didFinish(KHTTPConnection* connection) {
    if (connection != m_connection.get())
        return;
    KSmartPtr<KDownloadQueue> self(this);
    KSmartPtr<KDownloadQueueItem> item = takeRunning();
    KResult result = 0;
    // The status starts at 0, so an exchange that finishes without a response fails too. The
    // destination file is written only after a good status, and a failed write is reported as a
    // failed download.
    if (item->m_status < 200 || item->m_status > 206) {
        result = kDownloadQueueBadStatus;
    } else if (item->m_destination) {
        KSmartPtr<KFileManager> files = KFileManager::defaultManager();
        result = files ? files->createFileAtPath(item->m_destination.get(), item->m_data.get()) : KResultFail;
    }
    if (item->m_delegate) {
        if (result == 0)
            item->m_delegate->downloadFinished(this, item.get());
        else
            item->m_delegate->downloadFailed(this, item.get(), result);
    }
    // If the delegate has just added an item, that call already started the front of the queue and
    // this one does nothing; the order is kept either way.
    startNext();
}

void KDownloadQueue::didFail(KHTTPConnection* connection, KError* error) {
    if (connection != m_connection.get())
        return;
    KSmartPtr<KDownloadQueue> self(this);
    KSmartPtr<KDownloadQueueItem> item = takeRunning();
    // A missing error or a code of 0 becomes KResultFail, so a failure is not reported with the
    // success value.
    const KResult code = error && error->code() != 0 ? error->code() : KResultFail;
    if (item->m_delegate)
        item->m_delegate->downloadFailed(this, item.get(), code);
    startNext();
}
