// The viewer's toolbar in each language of the program: a session against TigerVNC's Xvnc opened
// with a language's compiled-in catalog installed shows the catalog's texts on its toolbar and in
// its menus, and no English text that the catalog translates.
#include "UITestEnvironment.h"
#include "ViewerTestSupport.h"

#include "../KeFoundation/PeerRun.h"
#include "../support/TestSkips.h"
#include "../support/VNCSessionPeers.h"
#include "../vnc/VNCPeers.h"

#include "VLQtViewer.h"
#include "VLQtViewerFrame.h"
#include "dispatcher/VLConnection.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "entries/RFBServerSettings.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Runs the Xvnc peer that the toolbar test connects to, and checks each language in turn: install
// the catalog, open a viewer, gather the toolbar's texts into a set, compare them with the
// catalog, close. The peer is reached through translationPeers(), and one port serves the sessions
// of all the languages.
struct TranslationPeers : VNCPeers {};

void startTranslationPeers(TranslationPeers& peers) { startVNCSessionPeers(peers, "viewertranslations", "none"); }

void stopTranslationPeers(TranslationPeers& peers) { stopVNCPeers(peers); }

using TranslationPeersRun = SharedPeerRun<TranslationPeers, startTranslationPeers, stopTranslationPeers>;
TranslationPeers& translationPeers() { return TranslationPeersRun::get(); }
::testing::Environment* const kTranslationPeersEnvironment = TranslationPeersRun::registerEnvironment();

const int kSessionWait = 60000;

// Every text of the toolbar: its actions and the items of the menus its buttons open.
std::set<QString> toolbarTexts(QToolBar* toolbar) {
    std::set<QString> texts;
    for (QAction* action : toolbar->actions()) {
        if (!action->text().isEmpty())
            texts.insert(action->text());
        QMenu* menu = action->menu();
        // An action without a menu of its own may sit on a button that has one. The cast gives
        // null for a separator or another kind of widget, and the action then adds just its own
        // text.
        if (!menu)
            if (auto* button = qobject_cast<QToolButton*>(toolbar->widgetForAction(action)))
                menu = button->menu();
        if (!menu)
            continue;
        if (!menu->title().isEmpty())
            texts.insert(menu->title());
        // Only one level deep: a submenu adds its title as an item's text, but the items inside it
        // are not gathered.
        for (QAction* item : menu->actions())
            if (!item->text().isEmpty())
                texts.insert(item->text());
    }
    return texts;
}

TEST(ViewerTranslations, TheToolbarShowsEachLanguagesTexts) {
    if (!translationPeers().ready)
        SKIP_OR_FAIL_IN_CI() << translationPeers().skipReason;
    const int port = translationPeers().port("TIGERVNC_NONE_PORT");
    // Texts the toolbar always has, in English as the code names them.
    const char* const english[] = {
        "Fit",      "Scale", "Full Screen", "Send Clipboard", "Get Clipboard", "Sync Clipboard", "Observe",
        "Keyboard", "Smart", "Raw"};
    for (const char* code : {"de", "es", "fr", "it", "ja"}) {
        SCOPED_TRACE(code);
        QTranslator catalog;
        ASSERT_TRUE(catalog.load(QStringLiteral(":/translations/") + QString::fromLatin1(code)));
        // Installed before the viewer opens, so that texts looked up while the toolbar is built
        // can come from this catalog.
        QCoreApplication::installTranslator(&catalog);
        KSmartPtr<VLConnectionDispatcher> dispatcher;
        KSmartPtr<VLConnection> record;
        KSmartPtr<VLQtViewer> viewer;
        openShownViewer(vncSessionEntry((std::string("translations-") + code).c_str(), port, true).get(), kSessionWait,
                        dispatcher, record, viewer);
        // A fatal assertion inside openShownViewer returns from that helper only, so the test has
        // to ask before it uses the viewer. The closing steps below run either way.
        if (!HasFatalFailure()) {
            ASSERT_FALSE(viewer->frames().empty());
            auto* toolbar = viewer->frames().front()->findChild<QToolBar*>(QStringLiteral("viewerToolbar"));
            ASSERT_NE(toolbar, nullptr);
            const std::set<QString> shown = toolbarTexts(toolbar);
            for (const char* text : english) {
                // Asks this catalog directly: a missing text comes back empty, whereas
                // QCoreApplication::translate would fall back to the English and hide the gap.
                const QString translated = catalog.translate("klocalize", text);
                EXPECT_FALSE(translated.isEmpty()) << text << " has no translation";
                EXPECT_TRUE(shown.count(translated)) << text << " is not shown as " << translated.toStdString();
                // A catalog may keep a word as it is. If "Raw" is translated as "Raw", the check
                // above requires it on the toolbar, so it can't also be forbidden here.
                if (translated != QString::fromLatin1(text)) {
                    EXPECT_FALSE(shown.count(QString::fromLatin1(text))) << text << " is shown in English";
                }
            }
        }
        closeShownViewer(dispatcher, record, viewer);
        // Taken out before the next language's catalog goes in, so a text missing there can't be
        // answered by this one.
        QCoreApplication::removeTranslator(&catalog);
    }
}

}  // namespace
