// The Linux panels: thin wrappers around a modal QFileDialog.
#pragma once

#include "widgets/KOpenSavePanel.h"

#include <QString>

class QFileDialog;

K_CLASS_STATICS(KOpenPanel_Linux);
K_CLASS_STATICS(KSavePanel_Linux);

class KOpenPanel_Linux : public KInherits<KOpenPanel, KOpenPanel_Linux_statics::typeNameVal> {
public:
    // Only "canCreateDirectories" is read; "showAsSheet" and "showHiddenFiles" mean nothing here.
    void setOptions(KDictionary* options) override;
    void setOwnerWindow(QWidget* window) override { m_ownerWindow = window; }
    KSmartPtr<KArray> runModal() override;

    // "Description (*.ext)" entries joined by ";;", extensions lower-cased.
    QString filterString();
    // The directory with the file name and extension appended; empty without both.
    QString initialSelection();
};

class KSavePanel_Linux : public KInherits<KSavePanel, KSavePanel_Linux_statics::typeNameVal> {
public:
    void setDirectory(KString* directory) override;
    void setFileName(KString* name, KString* extension) override;
    void setAllowedFileTypes(KArray* descriptions, KArray* extensions) override;
    KSmartPtr<KString> runModal() override;

    // As the open panel's, with the extensions as given.
    QString filterString();
    QString initialSelection();
};
