// The offer to import the local storage: a short text and the buttons "Don't show again",
// "Import" and "Cancel". At most one window exists; it deletes itself once it finished (by a
// button, Escape or its close button). Main thread only.
#pragma once

#include <QDialog>

class VLStorageDialogWindow : public QDialog {
    Q_OBJECT

public:
    explicit VLStorageDialogWindow(QWidget* parent = nullptr);
    ~VLStorageDialogWindow() override;

    // Shows the one offer window: brings the open one to the front, else makes a new one.
    static void showWindow();
    // The open offer window, or null.
    static VLStorageDialogWindow* currentWindow();

private:
    void dontShowAgain();
    void import();
    void cancel();
};
