// The base of the top-level windows that may hold work in progress (viewers, file transfers):
// each one is listed with the running application object for its whole life, so that a quit
// can ask whether any of them objects.
#pragma once

#include <QMainWindow>

class AppMainWnd : public QMainWindow {
    Q_OBJECT

public:
    explicit AppMainWnd(QWidget* parent = nullptr);
    ~AppMainWnd() override;

    // True when quitting now would lose work, such as a live connection.
    virtual bool wantsToCancelTermination() = 0;
};
