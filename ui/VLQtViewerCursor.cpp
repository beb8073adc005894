/*
 * Relays a connection's cursor and settings reports to the viewer, passing values on unchanged.
 * watch() registers one selector per list, and each handler forwards its report only while the
 * viewer is set and the sender is the watched connection.
 */
#include "VLQtViewerCursor.h"

#include "VLQtViewer.h"
#include "connection/VLRemoteConnection.h"

#include "core/KSelector.h"

namespace {

// Args are the values a list reports after the connection: two int64_t for a position, one bool
// for visibility, none for settings.
template <class... Args, class Method>
KSmartPtr<KSpecificSelectorThreadMethod<VLQtViewerCursor, VLRemoteConnection*, Args...>>
onMainThread(VLQtViewerCursor* target, Method method) {
    return kNew<KSpecificSelectorThreadMethod<VLQtViewerCursor, VLRemoteConnection*, Args...>>(target, method, nullptr);
}

}  // namespace

VLQtViewerCursor::VLQtViewerCursor(VLRemoteConnection* connection, VLQtViewer* viewer)
    : m_connection(connection), m_viewer(viewer) {}

VLQtViewerCursor::~VLQtViewerCursor() = default;

KSmartPtr<VLQtViewerCursor> VLQtViewerCursor::watch(VLRemoteConnection* connection, VLQtViewer* viewer) {
    if (!connection || !viewer)
        return nullptr;
    KSmartPtr<VLQtViewerCursor> watcher = kNew<VLQtViewerCursor>(connection, viewer);
    // The lists hold the selectors, not this object: the viewer keeps it for as long as it has the
    // session, and the session's end empties the lists.
    connection->cursorPositionObservers.addObserver(
        onMainThread<int64_t, int64_t>(watcher, &VLQtViewerCursor::positionChanged));
    connection->cursorVisibilityObservers.addObserver(
        onMainThread<bool>(watcher, &VLQtViewerCursor::visibilityChanged));
    connection->settingsObservers.addObserver(onMainThread<>(watcher, &VLQtViewerCursor::settingsChanged));
    return watcher;
}

// Removes nothing from the lists; a call already queued still runs and finds no viewer. The fields
// have no lock, so call this on the handlers' thread.
void VLQtViewerCursor::stop() {
    m_viewer = nullptr;
    m_connection = nullptr;
}

void VLQtViewerCursor::positionChanged(VLRemoteConnection* connection, int64_t x, int64_t y) {
    // The viewer test must stay: after stop() m_connection is null too, and a null sender would
    // match it.
    if (m_viewer && connection == m_connection)
        m_viewer->remotePointerMoved(x, y);
}

void VLQtViewerCursor::visibilityChanged(VLRemoteConnection* connection, bool visible) {
    if (m_viewer && connection == m_connection)
        m_viewer->remotePointerShown(visible);
}

// The report carries no values, so the viewer has to work out the cursor afresh.
void VLQtViewerCursor::settingsChanged(VLRemoteConnection* connection) {
    if (m_viewer && connection == m_connection)
        m_viewer->applyCursor();
}
