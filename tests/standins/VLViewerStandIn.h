// The application tests' viewer: it shows nothing and writes every call it gets to its call list,
// so that the dispatcher's road through a session can be followed and checked. The tests register
// it for the viewer interface (registerAppTestDoubles), as ui/ registers the real window.
#pragma once

#include "shell/VLViewerWithActions.h"

#include <string>
#include <vector>

K_CLASS_STATICS(VLViewerStandIn);

class VLViewerStandIn : public KInherits<VLViewerWithActions, VLViewerStandIn_statics::typeNameVal> {
public:
    VLViewerStandIn();
    ~VLViewerStandIn() override;

    // The operations it does something with; every other one it leaves to the base and writes
    // as the base names it.
    void performAction(KString* key, KObject* argument, bool flag) override;
    void setServerConnection(VLServerConnection* connection) override;
    KSmartPtr<KData> screenshotData(int32_t width, int32_t height) override;
    void close() override;
    void addFailureObserver(KSelectorMethod<KString*>* observer) override;
    void removeFailureObserversWithTarget(const KObject* target) override;

    // What screenshotData answers (null until set).
    void setScreenshotData(KData* data) { m_screenshotData = data; }
    // Tells the failure observers, as a failing window would.
    void fail(KString* error);
    std::vector<std::string> calls();
    VLServerConnection* serverConnection() const { return m_serverConnection; }

    // Every stand-in viewer made since the last reset, in order (retained).
    static std::vector<KSmartPtr<VLViewerStandIn>> madeViewers();
    static void resetMadeViewers();

protected:
    void passedOver(const std::string& call) override;

private:
    std::vector<std::string> m_calls;
    KSmartPtr<KData> m_screenshotData;
    // Kept the way the viewer keeps its session: until it closes.
    VLServerConnection* m_serverConnection = nullptr;
    KSmartPtr<KObject> m_serverConnectionObject;
    std::vector<KSmartPtr<KSelectorMethod<KString*>>> m_failureObservers;
};
