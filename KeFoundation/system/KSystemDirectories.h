// Well-known directories of the user and the program, so that platform-neutral code never
// reads environment variables or system files itself. A fresh object per request.
#pragma once

#include "core/KObject.h"
#include "core/KString.h"

#include <cstdint>

K_CLASS_STATICS(KSystemDirectories);
K_CLASS_STATICS(KSystemDirectoriesLinux);

class KSystemDirectories : public KInherits<KObject, KSystemDirectories_statics::typeNameVal> {
public:
    // A new object from the class factory, or null when none is registered.
    static KSmartPtr<KSystemDirectories> defaultDirectories();

    virtual KSmartPtr<KString> executablePath() { return nullptr; }
    virtual KSmartPtr<KString> documentsDirectory() = 0;
    // `name` below the user's configuration directory, created with its parents on request
    // (null when that fails).
    virtual KSmartPtr<KString> applicationDataDirectory(KString* name, bool create) = 0;
    virtual KSmartPtr<KString> temporaryDirectory() { return nullptr; }
    virtual KSmartPtr<KString> homeDirectory() = 0;
    virtual KSmartPtr<KString> userDirectory() { return homeDirectory(); }
    virtual KSmartPtr<KString> desktopDirectory() = 0;
    virtual KSmartPtr<KString> downloadsDirectory() = 0;
    virtual KSmartPtr<KString> userDocumentsDirectory() { return homeDirectory(); }
};

// The account's home comes from the password database (not HOME); the desktop, downloads and
// documents folders from the XDG file ~/.config/user-dirs.dirs, each with its default.
class KSystemDirectoriesLinux : public KInherits<KSystemDirectories, KSystemDirectoriesLinux_statics::typeNameVal> {
public:
    KSystemDirectoriesLinux();
    // For tests: an account with this name and home directory.
    KSystemDirectoriesLinux(KString* userName, KString* home);

    KSmartPtr<KString> executablePath() override;
    KSmartPtr<KString> documentsDirectory() override;
    KSmartPtr<KString> applicationDataDirectory(KString* name, bool create) override;
    KSmartPtr<KString> temporaryDirectory() override;
    KSmartPtr<KString> homeDirectory() override { return m_home; }
    KSmartPtr<KString> desktopDirectory() override;
    KSmartPtr<KString> downloadsDirectory() override;
    KSmartPtr<KString> userDocumentsDirectory() override;
    // The base's userDirectory stays callable beside the private lookup of the same name.
    using KSystemDirectories::userDirectory;

    KSmartPtr<KString> userName() { return m_userName; }

private:
    KSmartPtr<KString> userDirectory(const char* key, const char* fallback);

    KSmartPtr<KString> m_userName;
    KSmartPtr<KString> m_home;
    uint32_t m_userID = 0;
    uint32_t m_groupID = 0;
};
