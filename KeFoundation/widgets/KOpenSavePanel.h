// The framework's open and save panels: platform-neutral code asks the user for files through
// them. Made by the class factory ("KOpenPanel", "KSavePanel"); on Linux they run a modal
// QFileDialog.
#pragma once

#include "core/KObject.h"

#include <cstdint>

class KArray;
class KDictionary;
class KString;
class QWidget;

K_CLASS_STATICS(KOpenSavePanel);
K_CLASS_STATICS(KOpenPanel);
K_CLASS_STATICS(KSavePanel);

class KOpenSavePanel : public KInherits<KObject, KOpenSavePanel_statics::typeNameVal> {
public:
    // Each setter keeps its argument and lets the previous one go; null clears.
    virtual void setTitle(KString* title);
    virtual void setMessage(KString* message);
    virtual void setDirectory(KString* directory);
    virtual void setFileName(KString* name, KString* extension);
    virtual void setAllowedFileTypes(KArray* descriptions, KArray* extensions);
    virtual void setOptions(KDictionary* options) {}
    virtual void setOwnerWindow(QWidget* window) {}
    // Panels attached to a window do not exist here; callers then run the panel modally.
    virtual bool canBeginSheet() { return false; }
    virtual void beginSheet() {}

protected:
    KSmartPtr<KString> m_fileName;
    KSmartPtr<KString> m_extension;
    KSmartPtr<KString> m_directory;
    KSmartPtr<KString> m_message;
    KSmartPtr<KString> m_title;
    KSmartPtr<KArray> m_fileTypeDescriptions;
    KSmartPtr<KArray> m_fileTypeExtensions;
};

class KOpenPanel : public KInherits<KOpenSavePanel, KOpenPanel_statics::typeNameVal> {
public:
    // A new panel from the class factory, or null.
    static KSmartPtr<KOpenPanel> openPanel();

    virtual void setCanChooseDirectories(bool can) { m_canChooseDirectories = can; }
    virtual void setAllowsMultipleSelection(bool allows) { m_allowsMultipleSelection = allows; }
    // The chosen paths in the dialog's order; null when the user cancelled or chose nothing.
    virtual KSmartPtr<KArray> runModal() = 0;
    KSmartPtr<KString> runModalForFirstPath();

protected:
    bool m_canChooseDirectories = false;
    bool m_allowsMultipleSelection = false;
    bool m_canCreateDirectories = false;
    QWidget* m_ownerWindow = nullptr;  // not owned
};

class KSavePanel : public KInherits<KOpenSavePanel, KSavePanel_statics::typeNameVal> {
public:
    static KSmartPtr<KSavePanel> savePanel();

    // The chosen path; null when the user cancelled or chose nothing.
    virtual KSmartPtr<KString> runModal() = 0;
};
