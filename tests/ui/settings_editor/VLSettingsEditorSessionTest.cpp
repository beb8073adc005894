// A VNC entry made in the settings editor connects: TigerVNC's Xvnc from the peer scripts on
// 127.0.0.1, the entry filled in through the editor's fields, saved through the server list and
// opened by the shared dispatcher.
#include "../../KeFoundation/TemporaryDirectory.h"
#include "../../support/TestSkips.h"
#include "../../support/VNCSessionPeers.h"
#include "../../vnc/VNCPeers.h"
#include "../TestServerList.h"
#include "../UITestEnvironment.h"
#include "SettingsEditorDriver.h"
#include "VLQtViewer.h"
#include "VLQtViewerFrame.h"
#include "dispatcher/VLConnection.h"
#include "dispatcher/VLConnectionDispatcher.h"
#include "entries/RFBSettings.h"
#include "serverlist/VLServerList.h"
#include "serverlist/VLServerStorageNames.h"
#include "settings_editor/VLSettingsEditorSheet.h"
#include "settings_editor/VLSettingsEditorView.h"
#include "settings_editor/VLSettingsTreeModel.h"
#include "settings_editor/VLTreeView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using settingseditor::control;
using settingseditor::type;

namespace {

// Meant for polling: each stage not reached yet (no connection record, no viewer of this class, no
// frame, first frame still hidden) gives false instead of a null access. Only the first frame is
// looked at.
bool viewerShown(VLConnectionDispatcher* dispatcher, KString* serverUID) {
    KSmartPtr<VLConnection> record = dispatcher->connectionForServerUid(serverUID);
    KSmartPtr<VLQtViewer> viewer = record ? kQueryClass<VLQtViewer>(record->viewer()) : nullptr;
    return viewer && !viewer->frames().empty() && viewer->frames().front()->isVisible();
}

TEST(VLSettingsEditorSession, AVNCEntryMadeInTheEditorConnects) {
    VNCPeers peers;
    startVNCSessionPeers(peers, "editorsession", "none");
    if (!peers.ready) {
        stopVNCPeers(peers);
        SKIP_OR_FAIL_IN_CI() << peers.skipReason;
    }
    KSmartPtr<VLConnectionDispatcher> dispatcher =
        kQueryClass<VLConnectionDispatcher>(VLDispatcher::sharedDispatcher().get());
    ASSERT_NE(nullptr, dispatcher);
    TemporaryDirectory folder;
    // The folder is declared before the list, so the list reference is released before the
    // directory object is destroyed.
    KSmartPtr<VLServerList> list = uitest::startedSharedServerList(folder.kpath("data"));
    ASSERT_NE(nullptr, list);
    dispatcher->start();

    KSmartPtr<RFBServerSettings> entry =
        RFBServerSettings::settingsWithConnectionType(KSTR("connectionTypeVNC"), nullptr, nullptr, nullptr);
    // The list and the dispatcher are handed only this UID later on, so it has to exist before the
    // entry is saved.
    entry->generateServerUid();
    {
        // The sheet edits the entry object itself, which the test stores afterwards. The inner
        // block destroys the sheet before the session is opened.
        VLSettingsEditorSheet sheet(entry, true, false, nullptr);
        sheet.editorView()->reloadSections();
        sheet.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet, 10000));
        type(&sheet, "name", QStringLiteral("Xvnc from the editor"));
        type(&sheet, "address", QStringLiteral("127.0.0.1"));
        type(&sheet, "port", QString::number(peers.port("TIGERVNC_NONE_PORT")));
        // The Authentication section: security type None (1).
        VLTreeView* tree = sheet.editorView()->treeView();
        // Row 0 is a plain section; row 1 is the protocol's group, and its first child is the
        // section wanted. The title check below catches a changed tree layout before the click.
        QModelIndex vnc = tree->model()->index(1, 0);
        QModelIndex authentication = tree->model()->index(0, 0, vnc);
        ASSERT_EQ(QStringLiteral("Authentication"), authentication.data().toString());
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(authentication).center());
        ASSERT_TRUE(pumpUntil([&] { return control<QComboBox>(&sheet, "securityType") != nullptr; }));
        // The description's values run parallel to the combo box rows, so a position in the array
        // is also a row number. If the number 1 stood at position 2, row 2 would be chosen.
        KSmartPtr<KDictionary> description = entry->formDescription(KSTR("securityType"));
        KSmartPtr<KObject> valuesObject = description->objectForKey(KSTR("values"));
        KArray* values = kQueryClass<KArray>(valuesObject);
        ASSERT_NE(nullptr, values);
        int none = -1;
        for (uint64_t i = 0; i < values->count(); ++i) {
            KNumber* number = kQueryClass<KNumber>(values->objectPointerAtIndex(i));
            if (number && number->intValue() == 1)
                none = static_cast<int>(i);
        }
        // A value that was not found leaves -1, and setting that index would merely clear the
        // selection.
        ASSERT_GE(none, 0);
        control<QComboBox>(&sheet, "securityType")->setCurrentIndex(none);
        ASSERT_TRUE(sheet.saveButton()->isEnabled());
        QTest::mouseClick(sheet.saveButton(), Qt::LeftButton);
        ASSERT_EQ(QDialog::Accepted, sheet.result());
    }
    list->saveServerSettings(entry);
    KSmartPtr<VLCommonSettings> stored = list->storedServerWithUID(entry->serverUid());
    ASSERT_NE(nullptr, stored.get());
    EXPECT_EQ(1, kQueryClass<RFBSettings>(stored)->securityType());

    dispatcher->connectToServerWithUID(entry->serverUid());
    // pumpUntil keeps running the condition while the session is set up; 60000 is the upper limit,
    // and the wait ends as soon as the frame is visible.
    EXPECT_TRUE(pumpUntil([&] { return viewerShown(dispatcher.get(), entry->serverUid().get()); }, 60000))
        << "the session's window shows";

    // The dispatcher ends before its entry is removed and before the VNC server is stopped, so the
    // session closes while its peer is still there.
    dispatcher->terminate();
    list->removeServersWithUIDs(KArray::arrayWithObject(entry->serverUid().get()).get());
    stopVNCPeers(peers);
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        // processEvents alone does not carry out deleteLater here, so deferred deletions are sent
        // explicitly. Several rounds are made because destroying one object can post events for
        // others.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
