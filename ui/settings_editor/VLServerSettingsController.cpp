/*
 * Picks the settings object to edit, runs the modal sheet on it and returns the sheet's exit code,
 * after which settings() gives the edited object.
 */
#include "settings_editor/VLServerSettingsController.h"

#include "core/KLog.h"
#include "settings_editor/VLSettingsEditorSheet.h"
#include "settings_editor/VLSettingsEditorView.h"

namespace {

constexpr char kModule[] = "SrvSettingsCtrl";

}  // namespace

VLServerSettingsController::VLServerSettingsController(VLCommonSettings* settings, bool isNew,
                                                       KObject* pendingConnection)
    : m_pendingConnection(pendingConnection), m_isNew(isNew) {
    logMessage(kModule, this, kLogDebug, "ctor, isNew %d.", isNew ? 1 : 0);
    // Null settings skip the copy and stay null. When a copy is made, a cancelled edit leaves the
    // caller's object as it was.
    if (pendingConnection || !settings) {
        m_settings = settings;
    } else {
        KSmartPtr<KObject> copy = settings->copy();
        m_settings = kQueryClass<VLCommonSettings>(copy);
    }
}

VLServerSettingsController::~VLServerSettingsController() { logMessage(kModule, this, kLogDebug, "dtor."); }

int VLServerSettingsController::showEditor(QWidget* parentWidget) {
    logMessage(kModule, this, kLogDebug, "showing editor.");
    VLSettingsEditorSheet sheet(m_settings, m_isNew, m_pendingConnection != nullptr, parentWidget);
    // The sections are filled before exec, which blocks until the sheet closes.
    sheet.editorView()->reloadSections();
    return sheet.exec();
}
