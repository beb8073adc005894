/*
 * Builds the preferences window from the stored settings and writes the choices back when OK is
 * pressed. The constructor makes the button row, then the label texts, then the panes; the
 * builders register their widgets in m_controls by name, and okAction finds them again under the
 * same names. Controls that a policy forbids are not built, so okAction tests for those before
 * reading them. The autostart switch, the password reset and the editors behind the Configure
 * buttons act without waiting for OK. g_sharedDialog points to the window opened by
 * showSharedDialog until it finishes.
 */
#include "preferences/VLAppSettingsDialog.h"

#include "application/KAppSettings.h"
#include "core/KClassFactory.h"
#include "core/KLog.h"
#include "core/KNull.h"
#include "core/KSelector.h"
#include "core/KString.h"
#include "entries/VLGlobalPolicy.h"
#include "preferences/MVLTrayIcon.h"
#include "preferences/VLAPISettingsEditor.h"
#include "preferences/VLAutostartEntry.h"
#include "preferences/VLGSEditor.h"
#include "preferences/VLMasterPasswordEditor.h"
#include "preferences/VLProxyEditor.h"
#include "serverlist/VLServerList.h"
#include "shell/VLAboutDialog.h"
#include "shell/VLActionIdentifiers.h"
#include "shell/VLActionsController.h"
#include "shell/VLMasterPasswordController.h"
#include "shell/VLPlatformHelper.h"
#include "shell/VLProductName.h"
#include "system/KLocalize.h"
#include "system/KNotification.h"
#include "system/KNotificationCenter.h"
#include "webapi/VLWebAPISwitch.h"
#include "widgets/VLTheme.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <arpa/inet.h>

#include <algorithm>
#include <functional>

namespace {

const char kModule[] = "AppSettingsWindow";
const char kLabelA[] = "[qt] App Settings Dialog - label";
const char kLabelB[] = "[Qt] App Settings Dialog - label";
const char kSwitch[] = "[Qt] App Settings - switch";
const char kComboItem[] = "[Qt] App Settings Dialog - combobox item";

// Set by showSharedDialog alone; a dialog constructed directly never appears here. It does not own
// the window, which deletes itself in finishedSlot.
VLAppSettingsDialog* g_sharedDialog = nullptr;

// Holds the home passed to VLAutostartEntry, null unless setAutostartHomeForTesting has set one.
// Being a function-local static, it is created at first use.
KSmartPtr<KString>& autostartHome() {
    static KSmartPtr<KString> home;
    return home;
}

// The result is a temporary when used as key(name).get(): the raw pointer is covered until the end
// of that full expression. Keep the smart pointer itself if the string is needed longer.
KSmartPtr<KString> key(const char* name) { return KString::constantString(name); }

// Empty when there is no platform helper or it has no name to give, so callers can put the result
// into a text without a test.
QString cloudName() {
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    KSmartPtr<KString> name = helper ? helper->cloudServiceName() : nullptr;
    return name ? qStringFromKString(name.get()) : QString();
}

// The text with %K replaced by the program's name.
QString withProduct(QString text) { return text.replace(QStringLiteral("%K"), vlProductName()); }

void addSpacerRow(QFormLayout* form) {
    form->addItem(new QSpacerItem(1, 3, QSizePolicy::Minimum, QSizePolicy::Minimum));
}

// The Network tab sets its cloud rows further apart: a spacer and then a row holding nothing.
void addSpacerAndEmptyRow(QFormLayout* form) {
    addSpacerRow(form);
    // The casts choose the overload taking two widgets; a bare nullptr would be ambiguous between
    // widget and layout.
    form->addRow(static_cast<QWidget*>(nullptr), static_cast<QWidget*>(nullptr));
}

// The layout has no parent yet; it gets one when the caller adds it to a form row.
QVBoxLayout* column(const QMargins& margins) {
    auto* box = new QVBoxLayout;
    box->setContentsMargins(margins);
    return box;
}

// Without a policy object saving is allowed. buildSecurityPane uses this to decide whether the
// checkbox exists at all.
bool savingCredentialsAllowed() {
    KSmartPtr<VLGlobalPolicy> policy = VLGlobalPolicy::sharedInstance();
    return !policy || policy->saveCredentialsEnabled();
}

}  // namespace

// Null settings or a null server list fall back to the shared ones. Both are set in the
// initializer list because the pane builders called from the body read the settings.
VLAppSettingsDialog::VLAppSettingsDialog(QWidget* parent, KAppSettings* settings, VLServerList* serverList)
    : QDialog(parent),
      m_settings(settings ? KSmartPtr<KAppSettings>(settings) : KAppSettings::defaultSettings()),
      m_serverList(serverList ? KSmartPtr<VLServerList>(serverList) : VLServerList::sharedServerList()) {
    // The notification center is given this listener as the observer, not the dialog itself; the
    // destructor has to take it out again.
    m_callbackListener = kNew<VLAppSettingsDialogCallbackListener>(this);
    logMessage(kModule, this, kLogDebug, "ctor.");
    // Taken once, this fixes whether the sync pane, the cloud rows of the Network pane and the
    // keychain observer exist for the life of the window. okAction and updateGatewaySummary ask
    // the policy afresh.
    m_cloudAllowed = globalPolicyAllowsCloud();
    setWindowTitle(withProduct(klocalizeQString("%K preferences", "[Qt] App Settings - dialog title")));
    setModal(true);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* mainLayout = new QVBoxLayout(this);
    mainLayout->setContentsMargins(20, 10, 20, 10);
    auto* buttons = new QHBoxLayout;
    // The stretch factors 0 and 1 send the spare width to the gap after About, so About stays at
    // the left and OK and Cancel at the right.
    buttons->addStretch(0);
    QPushButton* about = createPushButton(klocalizeQString("About", "[Qt] App Settings - about button"), this);
    about->setMinimumWidth(100);
    buttons->addWidget(about);
    buttons->addStretch(1);
    m_okButton = createPushButton(klocalizeQString("OK", ""), this);
    m_okButton->setMinimumWidth(128);
    // Return anywhere in the window commits it; without a default button Qt would give the
    // role to the first button in the focus chain, which may be a tab's "Configure".
    m_okButton->setDefault(true);
    buttons->addWidget(m_okButton);
    m_cancelButton = createPushButton(klocalizeQString("Cancel", ""), this);
    m_cancelButton->setMinimumWidth(128);
    buttons->addWidget(m_cancelButton);
    mainLayout->addLayout(buttons);
    // A lower bound; fitToTabs may raise the width when the tab titles need more.
    setMinimumSize(550, 445);
    connect(about, &QPushButton::clicked, this, &VLAppSettingsDialog::aboutAction);
    connect(m_okButton, &QPushButton::clicked, this, &VLAppSettingsDialog::okAction);
    connect(m_cancelButton, &QPushButton::clicked, this, &VLAppSettingsDialog::cancelAction);

    // Must come before any pane: rowLabel reads both the texts and the common label width computed
    // here.
    buildLabelTitles();
    // addPane adds its pages to this widget, so it exists before the first builder runs. The order
    // of the calls below is the order of the tabs.
    m_tabWidget = new QTabWidget(this);
    buildGeneralPane();
    buildSecurityPane();
    buildViewerPane();
    loadKeyboardProfiles();
    buildKeyboardPane();
    if (m_cloudAllowed)
        buildSyncPane();
    buildCredentialsPane();
    buildSSHTunnelsPane();
    buildRDGatewaysPane();
    buildNetworkPane();
    // Every tab title shows at once: the tab bar's whole width is the tab widget's least width,
    // and so the dialog's, instead of scroll arrows over the titles.
    m_tabWidget->setUsesScrollButtons(false);
    m_tabWidget->tabBar()->setElideMode(Qt::ElideNone);
    // Index 0 puts the tabs above the button row, which is already in the layout.
    mainLayout->insertWidget(0, m_tabWidget);
    // Registered after the panes are built, so a notification cannot reach a half-built window.
    KNotificationCenter::defaultCenter()->addObserver(
        kSelector(m_callbackListener.get(), &VLAppSettingsDialogCallbackListener::appSettingsChanged),
        key("VLAppSettingsChanged").get(), nullptr);
    KNotificationCenter::defaultCenter()->addObserver(
        kSelector(m_callbackListener.get(), &VLAppSettingsDialogCallbackListener::tunnelListChanged),
        key("tunnelListChanged").get(), nullptr);
    if (m_cloudAllowed)
        KNotificationCenter::defaultCenter()->addObserver(
            kSelector(m_callbackListener.get(), &VLAppSettingsDialogCallbackListener::keychainStateChanged),
            key("KCloudKeychainStateChangedNotification").get(), nullptr);
    // Layouts normally settle when the window is shown. They are activated by hand here so that
    // the sizing steps below work with settled sizes.
    activateLayouts(this);
    equalizeListPaneHeights();
    fitToTabs();
    // Installed last, so the events the tab bar receives while the window is being put together do
    // not pass through the dialog's filter.
    m_tabWidget->tabBar()->installEventFilter(this);
}

// Raises the dialog's minimum width until all tab titles fit, and never lowers it. With tabs of
// 700 pixels, a frame of 2 on either side and margins of 20, the result is 700 + 4 + 40 + 8 = 752,
// which replaces 550. Tabs of 400 give 452, and 550 stays.
void VLAppSettingsDialog::fitToTabs() {
    QTabBar* bar = m_tabWidget->tabBar();
    // The style and font have to be applied first, or the size hint would be measured with the
    // wrong ones.
    bar->ensurePolished();
    // The bar's size hint lays every tab out at its full size, side by side.
    const int tabs = bar->sizeHint().width();
    // The tab widget's frame on either side, and the dialog's own margins.
    const int frame = 2 * m_tabWidget->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, m_tabWidget);
    const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
    const int width = tabs + frame + margins.left() + margins.right() + 8;
    if (width > minimumWidth())
        setMinimumWidth(width);
}

// Recomputes the layouts of a widget and everything below it at once. Layouts cache their size
// hints, so each one is invalidated, nested layouts included, before it is activated.
void VLAppSettingsDialog::activateLayouts(QWidget* widget) {
    // A std::function and not a plain lambda, because it calls itself: nested layouts belong to no
    // widget of their own and would be missed by the loop over widgets below.
    std::function<void(QLayout*)> invalidate = [&invalidate](QLayout* layout) {
        for (int i = 0; i < layout->count(); ++i) {
            QLayoutItem* item = layout->itemAt(i);
            if (QLayout* sub = item->layout())
                invalidate(sub);
            else
                item->invalidate();
        }
        // The layout follows its items, so that what it computes next starts from their fresh
        // hints.
        layout->invalidate();
    };
    // A widget comes before those below it, so each layout works in the room its parent gave it.
    QList<QWidget*> widgets = widget->findChildren<QWidget*>();
    // findChildren does not include the widget itself, and its layout has to be the first one
    // handled.
    widgets.prepend(widget);
    for (QWidget* each : widgets)
        if (QLayout* layout = each->layout()) {
            invalidate(layout);
            layout->activate();
        }
}

VLAppSettingsDialog::~VLAppSettingsDialog() {
    logMessage(kModule, this, kLogDebug, "dtor.");
    // The listener is told first that the dialog is going, and is then taken out of the
    // notification center.
    m_callbackListener->clearDialog();
    // One call with neither name nor object, where the constructor registered two or three names.
    KNotificationCenter::defaultCenter()->removeObserver(m_callbackListener.get(), nullptr, nullptr);
    // finishedSlot has usually cleared this already. The test covers a shared dialog destroyed
    // without finishing, and leaves the pointer alone when another dialog holds it.
    if (g_sharedDialog == this)
        g_sharedDialog = nullptr;
}

// Keeps one shared window: a second call brings the open one forward and builds nothing. The
// window is modal, but show() does not block, so the caller goes on while it is open.
void VLAppSettingsDialog::showSharedDialog() {
    logMessage(kModule, nullptr, kLogDebug, "show.");
    if (g_sharedDialog) {
        g_sharedDialog->activateWindow();
        g_sharedDialog->raise();
        return;
    }
    g_sharedDialog = new VLAppSettingsDialog(nullptr);
    g_sharedDialog->show();
    // The size is frozen after show(), once the layouts and the minimum width have settled it.
    // Earlier, the geometry would not yet be the shown one.
    g_sharedDialog->setFixedSize(g_sharedDialog->geometry().size());
    g_sharedDialog->activateWindow();
    // Only the shared dialog is connected to finishedSlot, and so deletes itself. Whoever
    // constructs one directly has to delete it.
    connect(g_sharedDialog, &QDialog::finished, g_sharedDialog, &VLAppSettingsDialog::finishedSlot);
}

// Null when no shared window is open, and again as soon as it has finished, even though its
// deletion is still pending.
VLAppSettingsDialog* VLAppSettingsDialog::sharedDialog() { return g_sharedDialog; }

QString VLAppSettingsDialog::apiURL(const QString& address, int64_t port) {
    // Every IPv6 literal takes brackets, not only one that begins with "::": "fe80::1" bare would
    // make a link that names no host. A host name or an IPv4 address stands as it is.
    in6_addr literal{};
    // inet_pton returns 1 just for a well-formed IPv6 literal; 0 means the text is something else,
    // and it is then used without brackets. The parsed bytes themselves are not needed.
    const bool ipv6 = inet_pton(AF_INET6, address.toUtf8().constData(), &literal) == 1;
    const QString host = ipv6 ? QStringLiteral("[%1]").arg(address) : address;
    return QStringLiteral("http://%1:%2").arg(host).arg(port);
}

// Has to be called before a dialog is built: the startup checkbox takes its first state from this
// home, and startupCheckboxToggled reads and writes the entry there.
void VLAppSettingsDialog::setAutostartHomeForTesting(KString* home) { autostartHome() = home; }

// updateAPISummary asks this query whether the interface is running. An empty query makes an
// enabled interface show as "Error".
void VLAppSettingsDialog::setWebAPIRunningQuery(std::function<bool()> query) {
    VLWebAPISwitch::setRunningQuery(std::move(query), nullptr);
}

// Compares with the title as shown, that is, the translated one. The result is the outer page that
// addPane gave the tab widget, not the inner one that carries the form; null when no tab has the
// title.
QWidget* VLAppSettingsDialog::paneNamed(const QString& title) const {
    for (int i = 0; i < m_tabWidget->count(); ++i)
        if (m_tabWidget->tabText(i) == title)
            return m_tabWidget->widget(i);
    return nullptr;
}

// Null for a name that was never registered. That is also how okAction learns that a policy kept a
// control from being built.
QWidget* VLAppSettingsDialog::control(const char* name) const {
    auto found = m_controls.find(QString::fromUtf8(name));
    return found == m_controls.end() ? nullptr : found->second;
}

// Fills the map that rowLabel reads and measures the widest text. Every row label gets that one
// width, so the fields line up across all form panes.
void VLAppSettingsDialog::buildLabelTitles() {
    const struct {
        const char* key;
        const char* text;
        const char* note;
    } titles[] = {
        {"P.P2P", "Cloud connections:", kLabelA},
        {"P.Proxy", "Proxy:", kLabelA},
        {"P.InputMode", "Input mode:", kLabelB},
        {"P.Connections", "Connections:", kLabelA},
        {"P.Synchronization", "Store computers:", kLabelB},
        {"P.Autoclose",
         "Close when idle:", "[qt] App Settings Dialog - label; close viewer after a period of inactivity"},
        {"P.Background", "Viewer background color:", kLabelB},
        {"P.H264", "H.264:", nullptr},
        {"P.Autoreconnect", "Reconnect automatically:", kLabelB},
        {"P.Keyboard", "Send keyboard events:", kLabelB},
        {"P.Clipboard", "Clipboard:", kLabelB},
        {"P.Indicators", "Indicators:", kLabelB},
        {"P.Maximize.Mode", "When maximized:", kLabelB},
        {"P.Minimize.Mode", "When minimized:", kLabelB},
        {"P.Control.Mode", "When controlling:", kLabelB},
        {"P.Connection.Mode", "When connected use:", kLabelB},
        {"P.Stored.Passwords", "Stored passwords:", kLabelB},
        {"P.Master.Password", "Master password:", kLabelB},
        {"P.Logging", "Logging:", kLabelB},
        {"P.Updates", "Updates:", kLabelB},
        {"P.Server.List", "Computer list:", kLabelB},
        {"P.System", "System:", kLabelB},
        {"P.Chat", "Chat:", kLabelB},
        {"P.Keychain", "%K keychain:", kLabelB},
        {"P.Gateway", "Gateway:", kLabelA},
        {"P.API", "HTTP API:", kLabelA},
    };
    for (const auto& title : titles) {
        // An entry without a note is shown as written and not sent through translation, as with
        // "H.264:".
        QString text = title.note ? klocalizeQString(title.text, title.note) : QString::fromUtf8(title.text);
        // Here %K stands for the cloud service's name, not the program's. It is replaced before
        // the measuring below, so that the width counts the real name.
        if (qstrcmp(title.key, "P.Keychain") == 0)
            text.replace(QStringLiteral("%K"), cloudName());
        m_labelTitles[QString::fromUtf8(title.key)] = text;
    }
    const QFontMetrics metrics(font());
    int widest = 0;
    for (const auto& entry : m_labelTitles)
        widest = std::max(widest, metrics.horizontalAdvance(entry.second));
    // A widest text of 170 pixels gives every row label 180.
    m_labelWidth = widest + 10;
}

// Adds a tab made of two widgets and returns the inner one, which the builders fill. With form
// true it gets a form layout, otherwise a plain vertical one.
QWidget* VLAppSettingsDialog::addPane(const QString& title, bool form) {
    auto* outer = new QWidget;
    auto* inner = new QWidget(outer);
    if (form) {
        auto* layout = new QFormLayout(inner);
        layout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        layout->setFormAlignment(Qt::AlignTop | Qt::AlignHCenter);
    } else {
        // Constructed with the widget as parent, the layout installs itself there; no pointer
        // needs keeping.
        new QVBoxLayout(inner);
    }
    auto* outerLayout = new QVBoxLayout(outer);
    outerLayout->setContentsMargins(0, 0, 0, 0);
    outerLayout->setSpacing(0);
    // Top alignment lets the inner page keep its own height in a taller tab, so the rows are not
    // spread over the free space.
    outerLayout->addWidget(inner, 0, Qt::AlignTop);
    m_tabWidget->addTab(outer, title);
    // The inner pages are kept here, while the tab widget holds the outer ones.
    m_panePages.push_back(inner);
    return inner;
}

// With fixed true the label takes the common width from buildLabelTitles, which must have run
// before.
QLabel* VLAppSettingsDialog::makeRowLabel(const QString& text, QWidget* parent, bool fixed,
                                          Qt::Alignment alignment) const {
    auto* label = new QLabel(text, parent);
    label->setAlignment(alignment);
    if (fixed)
        label->setFixedWidth(m_labelWidth);
    return label;
}

// An unknown key gives an empty label of the usual width, so a mistyped key shows as a blank space
// before its field and not as an error.
QLabel* VLAppSettingsDialog::rowLabel(const char* rowKey, QWidget* parent) const {
    auto found = m_labelTitles.find(QString::fromUtf8(rowKey));
    return makeRowLabel(found == m_labelTitles.end() ? QString() : found->second, parent, true,
                        Qt::AlignRight | Qt::AlignVCenter);
}

// Null when the page was made with form false, since its layout is then a QVBoxLayout.
QFormLayout* VLAppSettingsDialog::formOf(QWidget* page) const { return qobject_cast<QFormLayout*>(page->layout()); }

// Reads from the dialog's own settings object, the same one okAction writes to, which need not be
// the shared one.
bool VLAppSettingsDialog::boolSetting(const char* name) const {
    return KAppSettings::boolForKey(m_settings.get(), key(name).get());
}

// Creates a checkbox and registers it under its name. Names must be unique, since a second control
// of the same name would replace the first in the map. The page owns the widget; the map just
// points to it.
QCheckBox* VLAppSettingsDialog::addCheckBox(const char* name, const QString& text, QWidget* parent, bool checked) {
    auto* box = new QCheckBox(text, parent);
    box->setObjectName(QString::fromUtf8(name));
    // Done before the builder connects any slot, so setting the first state does not run the
    // toggle handlers.
    box->setChecked(checked);
    m_controls[QString::fromUtf8(name)] = box;
    return box;
}

// Each item carries the value to be stored as its data. okAction reads that data and not the
// index, so items can be reordered without changing what is saved, as long as the builder's own
// choice of index follows.
QComboBox* VLAppSettingsDialog::addCombo(const char* name, QWidget* parent,
                                         std::initializer_list<std::pair<QString, QVariant>> items) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QString::fromUtf8(name));
    for (const auto& item : items)
        combo->addItem(QIcon(), item.first, item.second);
    m_controls[QString::fromUtf8(name)] = combo;
    return combo;
}

// Widgets are created first and put into rows afterwards, so the order of creation here is not the
// order on screen. The three toggled connections are made after the first states are set.
void VLAppSettingsDialog::buildGeneralPane() {
    QWidget* page = addPane(klocalizeQString("General", kLabelA), true);
    QFormLayout* form = formOf(page);
    QCheckBox* tray = addCheckBox("trayIconCheckBox", klocalizeQString("Show icon in tray", kSwitch), page,
                                  boolSetting("isShowingIconInMenubar"));
    // This state comes from the autostart entry itself and not from the settings, so it is right
    // even if the entry was changed elsewhere.
    QCheckBox* startup =
        addCheckBox("startupCheckBox", withProduct(klocalizeQString("Start %K at system startup", kSwitch)), page,
                    VLAutostartEntry::isAutostartEnabled(autostartHome().get()));
    QCheckBox* serverList =
        addCheckBox("serverListAtStartCheckBox", klocalizeQString("Show computer list at startup", kSwitch), page,
                    boolSetting("isShowingServerListAtStart"));
    QLabel* apiLabel = rowLabel("P.API", page);
    m_apiSummaryLabel = new QLabel(page);
    m_apiSummaryLabel->setObjectName(QStringLiteral("apiSummaryLabel"));
    m_controls[QStringLiteral("apiSummaryLabel")] = m_apiSummaryLabel;
    // The label does not open links by itself; it emits linkActivated, and the platform helper
    // opens the URL.
    connect(m_apiSummaryLabel, &QLabel::linkActivated, this, &VLAppSettingsDialog::apiLinkActivated);
    QPushButton* apiButton = createPushButton(klocalizeQString("Configure", "[qt] App Settings Dialog - button"), page);
    apiButton->setObjectName(QStringLiteral("apiConfigureButton"));
    apiButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_controls[QStringLiteral("apiConfigureButton")] = apiButton;
    QCheckBox* verbose = addCheckBox("verboseLogsCheckBox", klocalizeQString("Write verbose logs", kSwitch), page,
                                     boolSetting("verboseLogs"));
    QPushButton* logsButton =
        createPushButton(klocalizeQString("Open logs folder", "[Qt] App Settings - button"), page);
    logsButton->setObjectName(QStringLiteral("logsFolderButton"));
    logsButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_controls[QStringLiteral("logsFolderButton")] = logsButton;
    connect(logsButton, &QPushButton::clicked, this, &VLAppSettingsDialog::openLogsFolderAction);
    QCheckBox* chat =
        addCheckBox("chatWindowCheckBox", klocalizeQString("Show chat window when new message arrives", kSwitch), page,
                    boolSetting("isAutoShowingChatWindow"));
    QCheckBox* autoUpdate =
        addCheckBox("autoUpdateCheckBox", klocalizeQString("Install updates automatically", kSwitch), page, false);
    // Shown unticked and disabled; okAction does not read it.
    autoUpdate->setEnabled(false);
    // A missing channel, like any name other than "testing", leaves the beta box empty.
    KSmartPtr<KString> channel = KAppSettings::stringForKey(m_settings.get(), key("appcastChannel").get());
    QCheckBox* beta = addCheckBox("betaUpdatesCheckBox", klocalizeQString("Offer beta updates", kSwitch), page,
                                  channel && qStringFromKString(channel.get()) == QStringLiteral("testing"));
    // Both boxes share one slot, which tells them apart by sender().
    connect(tray, &QCheckBox::toggled, this, &VLAppSettingsDialog::checkBoxToggled);
    connect(serverList, &QCheckBox::toggled, this, &VLAppSettingsDialog::checkBoxToggled);
    // Unlike the other switches of this pane, this one changes the system as soon as it is
    // clicked.
    connect(startup, &QCheckBox::toggled, this, &VLAppSettingsDialog::startupCheckboxToggled);

    QVBoxLayout* system = column(QMargins());
    system->addWidget(tray);
    system->addWidget(startup);
    form->addRow(rowLabel("P.System", page), system);
    form->addRow(rowLabel("P.Server.List", page), serverList);
    QVBoxLayout* updates = column(QMargins());
    updates->addWidget(autoUpdate);
    updates->addWidget(beta);
    form->addRow(rowLabel("P.Updates", page), updates);
    form->addRow(rowLabel("P.Chat", page), chat);
    addSpacerRow(form);
    QVBoxLayout* api = column(QMargins());
    api->addWidget(m_apiSummaryLabel);
    api->addWidget(apiButton);
    // The field is two widgets high, so the label is moved from the middle to the top, level with
    // the summary.
    apiLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    form->addRow(apiLabel, api);
    addSpacerRow(form);
    QVBoxLayout* logging = column(QMargins(0, 4, 0, 0));
    logging->addWidget(verbose);
    logging->addWidget(logsButton);
    form->addRow(rowLabel("P.Logging", page), logging);

    // Needs m_apiSummaryLabel, which exists by now. The text is worked out again after each
    // accepted edit.
    updateAPISummary();
    connect(apiButton, &QPushButton::clicked, this, &VLAppSettingsDialog::changeAPIAction);
}

void VLAppSettingsDialog::buildSecurityPane() {
    QWidget* page = addPane(klocalizeQString("Security", kLabelA), true);
    QFormLayout* form = formOf(page);
    // Created without a text; updateMasterPasswordRow supplies it along with the label's.
    m_masterPasswordButton = createPushButton(QString(), page);
    m_masterPasswordButton->setObjectName(QStringLiteral("masterPasswordButton"));
    m_masterPasswordButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_controls[QStringLiteral("masterPasswordButton")] = m_masterPasswordButton;
    connect(m_masterPasswordButton, &QPushButton::clicked, this, &VLAppSettingsDialog::changeMasterPasswordAction);
    m_masterPasswordLabel = new QLabel(page);
    m_masterPasswordLabel->setObjectName(QStringLiteral("masterPasswordLabel"));
    m_controls[QStringLiteral("masterPasswordLabel")] = m_masterPasswordLabel;
    // Writes to both the button and the label, so it cannot run before both have been created.
    updateMasterPasswordRow();
    QVBoxLayout* master = column(QMargins(0, 0, 0, 10));
    master->addWidget(m_masterPasswordButton);
    master->addWidget(m_masterPasswordLabel);
    form->addRow(rowLabel("P.Master.Password", page), master);

    QPushButton* reset = createPushButton(klocalizeQString("Reset all", ""), page);
    reset->setObjectName(QStringLiteral("resetPasswordsButton"));
    reset->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_controls[QStringLiteral("resetPasswordsButton")] = reset;
    connect(reset, &QPushButton::clicked, this, &VLAppSettingsDialog::resetPasswordsAction);
    form->addRow(rowLabel("P.Stored.Passwords", page), reset);

    // When the policy forbids saving, the whole row is left out, and okAction then keeps the
    // stored value as it is.
    if (savingCredentialsAllowed()) {
        QCheckBox* save =
            addCheckBox("saveCredentialsCheckBox",
                        klocalizeQString("Offer to save credentials by default", "[qt] App Settings Dialog - checkbox"),
                        page, boolSetting("kVLSettingsKeySaveCredentialsByDefault"));
        form->addRow(rowLabel("P.Connections", page), save);
    }
}

// Called while the pane is built and again after the password editor is accepted. Without a
// controller the password counts as not set.
void VLAppSettingsDialog::updateMasterPasswordRow() {
    KSmartPtr<VLMasterPasswordController> controller = VLMasterPasswordController::sharedController();
    const bool set = controller && controller->isMasterPasswordSet();
    const char* button = set ? "Change master password" : "Set master password";
    const char* label = set ? "Master password is set." : "Master password is not set.";
    m_masterPasswordButton->setText(klocalizeQString(button, "[Qt] App Settings - button"));
    m_masterPasswordLabel->setText(klocalizeQString(label, "[Qt] App Settings - label"));
}

// Shows the stored viewer defaults. Most combos hold a yes-or-no setting whose item data is the
// bool to store; the index chosen here has to match the position of that data in the list.
void VLAppSettingsDialog::buildViewerPane() {
    QWidget* page = addPane(klocalizeQString("Viewer", kLabelA), true);
    QFormLayout* form = formOf(page);
    addSpacerRow(form);
    form->addRow(addCheckBox(
        "confirmViewerCloseCheckBox",
        klocalizeQString("Ask for confirmation when closing a viewer", "[qt] App Settings Dialog - checkbox"), page,
        boolSetting("shouldConfirmViewerClose")));

    auto item = [](const char* text) { return klocalizeQString(text, kComboItem); };
    // findData gives -1 for a value no item has, and the combo is then left without a selection. A
    // stored connection mode of 5 shows as blank, and OK replaces it with 0.
    auto selectData = [](QComboBox* combo, const QVariant& value) { combo->setCurrentIndex(combo->findData(value)); };

    QComboBox* connection = addCombo("connectionModeCombo", page,
                                     {{item("Observe mode"), 0}, {item("Control mode"), 1}, {item("Curtain mode"), 2}});
    selectData(connection, KAppSettings::intForKey(m_settings.get(), key("kVLSettingsKeyDefaultConnectionMode").get()));
    form->addRow(rowLabel("P.Connection.Mode", page), connection);

    QComboBox* control = addCombo("controlModeCombo", page,
                                  {{item("Share control with user"), true}, {item("Take complete control"), false}});
    // The order is the reverse of the combos below: the item for true comes first, so a set
    // "assistMode" selects index 0.
    control->setCurrentIndex(boolSetting("assistMode") ? 0 : 1);
    QLabel* controlLabel = rowLabel("P.Control.Mode", page);
    controlLabel->setObjectName(QStringLiteral("controlModeLabel"));
    form->addRow(controlLabel, control);

    QComboBox* minimize =
        addCombo("minimizeModeCombo", page, {{item("Do nothing"), false}, {item("Suspend connection"), true}});
    minimize->setCurrentIndex(boolSetting("pauseViewerOnHide") ? 1 : 0);
    form->addRow(rowLabel("P.Minimize.Mode", page), minimize);

    QComboBox* maximize =
        addCombo("maximizeModeCombo", page, {{item("Do nothing"), false}, {item("Enable full screen mode"), true}});
    maximize->setCurrentIndex(boolSetting("win.fullscreenByMaximization") ? 1 : 0);
    form->addRow(rowLabel("P.Maximize.Mode", page), maximize);

    QVBoxLayout* indicators = column(QMargins(0, 3, 0, 0));
    indicators->addWidget(addCheckBox("clipboardIndicatorCheckBox", klocalizeQString("Clipboard transfer", kSwitch),
                                      page, boolSetting("isClipboardNotifierEnabled")));
    indicators->addWidget(addCheckBox("keyboardIndicatorCheckBox", klocalizeQString("Keyboard mode", kSwitch), page,
                                      boolSetting("isInputLockIndicatorEnabled")));
    form->addRow(rowLabel("P.Indicators", page), indicators);

    form->addRow(rowLabel("P.Clipboard", page),
                 addCheckBox("clipboardSyncCheckBox", klocalizeQString("Automatically synchronize clipboard", kSwitch),
                             page, boolSetting("isDefaultSyncClipboard")));

    QComboBox* focus =
        addCombo("keyboardFocusCombo", page,
                 {{item("When the window is focused"), 0}, {item("When the mouse is over the focused window"), 1}});
    // The setting is a bool while the items carry 0 and 1; okAction turns the number back by
    // comparing it with 1.
    selectData(focus, boolSetting("isViewerAutofocusEnabled") ? 1 : 0);
    form->addRow(rowLabel("P.Keyboard", page), focus);

    QComboBox* background = addCombo("backgroundCombo", page, {{item("Gray"), false}, {item("Black"), true}});
    background->setCurrentIndex(boolSetting("viewer.blackBackground") ? 1 : 0);
    form->addRow(rowLabel("P.Background", page), background);

    form->addRow(rowLabel("P.Autoreconnect", page),
                 addCheckBox("autoreconnectCheckBox", klocalizeQString("Enable to reconnect automatically", kSwitch),
                             page, boolSetting("enableAutoreconnect")));
    form->addRow(rowLabel("P.H264", page),
                 addCheckBox("hwDecodersCheckBox", klocalizeQString("Disable hardware decoders", kSwitch), page,
                             boolSetting("disableHWDecoders")));

    // The item data are minutes, so "For 2 hours" is 120, and 0 stands for never. Both the data
    // and the value looked up below are 64-bit.
    QComboBox* autoclose = addCombo(
        "autocloseCombo", page,
        {{klocalizeQString("Never", "[qt] App Settings - combobox item; close when idle [never]"), qint64(0)},
         {klocalizeQString("For 1 minute", "[qt] App Settings - combobox item; close when idle [for 1 min]"),
          qint64(1)},
         {klocalizeQString("For 3 minutes", "[qt] App Settings - combobox item; close when idle [for 3 min]"),
          qint64(3)},
         {klocalizeQString("For 5 minutes", "[qt] App Settings - combobox item; close when idle [for 5 min]"),
          qint64(5)},
         {klocalizeQString("For 15 minutes", "[qt] App Settings - combobox item; close when idle [for 15 min]"),
          qint64(15)},
         {klocalizeQString("For 30 minutes", "[qt] App Settings - combobox item; close when idle [for 30 min]"),
          qint64(30)},
         {klocalizeQString("For 1 hour", "[qt] App Settings - combobox item; close when idle [for 1 hour]"),
          qint64(60)},
         {klocalizeQString("For 2 hours", "[qt] App Settings - combobox item; close when idle [for 2 hours]"),
          qint64(120)}});
    const int index =
        autoclose->findData(qint64(KAppSettings::int64ForKey(m_settings.get(), key("viewerAutocloseTimeout").get())));
    // A stored time without an item falls back to 30 minutes: 10, for example, shows as "For 30
    // minutes", and OK then stores 30.
    autoclose->setCurrentIndex(index >= 0 ? index : autoclose->findData(qint64(30)));
    form->addRow(rowLabel("P.Autoclose", page), autoclose);
}

// The proxy row is built in any case, the gateway and P2P rows just when the policy allowed the
// cloud at the time the window was built.
void VLAppSettingsDialog::buildNetworkPane() {
    QWidget* page = addPane(klocalizeQString("Network", kLabelA), true);
    QFormLayout* form = formOf(page);
    m_proxySummaryLabel = new QLabel(page);
    m_proxySummaryLabel->setObjectName(QStringLiteral("proxySummaryLabel"));
    m_controls[QStringLiteral("proxySummaryLabel")] = m_proxySummaryLabel;
    QPushButton* proxyButton =
        createPushButton(klocalizeQString("Configure", "[qt] App Settings Dialog - button"), page);
    proxyButton->setObjectName(QStringLiteral("proxyConfigureButton"));
    proxyButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_controls[QStringLiteral("proxyConfigureButton")] = proxyButton;
    connect(proxyButton, &QPushButton::clicked, this, &VLAppSettingsDialog::editProxyAction);
    QVBoxLayout* proxy = new QVBoxLayout;
    proxy->addWidget(m_proxySummaryLabel);
    proxy->addWidget(proxyButton);
    QLabel* proxyLabel = rowLabel("P.Proxy", page);
    proxyLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    form->addRow(proxyLabel, proxy);

    // Leaving this block out also leaves m_gatewaySummaryLabel and the two P2P checkboxes unbuilt;
    // updateGatewaySummary and okAction test for that.
    if (m_cloudAllowed) {
        addSpacerAndEmptyRow(form);
        m_gatewaySummaryLabel = new QLabel(page);
        m_gatewaySummaryLabel->setObjectName(QStringLiteral("gatewaySummaryLabel"));
        m_controls[QStringLiteral("gatewaySummaryLabel")] = m_gatewaySummaryLabel;
        QPushButton* gatewayButton =
            createPushButton(klocalizeQString("Configure", "[qt] App Settings Dialog - button"), page);
        gatewayButton->setObjectName(QStringLiteral("gatewayConfigureButton"));
        gatewayButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        m_controls[QStringLiteral("gatewayConfigureButton")] = gatewayButton;
        QVBoxLayout* gateway = column(QMargins());
        gateway->addWidget(m_gatewaySummaryLabel);
        gateway->addWidget(gatewayButton);
        QLabel* gatewayLabel = rowLabel("P.Gateway", page);
        gatewayLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
        form->addRow(gatewayLabel, gateway);
        connect(gatewayButton, &QPushButton::clicked, this, &VLAppSettingsDialog::changeGSAction);

        addSpacerAndEmptyRow(form);
        const char* note = "[qt] App Settings Dialog - checkbox";
        QVBoxLayout* p2p = column(QMargins());
        p2p->addWidget(
            addCheckBox("p2pUDPCheckBox", klocalizeQString("Enable UDP", note), page, boolSetting("isP2PUDPEnabled")));
        p2p->addWidget(addCheckBox("p2pLocalTCPCheckBox", klocalizeQString("Enable local TCP", note), page,
                                   boolSetting("isP2PLocalTCPEnabled")));
        QLabel* p2pLabel = rowLabel("P.P2P", page);
        p2pLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
        form->addRow(p2pLabel, p2p);
    }
    // Run at the end, when the labels exist. The gateway update may be called without its label
    // and then returns at once.
    updateProxySummary();
    updateGatewaySummary();
}

// Type 2 is a SOCKS proxy and 3 an HTTPS one; every other number, 0 included, reads as the system
// settings.
void VLAppSettingsDialog::updateProxySummary() {
    switch (KAppSettings::intForKey(m_settings.get(), key("proxyType").get())) {
    case 2:
        m_proxySummaryLabel->setText(
            klocalizeQString("Custom SOCKS", "[qt] App Settings Dialog - label; custom proxy"));
        break;
    case 3:
        m_proxySummaryLabel->setText(
            klocalizeQString("Custom HTTPS", "[qt] App Settings Dialog - label; custom proxy"));
        break;
    default:
        m_proxySummaryLabel->setText(
            klocalizeQString("Use system settings", "[qt] App Settings Dialog - label; system proxy"));
        break;
    }
}

// Does nothing when the row was not built or the policy has since forbidden the cloud; the old
// text then stays.
void VLAppSettingsDialog::updateGatewaySummary() {
    if (!m_gatewaySummaryLabel || !globalPolicyAllowsCloud())
        return;
    const QString current = VLGSEditor::currentURL();
    KSmartPtr<KString> defaultURL = VLServerList::defaultGSURL();
    // "Default" needs a known default URL and exactly the same text as the current one. An empty
    // current URL, or no default to compare with, reads as "Custom".
    const bool isDefault = !current.isEmpty() && defaultURL && current == qStringFromKString(defaultURL.get());
    m_gatewaySummaryLabel->setText(klocalizeQString(isDefault ? "Default" : "Custom", kLabelA));
}

// Shows one of three things: "Disabled" when the setting is off, "Error" when it is on but the
// interface does not run, and otherwise a link to its URL. The setting is checked first, so an
// interface switched off on purpose is not shown as an error.
void VLAppSettingsDialog::updateAPISummary() {
    const char* note = "[qt] App Settings Dialog - label; core api disabled";
    if (!boolSetting("webapi.isEnabled")) {
        m_apiSummaryLabel->setText(klocalizeQString("Disabled", note));
        return;
    }
    // Without the dispatcher's switch nothing runs the interface, whatever the setting says.
    if (const std::function<bool()>& running = VLWebAPISwitch::runningQuery(); !running || !running()) {
        m_apiSummaryLabel->setText(klocalizeQString("Error", note));
        return;
    }
    // The address and port are read just for a running interface, from the same settings object
    // the editor is given.
    KSmartPtr<KString> address = KAppSettings::stringForKey(m_settings.get(), key("webapi.address").get());
    const QString url = apiURL(address ? qStringFromKString(address.get()) : QString(),
                               KAppSettings::int64ForKey(m_settings.get(), key("webapi.port").get()));
    // The address comes from the settings file: escaped, it cannot add markup to the rich-text label.
    m_apiSummaryLabel->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), url.toHtmlEscaped()));
}

// Shows the shared About window; when there is none, the click has no effect.
void VLAppSettingsDialog::aboutAction() {
    if (VLAboutDialog* about = VLAboutDialog::sharedDialog())
        about->show();
}

// Commits the window. All values go into the settings first, then they are synchronized, then the
// update channel is applied and the notification posted, so whoever reacts finds the new values.
// Controls that are always built are read without a test: their names here must match those in the
// builders exactly.
void VLAppSettingsDialog::okAction() {
    logAction(kModule, this, "ok.");
    KAppSettings* settings = m_settings.get();
    // The cast is unchecked and the result used at once, so the name must belong to a checkbox
    // that was built. For the conditional ones, ask control() first.
    auto checked = [this](const char* name) { return static_cast<QCheckBox*>(control(name))->isChecked(); };
    auto itemData = [this](const char* name) { return static_cast<QComboBox*>(control(name))->currentData(); };
    auto setBool = [settings](const char* name, bool value) {
        KAppSettings::setBoolForKey(settings, value, key(name).get());
    };

    // The tray icon follows the choice at once, not only at the next start.
    KSmartPtr<KObject> tray = KClassFactory::shared()->sharedInstance(false, "VLTrayMenuController");
    // Gives null when there is no tray controller or it is not an MVLTrayIcon; the choice is then
    // just stored.
    if (auto* icon = kQueryClass<MVLTrayIcon>(tray.get()))
        icon->setVisible(checked("trayIconCheckBox"));
    setBool("isShowingIconInMenubar", checked("trayIconCheckBox"));
    setBool("isShowingServerListAtStart", checked("serverListAtStartCheckBox"));
    setBool("verboseLogs", checked("verboseLogsCheckBox"));
    // The log level changes for the running program too: debug when verbose logs are on, info
    // otherwise.
    if (KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper())
        helper->setFileLoggerLevel(checked("verboseLogsCheckBox") ? kLogDebug : kLogInfo);
    // The box is missing when the policy forbade saving credentials, and the stored default is
    // then not touched.
    if (control("saveCredentialsCheckBox"))
        setBool("kVLSettingsKeySaveCredentialsByDefault", checked("saveCredentialsCheckBox"));
    setBool("shouldConfirmViewerClose", checked("confirmViewerCloseCheckBox"));
    // An item-less selection (a stored value no item has) stores 0, as an empty item data does.
    KAppSettings::setIntForKey(settings, itemData("connectionModeCombo").toInt(),
                               key("kVLSettingsKeyDefaultConnectionMode").get());
    setBool("assistMode", itemData("controlModeCombo").toBool());
    setBool("isDefaultSyncClipboard", checked("clipboardSyncCheckBox"));
    setBool("isInputLockIndicatorEnabled", checked("keyboardIndicatorCheckBox"));
    setBool("isClipboardNotifierEnabled", checked("clipboardIndicatorCheckBox"));
    setBool("pauseViewerOnHide", itemData("minimizeModeCombo").toBool());
    setBool("win.fullscreenByMaximization", itemData("maximizeModeCombo").toBool());
    // The item data is 0 or 1, and 1, "When the mouse is over the focused window", is stored as
    // true.
    setBool("isViewerAutofocusEnabled", itemData("keyboardFocusCombo").toInt() == 1);
    setBool("viewer.blackBackground", itemData("backgroundCombo").toBool());
    setBool("enableAutoreconnect", checked("autoreconnectCheckBox"));
    setBool("disableHWDecoders", checked("hwDecodersCheckBox"));
    KAppSettings::setInt64ForKey(settings, itemData("autocloseCombo").toLongLong(),
                                 key("viewerAutocloseTimeout").get());
    // The policy is asked again here: it may have changed while the window was open, and the
    // tabs stay as they were built. A switch the window was built without leaves its setting.
    const bool cloudAllowed = globalPolicyAllowsCloud();
    if (cloudAllowed && control("uploadConnInfoCheckBox"))
        setBool("uploadConnInfo", checked("uploadConnInfoCheckBox"));
    setBool("isAutoShowingChatWindow", checked("chatWindowCheckBox"));

    const char* channel = checked("betaUpdatesCheckBox") ? "testing" : "standard";
    KSmartPtr<KString> stored = KAppSettings::stringForKey(settings, key("appcastChannel").get());
    // Compared before the new value is written, since afterwards nothing would differ. With
    // "testing" stored and the box cleared, "standard" is written and applied. A missing channel
    // counts as changed, as does any name other than the one chosen.
    const bool channelChanged = !stored || qStringFromKString(stored.get()) != QString::fromUtf8(channel);
    if (channelChanged)
        settings->setObjectForKey(KString::stringWithUTF8String(channel).get(), key("appcastChannel").get());

    // With the cloud forbidden both P2P switches are stored as off, whatever the boxes show. If
    // the cloud is allowed now but was not when the window was built, the boxes do not exist and
    // the stored values stay.
    if (!cloudAllowed) {
        setBool("isP2PUDPEnabled", false);
        setBool("isP2PLocalTCPEnabled", false);
    } else if (control("p2pUDPCheckBox")) {
        // One test covers both boxes, because buildNetworkPane creates them together.
        setBool("isP2PUDPEnabled", checked("p2pUDPCheckBox"));
        setBool("isP2PLocalTCPEnabled", checked("p2pLocalTCPCheckBox"));
    }
    settings->synchronize();
    // Applied just for a real change, and after synchronize, so an OK that leaves the channel
    // alone does not disturb the updater.
    if (channelChanged)
        if (KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper())
            helper->applyAppcastChannel();
    // The dialog's own listener observes this name as well, so it is told while the window is
    // still open.
    KNotificationCenter::defaultCenter()->postNotificationName(key("VLAppSettingsChanged").get(), KNull::null().get(),
                                                               nullptr);
    commitKeyboardProfiles();
    // close() finishes the dialog as rejected here too, so the result passed to finished does not
    // tell OK from Cancel.
    close();
}

// Nothing is written back. What already took effect while the window was open, such as the
// autostart entry or an accepted editor, is not undone.
void VLAppSettingsDialog::cancelAction() {
    logAction(kModule, this, "cancel.");
    close();
}

// The result is ignored, because OK and Cancel both arrive here through close(). The shared
// pointer is cleared first, so a call to showSharedDialog before the deletion builds a new window.
void VLAppSettingsDialog::finishedSlot(int) {
    logAction(kModule, this, "app settings finished.");
    if (g_sharedDialog == this)
        g_sharedDialog = nullptr;
    // Deferred, because this slot runs from a signal of the very object being deleted, and
    // okAction or cancelAction may still be on the stack.
    deleteLater();
}

void VLAppSettingsDialog::openLogsFolderAction() {
    logAction(kModule, this, "open logs dir.");
    if (KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper())
        helper->showLogsFolder();
}

// The row is refreshed after an accepted edit, as its button and label texts depend on whether a
// password is set.
void VLAppSettingsDialog::changeMasterPasswordAction() {
    logAction(kModule, this, "change master password.");
    // The editor deletes itself once it is closed.
    auto* editor = new VLMasterPasswordEditor(this);
    // After exec() the code uses just the returned result and not the editor, whose deletion is
    // its own affair.
    if (editor->exec() == QDialog::Accepted)
        updateMasterPasswordRow();
}

// Asks first and then resets at once; Cancel in the preferences does not bring the passwords back.
// Return answers Yes, while Escape or closing the box answers No.
void VLAppSettingsDialog::resetPasswordsAction() {
    const char* buttonNote = "[Qt] App Settings Dialog - message box button";
    QMessageBox box(QMessageBox::Warning,
                    klocalizeQString("Reset stored passwords", "[Qt] App Settings Dialog - Message box title"),
                    klocalizeQString("Your stored passwords will be reset. Do you want to proceed?",
                                     "[Qt] App Settings Dialog - Message box text"),
                    QMessageBox::Yes | QMessageBox::No);
    box.setObjectName(QStringLiteral("resetPasswordsBox"));
    // The standard buttons keep their roles and their values; just the texts are replaced by the
    // program's own translations.
    box.setButtonText(QMessageBox::Yes, klocalizeQString("Yes", buttonNote));
    box.setButtonText(QMessageBox::No, klocalizeQString("No", buttonNote));
    box.setDefaultButton(QMessageBox::Yes);
    box.setEscapeButton(QMessageBox::No);
    // Any answer other than Yes leaves the passwords as they are.
    if (box.exec() != QMessageBox::Yes)
        return;
    if (KSmartPtr<VLActionsController> actions = VLActionsController::sharedController())
        actions->performAction(VLActionResetStoredPasswords);
}

// Runs for both boxes and reacts to one being switched off. If the other is off as well, it is
// switched on: clearing the tray box while the list box is empty ticks the list box. That emits
// toggled(true), which returns at the first test, so the two cannot keep triggering each other.
void VLAppSettingsDialog::checkBoxToggled(bool checked) {
    // The tray icon and the computer list at start are never both off.
    if (checked)
        return;
    auto* tray = static_cast<QCheckBox*>(control("trayIconCheckBox"));
    auto* list = static_cast<QCheckBox*>(control("serverListAtStartCheckBox"));
    // sender() is valid because the slot is reached through a signal; called directly, it would
    // match neither box and change nothing.
    if (sender() == tray && !list->isChecked())
        list->setChecked(true);
    else if (sender() == list && !tray->isChecked())
        tray->setChecked(true);
}

// Writes or removes the autostart entry right away. On failure the box goes back to the entry's
// real state and a warning names the direction that failed.
void VLAppSettingsDialog::startupCheckboxToggled(bool checked) {
    KString* home = autostartHome().get();
    // Nothing to do when the entry already agrees. This also ends the second call that setChecked
    // causes below, when the box is put back after a failure.
    if (VLAutostartEntry::isAutostartEnabled(home) == checked)
        return;
    KSmartPtr<KString> product = kStringFromQString(vlProductName());
    const KResult result = VLAutostartEntry::setAutostartEnabled(checked, product.get(), home);
    if (result == KResultOK)
        return;
    // The switch shows the entry's real state, and the user learns why it did not change.
    logMessage(kModule, this, kLogWarn, "the autostart entry could not be %s (%d).", checked ? "written" : "removed",
               static_cast<int>(result));
    auto* box = static_cast<QCheckBox*>(control("startupCheckBox"));
    // The state is read again instead of just reversing the click, since a failed attempt says
    // nothing sure about what is there now.
    box->setChecked(VLAutostartEntry::isAutostartEnabled(home));
    QMessageBox alert(QMessageBox::Warning, windowTitle(),
                      checked ? klocalizeQString("The program could not be set to start at system startup.",
                                                 "[Qt] App Settings Dialog - Message box text")
                              : klocalizeQString("The program could not be kept from starting at system startup.",
                                                 "[Qt] App Settings Dialog - Message box text"),
                      QMessageBox::Ok, this);
    // The name lets the box be found among the application's widgets while exec() is running.
    alert.setObjectName(QStringLiteral("autostartFailedBox"));
    alert.exec();
}

// The editor works on this dialog's settings object, so the summary read afterwards shows what it
// stored. Cancelling leaves the summary alone.
void VLAppSettingsDialog::editProxyAction() {
    auto* editor = new VLProxyEditor(this, m_settings.get());
    if (editor->exec() == QDialog::Accepted)
        updateProxySummary();
    // The dialog is the editor's parent and would otherwise keep each closed editor until the
    // window itself goes.
    editor->deleteLater();
}

// No settings object is passed here; the summary takes the new address from
// VLGSEditor::currentURL.
void VLAppSettingsDialog::changeGSAction() {
    auto* editor = new VLGSEditor(this);
    if (editor->exec() == QDialog::Accepted)
        updateGatewaySummary();
    editor->deleteLater();
}

// An accepted edit may have changed the address or port as well as the switch, so the summary is
// rebuilt whole, and the interface is asked again whether it runs.
void VLAppSettingsDialog::changeAPIAction() {
    auto* editor = new VLAPISettingsEditor(this, m_settings.get());
    if (editor->exec() == QDialog::Accepted)
        updateAPISummary();
    editor->deleteLater();
}

// The link is the href that updateAPISummary put into the label, with its escaping already undone
// by the label.
void VLAppSettingsDialog::apiLinkActivated(const QString& link) {
    if (KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper())
        helper->openURL(kStringFromQString(link).get(), false);
}
