/*
 * A viewer that displays nothing and instead records the calls made on it as short text lines, in
 * order, for `calls` to return. Every instance adds itself to a shared list on construction, so
 * viewers made deep inside other code can be found through `madeViewers` until `resetMadeViewers`
 * lets them go. `fail` drives the other direction, reporting an error to the registered observers.
 */
#include "dispatcher/VLViewerStandIn.h"

#include "core/KData.h"
#include "core/KLog.h"
#include "core/KString.h"
#include "dispatcher/VLServerConnection.h"

namespace {

std::vector<KSmartPtr<VLViewerStandIn>>& made() {
    static std::vector<KSmartPtr<VLViewerStandIn>> viewers;
    return viewers;
}

// Null gets a visible text, so a call with a null string can still be told from one with an empty
// string.
std::string text(KString* string) { return string ? KString::UTF8String(string) : "(null)"; }

}  // namespace

// The list takes a strong reference, so a viewer outlives its creator's last pointer and its calls
// can still be read.
VLViewerStandIn::VLViewerStandIn() { made().push_back(KSmartPtr<VLViewerStandIn>(this)); }

VLViewerStandIn::~VLViewerStandIn() = default;

std::vector<KSmartPtr<VLViewerStandIn>> VLViewerStandIn::madeViewers() { return made(); }

// Swapping empties the shared list before any viewer is released, so code that runs during their
// destruction sees an empty list and not one half cleared.
void VLViewerStandIn::resetMadeViewers() {
    std::vector<KSmartPtr<VLViewerStandIn>> dropped;
    dropped.swap(made());
}

// The text goes through "%s" so that a percent sign in a recorded key or error is not read as a
// format.
void VLViewerStandIn::record(const std::string& call) {
    logMessage("Viewer", this, kLogDebug, "%s", call.c_str());
    m_calls.push_back(call);
}

std::vector<std::string> VLViewerStandIn::calls() { return m_calls; }

void VLViewerStandIn::performAction(KString* key, KObject*, bool) { record("performAction " + text(key)); }

void VLViewerStandIn::setServerConnection(VLServerConnection* connection) {
    m_serverConnection = connection;
    m_serverConnectionObject = connection;
    record("setServerConnection");
}

void VLViewerStandIn::closeWindows() { record("closeWindows"); }

// The size is only recorded, as in "screenshotData 320x200"; the same stored data is returned for
// any size.
KSmartPtr<KData> VLViewerStandIn::screenshotData(int32_t width, int32_t height) {
    record("screenshotData " + std::to_string(width) + "x" + std::to_string(height));
    return m_screenshotData;
}

void VLViewerStandIn::initializeViewOnly(bool viewOnly) {
    record(std::string("initializeViewOnly ") + (viewOnly ? "1" : "0"));
}

void VLViewerStandIn::closeViewer(bool flag) { record(std::string("closeViewer ") + (flag ? "1" : "0")); }

void VLViewerStandIn::close() {
    logMessage("Viewer", this, kLogInfo, "closing viewer.");
    record("close");
}

void VLViewerStandIn::bringToFront() { record("bringToFront"); }

void VLViewerStandIn::focusChanged(bool focused) { record(std::string("focusChanged ") + (focused ? "1" : "0")); }

// The clipboard lines drop the method's "connection" prefix, and the error ones add the code: 5
// gives "clipboardSendingError 5".
void VLViewerStandIn::connectionClipboardSending() { record("clipboardSending"); }
void VLViewerStandIn::connectionClipboardSendingError(int32_t code) {
    record("clipboardSendingError " + std::to_string(code));
}
void VLViewerStandIn::connectionClipboardSent() { record("clipboardSent"); }
void VLViewerStandIn::connectionClipboardRequested() { record("clipboardRequested"); }
void VLViewerStandIn::connectionClipboardReceiving() { record("clipboardReceiving"); }
void VLViewerStandIn::connectionClipboardReceivingError(int32_t code) {
    record("clipboardReceivingError " + std::to_string(code));
}
void VLViewerStandIn::connectionClipboardReceived() { record("clipboardReceived"); }

// Records whether there was a bitmap and its size, as in "initCursor bitmap 16x16"; the last three
// arguments leave no trace.
void VLViewerStandIn::initCursor(KBitmap* bitmap, int64_t width, int64_t height, int64_t, int64_t, double) {
    record(std::string("initCursor ") + (bitmap ? "bitmap " : "none ") + std::to_string(width) + "x" +
           std::to_string(height));
}

void VLViewerStandIn::refreshConnectionActions() { record("refreshConnectionActions"); }
void VLViewerStandIn::refreshConnectionInfo() { record("refreshConnectionInfo"); }
void VLViewerStandIn::appSettingsChanged() { record("appSettingsChanged"); }
void VLViewerStandIn::shortcutNotice(KDictionary*, bool flag) {
    record(std::string("shortcutNotice ") + (flag ? "1" : "0"));
}

// Null is dropped here, so `fail` can call each observer unchecked. One added twice is called
// twice.
void VLViewerStandIn::addFailureObserver(KSelectorMethod<KString*>* observer) {
    if (observer)
        m_failureObservers.push_back(KSmartPtr<KSelectorMethod<KString*>>(observer));
}

// Drops every observer with this target and keeps the rest in order.
void VLViewerStandIn::removeFailureObserversWithTarget(const KObject* target) {
    std::vector<KSmartPtr<KSelectorMethod<KString*>>> kept;
    for (const KSmartPtr<KSelectorMethod<KString*>>& observer : m_failureObservers)
        if (!observer->targetIsEqual(target))
            kept.push_back(observer);
    m_failureObservers.swap(kept);
}

void VLViewerStandIn::fail(KString* error) {
    record("fail " + text(error));
    // Iterates over a copy, so an observer may add or remove observers while it runs. One removed
    // midway still receives this error.
    std::vector<KSmartPtr<KSelectorMethod<KString*>>> observers = m_failureObservers;
    for (const KSmartPtr<KSelectorMethod<KString*>>& observer : observers)
        observer->perform(error);
}
