/*
 * Builds the About dialog from top to bottom in its constructor: logo, product line, version row,
 * credits, notice and Close button. The product and maker names come from the platform helper when
 * there is one and from built-in text otherwise. The dialog is created by the first sharedDialog
 * call, and later calls return the same one.
 */
#include "shell/VLAboutDialog.h"

#include "core/KString.h"
#include "shell/VLAppIdentity.h"
#include "shell/VLPlatformHelper.h"
#include "system/KLocalize.h"
#include "widgets/VLTheme.h"

#include <QFile>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include <cmath>
#include <cstdlib>

namespace {

QString productName() {
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    return helper ? qStringFromKString(helper->productName().get()) : QString::fromUtf8(kVLProductName);
}

QString vendorName() {
    KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper();
    return helper ? qStringFromKString(helper->vendorName().get()) : QStringLiteral("Torvane");
}

// Equal stretches on both sides keep the widget in the middle. The row has no parent until the
// caller adds it to a layout, which then owns it.
QHBoxLayout* centred(QWidget* widget) {
    QHBoxLayout* row = new QHBoxLayout();
    row->addStretch();
    row->addWidget(widget);
    row->addStretch();
    return row;
}

}  // namespace

VLAboutDialog::VLAboutDialog(QWidget* parent) : QDialog(parent), m_credits(nullptr) {
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
    setModal(true);
    setObjectName(QStringLiteral("VLAboutDialog"));
    const QString product = productName();
    setWindowTitle(klocalizeQString("About %1", "[qt] About Dialog - title").arg(product));

    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 13, 0, 13);

    QLabel* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("aboutLogo"));
    const bool high = isHighDensityScreen();
    QPixmap picture = pixmapNamed(QStringLiteral("about_logo"), QStringLiteral(":/"), high);
    // The picture is scaled in device pixels and then tagged with the ratio, so it still covers 48
    // logical pixels. At a ratio of 1.25 the side is 48 * 1.25 = 60 pixels, drawn as 48. A missing
    // picture is left alone, since there is nothing to scale.
    if (high && !picture.isNull()) {
        const double ratio = applicationDevicePixelRatio();
        const int side = int(std::lround(48 * ratio));
        picture = picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        picture.setDevicePixelRatio(ratio);
    }
    logo->setPixmap(picture);
    logo->setFixedSize(48, 48);
    layout->addLayout(centred(logo));

    QLabel* productLine = new QLabel(klocalizeQString("%1 for Linux", "[qt] About Dialog - label").arg(product), this);
    QFont bold = productLine->font();
    bold.setWeight(75);
    bold.setPointSize(9);
    productLine->setFont(bold);
    layout->addLayout(centred(productLine));

    QHBoxLayout* versionRow = new QHBoxLayout();
    versionRow->addStretch();
    QLabel* version =
        new QLabel(klocalizeQString("Version %1 (%2) %3", "[qt] About Dialog; %1 - version, %2 - build number")
                       .arg(QString::fromUtf8(kVLVersionString))
                       .arg(kVLBuildNumber)
                       .arg(QStringLiteral("x64")),
                   this);
    version->setObjectName(QStringLiteral("aboutVersion"));
    versionRow->addWidget(version);
    const char* appImage = getenv("APPIMAGE");
    // The label appears only when the variable is exactly "1"; unset or holding anything else, it
    // is left out.
    if (appImage && QByteArray(appImage) == "1") {
        QLabel* bundle = new QLabel(QStringLiteral("(AppImage)"), this);
        bundle->setObjectName(QStringLiteral("aboutAppImage"));
        versionRow->addWidget(bundle);
    }
    versionRow->addStretch();
    layout->addLayout(versionRow);

    m_credits = new QTextEdit(this);
    m_credits->setObjectName(QStringLiteral("aboutCredits"));
    m_credits->setReadOnly(true);
    m_credits->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    QFile credits(QStringLiteral(":Credits.html"));
    // If the resource can't be opened, the credits box stays empty and the dialog still works.
    if (credits.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QByteArray bytes = credits.readAll();
        // The text ends at the first NUL byte, so padding after it never reaches the HTML parser.
        const int nul = bytes.indexOf('\0');
        if (nul >= 0)
            bytes.truncate(nul);
        // Each byte becomes one character. A multi-byte UTF-8 letter in the page would show as
        // several wrong ones, so such letters need HTML entities.
        m_credits->setHtml(QString::fromLatin1(bytes));
    }
    QHBoxLayout* creditsRow = new QHBoxLayout();
    creditsRow->setContentsMargins(0, 0, 0, 0);
    creditsRow->addWidget(m_credits);
    layout->addLayout(creditsRow);

    QLabel* notice = new QLabel(
        klocalizeQString("© %1. All rights reserved.", "[qt] About Dialog - notice").arg(vendorName()), this);
    notice->setObjectName(QStringLiteral("aboutNotice"));
    layout->addLayout(centred(notice));
    layout->addSpacing(5);

    QPushButton* close = new QPushButton(klocalizeQString("Close", "[qt] About Dialog - button"), this);
    close->setObjectName(QStringLiteral("aboutClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    layout->addLayout(centred(close));

    // The notice sets the minimum width so that it fits on one line: a text 300 pixels wide gives
    // 340.
    setMinimumWidth(QFontMetrics(notice->font()).horizontalAdvance(notice->text()) + 40);
}

// The static pointer is never reset, so the dialog must not be deleted on close; a later call
// would return a dangling pointer. As it creates a widget, call it on the GUI thread, after the
// application object exists.
VLAboutDialog* VLAboutDialog::sharedDialog() {
    static VLAboutDialog* dialog = nullptr;
    if (!dialog)
        dialog = new VLAboutDialog(nullptr);
    return dialog;
}

void VLAboutDialog::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape)
        accept();
    // The base class sees the release of any key, Escape included.
    QDialog::keyReleaseEvent(event);
}
