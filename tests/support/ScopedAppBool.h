// One of the application's boolean settings set for a test's scope, and put back as it was (or
// removed again) when the scope ends.
#pragma once

#include "application/KAppSettings.h"
#include "core/KString.h"

class ScopedAppBool {
public:
    ScopedAppBool(const char* key, bool value)
        : m_settings(KAppSettings::sharedInstance()), m_key(KString::stringWithUTF8String(key)) {
        if (!m_settings)
            return;
        m_had = m_settings->hasKey(m_key.get());
        m_was = m_settings->boolForKey(m_key.get());
        m_settings->setBoolForKey(value, m_key.get());
    }
    ~ScopedAppBool() {
        if (m_settings && m_had)
            m_settings->setBoolForKey(m_was, m_key.get());
        else if (m_settings)
            m_settings->removeObjectForKey(m_key.get());
    }
    ScopedAppBool(const ScopedAppBool&) = delete;
    ScopedAppBool& operator=(const ScopedAppBool&) = delete;

private:
    KSmartPtr<KAppSettings> m_settings;
    KSmartPtr<KString> m_key;
    bool m_had = false;
    bool m_was = false;
};
