// A top-level window around one cloud page (a hub page for one computer and action).
#pragma once

#include "core/KObject.h"
#include "shell/VLWindowMenuItem.h"

#include <QIcon>
#include <QMainWindow>

class KString;
class VLInfoPageCloud;

class VLCloudPageWebViewWindow : public QMainWindow, public VLWindowMenuItem {
    Q_OBJECT

public:
    explicit VLCloudPageWebViewWindow(QWidget* parent = nullptr);
    ~VLCloudPageWebViewWindow() override;

    void loadURL(KString* url);
    void setPageTitle(KString* title);
    void setWindowModal(bool modal);
    VLInfoPageCloud* page() const { return m_page; }

    // For the Window menu.
    void bringToFront() override;
    QString windowTitle() override { return QMainWindow::windowTitle(); }

Q_SIGNALS:
    void urlReloadRequested();
    void closeSignal();

public Q_SLOTS:
    void iconChanged(const QIcon& icon);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    VLInfoPageCloud* m_page = nullptr;
};
