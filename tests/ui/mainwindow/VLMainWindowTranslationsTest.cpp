// The main window in each language of the program: opened with a language's compiled-in catalog
// installed, its menus, sidebar, action pane and table show the catalog's texts, and no text it asks
// for is missing from the catalog.
#include "MainWindowTestSupport.h"

#include "mainwindow/VLServerListModel.h"

#include <QAbstractButton>
#include <QAction>
#include <QCoreApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTranslator>

#include <set>

namespace {

// Behind the catalog: every text of the one context that the catalog has no translation for.
class MissingTexts : public QTranslator {
public:
    // Qt asks the translator installed last first and goes on to the next one only when the answer
    // is null. This one is installed before the catalog, so it is asked just for texts the catalog
    // could not translate. Its null answer makes Qt show the source text.
    QString translate(const char* context, const char* source, const char* disambiguation = nullptr,
                      int n = -1) const override {
        (void)disambiguation;
        (void)n;
        // Texts of other contexts, such as those of Qt's own widgets, are not held against the
        // catalog.
        if (context && qstrcmp(context, "klocalize") == 0 && source && *source)
            missing.insert(QString::fromUtf8(source));
        return QString();
    }
    // A QTranslator with no file loaded reports itself empty. This one has no file but does take
    // part in the lookup, so it must not count as empty.
    bool isEmpty() const override { return false; }
    // Mutable because translate() is const. As a set it names a text once, however often the
    // window asks for it.
    mutable std::set<QString> missing;
};

using VLMainWindowTranslations = MainWindowFixture;

TEST_F(VLMainWindowTranslations, TheWindowShowsEachLanguagesTextsAndMissesNone) {
    save("Alpha", "10.3.0.4");
    settings->setIntForKey(0, kstr("mac.serverListMode").get());
    // Texts the window always shows, in English as the code names them.
    const char* const english[] = {"File",         "Edit",           "View",       "Window",      "Help",
                                   "New group...", "Preferences...", "Select all", "Sort by name"};
    for (const char* code : {"de", "es", "fr", "it", "ja"}) {
        SCOPED_TRACE(code);
        MissingTexts missing;
        QTranslator catalog;
        ASSERT_TRUE(catalog.load(QStringLiteral(":/translations/") + QString::fromLatin1(code)));
        // The order matters: swapped, every text would reach the recorder first and be listed as
        // lacking.
        QCoreApplication::installTranslator(&missing);
        QCoreApplication::installTranslator(&catalog);
        // Made only after both translators are in place, so texts fetched while the window is
        // built already come from the catalog.
        TestMainWindowController* c = makeController();
        c->activate();
        VLMainWindow* window = c->mainWindow();
        ASSERT_NE(nullptr, window);
        window->resize(1000, 500);
        window->selectScannerWithUID(list->allServersScanner()->uid().get());
        ASSERT_TRUE(pumpUntil([&] { return window->serverPage()->model()->rowCount() == 1; }));
        // The condition never holds, so this runs the event loop for the full 300 ms and lets late
        // texts settle before they are collected.
        pumpUntil([] { return false; }, 300);

        std::set<QString> shown;
        for (QMenu* menu : window->menuBar()->findChildren<QMenu*>()) {
            shown.insert(menu->title());
            for (QAction* action : menu->actions())
                shown.insert(action->text());
        }
        for (QLabel* label : window->findChildren<QLabel*>())
            if (label->isVisible())
                shown.insert(label->text());
        for (QAbstractButton* button : window->findChildren<QAbstractButton*>())
            if (button->isVisible())
                shown.insert(button->text());
        for (const char* text : english) {
            const QString translated = catalog.translate("klocalize", text);
            EXPECT_FALSE(translated.isEmpty()) << text << " has no translation";
            EXPECT_TRUE(shown.count(translated)) << text << " is not shown as " << translated.toStdString();
            // A language may use the English word itself; its presence then proves nothing, so
            // only differing texts are checked.
            if (translated != QString::fromLatin1(text)) {
                EXPECT_FALSE(shown.count(QString::fromLatin1(text))) << text << " is shown in English";
            }
        }
        std::string lacking;
        for (const QString& text : missing.missing)
            lacking += "\n  " + text.toStdString();
        EXPECT_TRUE(missing.missing.empty()) << "texts the catalog lacks:" << lacking;

        // The window goes while the translators are still installed, so it does not live through a
        // switch back to English, and the next language builds its own.
        controller->destroy();
        controller = nullptr;
        pumpUntil([] { return false; }, 100);
        QCoreApplication::removeTranslator(&catalog);
        QCoreApplication::removeTranslator(&missing);
    }
}

}  // namespace
