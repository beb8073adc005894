#include "widgets/KOpenSavePanel.h"

#include "core/KArray.h"
#include "core/KClassFactory.h"
#include "core/KDictionary.h"
#include "core/KString.h"

void KOpenSavePanel::setTitle(KString* title) { m_title = title; }

void KOpenSavePanel::setMessage(KString* message) { m_message = message; }

void KOpenSavePanel::setDirectory(KString* directory) { m_directory = directory; }

void KOpenSavePanel::setFileName(KString* name, KString* extension) {
    m_fileName = name;
    m_extension = extension;
}

void KOpenSavePanel::setAllowedFileTypes(KArray* descriptions, KArray* extensions) {
    m_fileTypeDescriptions = descriptions;
    m_fileTypeExtensions = extensions;
}

KSmartPtr<KOpenPanel> KOpenPanel::openPanel() {
    return kQueryClass<KOpenPanel>(KClassFactory::shared()->createInstance(true, KOpenPanel_statics::typeNameVal, 0));
}

KSmartPtr<KString> KOpenPanel::runModalForFirstPath() {
    KSmartPtr<KArray> paths = runModal();
    if (!paths || paths->count() == 0)
        return nullptr;
    return kQueryClass<KString>(paths->objectAtIndex(0));
}

KSmartPtr<KSavePanel> KSavePanel::savePanel() {
    return kQueryClass<KSavePanel>(KClassFactory::shared()->createInstance(true, KSavePanel_statics::typeNameVal, 0));
}
