// The progress of one clipboard file download and its small window: the current file, a progress
// bar, amounts with speed and time left, and Cancel. The download posts every operation to the
// main thread; the Cancel button and the close box set a request that the download takes.
#pragma once

#include "connection/MVLFileDownloadUI.h"
#include "core/KObject.h"
#include "core/KString.h"

#include <QMainWindow>
#include <QPointer>

#include <mutex>

class QLabel;
class QProgressBar;
class QPushButton;

K_CLASS_STATICS(UIProgress);
class UIProgress : public KInheritsImplements1<KObject, MVLFileDownloadProgress, UIProgress_statics::typeNameVal> {
public:
    class ClipboardDownloadWindow : public QMainWindow {
    public:
        explicit ClipboardDownloadWindow(UIProgress* owner) : m_owner(owner) {}
        ~ClipboardDownloadWindow() override;
        bool allowClose = false;

    protected:
        void closeEvent(QCloseEvent* event) override;

    private:
        UIProgress* m_owner;
    };

    UIProgress(int32_t fileCount, double totalBytes);
    ~UIProgress() override;

    void createWindow() override;
    void reopenWindow() override;
    void destroyWindow() override;
    void setCurrentFile(KString* path, int32_t index) override;
    void setSpeed(int64_t bitsPerSecond) override;
    void setReceivedBytes(double bytes) override;
    bool takeCancelRequest() override;

    void cancelClicked();
    void requestCancel();
    QMainWindow* window() const { return m_window; }
    QString fileText() const;
    QString speedText() const;
    int progressValue() const;

private:
    void updateSpeedLine();

    mutable std::recursive_mutex m_mutex;
    QPointer<ClipboardDownloadWindow> m_window;
    QLabel* m_fileLabel = nullptr;
    QProgressBar* m_progressBar = nullptr;
    QLabel* m_speedLabel = nullptr;
    QPushButton* m_cancelButton = nullptr;
    int32_t m_fileCount = 0;
    double m_totalBytes = 0;
    KSmartPtr<KString> m_currentName;
    double m_receivedBytes = 0;
    int32_t m_currentIndex = 0;
    int64_t m_speed = 0;
    bool m_cancelRequested = false;
};

K_CLASS_STATICS(VLFileDownloadUIQt);
// The save dialog, progress window and error box of clipboard file downloads.
class VLFileDownloadUIQt
    : public KInheritsImplements1<KObject, MVLFileDownloadUI, VLFileDownloadUIQt_statics::typeNameVal> {
public:
    KSmartPtr<KString> chooseDestination(KString* title, KString* initialName) override;
    KSmartPtr<MVLFileDownloadProgress> progressWindow(int64_t itemCount, int64_t totalBytes) override;
    void showDownloadError(KString* title, KString* text, KString* button) override;
};
