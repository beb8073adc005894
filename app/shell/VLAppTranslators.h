// The interface's language: the program's own catalog and, beside it, Qt's catalog of the same
// language, which translates the texts Qt draws itself (the standard buttons of message boxes
// and button boxes, the file dialogs' labels, the line edits' context menus).
#pragma once

#include <QString>
#include <QTranslator>

class VLAppTranslators {
public:
    VLAppTranslators() = default;
    VLAppTranslators(const VLAppTranslators&) = delete;
    VLAppTranslators& operator=(const VLAppTranslators&) = delete;
    // Installed catalogs leave the application with their translators.
    ~VLAppTranslators() = default;

    // Loads the program's catalog for `extendedName` (a regional name such as "pt_BR"), else for
    // the language `code`; when one loaded, Qt's catalog of the language it names (Debian's
    // qttranslations5-l10n, in Qt's translations folder). False when the program has no catalog
    // for either: the interface stays English, Qt's texts too.
    bool load(const QString& extendedName, const QString& code);
    // Installs what loaded, Qt's catalog first so that the program's own texts win.
    void install();

    // The name the program's catalog was loaded by; empty when none loaded.
    QString language() const { return m_language; }
    bool qtLoaded() const { return m_qtLoaded; }

private:
    QTranslator m_program;
    QTranslator m_qt;
    QString m_language;
    bool m_qtLoaded = false;
};
