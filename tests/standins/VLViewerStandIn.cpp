/*
 * Records the calls a session makes on its viewer and lets a test act as the viewer in return.
 * Each viewer enters a shared list on construction, where a test finds it; passedOver collects the
 * calls, and fail sends an error back to the observers. The list holds references, so viewers live
 * at least until resetMadeViewers.
 */
#include "VLViewerStandIn.h"

#include "core/KData.h"
#include "core/KLog.h"
#include "core/KString.h"
#include "dispatcher/VLServerConnection.h"

namespace {

std::vector<KSmartPtr<VLViewerStandIn>>& made() {
    static std::vector<KSmartPtr<VLViewerStandIn>> viewers;
    return viewers;
}

std::string text(KString* string) { return string ? KString::UTF8String(string) : "(null)"; }

}  // namespace

VLViewerStandIn::VLViewerStandIn() { made().push_back(KSmartPtr<VLViewerStandIn>(this)); }

VLViewerStandIn::~VLViewerStandIn() = default;

std::vector<KSmartPtr<VLViewerStandIn>> VLViewerStandIn::madeViewers() { return made(); }

void VLViewerStandIn::resetMadeViewers() {
    std::vector<KSmartPtr<VLViewerStandIn>> dropped;
    // Emptied before the viewers are released, so a destructor that reaches made() finds no
    // half-cleared list.
    dropped.swap(made());
}

void VLViewerStandIn::passedOver(const std::string& call) {
    logMessage("Viewer", this, kLogDebug, "%s", call.c_str());
    m_calls.push_back(call);
}

std::vector<std::string> VLViewerStandIn::calls() { return m_calls; }

void VLViewerStandIn::performAction(KString* key, KObject*, bool) { passedOver("performAction " + text(key)); }

void VLViewerStandIn::setServerConnection(VLServerConnection* connection) {
    m_serverConnection = connection;
    // This reference keeps the raw pointer above valid; null clears both.
    m_serverConnectionObject = connection;
    VLViewerWithActions::setServerConnection(connection);
}

KSmartPtr<KData> VLViewerStandIn::screenshotData(int32_t width, int32_t height) {
    // The base's result is dropped: the answer is what the test set, whatever size is asked for.
    VLViewerWithActions::screenshotData(width, height);
    return m_screenshotData;
}

void VLViewerStandIn::close() {
    logMessage("Viewer", this, kLogInfo, "closing viewer.");
    VLViewerWithActions::close();
}

void VLViewerStandIn::addFailureObserver(KSelectorMethod<KString*>* observer) {
    if (observer)
        m_failureObservers.push_back(KSmartPtr<KSelectorMethod<KString*>>(observer));
}

void VLViewerStandIn::removeFailureObserversWithTarget(const KObject* target) {
    std::vector<KSmartPtr<KSelectorMethod<KString*>>> kept;
    for (const KSmartPtr<KSelectorMethod<KString*>>& observer : m_failureObservers)
        if (!observer->targetIsEqual(target))
            kept.push_back(observer);
    m_failureObservers.swap(kept);
}

void VLViewerStandIn::fail(KString* error) {
    passedOver("fail " + text(error));
    // A copy, so an observer may remove itself while being told; one removed midway is still
    // called this round.
    std::vector<KSmartPtr<KSelectorMethod<KString*>>> observers = m_failureObservers;
    for (const KSmartPtr<KSelectorMethod<KString*>>& observer : observers)
        observer->perform(error);
}
