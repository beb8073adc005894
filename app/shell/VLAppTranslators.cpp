#include "shell/VLAppTranslators.h"

#include <QCoreApplication>
#include <QLibraryInfo>

bool VLAppTranslators::load(const QString& extendedName, const QString& code) {
    m_language.clear();
    m_qtLoaded = false;
    for (const QString& name : {extendedName, code}) {
        if (!name.isEmpty() && m_program.load(QStringLiteral(":/translations/") + name)) {
            m_language = name;
            break;
        }
    }
    if (m_language.isEmpty())
        return false;
    // Qt's catalogs are named by language, some by region ("qtbase_pt_BR"): the region's first,
    // then the language's.
    const QString folder = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    m_qtLoaded = m_qt.load(QStringLiteral("qtbase_") + m_language, folder) ||
                 (!code.isEmpty() && m_qt.load(QStringLiteral("qtbase_") + code, folder));
    return true;
}

void VLAppTranslators::install() {
    if (m_qtLoaded)
        QCoreApplication::installTranslator(&m_qt);
    if (!m_language.isEmpty())
        QCoreApplication::installTranslator(&m_program);
}
