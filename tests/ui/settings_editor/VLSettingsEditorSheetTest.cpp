// The settings editor under the test display: entries of every kind filled in through the
// editor's widgets, saved through the server list and read back; invalid values that keep Save
// disabled; a cancelled run that leaves the stored entry alone.
#include "settings_editor/VLSettingsEditorSheet.h"
#include "../TestServerList.h"
#include "widgets/VLComboBoxDelegate.h"

#include "../../KeFoundation/TemporaryDirectory.h"
#include "../UITestEnvironment.h"
#include "SettingsEditorDriver.h"
#include "core/KData.h"
#include "entries/RDGServerSettings.h"
#include "entries/RDPSettings.h"
#include "entries/RFBSettings.h"
#include "entries/SSHServerSettings.h"
#include "entries/VLPSettings.h"
#include "serverlist/VLServerList.h"
#include "serverlist/VLServerStorage.h"
#include "serverlist/VLServerStorageNames.h"
#include "settings_editor/VLCategoriesEditor.h"
#include "settings_editor/VLServerSettingsController.h"
#include "settings_editor/VLSettingsEditorView.h"
#include "settings_editor/VLSettingsTreeModel.h"
#include "settings_editor/VLTreeView.h"
#include "system/KLocalize.h"
#include "system/KNotificationCenter.h"
#include "widgets/VLLineEditWithErrorSign.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using settingseditor::control;
using settingseditor::type;

namespace {

// A missing string becomes "(null)", so a comparison with the expected text fails readably instead
// of dereferencing null.
std::string text(KString* string) { return string ? string->UTF8String() : "(null)"; }

KSmartPtr<KString> kstr(const char* text) { return KString::stringWithUTF8String(text); }

// Has to precede the class, whose base takes typeNameVal from these statics as a template
// argument.
K_CLASS_STATICS(BookmarkFolderRDPSettings);

// An RDP entry whose form also offers the folder kept as a sandbox bookmark, on a page of its own:
// no form of the program holds that row, other producers of forms may.
class BookmarkFolderRDPSettings : public KInherits<RDPSettings, BookmarkFolderRDPSettings_statics::typeNameVal> {
public:
    // Works on a mutable array built from the base class's form, and appends the header first and
    // the row after it. The folder test selects the page by this header's title and expects the
    // row there.
    KSmartPtr<KArray> formModel(KString* kind, KObject* options) override {
        KSmartPtr<KMutableArray> form = KMutableArray::arrayWithArray(RDPSettings::formModel(kind, options));
        addSectionHeader(form, KSTR("Bookmarked folder"), 0, nullptr, nullptr);
        form->addObject(KSTR("rdp.redirectDisksCustomFolderBookmark"));
        return form;
    }
};

// Answers the modal windows that a click opens, one after the other: a file dialog goes to the
// folder given, a message box is read and closed with OK.
class ModalAnswerer {
public:
    // A modal window runs its own event loop inside the click that opened it, so the test's next
    // statement cannot answer it. The timer still fires in that nested loop. An answerer therefore
    // has to exist before the click, and it stops answering when it is destroyed together with its
    // timer.
    explicit ModalAnswerer(const QString& folder) : m_folder(folder) {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { answer(); });
        m_timer.start(20);
    }

    // One "title: text" string for each answered box, in the order of their appearance.
    std::vector<std::string> messages;
    // Counts the ticks that found a file dialog. This equals the number of dialogs as long as each
    // one closes at its first accept.
    int dialogs = 0;

private:
    // Runs at each tick. With no modal window, or one of another kind, both casts give null and
    // the tick does nothing.
    void answer() {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            ++dialogs;
            dialog->setDirectory(m_folder);
            // QFileDialog makes accept protected, so the slot is invoked by its name through the
            // meta-object.
            QMetaObject::invokeMethod(dialog, "accept");
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // The texts are read before the click, because the click closes the box.
            messages.push_back((box->windowTitle() + QStringLiteral(": ") + box->text()).toStdString());
            box->button(QMessageBox::Ok)->click();
        }
    }

    QString m_folder;
    QTimer m_timer;
};

// The status text beside a file or folder row's error sign, on the page shown.
QString statusTextOf(VLSettingsEditorSheet* sheet, const char* key) {
    // A sign is recognised by two dynamic properties, its widget type and its model key, and has
    // to be visible, which leaves out pages not shown. The status is then the first other label
    // found under the same parent. Without a matching sign the result is a text that no
    // expectation uses, so the comparison fails and names the reason.
    for (QLabel* sign : sheet->editorView()->findChildren<QLabel*>()) {
        if (!sign->isVisible() || sign->property("VLType").toString() != QLatin1String("VLLabel") ||
            sign->property("VLModelKey").toString() != QLatin1String(key))
            continue;
        for (QLabel* label : sign->parentWidget()->findChildren<QLabel*>())
            if (label != sign)
                return label->text();
    }
    return QStringLiteral("(no status)");
}

// The shared server list over a folder of the test's own.
class VLSettingsEditorSheetTest : public ::testing::Test {
protected:
    // A fatal failure here keeps googletest from running the test body, so the tests can use the
    // list without checking it again.
    void SetUp() override {
        ASSERT_TRUE(folder.valid());
        list = uitest::startedSharedServerList(folder.kpath("data"));
        ASSERT_NE(nullptr, list.get());
    }

    // The UID is generated at once because saveAndReread finds the stored entry by it.
    static KSmartPtr<RFBServerSettings> newEntry(const char* type) {
        KSmartPtr<RFBServerSettings> entry =
            RFBServerSettings::settingsWithConnectionType(KSTR(type), nullptr, nullptr, nullptr);
        entry->generateServerUid();
        return entry;
    }

    // The sheet of a run, shown, with its first section selected.
    std::unique_ptr<VLSettingsEditorSheet> open(VLCommonSettings* settings, bool isNew) {
        // The isNew flag tells a new entry from an existing one; the tests see it in the window
        // title, "New connection" or "Edit connection". The sheet works on the settings object
        // passed in, so callers keep that object alive longer than the sheet.
        auto sheet = std::make_unique<VLSettingsEditorSheet>(settings, isNew, false, nullptr);
        sheet->editorView()->reloadSections();
        sheet->show();
        // The function returns a value, so a fatal ASSERT macro cannot be used here; a sheet that
        // is not exposed is recorded and the test goes on.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(sheet.get(), 10000));
        return sheet;
    }

    static void selectSection(VLSettingsEditorSheet* sheet, const QString& title) {
        settingseditor::selectSection(sheet, title, pumpUntil);
    }

    // Picks a row by its visible text. The assertions leave only this helper, so after a failure
    // the caller still continues. Events are processed at the end because a selection can rebuild
    // the page; pointers to its controls should be fetched again afterwards.
    static void choose(VLSettingsEditorSheet* sheet, const char* key, const QString& entry) {
        QComboBox* combo = control<QComboBox>(sheet, key);
        ASSERT_NE(nullptr, combo) << key;
        int index = combo->findText(entry);
        ASSERT_GE(index, 0) << key << " has no " << entry.toStdString();
        combo->setCurrentIndex(index);
        QApplication::processEvents();
    }

    // Chooses the entry of the stored value in the selector of a key the model describes.
    static void chooseValue(VLSettingsEditorSheet* sheet, VLSettingsModel* model, const char* key, KObject* value) {
        // Searches by stored value instead of by title. The "values" array is parallel to the rows
        // of the combo box: with values 2, 6 and 30, looking for 6 gives position 1 and selects
        // the second row. Should a value occur twice, the last position wins.
        KSmartPtr<KDictionary> description = model->formDescription(KSTR(key));
        ASSERT_NE(nullptr, description.get()) << key;
        KSmartPtr<KObject> valuesObject = description->objectForKey(KSTR("values"));
        KArray* values = kQueryClass<KArray>(valuesObject);
        ASSERT_NE(nullptr, values) << key;
        int position = -1;
        for (uint64_t i = 0; i < values->count(); ++i)
            if (values->objectPointerAtIndex(i)->isEqual(value))
                position = static_cast<int>(i);
        ASSERT_GE(position, 0) << key;
        QComboBox* combo = control<QComboBox>(sheet, key);
        ASSERT_NE(nullptr, combo) << key;
        combo->setCurrentIndex(position);
        QApplication::processEvents();
    }

    // Save through the sheet's button, then store the copy as the main window does and read the
    // entry back from the server list's files.
    KSmartPtr<VLCommonSettings> saveAndReread(VLSettingsEditorSheet* sheet, VLCommonSettings* settings) {
        // Button state and dialog result are only expected, not asserted, since the function has
        // to return an entry. It can return null when nothing was stored, so callers check the
        // result before reading from it.
        EXPECT_TRUE(sheet->saveButton()->isEnabled());
        QTest::mouseClick(sheet->saveButton(), Qt::LeftButton);
        EXPECT_EQ(QDialog::Accepted, sheet->result());
        list->saveServerSettings(settings);
        return list->storedServerWithUID(settings->serverUid());
    }

    // Declared before the list, and therefore destroyed after the fixture has released its list
    // reference.
    TemporaryDirectory folder;
    KSmartPtr<VLServerList> list;
};

}  // namespace

// Fills in three pages of one entry and checks the stored result at the end. The blanks differ on
// purpose: those around the host are expected to be trimmed, those in the password to survive.
TEST_F(VLSettingsEditorSheetTest, ANewVNCEntryIsFilledInSavedAndReadBack) {
    KSmartPtr<RFBServerSettings> entry = newEntry("connectionTypeVNC");
    auto sheet = open(entry, true);
    EXPECT_EQ(QStringLiteral("New connection"), sheet->windowTitle());
    EXPECT_EQ(QStringLiteral("Save"), sheet->saveButton()->text());
    // A new entry has neither name nor host: Save is off from the first page on.
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
    type(sheet.get(), "name", QStringLiteral("Lab box"));
    type(sheet.get(), "address", QStringLiteral("  lab.example  "));
    type(sheet.get(), "port", QStringLiteral("5901"));
    EXPECT_TRUE(sheet->saveButton()->isEnabled());

    selectSection(sheet.get(), QStringLiteral("Authentication"));
    // Fetched only after the section was selected, since control looks among the widgets of the
    // page that now exists.
    QComboBox* security = control<QComboBox>(sheet.get(), "securityType");
    ASSERT_NE(nullptr, security);
    // The entry of security type 2 (VNC authentication), by the item's own values.
    KSmartPtr<KDictionary> description = entry->formDescription(KSTR("securityType"));
    KSmartPtr<KObject> valuesObject = description->objectForKey(KSTR("values"));
    KArray* values = kQueryClass<KArray>(valuesObject);
    ASSERT_NE(nullptr, values);
    int vncAuth = -1;
    for (uint64_t i = 0; i < values->count(); ++i) {
        KNumber* number = kQueryClass<KNumber>(values->objectPointerAtIndex(i));
        if (number && number->intValue() == 2)
            vncAuth = static_cast<int>(i);
    }
    // Without this check a missing value would pass -1 to the combo box and clear its selection.
    ASSERT_GE(vncAuth, 0);
    security->setCurrentIndex(vncAuth);
    QApplication::processEvents();
    // The page was rebuilt for the chosen type: its password field is there now. Blanks stay.
    type(sheet.get(), "vncPassword", QStringLiteral(" se cret "));

    selectSection(sheet.get(), QStringLiteral("Settings"));
    QTableView* encodings = nullptr;
    // The table is found by its object name, which is the model key, and only if it is visible.
    for (QTableView* table : sheet->editorView()->findChildren<QTableView*>())
        if (table->isVisible() && table->objectName() == QLatin1String("generic.preferredEncodings"))
            encodings = table;
    ASSERT_NE(nullptr, encodings);
    QAbstractItemModel* rows = encodings->model();
    ASSERT_GE(rows->rowCount(), 2);
    // The title is remembered before the move, because afterwards another encoding stands in row
    // 0.
    const QString first = rows->index(0, 0).data().toString();
    // An empty QVariant converts to 0, which is Qt::Unchecked, so this switches the first encoding
    // off.
    rows->setData(rows->index(0, 0), QVariant(), Qt::CheckStateRole);
    // mimeData hands its object over to the caller; the unique_ptr deletes it after the drop.
    std::unique_ptr<QMimeData> drag(rows->mimeData({rows->index(0, 0)}));
    // Row and column -1 with a valid parent index mean a drop onto that item, here row 1. The
    // dragged row is expected to end at position 1: A, B, C becomes B, A, C.
    rows->dropMimeData(drag.get(), Qt::CopyAction, -1, -1, rows->index(1, 0));

    KSmartPtr<VLCommonSettings> back = saveAndReread(sheet.get(), entry);
    RFBSettings* vnc = kQueryClass<RFBSettings>(back);
    ASSERT_NE(nullptr, vnc);
    EXPECT_EQ("Lab box", text(vnc->name()));
    EXPECT_EQ("lab.example", text(vnc->address()));
    EXPECT_EQ(5901, vnc->port());
    EXPECT_EQ(2, vnc->securityType());
    EXPECT_EQ(" se cret ", text(vnc->stringForKey(KSTR("vncPassword"))));
    KSmartPtr<KArray> order = vnc->preferredEncodings();
    ASSERT_GE(order->count(), 2u);
    // Each element of the order is itself an array, with the encoding's name at 0 and its enabled
    // flag at 1. Position 1 has to hold the row that was both unchecked and moved.
    KArray* second = kQueryClass<KArray>(order->objectPointerAtIndex(1));
    EXPECT_EQ(first.toStdString(), text(kQueryClass<KString>(second->objectPointerAtIndex(0))));
    EXPECT_FALSE(kQueryClass<KNumber>(second->objectPointerAtIndex(1))->boolValue());
}

// Name and address are made valid first, so that in the loop the port alone decides whether Save
// is enabled.
TEST_F(VLSettingsEditorSheetTest, InvalidPortsAreMarkedAndBlockSaving) {
    KSmartPtr<RFBServerSettings> entry = newEntry("connectionTypeRDP");
    auto sheet = open(entry, true);
    type(sheet.get(), "name", QStringLiteral("Office"));
    type(sheet.get(), "address", QStringLiteral("pc.example"));
    ASSERT_TRUE(sheet->saveButton()->isEnabled());
    // Each text fails for its own reason: 0 lies below the range, 65536 is one above the highest
    // port 65535, and 4294967297 is 2^32 + 1, which would pass as port 1 if cut to 32 bits. "3x"
    // starts with a digit but is no number, and two blanks are not the same as an empty field,
    // which is accepted further down.
    for (const QString& port : {QStringLiteral("0"), QStringLiteral("65536"), QStringLiteral("4294967297"),
                                QStringLiteral("3x"), QStringLiteral("  ")}) {
        type(sheet.get(), "rdp.port", port);
        // The field is fetched by key in each round. The cast also proves that it is the kind of
        // line edit that can show an error sign.
        auto* edit = qobject_cast<VLLineEditWithErrorSign*>(control<QLineEdit>(sheet.get(), "rdp.port"));
        ASSERT_NE(nullptr, edit);
        EXPECT_TRUE(edit->isErrorSignShown()) << port.toStdString();
        EXPECT_EQ(QStringLiteral("Invalid port specified"), edit->toolTip()) << port.toStdString();
        EXPECT_FALSE(sheet->saveButton()->isEnabled()) << port.toStdString();
        // Enter presses the default button; a disabled Save does nothing.
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_TRUE(sheet->isVisible());
    }
    // The highest valid port; the error left by the last round has to clear.
    type(sheet.get(), "rdp.port", QStringLiteral("65535"));
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    // An emptied field removes the port: the default applies.
    type(sheet.get(), "rdp.port", QString());
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
    // The port is acceptable at this point, so the missing name alone has to disable Save.
    type(sheet.get(), "name", QString());
    EXPECT_FALSE(sheet->saveButton()->isEnabled());
}

// Each entry is declared outside the block of its sheet and so outlives it. The blanks around the
// user name are expected to be trimmed, while those around the password belong to it and are kept.
TEST_F(VLSettingsEditorSheetTest, RDPAndVUNEEntriesAreFilledInAndReadBack) {
    KSmartPtr<RFBServerSettings> rdp = newEntry("connectionTypeRDP");
    {
        auto sheet = open(rdp, true);
        type(sheet.get(), "name", QStringLiteral("Office"));
        type(sheet.get(), "address", QStringLiteral("pc.example"));
        type(sheet.get(), "rdp.port", QStringLiteral("3390"));
        selectSection(sheet.get(), QStringLiteral("Authentication"));
        type(sheet.get(), "rdp.username", QStringLiteral(" alice "));
        type(sheet.get(), "rdp.password", QStringLiteral(" pass word "));
        type(sheet.get(), "rdp.domain", QStringLiteral("CORP"));
        selectSection(sheet.get(), QStringLiteral("Performance"));
        QCheckBox* remoteFX = control<QCheckBox>(sheet.get(), "rdp.enableRemoteFX");
        ASSERT_NE(nullptr, remoteFX);
        const bool before = remoteFX->isChecked();
        // Clicks 4 pixels from the left edge, on the check indicator. The widget can be wider than
        // its box and label, and a click into the empty rest would not toggle it.
        QTest::mouseClick(remoteFX, Qt::LeftButton, Qt::NoModifier, QPoint(4, remoteFX->height() / 2));
        // Waits for the value in the entry and not for the check box, since the toggle rebuilds
        // the page; the old remoteFX pointer is not used after this.
        ASSERT_TRUE(pumpUntil([&] { return rdp->boolForKey(KSTR("rdp.enableRemoteFX")) != before; }));
        // The rebuilt page shows the RemoteFX mode exactly when RemoteFX is on.
        EXPECT_EQ(!before, control<QComboBox>(sheet.get(), "rdp.RemoteFXMode") != nullptr);
        // The expected value is the opposite of the state found at the start, so the test does not
        // depend on the default of this setting.
        KSmartPtr<VLCommonSettings> back = saveAndReread(sheet.get(), rdp);
        ASSERT_NE(nullptr, back.get());
        EXPECT_EQ("alice", text(back->stringForKey(KSTR("rdp.username"))));
        EXPECT_EQ(" pass word ", text(back->stringForKey(KSTR("rdp.password"))));
        EXPECT_EQ("CORP", text(back->stringForKey(KSTR("rdp.domain"))));
        EXPECT_EQ(3390, kQueryClass<RFBServerSettings>(back)->port());
        EXPECT_EQ(!before, back->boolForKey(KSTR("rdp.enableRemoteFX")));
    }
    KSmartPtr<RFBServerSettings> vlp = newEntry("connectionTypeVLP");
    {
        auto sheet = open(vlp, true);
        type(sheet.get(), "name", QStringLiteral("Mac"));
        type(sheet.get(), "address", QStringLiteral("mac.example"));
        // The row is chosen by its visible title "UDP", while the entry stores the key
        // "vlp.protocol.udp", as the check after saving shows.
        choose(sheet.get(), "vlp.protocol", QStringLiteral("UDP"));
        selectSection(sheet.get(), QStringLiteral("Authentication"));
        // This selection comes before the typing, so that the user name and password fields are
        // looked up on the page as it stands for the chosen type.
        chooseValue(sheet.get(), vlp, "vlp.authType", KNumber::numberWithInt(6));
        type(sheet.get(), "vlp.username", QStringLiteral("bob"));
        type(sheet.get(), "vlp.password", QStringLiteral("pw"));
        KSmartPtr<VLCommonSettings> back = saveAndReread(sheet.get(), vlp);
        ASSERT_NE(nullptr, back.get());
        EXPECT_EQ("mac.example", text(kQueryClass<RFBServerSettings>(back)->address()));
        EXPECT_EQ("vlp.protocol.udp", text(back->stringForKey(KSTR("vlp.protocol"))));
        EXPECT_EQ("bob", text(back->stringForKey(KSTR("vlp.username"))));
        EXPECT_EQ("pw", text(back->stringForKey(KSTR("vlp.password"))));
    }
}

TEST_F(VLSettingsEditorSheetTest, TunnelGatewayAndCloudEntries) {
    KSmartPtr<SSHServerSettings> tunnel = kNew<SSHServerSettings>(nullptr);
    tunnel->setTunnelHost(kstr("jump.example"));
    KSmartPtr<RDGServerSettings> gateway = kNew<RDGServerSettings>(nullptr);
    // Both servers go straight into the shared storage before a sheet is opened, so the choosers
    // have them to offer from the start.
    list->storage()->sshServers()->addObject(tunnel);
    list->storage()->rdGateways()->addObject(gateway);

    KSmartPtr<RFBServerSettings> vnc = newEntry("connectionTypeVNC");
    {
        auto sheet = open(vnc, true);
        type(sheet.get(), "name", QStringLiteral("Behind jump"));
        type(sheet.get(), "address", QStringLiteral("inner.example"));
        selectSection(sheet.get(), QStringLiteral("SSH tunnel "));
        QComboBox* chooser = control<QComboBox>(sheet.get(), "ssh.tunnelUID");
        ASSERT_NE(nullptr, chooser);
        // None, separator, the stored server, separator, the edit entry.
        ASSERT_EQ(5, chooser->count());
        EXPECT_EQ(QStringLiteral("Edit SSH tunnels..."), chooser->itemText(4));
        // The separators are drawn as lines by the grouped lists' own delegate: in the open list
        // the separator row has a line across it and no text.
        ASSERT_NE(nullptr, qobject_cast<VLComboBoxDelegate*>(chooser->itemDelegate()));
        // Only the open list draws the separator rows, so the popup has to be visible before its
        // viewport is grabbed.
        chooser->showPopup();
        QAbstractItemView* rows = chooser->view();
        ASSERT_TRUE(pumpUntil([&] { return rows->isVisible(); }));
        QApplication::processEvents();
        const QImage shown = rows->viewport()->grab().toImage();
        // visualRect gives logical pixels while the image is addressed in device pixels, hence the
        // factor on every coordinate. With a ratio of 2, logical x 10 is read at image column 20.
        const qreal ratio = shown.devicePixelRatio();
        const QRect separatorRow = rows->visualRect(chooser->model()->index(1, 0));
        // Sampled 2 pixels from the left at the row's top edge, outside the columns scanned below,
        // which begin 4 pixels in.
        const QColor background(shown.pixel(static_cast<int>(2 * ratio), static_cast<int>(separatorRow.top() * ratio)));
        int lineRows = 0;
        // Counts the pixel rows in which more than half of the width differs from the background.
        // In a row 108 pixels wide 99 columns are compared and more than 50 must differ, so a few
        // stray pixels or a piece of text do not count as a line.
        for (int y = separatorRow.top(); y <= separatorRow.bottom(); ++y) {
            int differing = 0;
            for (int x = separatorRow.left() + 4; x < separatorRow.right() - 4; ++x)
                differing +=
                    QColor(shown.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio))) != background;
            lineRows += differing > (separatorRow.width() - 8) / 2;
        }
        EXPECT_GE(lineRows, 1) << "a line across the separator row";
        chooser->hidePopup();
        // Row 2 is the stored tunnel, after "None" at 0 and the separator at 1.
        chooser->setCurrentIndex(2);
        QApplication::processEvents();
        KSmartPtr<VLCommonSettings> back = saveAndReread(sheet.get(), vnc);
        ASSERT_NE(nullptr, back.get());
        EXPECT_EQ(text(tunnel->uid()), text(back->stringForKey(KSTR("ssh.tunnelUID"))));
    }
    KSmartPtr<RFBServerSettings> rdp = newEntry("connectionTypeRDP");
    {
        auto sheet = open(rdp, true);
        type(sheet.get(), "name", QStringLiteral("Through gateway"));
        type(sheet.get(), "address", QStringLiteral("desk.example"));
        selectSection(sheet.get(), QStringLiteral("Gateway"));
        QComboBox* chooser = control<QComboBox>(sheet.get(), "rdpTsg.UID");
        ASSERT_NE(nullptr, chooser);
        // The gateway chooser is laid out like the tunnel chooser, with the first stored server at
        // row 2; the UID read back below confirms the choice.
        chooser->setCurrentIndex(2);
        QApplication::processEvents();
        // With a gateway chosen the tunnel chooser is locked.
        QComboBox* sshChooser = control<QComboBox>(sheet.get(), "ssh.tunnelUID");
        ASSERT_NE(nullptr, sshChooser);
        EXPECT_FALSE(sshChooser->isEnabled());
        KSmartPtr<VLCommonSettings> back = saveAndReread(sheet.get(), rdp);
        ASSERT_NE(nullptr, back.get());
        EXPECT_EQ(text(gateway->uid()), text(back->stringForKey(KSTR("rdpTsg.UID"))));
    }
    KSmartPtr<RFBServerSettings> cloud = newEntry("connectionTypeVLP");
    {
        auto sheet = open(cloud, true);
        type(sheet.get(), "name", QStringLiteral("Via cloud"));
        // The same lookup by value works for strings, because chooseValue compares with isEqual.
        chooseValue(sheet.get(), cloud, "agent.useAgentKind", KSTR("agent.useCloud"));
        // The page was rebuilt: no host, a computer ID instead.
        EXPECT_EQ(nullptr, control<QLineEdit>(sheet.get(), "address"));
        type(sheet.get(), "agent.machineUID", QStringLiteral("123456789"));
        KSmartPtr<VLCommonSettings> back = saveAndReread(sheet.get(), cloud);
        ASSERT_NE(nullptr, back.get());
        EXPECT_EQ("agent.useCloud", text(back->stringForKey(KSTR("agent.useAgentKind"))));
        EXPECT_EQ("123456789", text(back->agentMachineUID()));
    }
    // A stored server that goes away is dropped from an entry being edited, and its selector
    // shows "None" again.
    KSmartPtr<RFBServerSettings> again = newEntry("connectionTypeVNC");
    // The tunnel is set on the entry directly, so the sheet opens as an edit with row 2 already
    // selected.
    again->setValueForKey(tunnel->uid(), KSTR("ssh.tunnelUID"));
    {
        auto sheet = open(again, false);
        selectSection(sheet.get(), QStringLiteral("SSH tunnel "));
        ASSERT_EQ(2, control<QComboBox>(sheet.get(), "ssh.tunnelUID")->currentIndex());
        // The server is removed before the notification is posted, so whoever reacts to it reads
        // the shortened list. The next check follows without processing events, so the entry has
        // to be updated while the notification is being posted.
        list->storage()->sshServers()->removeObject(tunnel);
        KNotificationCenter::defaultCenter()->postNotificationName(KSTR("tunnelListChanged"), nullptr, nullptr);
        EXPECT_EQ(nullptr, again->valueForKey(KSTR("ssh.tunnelUID")).get());
        // Fetched again instead of reusing an earlier pointer, as the selector may have been
        // rebuilt.
        QComboBox* chooser = control<QComboBox>(sheet.get(), "ssh.tunnelUID");
        ASSERT_NE(nullptr, chooser);
        EXPECT_EQ(0, chooser->currentIndex());
        // Of the five rows, the server and one separator are gone; "None", a separator and the
        // edit entry remain.
        EXPECT_EQ(3, chooser->count());
    }
    // The tunnel was already taken out above; with the gateway removed too, the shared storage
    // keeps neither of the servers added here.
    list->storage()->rdGateways()->removeObject(gateway);
}

TEST_F(VLSettingsEditorSheetTest, CancellingAnEditChangesNothingStored) {
    KSmartPtr<RFBServerSettings> entry = newEntry("connectionTypeVNC");
    entry->setName(kstr("Kept"));
    entry->setAddress(kstr("kept.example"));
    list->saveServerSettings(entry);
    KSmartPtr<VLCommonSettings> stored = list->storedServerWithUID(entry->serverUid());
    ASSERT_NE(nullptr, stored.get());

    KSmartPtr<VLServerSettingsController> controller = kNew<VLServerSettingsController>(stored, false, nullptr);
    // The controller has to edit a copy. With the same object, typing would change the stored
    // entry even when the run is cancelled.
    EXPECT_NE(stored.get(), controller->settings().get());
    // Set inside the timer's function, so that the check after the run proves that the sheet
    // really was driven.
    int step = 0;
    // Queued before showEditor, which returns only when the dialog has ended. The timer fires
    // inside the dialog's event loop, where the sheet is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto* sheet = qobject_cast<VLSettingsEditorSheet*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, sheet);
        step = 1;
        EXPECT_EQ(QStringLiteral("Edit connection"), sheet->windowTitle());
        type(sheet, "name", QStringLiteral("Changed"));
        type(sheet, "address", QStringLiteral("changed.example"));
        QTest::mouseClick(sheet->cancelButton(), Qt::LeftButton);
    });
    // The result 0 stands for a run that was not saved.
    EXPECT_EQ(0, controller->showEditor(nullptr));
    EXPECT_EQ(1, step);
    // The typed text did reach the controller's copy, so the unchanged values read from the list
    // below come from the copy not being stored, and not from typing that failed.
    EXPECT_EQ("Changed", text(controller->settings()->name()));
    KSmartPtr<VLCommonSettings> again = list->storedServerWithUID(entry->serverUid());
    EXPECT_EQ("Kept", text(again->name()));
    EXPECT_EQ("kept.example", text(kQueryClass<RFBServerSettings>(again)->address()));

    // Escape ends the run with 0 too.
    QTimer::singleShot(0, [] {
        QWidget* sheet = QApplication::activeModalWidget();
        if (sheet)
            QTest::keyClick(sheet, Qt::Key_Escape);
    });
    EXPECT_EQ(0, controller->showEditor(nullptr));
}

TEST_F(VLSettingsEditorSheetTest, GroupNamesWithCommasStayWhole) {
    KSmartPtr<RFBServerSettings> entry = newEntry("connectionTypeVNC");
    auto sheet = open(entry, true);
    type(sheet.get(), "name", QStringLiteral("Grouped"));
    type(sheet.get(), "address", QStringLiteral("g.example"));
    // Through the groups editor: two new names, one with a comma.
    QPushButton* open = control<QPushButton>(sheet.get(), "categories");
    ASSERT_NE(nullptr, open);
    bool edited = false;
    // The click on the groups button opens a modal editor, so the code that operates it has to be
    // queued beforehand.
    QTimer::singleShot(0, [&] {
        auto* editor = qobject_cast<VLCategoriesEditor*>(QApplication::activeModalWidget());
        ASSERT_NE(nullptr, editor);
        for (const QString& name : {QStringLiteral("Lab, east"), QStringLiteral("Servers")}) {
            editor->nameEdit()->setText(name);
            QTest::mouseClick(editor->addButton(), Qt::LeftButton);
        }
        // Set before OK is clicked, because that click ends the editor and control may then return
        // to the waiting test.
        edited = true;
        QTest::mouseClick(editor->okButton(), Qt::LeftButton);
    });
    QTest::mouseClick(open, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return edited; }));
    QApplication::processEvents();
    // The button is fetched again, since the page may have been rebuilt with the new groups.
    QPushButton* edit = control<QPushButton>(sheet.get(), "categories");
    ASSERT_NE(nullptr, edit);
    // The property holds a list of strings, so the comma stays inside one element. Joined and
    // split at commas, the same two groups would come out as three: "Lab", "east" and "Servers".
    EXPECT_EQ((QStringList{QStringLiteral("Lab, east"), QStringLiteral("Servers")}),
              edit->property("VLCategories").toStringList());
    KSmartPtr<VLCommonSettings> back = saveAndReread(sheet.get(), entry);
    ASSERT_NE(nullptr, back.get());
    KSmartPtr<KArray> groups = back->categories();
    ASSERT_EQ(2u, groups->count());
    std::vector<std::string> names;
    // The entry stores UIDs of groups, not names, so each one is resolved through the server list.
    for (uint64_t i = 0; i < groups->count(); ++i)
        names.push_back(text(list->groupNameWithUID(kQueryClass<KString>(groups->objectPointerAtIndex(i)))));
    // Sorting makes the comparison independent of the order in which the groups were stored.
    std::sort(names.begin(), names.end());
    EXPECT_EQ((std::vector<std::string>{"Lab, east", "Servers"}), names);
}

// The section list as drawn: the selected section on blue, other sections on the light band,
// group rows grey and 2 pixels lower, the pane's right border.
TEST_F(VLSettingsEditorSheetTest, TheSectionListIsDrawnInItsColours) {
    struct Kind {
        const char* type;
        const char* groupTitle;  // a group row of the form
    };
    // The group title is what the tree shows in its second top-level row for that connection type.
    const Kind kinds[] = {{"connectionTypeVNC", "VNC"}, {"connectionTypeRDP", "RDP"}, {"connectionTypeVLP", "VUNE"}};
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.type);
        KSmartPtr<RFBServerSettings> entry = newEntry(kind.type);
        auto sheet = open(entry, true);
        VLTreeView* tree = sheet->editorView()->treeView();
        // Moves the pointer off the section list, so that no hover effect can get into the
        // picture.
        QTest::mouseMove(sheet->saveButton());
        QAbstractItemModel* model = tree->model();
        // The positions used throughout: top-level row 0 is the section selected at the start, row
        // 1 the group, and the group's first child an unselected section.
        const QModelIndex selected = model->index(0, 0);
        const QModelIndex group = model->index(1, 0);
        ASSERT_EQ(QString::fromLatin1(kind.groupTitle), group.data().toString());
        const QModelIndex section = model->index(0, 0, group);
        ASSERT_TRUE(section.isValid());
        ASSERT_TRUE(tree->selectionModel()->isSelected(selected));
        QApplication::processEvents();
        // The viewport is grabbed once, and the colour helpers below all read this picture. Row
        // rectangles from visualRect are in viewport coordinates, so they fit it once scaled by
        // the ratio.
        const QImage picture = tree->viewport()->grab().toImage();
        const qreal ratio = picture.devicePixelRatio();
        // Reads the background of a row at x = 3 in its vertical centre, left of the icons, which
        // begin at 8, and of the titles, which are searched from 24.
        auto at = [&](const QModelIndex& index) {
            const QRect rect = tree->visualRect(index);
            return QColor(picture.pixel(static_cast<int>(3 * ratio), static_cast<int>(rect.center().y() * ratio)))
                .name();
        };
        EXPECT_EQ(QStringLiteral("#1d77bc"), at(selected));
        EXPECT_EQ(QStringLiteral("#eaeaea"), at(group));
        EXPECT_EQ(QStringLiteral("#f4f4f4"), at(section));
        EXPECT_EQ(22, tree->visualRect(selected).height());
        EXPECT_EQ(20, tree->visualRect(group).height());
        // The section icons, 12 pixels square from 8 pixels in: white on the selected row, grey on
        // the others; the title starts only after them.
        auto iconInk = [&](const QModelIndex& index, bool white) {
            // Counts icon pixels in the columns 8 to 19. The limits keep the background out: the
            // blue #1d77bc has a lightness of about 108, well below 0xe0 (224), and the band
            // #f4f4f4 has 244, well above 0xc0 (192).
            const QRect rect = tree->visualRect(index);
            int count = 0;
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = 8; x < 20; ++x) {
                    const QColor c(picture.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio)));
                    if (white ? c.lightness() > 0xe0 : c.lightness() < 0xc0)
                        ++count;
                }
            return count;
        };
        EXPECT_GT(iconInk(selected, true), 6) << "the selected section's white icon";
        EXPECT_GT(iconInk(section, false), 6) << "a section's grey icon";
        // The page header's large picture of the selected section.
        bool headerPicture = false;
        for (QLabel* label : sheet->editorView()->findChildren<QLabel*>()) {
            // A label without a picture returns a null pixmap, which the next condition skips
            // together with hidden labels and labels of another size.
            const QPixmap shown = label->pixmap(Qt::ReturnByValue);
            if (!label->isVisible() || label->size() != QSize(32, 32) || shown.isNull())
                continue;
            const QImage large = shown.toImage();
            // One opaque pixel of the exact blue is enough, and the loops stop at it. The alpha
            // check is needed because QColor built from a pixel value ignores alpha, so a
            // transparent pixel could match by its colour parts alone. The image is walked in its
            // own pixels, so no ratio is applied.
            for (int y = 0; y < large.height() && !headerPicture; ++y)
                for (int x = 0; x < large.width() && !headerPicture; ++x)
                    headerPicture = QColor(large.pixel(x, y)).name() == QStringLiteral("#1d77bc") &&
                                    qAlpha(large.pixel(x, y)) == 255;
        }
        EXPECT_TRUE(headerPicture) << "the page header shows the section's large picture";
        // Grabs the whole tree and not just its viewport, since the border checked in the last
        // column belongs to the frame around it.
        const QImage pane = tree->grab().toImage();
        EXPECT_EQ(QStringLiteral("#dadada"), QColor(pane.pixel(pane.width() - 1, pane.height() / 2)).name());
        // Below the last row the pane shows its own background.
        EXPECT_EQ(QStringLiteral("#f8f8f8"), QColor(pane.pixel(pane.width() / 2, pane.height() - 3)).name());
        // The titles' ink: the darkest pixel of a row's text is the row's text colour (white on
        // the selected row: its lightest pixel).
        auto ink = [&](const QModelIndex& index, bool lightest) {
            // The search starts from the opposite extreme, black for the lightest and white for
            // the darkest, so that real pixels replace it. Columns start at 24, beyond the icons,
            // whose colours would otherwise be taken for the text's.
            const QRect rect = tree->visualRect(index);
            QColor found = lightest ? QColor(Qt::black) : QColor(Qt::white);
            for (int y = rect.top(); y <= rect.bottom(); ++y)
                for (int x = 24; x < rect.right(); ++x) {
                    const QColor c(picture.pixel(static_cast<int>(x * ratio), static_cast<int>(y * ratio)));
                    if (lightest ? c.lightness() > found.lightness() : c.lightness() < found.lightness())
                        found = c;
                }
            return found.name();
        };
        EXPECT_EQ(QStringLiteral("#ffffff"), ink(selected, true));
        EXPECT_EQ(QStringLiteral("#505050"), ink(section, false));
        // The group titles' smaller letters cover no pixel whole: their darkest is a little lighter.
        const QColor groupInk(ink(group, false));
        // Equal red, green and blue make it a pure grey; the level may lie between 112 and 128,
        // which leaves room for differences in smoothing the letters.
        EXPECT_TRUE(groupInk.red() == groupInk.green() && groupInk.green() == groupInk.blue() &&
                    groupInk.red() >= 0x70 && groupInk.red() <= 0x80)
            << groupInk.name().toStdString();
        // The page header's bottom line.
        if (QWidget* header = sheet->editorView()->findChild<QWidget*>(QStringLiteral("headerWidget"))) {
            const QImage top = header->grab().toImage();
            EXPECT_EQ(QStringLiteral("#dadada"), QColor(top.pixel(top.width() / 2, top.height() - 1)).name());
        } else {
            // A missing header is recorded as a failure without leaving the test, so the click and
            // key checks below still run.
            ADD_FAILURE() << "no page header";
        }
        // A click on the group row neither selects it nor changes the page.
        QWidget* page = sheet->editorView()->findChild<QStackedWidget*>()->currentWidget();
        // Compared by pointer afterwards: the same current widget means that the page was neither
        // switched nor replaced.
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualRect(group).center());
        QApplication::processEvents();
        EXPECT_FALSE(tree->selectionModel()->isSelected(group));
        EXPECT_EQ(page, sheet->editorView()->findChild<QStackedWidget*>()->currentWidget());
        // The Down key passes over the group row to the section below it.
        tree->setFocus();
        // Row 0 is still selected here, so one key press has to reach the group's first child
        // directly.
        QTest::keyClick(tree, Qt::Key_Down);
        EXPECT_TRUE(tree->selectionModel()->isSelected(section));
    }
}

TEST_F(VLSettingsEditorSheetTest, RedirectedFoldersAreChosenInAFolderDialog) {
    // Lies inside the fixture's temporary directory, and has to exist before the file dialog is
    // sent to it.
    const std::string chosen = folder.path("shared");
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(chosen)));
    // Created directly, as newEntry cannot build this subclass, so the connection type is set by
    // hand. The checks read this object itself; it is not sent through saveAndReread.
    KSmartPtr<BookmarkFolderRDPSettings> entry = kNew<BookmarkFolderRDPSettings>();
    entry->setValueForKey(KSTR("connectionTypeRDP"), KSTR("connectionType"));
    entry->setValueForKey(kstr("Office"), KSTR("name"));
    entry->setValueForKey(kstr("pc.example"), KSTR("address"));
    entry->setValueForKey(KSTR("rdp.redirectDisksMode.customFolder"), KSTR("rdp.redirectFilesMode"));
    // A bookmark made on another platform: this one cannot open it.
    const uint8_t bytes[] = {'b', 'o', 'o', 'k'};
    entry->setValueForKey(KData::dataWithBytes(bytes, sizeof(bytes)), KSTR("rdp.redirectDisksCustomFolderBookmark"));
    auto sheet = open(entry, false);

    // The plain folder row stores the chosen folder's path and shows it.
    selectSection(sheet.get(), QStringLiteral("Settings"));
    EXPECT_EQ(QStringLiteral("Folder is not selected."), statusTextOf(sheet.get(), "rdp.redirectDisksCustomFolder"));
    {
        // Created before the click, which can block until the dialog is answered. The block ends
        // the answerer, so the second one below starts with its own empty counts.
        ModalAnswerer answerer(QString::fromStdString(chosen));
        QTest::mouseClick(control<QPushButton>(sheet.get(), "rdp.redirectDisksCustomFolder"), Qt::LeftButton);
        ASSERT_TRUE(pumpUntil([&] { return entry->stringForKey(KSTR("rdp.redirectDisksCustomFolder")) != nullptr; }));
        // Exactly one dialog and no message box: success is not announced to the user.
        EXPECT_EQ(1, answerer.dialogs);
        EXPECT_TRUE(answerer.messages.empty());
    }
    EXPECT_EQ(chosen, text(entry->stringForKey(KSTR("rdp.redirectDisksCustomFolder"))));
    EXPECT_EQ(QString::fromStdString(chosen), statusTextOf(sheet.get(), "rdp.redirectDisksCustomFolder"));

    // The bookmark row says that its bookmark no longer opens; choosing a folder asks for a new
    // bookmark, which this platform cannot make: the user is told and no stale bookmark stays.
    selectSection(sheet.get(), QStringLiteral("Bookmarked folder"));
    EXPECT_EQ(QStringLiteral("The sandbox bookmark became invalid."),
              statusTextOf(sheet.get(), "rdp.redirectDisksCustomFolderBookmark"));
    {
        ModalAnswerer answerer(QString::fromStdString(chosen));
        QTest::mouseClick(control<QPushButton>(sheet.get(), "rdp.redirectDisksCustomFolderBookmark"), Qt::LeftButton);
        // Waits for the message and not for a value in the entry, because the old bookmark is
        // there from the start and its presence would tell nothing.
        ASSERT_TRUE(pumpUntil([&] { return !answerer.messages.empty(); }));
        EXPECT_EQ(1, answerer.dialogs);
        EXPECT_EQ(std::vector<std::string>{"Folder redirection: Failed to obtain the sandbox bookmark."},
                  answerer.messages);
        // The row's status is polled, since the page may be updated only after the box has closed.
        ASSERT_TRUE(pumpUntil([&] {
            return statusTextOf(sheet.get(), "rdp.redirectDisksCustomFolderBookmark") ==
                   QStringLiteral("Folder is not selected.");
        }));
    }
    // The four old bytes have to be gone rather than kept beside the failed choice, and the check
    // after this one shows that a missing folder does not block saving.
    EXPECT_EQ(nullptr, entry->valueForKey(KSTR("rdp.redirectDisksCustomFolderBookmark")).get());
    EXPECT_TRUE(sheet->saveButton()->isEnabled());
}
