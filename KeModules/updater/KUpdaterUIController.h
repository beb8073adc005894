// What the updater shows the user: every operation is empty here, an implementation shows the
// ones it needs. The updater builds version texts as "%K (%d)": short version and build.
#pragma once

#include "core/KObject.h"

#include <cstdint>

class KString;

K_CLASS_STATICS(KUpdaterUIController);

class KUpdaterUIController : public KInherits<KObject, KUpdaterUIController_statics::typeNameVal> {
public:
    virtual void raise() {}
    virtual void close() {}
    virtual void showError(int32_t code, bool canUpdateManually) {}
    virtual void showRetrievingInfoMessage() {}
    virtual void showUpToDateMessage(KString* version) {}
    virtual void showProgressBar() {}
    virtual void changeProgressBarValue(uint64_t done, uint64_t total) {}
    virtual void showReadyForUpdateButton(bool ready) {}
    virtual void showNewUpdateButton(KString* first, KString* second, bool flag) {}
    virtual void showNewUpdateSimple(KString* newVersion, KString* currentVersion) {}
    virtual void updateChangelog(KString* releaseNotes) {}
    virtual void openUrl(KString* url) {}
    virtual void setSkipVersion(int32_t build) {}
    virtual int32_t versionToSkip() { return -1; }
    virtual void setModal(bool modal) {}

    // The texts a controller shows, translated.
    static KSmartPtr<KString> errorText(int32_t code);
    static KSmartPtr<KString> checkingTitle();
    static KSmartPtr<KString> retrievingText();
    static KSmartPtr<KString> upToDateTitle(KString* applicationName);
    static KSmartPtr<KString> latestVersionText(KString* applicationName, KString* version);
    static KSmartPtr<KString> downloadingText();
    static KSmartPtr<KString> progressText(uint64_t received, uint64_t total);
    // A byte count in KB, MB or GB, not translated.
    static KSmartPtr<KString> sizeText(uint64_t bytes);
};
