// The updater's dialogs on Linux: an error box, the "latest version" box and the new-version
// offer, whose "Download" opens the program's download page; the error box of a package refused
// by its signature check offers the same page. Nothing is downloaded or installed.
#pragma once

#include "updater/KUpdaterUIController.h"

class QDialog;

K_CLASS_STATICS(VLQtUpdaterDialogController);
K_CLASS_STATICS(KUpdaterDialogController);

class VLQtUpdaterDialogController
    : public KInherits<KUpdaterUIController, VLQtUpdaterDialogController_statics::typeNameVal> {
public:
    void* queryClass(const char* name) override;

    void showError(int32_t code, bool canUpdateManually) override;
    void showUpToDateMessage(KString* version) override;
    void showNewUpdateSimple(KString* newVersion, KString* currentVersion) override;
    void updateChangelog(KString* releaseNotes) override;
    void openUrl(KString* url) override;
    void setSkipVersion(int32_t build) override;
    int32_t versionToSkip() override;

    KString* releaseNotes() const { return m_releaseNotes.get(); }
    // Tests answer the modal dialogs: called with each dialog right before it runs.
    typedef void (*DialogHook)(QDialog* dialog);
    static void setDialogHook(DialogHook hook);

private:
    KSmartPtr<KString> m_releaseNotes;
};
