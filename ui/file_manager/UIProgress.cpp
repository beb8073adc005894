#include "file_manager/UIProgress.h"

#include "core/KLog.h"
#include "system/KLocalize.h"
#include "widgets/KOpenSavePanel.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const char* const kModule = "VLFileContractLinux";

QString qtText(KString* text) {
    const char* bytes = KString::UTF8String(text);
    return bytes ? QString::fromUtf8(bytes) : QString();
}
}  // namespace

UIProgress::ClipboardDownloadWindow::~ClipboardDownloadWindow() { allowClose = true; }

void UIProgress::ClipboardDownloadWindow::closeEvent(QCloseEvent* event) {
    if (allowClose) {
        event->accept();
        return;
    }
    event->ignore();
    if (m_owner)
        m_owner->requestCancel();
}

UIProgress::UIProgress(int32_t fileCount, double totalBytes) : m_fileCount(fileCount), m_totalBytes(totalBytes) {
    logMessage(kModule, this, kLogDebug, "UIProgress::UIProgress %p", static_cast<void*>(this));
}

UIProgress::~UIProgress() {
    logMessage(kModule, this, kLogDebug, "UIProgress::~UIProgress %p", static_cast<void*>(this));
    if (m_window) {
        m_window->allowClose = true;
        delete m_window.data();
    }
}

void UIProgress::createWindow() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_window)
        return;
    auto* window = new ClipboardDownloadWindow(this);
    m_window = window;
    if (window->objectName().isEmpty())
        window->setObjectName("MainWindow");
    window->resize(503, 98);
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    policy.setHeightForWidth(window->sizePolicy().hasHeightForWidth());
    window->setSizePolicy(policy);
    window->setMinimumSize(503, 98);
    window->setMaximumSize(503, 104);
    window->setWindowTitle("Clipboard Download");
    window->setToolButtonStyle(Qt::ToolButtonIconOnly);
    window->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto* central = new QWidget(window);
    central->setObjectName("centralwidget");
    auto* vertical = new QVBoxLayout(central);
    vertical->setObjectName("verticalLayout");
    vertical->setSpacing(2);
    vertical->setContentsMargins(6, 6, 6, 6);
    m_fileLabel = new QLabel(central);
    m_fileLabel->setObjectName("fileProgressText");
    m_fileLabel->setAlignment(Qt::AlignCenter);
    vertical->addWidget(m_fileLabel);
    m_progressBar = new QProgressBar(central);
    m_progressBar->setObjectName("progressBar");
    m_progressBar->setValue(0);
    vertical->addWidget(m_progressBar);
    m_speedLabel = new QLabel(central);
    m_speedLabel->setObjectName("speedProgressText");
    m_speedLabel->setAlignment(Qt::AlignCenter);
    vertical->addWidget(m_speedLabel);
    auto* horizontal = new QHBoxLayout();
    horizontal->setObjectName("horizontalLayout");
    m_cancelButton = new QPushButton(central);
    m_cancelButton->setObjectName("cancelButton");
    m_cancelButton->setMaximumSize(150, 16777215);
    horizontal->addWidget(m_cancelButton);
    vertical->addLayout(horizontal);
    window->setCentralWidget(central);
    QObject::connect(m_cancelButton, &QPushButton::clicked, window, [this] { cancelClicked(); });
    m_fileLabel->setText(klocalizeQString("(0/0) - none", "clipboard download files dialog initial text"));
    m_speedLabel->setText(klocalizeQString("0.00 MB of 0.00MB - 0.00 KB/s 0 minutes remaining",
                                           "clipboard download files dialog initial text"));
    m_cancelButton->setText(klocalizeQString("Cancel", "clipboard download dialog cancel button text - qt"));
    window->showNormal();
}

void UIProgress::reopenWindow() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_cancelRequested = false;
    if (!m_window)
        return;
    m_window->showNormal();
    if (m_cancelButton)
        m_cancelButton->setEnabled(true);
}

void UIProgress::destroyWindow() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_window) {
        m_window->allowClose = true;
        delete m_window.data();
    }
    m_window = nullptr;
    m_fileLabel = nullptr;
    m_progressBar = nullptr;
    m_speedLabel = nullptr;
    m_cancelButton = nullptr;
}

void UIProgress::setCurrentFile(KString* path, int32_t index) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_currentName = path ? path->lastPathComponent() : nullptr;
    m_currentIndex = index;
    if (m_fileLabel)
        m_fileLabel->setText(fileText());
}

QString UIProgress::fileText() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return QString("(%1/%2) - %3")
        .arg(m_currentIndex)
        .arg(m_fileCount)
        .arg(m_currentName ? qtText(m_currentName) : QString("..."));
}

void UIProgress::setReceivedBytes(double bytes) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_receivedBytes = bytes;
    if (m_progressBar)
        m_progressBar->setValue(progressValue());
    updateSpeedLine();
}

// An empty download counts as done; the share is kept within the bar's range.
int UIProgress::progressValue() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!(m_totalBytes > 0))
        return m_receivedBytes > 0 ? 100 : 0;
    double share = m_receivedBytes / m_totalBytes * 100.0;
    if (!(share >= 0))
        return 0;
    return share > 100 ? 100 : static_cast<int>(share);
}

void UIProgress::setSpeed(int64_t bitsPerSecond) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_speed = bitsPerSecond;
    updateSpeedLine();
}

QString UIProgress::speedText() const {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    const char* unit = "B";
    double divisor = 1;
    if (m_totalBytes > 1073741824.0) {
        unit = "GB";
        divisor = 1073741824.0;
    } else if (m_totalBytes > 1048576.0) {
        unit = "MB";
        divisor = 1048576.0;
    } else if (m_totalBytes > 1024.0) {
        unit = "KB";
        divisor = 1024.0;
    }
    const char* comment = "Clipboard file contract downloader - text";
    QString of = klocalizeQString("of", comment);
    QString remaining = klocalizeQString("remaining", comment);
    QString amounts = QString::asprintf("%.2f %s ", m_receivedBytes / divisor, unit) + of +
                      QString::asprintf(" %.2f %s - ", m_totalBytes / divisor, unit);
    int64_t bytesPerSecond = m_speed / 8;
    double left = m_totalBytes - m_receivedBytes;
    if (left < 0)
        left = 0;
    // Without a measured rate (or one below a byte a second) there is no time left to tell.
    if (bytesPerSecond <= 0)
        return amounts + "~ " + klocalizeQString("hours", comment) + " " + remaining;
    double seconds = left / static_cast<double>(bytesPerSecond);
    QString timeUnit = klocalizeQString("seconds", comment);
    if (seconds > 60) {
        seconds /= 60;
        timeUnit = klocalizeQString("minutes", comment);
        if (seconds > 60) {
            seconds /= 60;
            timeUnit = klocalizeQString("hours", comment);
        }
    }
    int shown = seconds < 2147483647.0 ? static_cast<int>(seconds) : 2147483647;
    return amounts + QString::asprintf("%.2f KB/s %d ", static_cast<double>(m_speed) * 0.000125, shown) + timeUnit +
           " " + remaining;
}

void UIProgress::updateSpeedLine() {
    if (m_speedLabel)
        m_speedLabel->setText(speedText());
}

void UIProgress::cancelClicked() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (m_window)
        if (auto* button = m_window->findChild<QPushButton*>("cancelButton"))
            button->setEnabled(false);
    m_cancelRequested = true;
}

void UIProgress::requestCancel() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    m_cancelRequested = true;
}

bool UIProgress::takeCancelRequest() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    bool requested = m_cancelRequested;
    m_cancelRequested = false;
    return requested;
}

// ---- The download's windows.

KSmartPtr<KString> VLFileDownloadUIQt::chooseDestination(KString* title, KString* initialName) {
    // The framework's save panel: the initial name goes in as the dialog's directory argument.
    KSmartPtr<KSavePanel> panel = KSavePanel::savePanel();
    if (!panel)
        return nullptr;
    panel->setTitle(title);
    panel->setDirectory(initialName);
    KSmartPtr<KString> chosen = panel->runModal();
    if (!chosen || chosen->length() == 0)
        return nullptr;
    return chosen;
}

KSmartPtr<MVLFileDownloadProgress> VLFileDownloadUIQt::progressWindow(int64_t itemCount, int64_t totalBytes) {
    return kNew<UIProgress>(static_cast<int32_t>(itemCount), static_cast<double>(totalBytes));
}

void VLFileDownloadUIQt::showDownloadError(KString* title, KString* text, KString* button) {
    auto* box = new QMessageBox(QMessageBox::Critical, qtText(title), qtText(text));
    box->addButton(qtText(button), QMessageBox::RejectRole);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
}
