// The connection's pointer reports for a viewer: where the server moved its pointer, whether it
// shows one, and the entry's settings that change what the local pointer looks like over the
// session ("hideLocalCursor", "alwaysShowCursor"). The viewer makes one per session and stops it
// when it lets go of the session; reports that arrive after that change nothing.
//
// The connection fires its lists on its own thread; the handlers run on the main thread, where the
// viewer's windows live.
#pragma once

#include "core/KObject.h"

#include <cstdint>

class VLQtViewer;
class VLRemoteConnection;

K_CLASS_STATICS(VLQtViewerCursor);

class VLQtViewerCursor : public KInherits<KObject, VLQtViewerCursor_statics::typeNameVal> {
public:
    VLQtViewerCursor(VLRemoteConnection* connection, VLQtViewer* viewer);
    ~VLQtViewerCursor() override;

    // Binds the position, visibility and settings lists of the connection. Nothing without one.
    static KSmartPtr<VLQtViewerCursor> watch(VLRemoteConnection* connection, VLQtViewer* viewer);
    void stop();

    // The handlers of the connection's lists (main thread).
    void positionChanged(VLRemoteConnection* connection, int64_t x, int64_t y);
    void visibilityChanged(VLRemoteConnection* connection, bool visible);
    void settingsChanged(VLRemoteConnection* connection);

private:
    // Identity only: reports of another connection are not ours.
    VLRemoteConnection* m_connection;
    VLQtViewer* m_viewer;
};
