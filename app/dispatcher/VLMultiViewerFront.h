// The multi-viewer's front as its controller drives it: the window with one tile per live
// connection, the tiles' titles, texts, spinners, error marks and icons, the toolbar's action
// states, and the credential dialog that shows one request at a time.
//
// The controller makes the front through the class factory under the name "VLQtMultiViewer"
// (the Qt front registers itself for it), hands it itself with setDelegate and then activates
// it. Tile indexes are the controller's: the position of a tile's connection, which is also the
// tile's index in the view; an index at or beyond the view's tile count is ignored. Main thread
// only.
#pragma once

#include "connection/MVLPWindowedRenderer.h"
#include "core/KObject.h"
#include "dispatcher/MVLMultiViewerFrontDelegate.h"

#include <cstdint>

class KBitmap;
class KDictionary;
class KString;

K_CLASS_STATICS(VLMultiViewerFront);
K_CLASS_STATICS(VLQtMultiViewer);

class VLMultiViewerFront : public KInherits<KObject, VLMultiViewerFront_statics::typeNameVal> {
public:
    // The owner, not retained; set once, before activate.
    virtual void setDelegate(MVLMultiViewerFrontDelegate* delegate) = 0;

    // Opens the window with "initialItemsCount" empty tiles; the dictionary also carries the
    // seven "multiViewer..." settings. False when the window could not be set up (the
    // controller then calls stop and makes no tiles).
    virtual bool activate(KDictionary* settings) = 0;
    // Closes the credential dialog, the settings dialog and the window.
    virtual void stop() = 0;

    // The count shown in the window title; with grow the view also makes the new tiles.
    virtual void setItemCount(int32_t count, bool grow) = 0;
    virtual void setItemTitle(int32_t index, KString* title) = 0;
    virtual void setItemStatusText(int32_t index, KString* text) = 0;
    virtual void setItemSpinnerVisible(int32_t index, bool visible) = 0;
    virtual void setItemErrorVisible(int32_t index, bool visible) = 0;
    // The remote screen changed its size: the tile waits for a new picture.
    virtual void setItemWaitingForPicture(int32_t index) = 0;
    // The remote user's picture, or null.
    virtual void setItemIcon(int32_t index, KBitmap* picture) = 0;
    // The view's centred message; null clears it.
    virtual void setMessage(KString* text) = 0;
    // The toolbar's three session actions; applied only when index is -1 or the selected tile.
    virtual void setItemActions(bool observe, bool control, bool curtain, int32_t index) = 0;
    virtual void setRemoveButtonEnabled(bool enabled) = 0;
    // Enlarges the selected tile, or shows the grid again.
    virtual void toggleZoom() = 0;
    // The renderer the tile's protocol connection draws into, or null for an unknown index.
    virtual KSmartPtr<MVLPWindowedRenderer> rendererAtIndex(int32_t index) = 0;

    // ---- The credential dialog. Each request is the controller's request dictionary ("index",
    // "type", "name", and the keys of its kind, with "useTheseCredentials"; the typed request
    // under "request"). While the settings
    // dialog is open the front keeps the latest request and shows it when that dialog closes.
    // "Skip" and "Cancel all" are shown only while more than one request is pending.
    virtual void setManyRequestsPending(bool many) = 0;
    virtual void showSecurityTypeRequest(KDictionary* request) = 0;
    virtual void showSessionSelectRequest(KDictionary* request) = 0;
    virtual void showSSHKeyPassphraseRequest(KDictionary* request) = 0;
    virtual void showSSHPasswordRequest(KDictionary* request) = 0;
    virtual void showVLPAuthTypeRequest(KDictionary* request) = 0;
    virtual void showVLPSessionSelectRequest(KDictionary* request) = 0;
    // A request of any other kind; its typed request (VLSessionRequest) is under "request".
    virtual void showSessionRequest(KDictionary* request) = 0;
};
