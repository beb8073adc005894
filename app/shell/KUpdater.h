// The updater as the platform helper configures it and the updater dialogs drive it. Appcast
// checks and downloads need the HTTP client, which is not here yet: the stand-in keeps the
// configuration and answers the dialogs' calls, but checks nothing.
#pragma once

#include "core/KObject.h"
#include "core/KSelector.h"

#include <cstdint>
#include <vector>

class KString;
class KUpdaterUIController;

K_CLASS_STATICS(KUpdater);

class KUpdater : public KInherits<KObject, KUpdater_statics::typeNameVal> {
public:
    ~KUpdater() override;

    // The class factory's shared updater, or null.
    static KSmartPtr<KUpdater> sharedUpdater();

    void setAppcastURL(KString* url);
    void setManualDownloadURL(KString* url, KString* text);
    // The appcast query key "a": identifier, version and build joined by colons.
    void setApplicationInfo(KString* identifier, KString* version, int32_t build);
    void setModal(bool modal);
    void setSiParameter(KString* value);
    void setFirstCheckDelay(int32_t seconds);
    // At least 30 seconds.
    void setCheckInterval(int32_t seconds);
    void setSimpleOfferMode(bool simple);
    void setAutoCheck(bool autoCheck);
    // Performed with the path of a downloaded and verified package.
    void addDelegate(KSelectorMethod<KString*>* delegate);

    virtual void checkForUpdates(bool silent);
    // Logs, drops the pending download and shows the error.
    virtual void reportError(int32_t code);
    virtual void cancelAllOperations();
    // The offered build goes to the UI controller's skip version.
    virtual void skipNewVersion();
    // The manual download URL goes to the UI controller's openUrl.
    virtual void updateManually();
    void setOfferedBuild(int32_t build) { m_offeredBuild = build; }

    KString* appcastURL() const { return m_appcastURL.get(); }
    KString* manualDownloadURL() const { return m_manualDownloadURL.get(); }
    KString* applicationInfo() const { return m_applicationInfo.get(); }
    KString* siParameter() const { return m_siParameter.get(); }
    bool isModal() const { return m_modal; }
    int32_t firstCheckDelay() const { return m_firstCheckDelay; }
    int32_t checkInterval() const { return m_checkInterval; }
    bool isSimpleOfferMode() const { return m_simpleOffer; }
    bool isAutoCheck() const { return m_autoCheck; }
    size_t delegateCount() const { return m_delegates.size(); }

private:
    KSmartPtr<KUpdaterUIController> uiController();

    KSmartPtr<KString> m_appcastURL;
    KSmartPtr<KString> m_manualDownloadURL;
    KSmartPtr<KString> m_applicationInfo;
    KSmartPtr<KString> m_siParameter;
    bool m_modal = false;
    int32_t m_firstCheckDelay = 0;
    int32_t m_checkInterval = 86400;
    bool m_simpleOffer = false;
    bool m_autoCheck = false;
    int32_t m_offeredBuild = 0;
    std::vector<KSmartPtr<KSelectorMethod<KString*>>> m_delegates;
};
