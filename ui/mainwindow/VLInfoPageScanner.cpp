#include "mainwindow/VLInfoPageScanner.h"
#include "mainwindow/VLThemeValues.h"

#include "entries/VLGlobalPolicy.h"
#include "mainwindow/VLServerListView.h"
#include "serverlist/VLNetScanner.h"
#include "shell/VLPlatformHelper.h"
#include "system/KLocalize.h"

#include <QAbstractTextDocumentLayout>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

#include <cmath>

namespace {

// A text of the platform helper: a page's address or the agent's name; empty without a helper.
QString helperText(KSmartPtr<KString> (VLPlatformHelper::*page)()) {
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    KSmartPtr<KString> url = helper ? ((*helper).*page)() : nullptr;
    return url ? QString::fromUtf8(url->UTF8String()) : QString();
}

}  // namespace

VLInfoPageScanner::VLInfoPageScanner(QWidget* parent) : QFrame(parent) { setupUI(); }

void VLInfoPageScanner::setupUI() {
    QPalette palette = this->palette();
    palette.setBrush(QPalette::All, backgroundRole(), QBrush(sharedThemeColor(6)));
    setPalette(palette);
    setAutoFillBackground(true);

    auto* column = new QWidget(this);
    column->setFixedWidth(400);

    m_titleBox = new QTextEdit(this);
    m_titleBox->setReadOnly(true);
    m_titleBox->setFixedWidth(400);
    m_titleBox->setFrameStyle(QFrame::NoFrame);
    m_titleBox->setTextInteractionFlags(Qt::NoTextInteraction);
    m_titleBox->viewport()->setCursor(Qt::ArrowCursor);
    QPalette titlePalette = m_titleBox->palette();
    titlePalette.setBrush(QPalette::All, QPalette::Base, QBrush(Qt::transparent));
    titlePalette.setBrush(QPalette::All, m_titleBox->foregroundRole(), QBrush(sharedThemeColor(7)));
    titlePalette.setBrush(QPalette::All, QPalette::Text, QBrush(sharedThemeColor(7)));
    m_titleBox->setPalette(titlePalette);
    m_titleBox->setLineWrapMode(QTextEdit::WidgetWidth);
    m_titleBox->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    QFont titleFont = m_titleBox->font();
    titleFont.setPixelSize(std::max(1, sharedThemeMetric(16)));
    m_titleBox->setFont(titleFont);
    connect(m_titleBox, &QTextEdit::textChanged, this, &VLInfoPageScanner::updateHeaderHeight);

    m_subtitleLabel = new QLabel(column);
    m_subtitleLabel->setWordWrap(true);
    m_subtitleLabel->setTextFormat(Qt::AutoText);
    connect(m_subtitleLabel, &QLabel::linkActivated, this, &VLInfoPageScanner::linkActivated);
    QPalette subtitlePalette = m_subtitleLabel->palette();
    subtitlePalette.setBrush(QPalette::All, m_subtitleLabel->foregroundRole(), QBrush(sharedThemeColor(8)));
    m_subtitleLabel->setPalette(subtitlePalette);
    QFont subtitleFont = m_subtitleLabel->font();
    subtitleFont.setPixelSize(std::max(1, sharedThemeMetric(17)));
    m_subtitleLabel->setFont(subtitleFont);

    m_button = new QPushButton(column);
    m_button->hide();
    connect(m_button, &QPushButton::clicked, this, &VLInfoPageScanner::buttonClicked);

    auto* buttonRow = new QHBoxLayout();
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->addStretch();
    buttonRow->addWidget(m_button);
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 0, 0);
    columnLayout->setSpacing(sharedThemeMetric(15));
    columnLayout->addStretch();
    columnLayout->addWidget(m_titleBox);
    columnLayout->addWidget(m_subtitleLabel);
    columnLayout->addLayout(buttonRow);
    columnLayout->addStretch();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addStretch();
    layout->addWidget(column);
    layout->addStretch();
}

void VLInfoPageScanner::setTexts(const QString& title, const QString& subtitle) {
    m_titleBox->setPlainText(title);
    m_titleBox->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    m_subtitleLabel->setText(subtitle);
}

void VLInfoPageScanner::setButton(bool show, const QString& title) {
    m_button->setText(title);
    m_button->setVisible(show && !title.isEmpty());
}

void VLInfoPageScanner::setForm(const QString& key, const QString& text) {
    setTexts(titleForForm(key, text), subtitleForForm(key, text));
}

bool VLInfoPageScanner::updateForScannerView(VLNetScannerView* view) {
    KSmartPtr<VLNetScanner> scanner = view ? view->scanner() : nullptr;
    if (!scanner)
        return false;
    KSmartPtr<KArray> servers = view->servers();
    KSmartPtr<KString> search = view->searchString();
    KSmartPtr<VLNetScannerForm> form = scanner->emptyListForm(search.get(), servers ? servers->count() : 0);
    if (!form) {
        // Nothing to explain: the page keeps no text of an earlier view.
        setTexts(QString(), QString());
        return false;
    }
    KSmartPtr<KString> key = form->formType();
    KSmartPtr<KString> text = form->message();
    setForm(key ? qStringFromKString(key.get()) : QString(), text ? qStringFromKString(text.get()) : QString());
    return true;
}

QString VLInfoPageScanner::title() const { return m_titleBox->toPlainText(); }
QString VLInfoPageScanner::subtitle() const { return m_subtitleLabel->text(); }
bool VLInfoPageScanner::buttonShown() const { return !m_button->isHidden(); }
QString VLInfoPageScanner::buttonTitle() const { return m_button->text(); }

QString VLInfoPageScanner::titleForForm(const QString& key, const QString& text) {
    if (key.isEmpty())
        return QString();
    if (!text.isEmpty())
        return text;
    if (key == QLatin1String("kNetScannerFormStoredMainNoComputers") ||
        key == QLatin1String("kNetScannerFormStoredMainLoggedNoComputers"))
        return QString();
    return key;
}

QString VLInfoPageScanner::subtitleForForm(const QString& key, const QString&) {
    if (key == QLatin1String("kNetScannerFormStoredMainNoComputers")) {
        const QString more = klocalizeQString("For more information about how to find nearby computers and connect via "
                                              "RDP and VNC, see <a href=\"%1\">Finding computers</a>.",
                                              "[qt] Splash - label, second line")
                                 .arg(helperText(&VLPlatformHelper::remoteComputersHelpURL));
        const QString manual = klocalizeQString(
            "If you want to add a connection manually, in the <b>File</b> menu, select <b>New connection</b>.",
            "[qt] Splash - label, third line");
        QString account;
        if (globalPolicyAllowsCloud()) {
            const QString product = helperText(&VLPlatformHelper::productPageURL);
            account = QStringLiteral("%1<br/><br/>")
                          .arg(klocalizeQString("Do you want an easy access to all your computers from anywhere? "
                                                "Create an account at <a href=\"%1\">%2</a> and sign in.",
                                                "[qt] Splash - label, first line")
                                   .arg(product)
                                   .arg(product));
        }
        return QStringLiteral("%1%2<br/><br/>%3").arg(account).arg(more).arg(manual);
    }
    if (key == QLatin1String("kNetScannerFormStoredMainLoggedNoComputers")) {
        const QString download = helperText(&VLPlatformHelper::downloadPageURL);
        const QString install =
            klocalizeQString("On the target computer, go to <a href=\"%1\">%2</a> and install %3. After you add your "
                             "email to the Trusted Users list, your computer will appear here.",
                             "[qt] Splash - label, first line")
                .arg(download)
                .arg(download)
                .arg(helperText(&VLPlatformHelper::agentProductName));
        const QString manual = klocalizeQString(
            "If you want to add a connection manually, in the <b>File</b> menu, select <b>New connection</b>.",
            "[qt] Splash - label, second line");
        return QStringLiteral("%1<br/><br/>%2").arg(install).arg(manual);
    }
    return QString();
}

void VLInfoPageScanner::linkActivated(const QString& link) {
    QDesktopServices::openUrl(QUrl(link, QUrl::TolerantMode));
}

void VLInfoPageScanner::updateHeaderHeight() {
    const int height = int(std::floor(m_titleBox->document()->size().height() + 0.5));
    m_titleBox->setFixedHeight(height > 0 ? height : 29);
}
