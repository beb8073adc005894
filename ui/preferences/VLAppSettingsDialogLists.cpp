// The list tabs of the preferences window: shared credentials, SSH tunnel servers and RD
// gateways. Each shows the stored items on the left and the fields of the item under edit on
// the right; every change of a field is written into the model's working copy at once, and the
// model stores it when the user leaves it.
#include "preferences/VLAppSettingsDialog.h"

#include "core/KArray.h"
#include "core/KData.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "entries/RDGServerSettings.h"
#include "entries/SSHServerSettings.h"
#include "entries/VLCommonCredential.h"
#include "preferences/VLCredentialsModel.h"
#include "preferences/VLSSHKeyDialog.h"
#include "serverlist/VLServerList.h"
#include "system/KLocalize.h"
#include "widgets/VLLabelSeparator.h"
#include "widgets/VLTheme.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegExpValidator>
#include <QSpacerItem>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// These notes are the second argument of klocalizeQString. kTabNote and kLabelNote differ in the
// case of "qt" alone, so they are two distinct strings and one cannot simply stand in for the
// other.
const char kModule[] = "AppSettingsWindow";
const char kTabNote[] = "[qt] App Settings Dialog - label";
const char kLabelNote[] = "[Qt] App Settings Dialog - label";
const char kButtonNote[] = "[Qt] App Settings Dialog - button";
const char kBoxTitleNote[] = "[Qt] App Settings Dialog - message box title";
const char kBoxButtonNote[] = "[Qt] App Settings Dialog - message box button";
const char kRemoveNote[] = "[Mac] App Settings - remove dialog message";
// commitSSHFields writes one of these two values, but updateSSHFields compares with kPublicKey
// alone. A server with any other type, or with none, is therefore shown as "Password".
const char kPublicKey[] = "ssh.tunnelAuthType.publickey";
const char kPasswordAuth[] = "ssh.tunnelAuthType.passwordOrInteractive";

// Returns a smart pointer by value. The calls here use key(...).get() inside a single statement,
// where the temporary lives until the statement ends; storing the raw pointer for a later
// statement would lose that protection.
KSmartPtr<KString> key(const char* name) { return KString::constantString(name); }

QString label(const char* text) { return klocalizeQString(text, kLabelNote); }

// Turns a stored value into a field's text. A port may be held as a number or as a string, and
// both come out as text; a value of another class gives a null QString, which a line edit shows as
// empty.
QString textOf(KObject* value) {
    if (auto* string = kQueryClass<KString>(value))
        return qStringFromKString(string);
    if (auto* number = kQueryClass<KNumber>(value))
        return qStringFromKString(number->stringValue().get());
    return QString();
}

// A port field's number: no value for an empty text, 0 for one that is no 32-bit integer.
KSmartPtr<KNumber> portNumber(const QString& text) {
    if (text.isEmpty())
        return nullptr;
    // toInt clears ok when the text does not fit an int: "99999999999" gives 0, while "0022" is
    // read in base 10 and gives 22. The field's own text is not rewritten by this.
    bool ok = false;
    const int value = text.toInt(&ok, 10);
    return KNumber::numberWithInt(ok ? value : 0);
}

// Separates "nothing entered" from an empty string. Both hosts and the SSH username are committed
// through it, while the gateway's and the shared credential's text fields store an empty string
// instead.
KSmartPtr<KString> textOrNull(const QString& text) { return text.isEmpty() ? nullptr : kStringFromQString(text); }

// The form is created without a parent; it gets its owner when the caller adds it to the right
// column with addLayout.
QFormLayout* newForm(int verticalSpacing) {
    auto* form = new QFormLayout;
    form->setHorizontalSpacing(10);
    form->setVerticalSpacing(verticalSpacing);
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setAlignment(Qt::AlignRight | Qt::AlignTop);
    return form;
}

// A section's header: its title and a thin line running 2 pixels below the title's top.
QHBoxLayout* sectionHeader(QLabel* title, VLLabelSeparator* line) {
    // Neither the title nor the line is created here, so a caller can keep pointers to them. The
    // RD gateway tab does that to hide its header later; the overload below creates both for
    // headers that stay visible.
    title->setStyleSheet(QStringLiteral("QLabel { color: #585858; }"));
    line->setColor(QColor(QStringLiteral("#b4b7bc")));
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    line->setFixedHeight(1);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->addSpacing(20);
    row->addWidget(title);
    row->addSpacing(10);
    auto* lineBox = new QVBoxLayout;
    lineBox->setContentsMargins(0, 0, 0, 0);
    lineBox->setSpacing(0);
    lineBox->addSpacing(2);
    lineBox->addWidget(line);
    row->addLayout(lineBox);
    return row;
}

QHBoxLayout* sectionHeader(const QString& text, QWidget* parent) {
    return sectionHeader(new QLabel(text, parent), new VLLabelSeparator(parent));
}

// For the form built with a vertical spacing of 0: the spacer takes a row of its own, 10 pixels
// high, so gaps stand exactly where they are added and not between every two rows.
void addSpacer(QFormLayout* form) { form->addItem(new QSpacerItem(1, 10, QSizePolicy::Minimum, QSizePolicy::Minimum)); }

}  // namespace

// Reloads the models of all built list tabs, not just the one in front, because the notification
// is not examined for what changed.
void VLAppSettingsDialogCallbackListener::tunnelListChanged(KNotification*) {
    if (m_dialog)
        m_dialog->reloadCredentialsModels();
}

// Gives null when the name belongs to a control of another class. Callers use the result without a
// test, so a name passed here must be one that listEdit has registered, and the pane must already
// be built.
QLineEdit* VLAppSettingsDialog::lineEdit(const char* name) const { return qobject_cast<QLineEdit*>(control(name)); }

// Creates a field and registers it in m_controls under its object name. That name is the only link
// between the pane and the update and commit methods, so renaming a field means changing it there
// as well.
QWidget* VLAppSettingsDialog::listEdit(const char* name, QWidget* parent, const QString& placeholder, bool password) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromUtf8(name));
    edit->setPlaceholderText(placeholder);
    if (password)
        edit->setEchoMode(QLineEdit::Password);
    // textChanged is also emitted by setText and clear, not just by typing. That is why the update
    // methods raise the tab's isUpdating flag while they fill the fields.
    connect(edit, &QLineEdit::textChanged, this, &VLAppSettingsDialog::credentialsTextChangedSlot);
    m_controls[QString::fromUtf8(name)] = edit;
    return edit;
}

// Builds the left half of a list tab and returns two things: the list column, and through innerOut
// the pane's content widget. The column is in no layout yet; the caller builds the fields and then
// passes both to finishListTab.
QWidget* VLAppSettingsDialog::buildListTab(int kind, const QString& title, QWidget** innerOut) {
    // kind indexes m_listTabs and the two name tables below, so the model's kind constants must
    // keep the order of those tables: SSH servers, RD gateways, shared credentials.
    ListTab& tab = m_listTabs[kind];
    QWidget* inner = addPane(title, false);
    // The tab widget holds the outer page, not the inner widget that addPane returns.
    // currentListKind compares this pointer with the tab widget's current widget, so storing inner
    // here would make it match no tab.
    tab.page = inner->parentWidget();
    tab.listColumn = new QWidget(inner);
    tab.view = new VLCredentialsListView(tab.listColumn);
    static const char* const viewNames[] = {"sshListView", "rdgListView", "credentialsListView"};
    tab.view->setObjectName(QString::fromUtf8(viewNames[kind]));
    // The slot answers the view by calling setAcceptSelectionChange on it. A direct connection
    // guarantees that the answer has been given when the emit returns; a queued one would deliver
    // it too late.
    connect(tab.view, &VLCredentialsListView::selectedRowChanged, this,
            &VLAppSettingsDialog::selectedCredentialsChangedSlot, Qt::DirectConnection);
    tab.model = new VLCredentialsModel(tab.view, m_serverList.get(), kind);
    tab.view->setModel(tab.model);
    // Direct for the same reason: the slot shows a message box and puts the user's choice into the
    // model with setDiscardRequested, so the model can read it as soon as its emit returns.
    connect(tab.model, &VLCredentialsModel::showEditRequestWithText, this,
            &VLAppSettingsDialog::showEditRequestWithTextSlot, Qt::DirectConnection);
    connect(tab.model, &VLCredentialsModel::modelReloaded, this, &VLAppSettingsDialog::credentialsModelReloadedSlot,
            Qt::DirectConnection);
    connect(tab.model, &VLCredentialsModel::storeFailed, this, &VLAppSettingsDialog::storeFailedSlot,
            Qt::DirectConnection);

    tab.addButton = createPushButton(klocalizeQString("Add", kButtonNote), tab.listColumn);
    tab.removeButton = createPushButton(klocalizeQString("Remove", kButtonNote), tab.listColumn);
    // Starts off because nothing is under edit yet; enableRemoveButton decides from then on.
    tab.removeButton->setEnabled(false);
    static const char* const buttonNames[][2] = {{"sshAddButton", "sshRemoveButton"},
                                                 {"rdgAddButton", "rdgRemoveButton"},
                                                 {"credentialsAddButton", "credentialsRemoveButton"}};
    tab.addButton->setObjectName(QString::fromUtf8(buttonNames[kind][0]));
    tab.removeButton->setObjectName(QString::fromUtf8(buttonNames[kind][1]));
    m_controls[QString::fromUtf8(buttonNames[kind][0])] = tab.addButton;
    m_controls[QString::fromUtf8(buttonNames[kind][1])] = tab.removeButton;
    connect(tab.addButton, &QPushButton::clicked, this, &VLAppSettingsDialog::addCredentialsSlot);
    connect(tab.removeButton, &QPushButton::clicked, this, &VLAppSettingsDialog::removeTunnelSlot);

    auto* columnLayout = new QVBoxLayout(tab.listColumn);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->addWidget(tab.view);
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(10);
    buttons->addWidget(tab.addButton);
    buttons->addWidget(tab.removeButton);
    buttons->addStretch();
    columnLayout->addLayout(buttons);
    *innerOut = inner;
    return tab.listColumn;
}

namespace {

// The tab's row: the list column and the fields' column, 3 to 5.
void finishListTab(QWidget* inner, QWidget* listColumn, QVBoxLayout* right, int* margins) {
    // The stretch takes the spare height, so the fields stay together at the top when the list
    // column is taller than they are.
    right->addStretch();
    auto* row = new QHBoxLayout;
    row->addWidget(listColumn, 3);
    row->addLayout(right, 5);
    // The content widget must already have a QVBoxLayout, since the cast's result is used without
    // a test.
    auto* layout = qobject_cast<QVBoxLayout*>(inner->layout());
    layout->addLayout(row, 1);
    // Only the vertical margins are handed back: equalizeListPaneHeights subtracts them from a
    // page height to get the height of the list column.
    const QMargins contents = layout->contentsMargins();
    *margins = contents.top() + contents.bottom();
}

QVBoxLayout* rightColumn() {
    auto* right = new QVBoxLayout;
    right->setContentsMargins(0, 0, 0, 0);
    // No automatic spacing, so the gaps between headers and forms are exactly those given by the
    // addSpacing calls of each pane.
    right->setSpacing(0);
    return right;
}

}  // namespace

void VLAppSettingsDialog::buildCredentialsPane() {
    QWidget* inner = nullptr;
    QWidget* listColumn =
        buildListTab(VLCredentialsModel::CommonCredentials, klocalizeQString("Credentials", kTabNote), &inner);
    const QString required = klocalizeQString("required", "[Qt] App Settings Dialog - placeholder");
    QVBoxLayout* right = rightColumn();
    right->addLayout(sectionHeader(label("Credentials"), inner));
    right->addSpacing(20);
    QFormLayout* form = newForm(10);
    const Qt::Alignment rowAlignment = Qt::AlignRight | Qt::AlignVCenter;
    form->addRow(makeRowLabel(label("Name:"), inner, true, rowAlignment),
                 listEdit("credentialNameEdit", inner, required, false));
    form->addRow(makeRowLabel(label("Username:"), inner, true, rowAlignment),
                 listEdit("credentialUsernameEdit", inner, QString(), false));
    form->addRow(makeRowLabel(label("Password:"), inner, true, rowAlignment),
                 listEdit("credentialPasswordEdit", inner, required, true));
    auto* hint = new QLabel(klocalizeQString("For a Windows domain, enter the username in the form domain\\username. "
                                             "For a VUNE access code, enter it in the password field.",
                                             kTabNote),
                            inner);
    hint->setWordWrap(true);
    hint->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // The empty label fills the label column, so the hint lines up with the fields instead of
    // spanning the whole form.
    form->addRow(new QLabel(inner), hint);
    // The comment field is a multi-line editor, which listEdit cannot create, so its name, signal
    // and entry in m_controls are set up by hand in the same way.
    auto* notes = new QPlainTextEdit(inner);
    notes->setObjectName(QStringLiteral("credentialNotesEdit"));
    notes->setMaximumHeight(100);
    connect(notes, &QPlainTextEdit::textChanged, this, &VLAppSettingsDialog::credentialsTextChangedSlot);
    m_controls[QStringLiteral("credentialNotesEdit")] = notes;
    form->addRow(makeRowLabel(label("Comment:"), inner, true, rowAlignment), notes);
    right->addLayout(form);
    finishListTab(inner, listColumn, right, &m_listTabs[VLCredentialsModel::CommonCredentials].margins);
    // Must come after all fields are registered, because the update looks each of them up by name.
    // Without an item under edit it leaves them empty and disabled.
    updateCredentialFields();
}

void VLAppSettingsDialog::buildSSHTunnelsPane() {
    QWidget* inner = nullptr;
    QWidget* listColumn =
        buildListTab(VLCredentialsModel::SSHServers, klocalizeQString("SSH tunnels", kTabNote), &inner);
    const QString required = klocalizeQString("required", "[Qt] App Settings Dialog - placeholder");
    const QString askLater = klocalizeQString("Leave blank to ask for a password", "SSH password prompt");
    const Qt::Alignment rowAlignment = Qt::AlignRight | Qt::AlignVCenter;
    QVBoxLayout* right = rightColumn();
    right->addLayout(sectionHeader(label("Connection settings"), inner));
    right->addSpacing(20);
    QFormLayout* connection = newForm(10);
    connection->addRow(makeRowLabel(label("Host:"), inner, true, rowAlignment),
                       listEdit("sshHostEdit", inner, required, false));
    QWidget* port = listEdit("sshPortEdit", inner, QStringLiteral("22"), false);
    // Limits typing to digits. The pattern also matches an empty text, which portNumber turns into
    // no value, so that the field shows its placeholder 22 again. The validator is a child of the
    // field and goes with it.
    qobject_cast<QLineEdit*>(port)->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("\\d*")), port));
    connection->addRow(makeRowLabel(label("Port:"), inner, true, rowAlignment), port);
    right->addLayout(connection);
    right->addSpacing(20);
    right->addLayout(sectionHeader(label("Authentication"), inner));
    right->addSpacing(20);

    // Spacing is 0 because some rows of this form get hidden. The password row and the private key
    // row lie next to each other with no spacer between them, and as just one of the two is
    // visible at a time, the gap around them stays the same.
    QFormLayout* auth = newForm(0);
    auto* authType = new QComboBox(inner);
    authType->setObjectName(QStringLiteral("sshAuthTypeCombo"));
    // The item data, -1 for password and -2 for public key, is what the other methods test and
    // search for, so the translated texts play no part. The order still matters: the first item
    // becomes current, and the key rows below start hidden to fit it.
    authType->addItem(klocalizeQString("Password", "[Qt] App Settings Dialog - combobox item"), -1);
    authType->addItem(klocalizeQString("Public key", "[Qt] App Settings Dialog - combobox item"), -2);
    m_controls[QStringLiteral("sshAuthTypeCombo")] = authType;
    // Connected after the items are added, because adding the first item to an empty combo box
    // changes the current index. The slot would then run at once and reach for rows that do not
    // exist yet.
    connect(authType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &VLAppSettingsDialog::sshAuthTypeChangedSlot);
    auth->addRow(makeRowLabel(label("Authentication type:"), inner, true, rowAlignment), authType);
    addSpacer(auth);
    auth->addRow(makeRowLabel(label("Username:"), inner, true, rowAlignment),
                 listEdit("sshUsernameEdit", inner, required, false));
    addSpacer(auth);
    m_sshPasswordLabel = makeRowLabel(label("Password:"), inner, true, rowAlignment);
    auth->addRow(m_sshPasswordLabel, listEdit("sshPasswordEdit", inner, askLater, true));
    m_sshKeyRow = new QWidget(inner);
    m_sshKeyRow->setObjectName(QStringLiteral("sshKeyRow"));
    m_controls[QStringLiteral("sshKeyRow")] = m_sshKeyRow;
    auto* keyRow = new QHBoxLayout(m_sshKeyRow);
    keyRow->setContentsMargins(0, 0, 0, 0);
    keyRow->setSpacing(10);
    m_sshKeyStatusLabel = new QLabel(label("Not set"), m_sshKeyRow);
    m_sshKeyStatusLabel->setObjectName(QStringLiteral("sshKeyStatusLabel"));
    m_controls[QStringLiteral("sshKeyStatusLabel")] = m_sshKeyStatusLabel;
    QPushButton* import = createPushButton(klocalizeQString("Import...", kButtonNote), m_sshKeyRow);
    import->setObjectName(QStringLiteral("sshImportKeyButton"));
    m_controls[QStringLiteral("sshImportKeyButton")] = import;
    connect(import, &QPushButton::clicked, this, &VLAppSettingsDialog::sshPrivateKeyButtonClickedSlot);
    keyRow->addWidget(m_sshKeyStatusLabel);
    keyRow->addWidget(import);
    keyRow->addStretch();
    m_sshKeyLabel = makeRowLabel(label("Private key:"), inner, true, rowAlignment);
    auth->addRow(m_sshKeyLabel, m_sshKeyRow);
    addSpacer(auth);
    m_sshPassphraseLabel = makeRowLabel(label("Private key passphrase:"), inner, true, rowAlignment);
    QWidget* passphrase = listEdit("sshPassphraseEdit", inner, askLater, true);
    auth->addRow(m_sshPassphraseLabel, passphrase);
    right->addLayout(auth);
    // The first item is "Password": the key rows start hidden.
    for (QWidget* hidden :
         {m_sshKeyRow, static_cast<QWidget*>(m_sshKeyLabel), passphrase, static_cast<QWidget*>(m_sshPassphraseLabel)})
        hidden->setVisible(false);
    finishListTab(inner, listColumn, right, &m_listTabs[VLCredentialsModel::SSHServers].margins);
    // Runs last, since it needs the combo box, the key button and the status label as well as the
    // line edits.
    updateSSHFields();
}

void VLAppSettingsDialog::buildRDGatewaysPane() {
    QWidget* inner = nullptr;
    QWidget* listColumn =
        buildListTab(VLCredentialsModel::RDGateways, klocalizeQString("RD gateways", kTabNote), &inner);
    const QString required = klocalizeQString("required", "[Qt] App Settings Dialog - placeholder");
    const Qt::Alignment rowAlignment = Qt::AlignRight | Qt::AlignVCenter;
    const char* checkNote = "[Qt] App Settings Dialog - checkbox";
    QVBoxLayout* right = rightColumn();
    right->addLayout(sectionHeader(label("Connection settings"), inner));
    right->addSpacing(20);
    QFormLayout* connection = newForm(10);
    connection->addRow(makeRowLabel(label("Host:"), inner, true, rowAlignment),
                       listEdit("rdgHostEdit", inner, required, false));
    QWidget* port = listEdit("rdgPortEdit", inner, QStringLiteral("443"), false);
    qobject_cast<QLineEdit*>(port)->setValidator(new QRegExpValidator(QRegExp(QStringLiteral("\\d*")), port));
    connection->addRow(makeRowLabel(label("Port:"), inner, true, rowAlignment), port);
    QCheckBox* bypass = addCheckBox("rdgBypassLocalCheckBox",
                                    klocalizeQString("Bypass for local IP addresses", checkNote), inner, false);
    QCheckBox* same = addCheckBox("rdgSameCredentialsCheckBox", klocalizeQString("Use the same credentials", checkNote),
                                  inner, false);
    // toggled is emitted by setChecked too, so loading a gateway also runs the slot. That is
    // wanted for "Use the same credentials", whose state decides whether the section below is
    // visible.
    connect(bypass, &QCheckBox::toggled, this, &VLAppSettingsDialog::rdgCheckboxToggled);
    connect(same, &QCheckBox::toggled, this, &VLAppSettingsDialog::rdgCheckboxToggled);
    connection->addRow(new QLabel(inner), bypass);
    connection->addRow(new QLabel(inner), same);
    right->addLayout(connection);
    right->addSpacing(18);
    // The header, its line and the three row labels are kept in members because rdgCheckboxToggled
    // hides them together with their fields.
    m_rdgCredentialsHeader = new QLabel(label("Credentials"), inner);
    m_rdgCredentialsHeader->setObjectName(QStringLiteral("rdgCredentialsHeader"));
    m_controls[QStringLiteral("rdgCredentialsHeader")] = m_rdgCredentialsHeader;
    auto* separator = new VLLabelSeparator(inner);
    m_rdgCredentialsSeparator = separator;
    right->addLayout(sectionHeader(m_rdgCredentialsHeader, separator));
    right->addSpacing(20);
    QFormLayout* credentials = newForm(10);
    m_rdgUsernameLabel = makeRowLabel(label("Username:"), inner, true, rowAlignment);
    credentials->addRow(m_rdgUsernameLabel, listEdit("rdgUsernameEdit", inner, QString(), false));
    m_rdgPasswordLabel = makeRowLabel(label("Password:"), inner, true, rowAlignment);
    credentials->addRow(m_rdgPasswordLabel, listEdit("rdgPasswordEdit", inner, QString(), true));
    m_rdgDomainLabel = makeRowLabel(label("Domain:"), inner, true, rowAlignment);
    credentials->addRow(m_rdgDomainLabel, listEdit("rdgDomainEdit", inner, QString(), false));
    right->addLayout(credentials);
    finishListTab(inner, listColumn, right, &m_listTabs[VLCredentialsModel::RDGateways].margins);
    updateRDGFields();
}

void VLAppSettingsDialog::equalizeListPaneHeights() {
    // The pages' size hints, not their heights: the tab widget places its pages only once it is
    // shown, so before that a page's height is not yet the one it will have.
    int tallest = 0;
    // Takes the tallest page among all panes, so the list columns can fill the same height on each
    // list tab.
    for (QWidget* page : m_panePages)
        tallest = std::max(tallest, page->sizeHint().height());
    // Example: with page hints of 420 and 500 and margins of 24, the column becomes 500 - 24 = 476
    // pixels high. The lower bound of 0 keeps a negative height from reaching setFixedHeight, and
    // tabs that were not built have no column and are passed over.
    for (ListTab& tab : m_listTabs)
        if (tab.listColumn)
            tab.listColumn->setFixedHeight(std::max(0, tallest - tab.margins));
}

// Shows the dialog first and then asks for it, as there may be none before the call. The result is
// tested because the tab can be selected only if a dialog exists.
void VLAppSettingsDialog::showSharedDialogOnSSHTunnels() {
    showSharedDialog();
    if (VLAppSettingsDialog* dialog = sharedDialog())
        dialog->selectSSHTunnelsTab();
}

void VLAppSettingsDialog::showSharedDialogOnRDGateways() {
    showSharedDialog();
    if (VLAppSettingsDialog* dialog = sharedDialog())
        dialog->selectRDGatewaysTab();
}

void VLAppSettingsDialog::showSharedDialogOnCredentials() {
    showSharedDialog();
    if (VLAppSettingsDialog* dialog = sharedDialog())
        dialog->selectCredentialsTab();
}

void VLAppSettingsDialog::selectSSHTunnelsTab() {
    m_tabWidget->setCurrentWidget(m_listTabs[VLCredentialsModel::SSHServers].page);
}

void VLAppSettingsDialog::selectRDGatewaysTab() {
    m_tabWidget->setCurrentWidget(m_listTabs[VLCredentialsModel::RDGateways].page);
}

void VLAppSettingsDialog::selectCredentialsTab() {
    m_tabWidget->setCurrentWidget(m_listTabs[VLCredentialsModel::CommonCredentials].page);
}

// Tells which list tab is in front, or -1 for another pane or while there is no tab widget yet.
// The slots shared by the three tabs use it to find their model and view, so they act on the
// visible tab and not on the sender.
int VLAppSettingsDialog::currentListKind() const {
    QWidget* current = m_tabWidget ? m_tabWidget->currentWidget() : nullptr;
    for (int kind = 0; kind < kListTabCount; ++kind)
        if (current && m_listTabs[kind].page == current)
            return kind;
    return -1;
}

VLCredentialsModel* VLAppSettingsDialog::currentCredentialsModel() const {
    const int kind = currentListKind();
    return kind < 0 ? nullptr : m_listTabs[kind].model;
}

VLCredentialsListView* VLAppSettingsDialog::currentCredentialsView() const {
    const int kind = currentListKind();
    return kind < 0 ? nullptr : m_listTabs[kind].view;
}

// Unlike currentCredentialsModel this works for a tab that is not in front. A kind outside the
// range gives null instead of reading past the array; so does a tab that has not been built.
VLCredentialsModel* VLAppSettingsDialog::credentialsModel(int kind) const {
    return kind >= 0 && kind < kListTabCount ? m_listTabs[kind].model : nullptr;
}

VLCredentialsListView* VLAppSettingsDialog::credentialsView(int kind) const {
    return kind >= 0 && kind < kListTabCount ? m_listTabs[kind].view : nullptr;
}

// Brings the visible tab in line with its model: fields first, then the "Remove" button, then the
// list's selection. On a pane without a list it does nothing.
void VLAppSettingsDialog::updateCurrentCredentialsPane() {
    const int kind = currentListKind();
    if (kind < 0)
        return;
    updateFields(kind);
    updateRemoveButton(kind);
    m_listTabs[kind].view->syncSelectionWithModel();
}

// Every built tab reloads, but just the visible one is refreshed here, since
// updateCurrentCredentialsPane works on the tab in front.
void VLAppSettingsDialog::reloadCredentialsModels() {
    for (ListTab& tab : m_listTabs)
        if (tab.model)
            tab.model->reload();
    updateCurrentCredentialsPane();
}

// Any kind that is neither SSH servers nor RD gateways ends in the credentials branch, -1
// included. Callers must therefore sort out a negative kind first, as updateCurrentCredentialsPane
// does.
void VLAppSettingsDialog::updateFields(int kind) {
    switch (kind) {
    case VLCredentialsModel::SSHServers:
        updateSSHFields();
        break;
    case VLCredentialsModel::RDGateways:
        updateRDGFields();
        break;
    default:
        updateCredentialFields();
        break;
    }
}

void VLAppSettingsDialog::updateRemoveButton(int kind) {
    switch (kind) {
    case VLCredentialsModel::SSHServers:
        updateSSHRemoveButton();
        break;
    case VLCredentialsModel::RDGateways:
        updateRDGRemoveButton();
        break;
    default:
        updateCredentialRemoveButton();
        break;
    }
}

namespace {

// A tab's "Remove" acts on the item under edit: it is on exactly while there is one.
void enableRemoveButton(QPushButton* button, VLCredentialsModel* model) {
    button->setEnabled(model && model->currentItem());
}

}  // namespace

void VLAppSettingsDialog::updateSSHRemoveButton() {
    const ListTab& tab = m_listTabs[VLCredentialsModel::SSHServers];
    enableRemoveButton(tab.removeButton, tab.model);
}

void VLAppSettingsDialog::updateRDGRemoveButton() {
    const ListTab& tab = m_listTabs[VLCredentialsModel::RDGateways];
    enableRemoveButton(tab.removeButton, tab.model);
}

void VLAppSettingsDialog::updateCredentialRemoveButton() {
    const ListTab& tab = m_listTabs[VLCredentialsModel::CommonCredentials];
    enableRemoveButton(tab.removeButton, tab.model);
}

// Loads the SSH server under edit into the fields, or empties and disables them when there is
// none. It is the counterpart of commitSSHFields, and a field added to one has to be added to the
// other, or a commit would not keep what was loaded.
void VLAppSettingsDialog::updateSSHFields() {
    ListTab& tab = m_listTabs[VLCredentialsModel::SSHServers];
    KSmartPtr<SSHServerSettings> server = tab.model ? tab.model->currentSSHServer() : nullptr;
    auto* combo = qobject_cast<QComboBox*>(control("sshAuthTypeCombo"));
    const char* const edits[] = {"sshHostEdit", "sshPortEdit", "sshUsernameEdit", "sshPasswordEdit",
                                 "sshPassphraseEdit"};
    if (server) {
        // Each setText below emits textChanged, and a commit reads all fields at once. Without the
        // flag, setting the new host would write the previous server's port, username and password
        // into this server before their own values were loaded.
        tab.isUpdating = true;
        KSmartPtr<KString> type = server->tunnelAuthType();
        const bool publicKey = type && qStringFromKString(type.get()) == QString::fromUtf8(kPublicKey);
        // If this changes the index, sshAuthTypeChangedSlot still runs and switches the visible
        // rows. It stops before its commit because the flag is up.
        combo->setCurrentIndex(combo->findData(publicKey ? -2 : -1));
        lineEdit("sshHostEdit")->setText(textOf(server->tunnelHost().get()));
        lineEdit("sshPortEdit")->setText(textOf(server->valueForKey(key("ssh.tunnelPort").get()).get()));
        lineEdit("sshUsernameEdit")->setText(textOf(server->tunnelUsername().get()));
        lineEdit("sshPasswordEdit")->setText(textOf(server->tunnelPassword().get()));
        lineEdit("sshPassphraseEdit")->setText(textOf(server->tunnelPublicKeyPassphrase().get()));
        // Just the presence of a key is shown, not its content.
        m_sshKeyStatusLabel->setText(label(server->tunnelPrivateKeyContent() ? "Set" : "Not set"));
        tab.isUpdating = false;
    } else {
        // No flag is needed in this branch: the signals do reach the commit, but commitSSHFields
        // returns at once when there is no server under edit.
        for (const char* name : edits)
            lineEdit(name)->clear();
        // Going from "Public key" back to "Password" runs sshAuthTypeChangedSlot, which calls this
        // method again. The inner call finds the index already set, so no further signal follows
        // and the nesting ends there.
        combo->setCurrentIndex(combo->findData(-1));
    }
    // Runs in both cases. Disabled fields keep the user from typing into an item that does not
    // exist.
    for (const char* name : edits)
        lineEdit(name)->setEnabled(server);
    combo->setEnabled(server);
    control("sshImportKeyButton")->setEnabled(server);
    updateSSHRemoveButton();
}

void VLAppSettingsDialog::updateRDGFields() {
    ListTab& tab = m_listTabs[VLCredentialsModel::RDGateways];
    KSmartPtr<RDGServerSettings> gateway = tab.model ? tab.model->currentRDGateway() : nullptr;
    auto* bypass = qobject_cast<QCheckBox*>(control("rdgBypassLocalCheckBox"));
    auto* same = qobject_cast<QCheckBox*>(control("rdgSameCredentialsCheckBox"));
    // Pairs each field with its settings key for loading, clearing and enabling. commitRDGFields
    // does not use this table and names the same keys itself, so a change here has to be repeated
    // there.
    const struct {
        const char* edit;
        const char* key;
    } edits[] = {{"rdgHostEdit", "rdp.tsgHost"},
                 {"rdgPortEdit", "rdp.tsgPort"},
                 {"rdgUsernameEdit", "rdp.tsgUsername"},
                 {"rdgPasswordEdit", "rdp.tsgPassword"},
                 {"rdgDomainEdit", "rdp.tsgDomain"}};
    if (gateway) {
        // Holds back the commits while the fields are filled one after another; otherwise the
        // first setText would store the fields still showing the previous gateway into this one.
        tab.isUpdating = true;
        for (const auto& entry : edits)
            lineEdit(entry.edit)->setText(textOf(gateway->valueForKey(key(entry.key).get()).get()));
        bypass->setChecked(gateway->boolForKey(key("rdp.tsgBypassLocal").get()));
        // A change of state here still shows or hides the credentials section, as
        // rdgCheckboxToggled does that before it looks at the flag.
        same->setChecked(gateway->boolForKey(key("rdp.tsgUseSameCredentials").get()));
        tab.isUpdating = false;
    } else {
        for (const auto& entry : edits)
            lineEdit(entry.edit)->clear();
        // Unchecking a box that was on leads through rdgCheckboxToggled back into this method.
        // Nothing is committed without a gateway, and the inner call finds that box already off,
        // so the calls come to an end. Unchecking the second box also makes the credentials
        // section visible again.
        bypass->setChecked(false);
        same->setChecked(false);
    }
    for (const auto& entry : edits)
        lineEdit(entry.edit)->setEnabled(gateway);
    bypass->setEnabled(gateway);
    same->setEnabled(gateway);
    updateRDGRemoveButton();
}

void VLAppSettingsDialog::updateCredentialFields() {
    ListTab& tab = m_listTabs[VLCredentialsModel::CommonCredentials];
    KSmartPtr<VLCommonCredential> credential = tab.model ? tab.model->currentCredential() : nullptr;
    auto* notes = qobject_cast<QPlainTextEdit*>(control("credentialNotesEdit"));
    if (credential) {
        // Covers the comment field as well: setPlainText emits textChanged, which is connected to
        // the same slot as the line edits.
        tab.isUpdating = true;
        lineEdit("credentialNameEdit")->setText(textOf(credential->name().get()));
        lineEdit("credentialUsernameEdit")->setText(textOf(credential->username().get()));
        lineEdit("credentialPasswordEdit")->setText(textOf(credential->password().get()));
        notes->setPlainText(textOf(credential->valueForKey(key("notes").get()).get()));
        tab.isUpdating = false;
    } else {
        for (const char* name : {"credentialNameEdit", "credentialUsernameEdit", "credentialPasswordEdit"})
            lineEdit(name)->clear();
        notes->clear();
    }
    for (const char* name : {"credentialNameEdit", "credentialUsernameEdit", "credentialPasswordEdit"})
        lineEdit(name)->setEnabled(credential);
    notes->setEnabled(credential);
    updateCredentialRemoveButton();
}

void VLAppSettingsDialog::commitFields(int kind) {
    switch (kind) {
    case VLCredentialsModel::SSHServers:
        commitSSHFields();
        break;
    case VLCredentialsModel::RDGateways:
        commitRDGFields();
        break;
    default:
        commitCredentialFields();
        break;
    }
}

// Writes the whole form into the server under edit, whichever field changed. The private key is
// not among these values; it is set by sshPrivateKeyButtonClickedSlot alone, and the fields show
// no more than whether there is one.
void VLAppSettingsDialog::commitSSHFields() {
    VLCredentialsModel* model = m_listTabs[VLCredentialsModel::SSHServers].model;
    KSmartPtr<SSHServerSettings> server = model ? model->currentSSHServer() : nullptr;
    if (!server)
        return;
    const bool publicKey = qobject_cast<QComboBox*>(control("sshAuthTypeCombo"))->currentData().toInt() == -2;
    // The smart pointer made inside the argument lives until the end of the statement, so the raw
    // pointer from get() is valid for the whole call. The same holds for the setters below.
    server->setTunnelHost(textOrNull(lineEdit("sshHostEdit")->text()).get());
    server->setTunnelPort(portNumber(lineEdit("sshPortEdit")->text()).get());
    server->setTunnelAuthType(KString::constantString(publicKey ? kPublicKey : kPasswordAuth).get());
    server->setTunnelUsername(textOrNull(lineEdit("sshUsernameEdit")->text()).get());
    const QString password = lineEdit("sshPasswordEdit")->text();
    // An empty password becomes null for public key authentication but stays an empty string for
    // password authentication. A text that is not empty is stored with either type, so switching
    // the type back and forth does not lose it, although its field is hidden in between.
    server->setTunnelPassword(password.isEmpty() && publicKey ? nullptr : kStringFromQString(password).get());
    const QString passphrase = lineEdit("sshPassphraseEdit")->text();
    // The mirror image of the password: an empty passphrase is stored as an empty string with
    // "Public key" and as null with "Password".
    server->setTunnelPublicKeyPassphrase(passphrase.isEmpty() && !publicKey ? nullptr
                                                                            : kStringFromQString(passphrase).get());
    // Hands the changed server back to the model as the item under edit, so the model has the new
    // values when it is later asked to commit.
    model->setCurrentItem(server.get());
}

void VLAppSettingsDialog::commitRDGFields() {
    VLCredentialsModel* model = m_listTabs[VLCredentialsModel::RDGateways].model;
    KSmartPtr<RDGServerSettings> gateway = model ? model->currentRDGateway() : nullptr;
    if (!gateway)
        return;
    // Reads a check box by name. The result of the cast is used directly, so the name must belong
    // to a QCheckBox.
    auto checked = [this](const char* name) { return qobject_cast<QCheckBox*>(control(name))->isChecked(); };
    gateway->setValueForKey(textOrNull(lineEdit("rdgHostEdit")->text()).get(), key("rdp.tsgHost").get());
    gateway->setValueForKey(portNumber(lineEdit("rdgPortEdit")->text()).get(), key("rdp.tsgPort").get());
    gateway->setValueForKey(KNumber::numberWithBool(checked("rdgSameCredentialsCheckBox")).get(),
                            key("rdp.tsgUseSameCredentials").get());
    // Username, password and domain are stored even while "Use the same credentials" is on and
    // their fields are hidden. Turning the option off again brings back the earlier texts.
    gateway->setValueForKey(kStringFromQString(lineEdit("rdgUsernameEdit")->text()).get(),
                            key("rdp.tsgUsername").get());
    gateway->setValueForKey(kStringFromQString(lineEdit("rdgPasswordEdit")->text()).get(),
                            key("rdp.tsgPassword").get());
    gateway->setValueForKey(kStringFromQString(lineEdit("rdgDomainEdit")->text()).get(), key("rdp.tsgDomain").get());
    gateway->setValueForKey(KNumber::numberWithBool(checked("rdgBypassLocalCheckBox")).get(),
                            key("rdp.tsgBypassLocal").get());
    model->setCurrentItem(gateway.get());
}

void VLAppSettingsDialog::commitCredentialFields() {
    VLCredentialsModel* model = m_listTabs[VLCredentialsModel::CommonCredentials].model;
    KSmartPtr<VLCommonCredential> credential = model ? model->currentCredential() : nullptr;
    if (!credential)
        return;
    // Emptied fields are stored as empty strings, not as null. Nothing is checked here, since this
    // runs on every keystroke and a half-entered item must be accepted at this point.
    credential->setValueForKey(kStringFromQString(lineEdit("credentialNameEdit")->text()).get(), key("name").get());
    credential->setValueForKey(kStringFromQString(lineEdit("credentialUsernameEdit")->text()).get(),
                               key("username").get());
    credential->setValueForKey(kStringFromQString(lineEdit("credentialPasswordEdit")->text()).get(),
                               key("password").get());
    credential->setValueForKey(
        kStringFromQString(qobject_cast<QPlainTextEdit*>(control("credentialNotesEdit"))->toPlainText()).get(),
        key("notes").get());
    model->setCurrentItem(credential.get());
}

// Serves the fields of all three tabs. It goes by the tab in front, because that is where the user
// can type, and skips changes made while that tab's fields are being loaded.
void VLAppSettingsDialog::credentialsTextChangedSlot() {
    const int kind = currentListKind();
    if (kind < 0 || m_listTabs[kind].isUpdating)
        return;
    commitFields(kind);
}

// Reads the item's data instead of the index it is given, so it does not depend on the order of
// the items.
void VLAppSettingsDialog::sshAuthTypeChangedSlot(int) {
    auto* combo = qobject_cast<QComboBox*>(control("sshAuthTypeCombo"));
    const bool password = combo->currentData().toInt() == -1;
    // The rows are switched before the flag is tested, because loading a server with another
    // authentication type needs the matching rows too. Only the commit has to be left out then.
    lineEdit("sshPasswordEdit")->setVisible(password);
    m_sshPasswordLabel->setVisible(password);
    m_sshKeyRow->setVisible(!password);
    m_sshKeyLabel->setVisible(!password);
    lineEdit("sshPassphraseEdit")->setVisible(!password);
    m_sshPassphraseLabel->setVisible(!password);
    if (m_listTabs[VLCredentialsModel::SSHServers].isUpdating)
        return;
    // The commit comes first: updateSSHFields reloads the form from the model and would otherwise
    // set the combo box back to the old type.
    commitSSHFields();
    updateSSHFields();
}

void VLAppSettingsDialog::rdgCheckboxToggled(bool) {
    // Just this box controls the section, so a click on "Bypass for local IP addresses" leaves the
    // visibility alone. With the box checked, own is false and the header, its line, the three
    // fields and their labels disappear.
    if (sender() == control("rdgSameCredentialsCheckBox")) {
        const bool own = !qobject_cast<QCheckBox*>(control("rdgSameCredentialsCheckBox"))->isChecked();
        for (QWidget* widget :
             {static_cast<QWidget*>(m_rdgCredentialsHeader), m_rdgCredentialsSeparator, control("rdgUsernameEdit"),
              control("rdgPasswordEdit"), control("rdgDomainEdit"), static_cast<QWidget*>(m_rdgUsernameLabel),
              static_cast<QWidget*>(m_rdgPasswordLabel), static_cast<QWidget*>(m_rdgDomainLabel)})
            widget->setVisible(own);
    }
    if (m_listTabs[VLCredentialsModel::RDGateways].isUpdating)
        return;
    // Committed before the reload, which would otherwise put the box back to the state stored in
    // the model.
    commitRDGFields();
    updateRDGFields();
}

void VLAppSettingsDialog::sshPrivateKeyButtonClickedSlot() {
    VLCredentialsModel* model = m_listTabs[VLCredentialsModel::SSHServers].model;
    auto* keyDialog = new VLSSHKeyDialog(this);
    if (keyDialog->exec() == QDialog::Accepted) {
        // Fetched after the dialog has closed and not before: exec runs its own event loop, in
        // which the list may be reloaded, so an item taken earlier might no longer be the one
        // under edit.
        KSmartPtr<SSHServerSettings> server = model ? model->currentSSHServer() : nullptr;
        if (server) {
            // The key is stored as UTF-8 bytes, and the length is counted on these bytes, not on
            // the characters of the text. An empty text stores null, which removes the key and
            // turns the status to "Not set".
            const QByteArray bytes = qStringFromKString(keyDialog->privateKeyText().get()).toUtf8();
            server->setTunnelPrivateKeyContent(
                bytes.isEmpty() ? nullptr : KData::dataWithBytes(bytes.constData(), uint64_t(bytes.size())).get());
            model->setCurrentItem(server.get());
        }
    }
    // exec only hides the dialog, which would otherwise stay alive as a child of this window until
    // that is destroyed. The key text has been read by now.
    keyDialog->deleteLater();
    // Refreshes the key status. After a cancel it just loads the unchanged values again.
    updateSSHFields();
}

// Asks the model whether the row may be selected and passes the answer to the view. When the model
// refuses, the fields are left as they are, so the user goes on with the item under edit.
void VLAppSettingsDialog::selectedCredentialsChangedSlot(int row) {
    VLCredentialsListView* view = currentCredentialsView();
    VLCredentialsModel* model = currentCredentialsModel();
    if (!view || !model)
        return;
    const bool ok = model->selectRow(row);
    view->setAcceptSelectionChange(ok);
    if (ok)
        updateCurrentCredentialsPane();
}

void VLAppSettingsDialog::addCredentialsSlot() {
    VLCredentialsModel* model = currentCredentialsModel();
    // addNewItem can refuse; the list's selection then stays where it is.
    if (model && model->addNewItem())
        currentCredentialsView()->syncSelectionWithModel();
}

// Connected to the models of all list tabs, so the sender may belong to a tab in the background.
// Whichever model reloaded, the pane refreshed is the one in front.
void VLAppSettingsDialog::credentialsModelReloadedSlot(VLCredentialsModel* model) {
    if (model && model == currentCredentialsModel())
        currentCredentialsView()->syncSelectionWithModel();
    updateCurrentCredentialsPane();
}

void VLAppSettingsDialog::showEditRequestWithTextSlot(const QString& text) {
    QMessageBox box(QMessageBox::Warning, klocalizeQString("Incomplete settings", kBoxTitleNote), text,
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("incompleteSettingsBox"));
    box.setButtonText(QMessageBox::Ok, klocalizeQString("Continue editing", kBoxButtonNote));
    box.setButtonText(QMessageBox::Cancel, klocalizeQString("Discard changes", kBoxButtonNote));
    // Blocks until the user has chosen, while the model that emitted the signal waits in its emit.
    // Escape counts as the Cancel button, which is labelled "Discard changes" here, so it discards
    // the changes too.
    const int result = box.exec();
    // The model is found through sender(), so this works only when the slot is called by a signal.
    // The answer travels through the model's state because the signal itself returns nothing.
    if (auto* model = qobject_cast<VLCredentialsModel*>(sender()))
        model->setDiscardRequested(result != QMessageBox::Ok);
}

// Just reports the failure and changes neither model nor fields. The model's text, if there is
// one, follows after an empty line.
void VLAppSettingsDialog::storeFailedSlot(const QString& text) {
    QMessageBox box(QMessageBox::Warning, windowTitle(),
                    klocalizeQString("The changes could not be saved.", "[Qt] App Settings Dialog - Message box text") +
                        (text.isEmpty() ? QString() : QStringLiteral("\n\n") + text),
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("storeFailedBox"));
    box.exec();
}

// Builds the question for the removal box: the item's name, if it has one, and the computers that
// use it. A null array counts as empty and gives the "No computers" text.
KSmartPtr<KString> VLAppSettingsDialog::removalMessage(KString* name, KArray* entries) {
    QString text;
    if (name)
        text = qStringFromKString(name) + QStringLiteral("\n\n");
    const uint64_t count = entries ? entries->count() : 0;
    auto nameAt = [entries](uint64_t i) {
        // An entry of an unexpected class contributes an empty name instead of being skipped, so
        // the number of separators still follows the count.
        auto* entry = kQueryClass<VLSettingsModel>(entries->objectPointerAtIndex(i));
        return entry ? textOf(entry->valueForKey(key("name").get()).get()) : QString();
    };
    if (count == 0) {
        text += klocalizeQString("No computers currently use it.", kRemoveNote);
    } else if (count == 1) {
        text += klocalizeQString("This computer currently uses it:", kRemoveNote) + QLatin1Char('\n') + nameAt(0);
    } else {
        text += klocalizeQString("These computers currently use it:", kRemoveNote) + QLatin1Char('\n');
        // Names at most three computers. Five entries A to E give "A, B, C, ...", and exactly
        // three give "A, B, C" without the dots, as those need a count above 3.
        const uint64_t shown = std::min<uint64_t>(count, 3);
        for (uint64_t i = 0; i < shown; ++i)
            text += (i ? QStringLiteral(", ") : QString()) + nameAt(i);
        if (count > 3)
            text += QStringLiteral(", ...");
    }
    return kStringFromQString(text);
}

// Handles "Remove" for all three tabs, despite its name: it collects the users and the title by
// kind, asks, and then lets the model remove its current item.
void VLAppSettingsDialog::removeTunnelSlot() {
    const int kind = currentListKind();
    VLCredentialsModel* model = currentCredentialsModel();
    // Also covers a pane without a list: currentCredentialsModel gives null there, so the branches
    // below can rely on a valid kind and an item.
    if (!model || !model->currentItem())
        return;
    // Stays null when there is no server list; removalMessage then reports that no computers use
    // the item.
    KSmartPtr<KMutableArray> entries;
    KSmartPtr<KString> name;
    const char* title = nullptr;
    if (kind == VLCredentialsModel::SSHServers) {
        KSmartPtr<SSHServerSettings> server = model->currentSSHServer();
        if (m_serverList)
            entries = m_serverList->serversUsingSSHServer(server->uid().get());
        name = server->displayTitle();
        title = "Remove SSH tunnel";
    } else if (kind == VLCredentialsModel::RDGateways) {
        KSmartPtr<RDGServerSettings> gateway = model->currentRDGateway();
        if (m_serverList)
            entries = m_serverList->serversUsingRDGateway(gateway->uid().get());
        name = gateway->displayTitle();
        title = "Remove RD gateway";
    } else {
        KSmartPtr<VLCommonCredential> credential = model->currentCredential();
        if (m_serverList)
            entries = m_serverList->serversUsingCommonCredential(credential->uid().get());
        name = credential->name();
        title = "Remove credentials";
    }
    QMessageBox box(QMessageBox::Warning, klocalizeQString(title, kBoxTitleNote),
                    qStringFromKString(removalMessage(name.get(), entries.get()).get()),
                    QMessageBox::Ok | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("removeItemBox"));
    box.setButtonText(QMessageBox::Ok, klocalizeQString("Remove", kBoxButtonNote));
    box.setButtonText(QMessageBox::Cancel, klocalizeQString("Cancel", kBoxButtonNote));
    // Anything but the "Remove" button, Escape included, leaves the item alone.
    if (box.exec() != QMessageBox::Ok) {
        logMessage(kModule, this, kLogDebug, "remove canceled.");
        return;
    }
    logMessage(kModule, this, kLogDebug, "remove confirmed.");
    model->removeCurrent();
}

// Catches a press on the tab bar before the bar sees it, because the item under edit has to be
// committed while its tab is still in front. Returning true swallows the press, so the tab does
// not change when the commit is refused.
bool VLAppSettingsDialog::eventFilter(QObject* watched, QEvent* event) {
    if (m_tabWidget && watched == m_tabWidget->tabBar() && event->type() == QEvent::MouseButtonPress) {
        auto* press = static_cast<QMouseEvent*>(event);
        // tabAt gives -1 on the empty part of the bar. That differs from any current index, so
        // such a press commits as well.
        const int tab = m_tabWidget->tabBar()->tabAt(press->pos());
        // Null on panes without a list, where the press passes through. commitCurrent stands last
        // in the condition below because it acts and may ask the user: it must run only for a left
        // press away from the current tab.
        VLCredentialsModel* model = currentCredentialsModel();
        // Anywhere but on the current tab: a press on the bar's empty part leaves the item too.
        if (press->button() == Qt::LeftButton && tab != m_tabWidget->currentIndex() && model && !model->commitCurrent())
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void VLAppSettingsDialog::closeEvent(QCloseEvent* event) {
    logMessage(kModule, this, kLogDebug, "close event.");
    VLCredentialsModel* model = currentCredentialsModel();
    // A refused commit, for example when the user chooses to continue editing, keeps the window
    // open with the item still in its fields. Ignoring the event is what tells Qt not to close it.
    if (model && !model->commitCurrent()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}
