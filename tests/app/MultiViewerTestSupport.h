// The multi-viewer tests' own front: a recording stand-in for the Qt window, registered in the
// class factory under "VLQtMultiViewer", that keeps what the controller shows on every tile and
// hands out one recording renderer per tile, which keeps the layers and the desktop rectangle a
// protocol connection gives it.
#pragma once

#include "connection/MVLPWindowedRenderer.h"
#include "connection/VLPLayer.h"
#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KDictionary.h"
#include "core/KNumber.h"
#include "core/KRecursiveMutex.h"
#include "core/KString.h"
#include "dispatcher/MVLMultiViewerFrontDelegate.h"
#include "dispatcher/VLMultiViewerFront.h"
#include "imaging/KBitmap.h"

#include <string>
#include <vector>

// Has to precede the class, whose base takes typeNameVal from these statics as a template
// argument.
K_CLASS_STATICS(RecordingTileRenderer);

// One mutex guards both the rectangle and the layer list, so a connection may change them from its
// own thread while the test reads them.
class RecordingTileRenderer
    : public KInheritsImplements1<KObject, MVLPWindowedRenderer, RecordingTileRenderer_statics::typeNameVal> {
public:
    KIntRect desktopRect() override {
        KLocker<KRecursiveMutex> lock(m_mutex);
        return m_desktop;
    }
    // The rectangle is accepted as asked, with no clipping or scaling, and desktopRect() then
    // reports the same one.
    KIntRect setDesktopRect(KIntRect rect) override {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_desktop = rect;
        return rect;
    }
    void addLayer(VLPLayer* layer) override {
        KLocker<KRecursiveMutex> lock(m_mutex);
        // removeLayer() uses the same cast, so both hand the array the same KObject pointer for a
        // given layer.
        m_layers->addObject(static_cast<KObject*>(layer));
    }
    void removeLayer(VLPLayer* layer) override {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_layers->removeObject(static_cast<KObject*>(layer));
    }
    void removeAllLayers() override {
        KLocker<KRecursiveMutex> lock(m_mutex);
        m_layers->removeAllObjects();
    }
    KSmartPtr<KArray> layers() override {
        KLocker<KRecursiveMutex> lock(m_mutex);
        // A copy made under the lock: the caller can walk it unlocked, and layers added or removed
        // later do not change it.
        return kQueryClass<KArray>(m_layers->copy());
    }
    void setAlphaEnabled(bool) override {}
    void setActualSizeMode() override {}
    // Answers yes even with no layers, so a caller that asks is never held up by this renderer.
    bool allLayersReady() override { return true; }

private:
    KRecursiveMutex m_mutex;
    KIntRect m_desktop{0, 0, 0, 0};
    KSmartPtr<KMutableArray> m_layers = KMutableArray::array();
};

// What one tile shows.
struct RecordedTile {
    std::string title;
    std::string status;
    bool spinner = false;
    bool error = false;
    // Counts the calls instead of keeping a flag, so a test can tell a repeated request from a
    // single one.
    int waitingForPicture = 0;
    bool hasIcon = false;
    // Created with the tile, so every tile has its own from the start. Growing the vector moves or
    // copies only the pointer, and the renderer a connection already holds stays the tile's
    // renderer.
    KSmartPtr<RecordingTileRenderer> renderer = kNew<RecordingTileRenderer>();
};

K_CLASS_STATICS(RecordingMultiViewerFront);

// Calls are kept in two ways: the latest state in plain fields and tiles, and the order of events
// in `calls` and `requestsShown`. Unlike the renderer nothing here is locked, so the controller's
// calls and the test's reads have to come from one thread.
class RecordingMultiViewerFront : public KInherits<VLMultiViewerFront, RecordingMultiViewerFront_statics::typeNameVal> {
public:
    RecordingMultiViewerFront() { last() = this; }
    ~RecordingMultiViewerFront() override {
        // When a newer front was made before this one dies, last() already points to the newer one
        // and must stay so.
        if (last() == this)
            last() = nullptr;
    }

    // The front the controller made last, while it lives.
    static RecordingMultiViewerFront*& last() {
        // A static inside an inline function is one variable for the whole program, so the header
        // needs no source file to define it.
        static RecordingMultiViewerFront* front = nullptr;
        return front;
    }
    // The next activation fails.
    static bool& failActivation() {
        static bool fail = false;
        return fail;
    }
    static void registerOnce() {
        static bool registered = false;
        if (registered)
            return;
        registered = true;
        KClassFactory::shared()->registerCreatorForInterface(RecordingMultiViewerFront_statics::typeNameVal,
                                                             VLQtMultiViewer_statics::typeNameVal,
                                                             kCreateObject<RecordingMultiViewerFront>, 0);
    }

    // Null and empty both become "", so a title or status cannot tell them apart; setMessage()
    // treats null separately.
    static std::string text(KString* string) { return string ? string->UTF8String() : ""; }

    void setDelegate(MVLMultiViewerFrontDelegate* delegate) override {
        // Only whether a delegate is set is kept, not the pointer, so this front never calls back
        // into the controller.
        delegateSet = delegate != nullptr;
        calls.push_back(delegate ? "setDelegate" : "setDelegate null");
    }
    bool activate(KDictionary* settings) override {
        // Without settings or a numeric count the call is recorded as "activate -1" and no tiles
        // are made.
        KNumber* count = kQueryClass<KNumber>(settings ? settings->objectForKey(KSTR("initialItemsCount")) : nullptr);
        calls.push_back("activate " + std::to_string(count ? count->intValue() : -1));
        activation = settings;
        if (failActivation()) {
            // The flag is used up here, so only one activation fails. By then the call and its
            // settings are recorded, but the tiles are not resized.
            failActivation() = false;
            return false;
        }
        tiles.resize(count ? size_t(count->intValue()) : 0);
        return true;
    }
    void stop() override { calls.push_back("stop"); }
    void setItemCount(int32_t count, bool grow) override {
        itemCount = count;
        // Tiles are never taken away. With 2 tiles, a count of 4 with grow makes 4; a count of 1
        // leaves the 2 and changes only itemCount.
        if (grow && count > int32_t(tiles.size()))
            tiles.resize(size_t(count));
        calls.push_back("setItemCount " + std::to_string(count) + (grow ? " grow" : ""));
    }
    void setItemTitle(int32_t index, KString* title) override {
        // An index without a tile is ignored here and in the other per-tile setters, so such a
        // call leaves no trace.
        if (RecordedTile* tile = at(index))
            tile->title = text(title);
    }
    void setItemStatusText(int32_t index, KString* status) override {
        if (RecordedTile* tile = at(index))
            tile->status = text(status);
    }
    void setItemSpinnerVisible(int32_t index, bool visible) override {
        if (RecordedTile* tile = at(index))
            tile->spinner = visible;
    }
    void setItemErrorVisible(int32_t index, bool visible) override {
        if (RecordedTile* tile = at(index))
            tile->error = visible;
    }
    void setItemWaitingForPicture(int32_t index) override {
        if (RecordedTile* tile = at(index))
            tile->waitingForPicture++;
    }
    void setItemIcon(int32_t index, KBitmap* picture) override {
        if (RecordedTile* tile = at(index))
            tile->hasIcon = picture != nullptr;
    }
    void setMessage(KString* shown) override { message = shown ? text(shown) : "<none>"; }
    void setItemActions(bool observe, bool control, bool curtain, int32_t index) override {
        // Observe and curtain without control on tile 2 give "O-U 2".
        actions = std::string(observe ? "O" : "-") + (control ? "C" : "-") + (curtain ? "U" : "-") + " " +
                  std::to_string(index);
    }
    void setRemoveButtonEnabled(bool enabled) override { removeEnabled = enabled; }
    void toggleZoom() override { calls.push_back("toggleZoom"); }
    KSmartPtr<MVLPWindowedRenderer> rendererAtIndex(int32_t index) override {
        RecordedTile* tile = at(index);
        // The tile's own renderer each time, so layers recorded earlier are still there when it is
        // asked for again.
        return tile ? KSmartPtr<MVLPWindowedRenderer>(tile->renderer.get()) : nullptr;
    }
    // With the dialog of a real front only the latest request is shown.
    void setManyRequestsPending(bool many) override { manyPending = many; }
    void showSecurityTypeRequest(KDictionary* request) override { shown("security", request); }
    void showSessionSelectRequest(KDictionary* request) override { shown("session", request); }
    void showSSHKeyPassphraseRequest(KDictionary* request) override { shown("sshKey", request); }
    void showSSHPasswordRequest(KDictionary* request) override { shown("sshPassword", request); }
    void showVLPAuthTypeRequest(KDictionary* request) override { shown("vlpAuth", request); }
    void showVLPSessionSelectRequest(KDictionary* request) override { shown("vlpSession", request); }
    void showSessionRequest(KDictionary* request) override { shown("other", request); }

    RecordedTile* at(int32_t index) {
        // The sign is tested before the cast, which would turn -1 into a huge size. The pointer is
        // good only until `tiles` is resized, so use it at once and do not keep it.
        return index >= 0 && size_t(index) < tiles.size() ? &tiles[size_t(index)] : nullptr;
    }
    // "kind index" of every request shown, in order.
    std::vector<std::string> requestsShown;
    KSmartPtr<KDictionary> lastRequest;
    std::vector<RecordedTile> tiles;
    std::vector<std::string> calls;
    KSmartPtr<KDictionary> activation;
    std::string message = "<unset>";
    std::string actions;
    // Written by setItemCount() alone; after activate() it is still -1, even though tiles exist.
    int32_t itemCount = -1;
    bool removeEnabled = false;
    bool manyPending = false;
    bool delegateSet = false;

private:
    void shown(const char* kind, KDictionary* request) {
        KNumber* index = kQueryClass<KNumber>(request ? request->objectForKey(KSTR("index")) : nullptr);
        // A security request for tile 0 is noted as "security 0"; a null request or one without a
        // numeric index ends in -1. lastRequest keeps just the newest, while this list keeps them
        // all.
        requestsShown.push_back(std::string(kind) + " " + std::to_string(index ? index->intValue() : -1));
        lastRequest = request;
    }
};
