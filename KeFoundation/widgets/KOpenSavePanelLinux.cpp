#include "widgets/KOpenSavePanelLinux.h"

#include "core/KArray.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "system/KLocalize.h"

#include <QFileDialog>
#include <QStringList>

namespace {

const char* const kSaveModule = "KSavePanelLinux";

QString qText(KString* string) { return string ? qStringFromKString(string) : QString(); }

QString filterFor(KArray* descriptions, KArray* extensions, bool openPanel) {
    QStringList entries;
    for (uint64_t i = 0; extensions && i < extensions->count(); ++i) {
        KString* extension = kQueryClass<KString>(extensions->objectPointerAtIndex(i));
        if (!extension)
            continue;
        QString ext = qStringFromKString(extension);
        if (openPanel)
            ext = ext.toLower();
        if (ext.startsWith('.'))
            ext.remove(0, 1);
        KString* description = descriptions && i < descriptions->count()
                                   ? kQueryClass<KString>(descriptions->objectPointerAtIndex(i))
                                   : nullptr;
        QString label = description ? qStringFromKString(description) : ext;
        entries << label + " (*." + ext + ")";
    }
    return entries.join(";;");
}

QString selectionFor(KString* directory, KString* fileName, KString* extension) {
    if (!directory || !fileName)
        return QString();
    KSmartPtr<KString> path = directory->stringByAppendingPathComponent(fileName);
    QString selection = qStringFromKString(path);
    if (extension) {
        QString ext = qStringFromKString(extension);
        // An empty extension adds nothing rather than a lone ".".
        if (!ext.isEmpty())
            selection += ext.startsWith('.') ? ext : "." + ext;
    }
    return selection;
}

// Runs dialog with selection (when there is one) picked first: the files chosen, none when it was
// cancelled.
QStringList filesChosenIn(QFileDialog& dialog, const QString& selection) {
    if (!selection.isEmpty())
        dialog.selectFile(selection);
    if (dialog.exec() != QDialog::Accepted)
        return QStringList();
    return dialog.selectedFiles();
}

}  // namespace

void KOpenPanel_Linux::setOptions(KDictionary* options) {
    KNumber* create = options ? kQueryClass<KNumber>(options->objectForKey(KSTR("canCreateDirectories"))) : nullptr;
    if (create)
        m_canCreateDirectories = create->boolValue();
}

QString KOpenPanel_Linux::filterString() { return filterFor(m_fileTypeDescriptions, m_fileTypeExtensions, true); }

QString KOpenPanel_Linux::initialSelection() { return selectionFor(m_directory, m_fileName, m_extension); }

KSmartPtr<KArray> KOpenPanel_Linux::runModal() {
    QFileDialog dialog(m_ownerWindow, qText(m_title), qText(m_directory), filterString());
    if (m_ownerWindow)
        dialog.setWindowModality(Qt::WindowModal);
    if (m_message)
        dialog.setLabelText(QFileDialog::LookIn, qText(m_message));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::ShowDirsOnly, m_canChooseDirectories);
    dialog.setFileMode(m_canChooseDirectories      ? QFileDialog::Directory
                       : m_allowsMultipleSelection ? QFileDialog::ExistingFiles
                                                   : QFileDialog::ExistingFile);
    const QStringList files = filesChosenIn(dialog, initialSelection());
    if (files.isEmpty())
        return nullptr;
    KSmartPtr<KMutableArray> paths = KMutableArray::array();
    for (const QString& file : files)
        paths->addObject(kStringFromQString(file));
    return paths;
}

void KSavePanel_Linux::setDirectory(KString* directory) {
    logMessage(kSaveModule, this, kLogDebug, "setting initial directory to %K.", directory);
    KSavePanel::setDirectory(directory);
}

void KSavePanel_Linux::setFileName(KString* name, KString* extension) {
    logMessage(kSaveModule, this, kLogDebug, "setting initial filename to %K and %K.", name, extension);
    KSavePanel::setFileName(name, extension);
}

void KSavePanel_Linux::setAllowedFileTypes(KArray* descriptions, KArray* extensions) {
    KSmartPtr<KString> shown = descriptions ? descriptions->description() : nullptr;
    logMessage(kSaveModule, this, kLogDebug, "setting allowed filetypes to %s.",
               shown ? shown->UTF8String() : "(null)");
    KSavePanel::setAllowedFileTypes(descriptions, extensions);
}

QString KSavePanel_Linux::filterString() { return filterFor(m_fileTypeDescriptions, m_fileTypeExtensions, false); }

QString KSavePanel_Linux::initialSelection() { return selectionFor(m_directory, m_fileName, m_extension); }

KSmartPtr<KString> KSavePanel_Linux::runModal() {
    QFileDialog dialog(nullptr, qText(m_title), qText(m_directory), filterString());
    if (m_message)
        dialog.setLabelText(QFileDialog::LookIn, qText(m_message));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList files = filesChosenIn(dialog, initialSelection());
    if (files.isEmpty())
        return nullptr;
    return kStringFromQString(files.first());
}
