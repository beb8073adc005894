// What the multi-viewer's front reports to its controller: the view's and the toolbar's tile
// actions, the window's close, the settings the user changed and the credential dialog's
// answers. The controller implements it; the front holds it without retaining it (the
// controller owns the front). Main thread only.
#pragma once

#include "core/KObject.h"

#include <cstdint>

class KArray;
class KDictionary;
class KNumber;
class KString;
struct VLSessionAnswer;

K_CLASS_STATICS(MVLMultiViewerFrontDelegate);

class MVLMultiViewerFrontDelegate : public MObject {
    K_INTERFACE(MVLMultiViewerFrontDelegate, MObject)
public:
    // ---- Tiles, by tile index (-1: no tile).
    virtual void itemSelectionChanged(int32_t index) = 0;
    // Open the tile's computer as an ordinary session: observing, in control, or curtained.
    virtual void itemObserve(int32_t index) = 0;
    virtual void itemControl(int32_t index) = 0;
    virtual void itemCurtain(int32_t index) = 0;
    // The view has removed the tile already; later tiles have moved down by one.
    virtual void itemRemove(int32_t index) = 0;
    virtual void itemDoubleClicked(int32_t index) = 0;
    virtual void itemScaleChanged(int32_t index, float scale) = 0;
    // Entries dropped onto the view, as KString server UIDs.
    virtual void droppedServers(KArray* uids) = 0;

    // ---- Settings. The key is one of the "multiViewer..." application settings.
    virtual void settingChanged(KString* key, KNumber* value) = 0;
    // The current settings, keyed by their names (the settings dialog starts from them).
    virtual KDictionary* multiViewerSettings() = 0;

    // The window closed after a successful activation; the front is let go afterwards.
    virtual void viewerWantsToClose() = 0;

    // ---- The credential dialog. The dictionaries carry the keys the dialog answers with.
    virtual void sheetSkip() = 0;
    virtual void sheetCancel() = 0;
    virtual void sheetCancelAll() = 0;
    // "selectedSecurityType", "username", "password", "storeAuth", "useTheseCredentials".
    virtual void securityDataReady(KDictionary* data) = 0;
    // "useVirtual", "rememberSelection".
    virtual void sessionSelected(KDictionary* data) = 0;
    // "sshPassphrase", "storeAuth", "useTheseCredentials".
    virtual void sshKeyPassphraseReady(KDictionary* data) = 0;
    // "sshPassword", "storeAuth", "useTheseCredentials".
    virtual void sshPasswordReady(KDictionary* data) = 0;
    // "vlpSelectedAuthType", "vlpUsername", "vlpPassword", "storeAuth", "useTheseCredentials".
    virtual void vlpAuthDataReady(KDictionary* data) = 0;
    // "selectedSessionID".
    virtual void vlpSessionSelected(KDictionary* data) = 0;
    // The answer to the shown request of another kind (the front's `showSessionRequest`).
    virtual void requestAnswered(const VLSessionAnswer& answer) = 0;
};
