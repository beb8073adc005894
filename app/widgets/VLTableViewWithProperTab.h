// A table view that leaves Tab and Shift+Tab to its parent (focus moves on; the current cell
// stays).
#pragma once

#include <QKeyEvent>
#include <QTableView>

class VLTableViewWithProperTab : public QTableView {
    Q_OBJECT

public:
    using QTableView::QTableView;

protected:
    void keyPressEvent(QKeyEvent* event) override {
        if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
            event->ignore();
            return;
        }
        QTableView::keyPressEvent(event);
    }
};
