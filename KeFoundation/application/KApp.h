// The framework's abstract application object. Nothing in this program derives from it (the
// application runs Qt's event loop); it stays for code written against the framework alone.
#pragma once

#include "core/KObject.h"
#include "core/KRecursiveMutex.h"

K_CLASS_STATICS(KApp);

class KApp : public KInherits<KObject, KApp_statics::typeNameVal> {
public:
    KApp();
    ~KApp() override;

    virtual void run() = 0;
    virtual bool isGUIApplication();
    virtual bool isBackgroundOnly();
    virtual void applicationWillTerminate();
    virtual void setTerminating();
    virtual bool isTerminating();

    // The class factory's shared "KApp", or null.
    static KSmartPtr<KApp> sharedApp();

private:
    KRecursiveMutex m_mutex;
    bool m_terminating;  // under m_mutex
};
