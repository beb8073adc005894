// One run of the settings editor: edits a copy of an entry's settings (the settings themselves
// when a connection waits for them) in a modal sheet and says whether the user saved. The opener
// stores the edited copy.
#pragma once

#include "entries/VLCommonSettings.h"

class QWidget;

class VLServerSettingsController;

K_CLASS_STATICS(VLServerSettingsController);
K_CLASS_STATICS(VLServerSettingsControllerDelegate);

// The opener of an editor run hears through this how it ended: accepted when the user saved.
class VLServerSettingsControllerDelegate : public MObject {
    K_INTERFACE(VLServerSettingsControllerDelegate, MObject)
public:
    virtual void settingsEditorDidFinish(VLServerSettingsController* editorController, bool accepted) = 0;
};

class VLServerSettingsController : public KInherits<KObject, VLServerSettingsController_statics::typeNameVal> {
public:
    VLServerSettingsController(VLCommonSettings* settings, bool isNew, KObject* pendingConnection);
    ~VLServerSettingsController() override;

    // 1 when the user saved, 0 when the sheet was cancelled or closed.
    int showEditor(QWidget* parentWidget);

    KSmartPtr<VLCommonSettings> settings() const { return m_settings; }
    KSmartPtr<KObject> pendingConnection() const { return m_pendingConnection; }
    bool isNew() const { return m_isNew; }

private:
    KSmartPtr<VLCommonSettings> m_settings;
    KSmartPtr<KObject> m_pendingConnection;
    bool m_isNew;
};
