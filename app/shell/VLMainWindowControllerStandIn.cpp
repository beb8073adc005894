#include "shell/VLMainWindowControllerStandIn.h"

#include "core/KLog.h"
#include "shell/VLAppIdentity.h"
#include "shell/VLPlatformHelper.h"
#include "system/KLocalize.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>

namespace {

class StandInWindow : public QWidget {
public:
    StandInWindow() {
        setWindowTitle(QString::fromUtf8(kVLProductName));
        QVBoxLayout* layout = new QVBoxLayout(this);
        QLabel* title = new QLabel(QStringLiteral("%1 %2 (%3)")
                                       .arg(QString::fromUtf8(kVLProductName), QString::fromUtf8(kVLVersionString))
                                       .arg(kVLBuildNumber),
                                   this);
        title->setObjectName(QStringLiteral("standInTitle"));
        layout->addWidget(title);
        QPushButton* quit = new QPushButton(klocalizeQString("Quit", "[qt] Main Window - button"), this);
        quit->setObjectName(QStringLiteral("standInQuit"));
        layout->addWidget(quit);
        QObject::connect(quit, &QPushButton::clicked, this, &QWidget::close);
        resize(360, 120);
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        // The window stays while the user keeps connections in progress.
        event->ignore();
        if (KSmartPtr<VLPlatformHelper> helper = VLPlatformHelper::sharedHelper())
            helper->quitApplication(true);
    }
};

}  // namespace

VLMainWindowControllerStandIn::~VLMainWindowControllerStandIn() { delete m_window.data(); }

void VLMainWindowControllerStandIn::activate() {
    logMessage("MainWindowController", this, kLogDebug, "activating.");
    if (!m_window)
        m_window = new StandInWindow();
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

void VLMainWindowControllerStandIn::destroy() {
    delete m_window.data();
    m_window = nullptr;
}
