// A splitter that tells when the user has finished dragging the handle between its first two
// panes.
#pragma once

#include <QSplitter>

class VLSplitter : public QSplitter {
    Q_OBJECT

public:
    explicit VLSplitter(Qt::Orientation orientation, QWidget* parent = nullptr);

    bool isMoving() const { return m_isMoving; }

Q_SIGNALS:
    void splitterMoveStopped();

public Q_SLOTS:
    void splitterMoveSlot(int pos, int index);

protected:
    QSplitterHandle* createHandle() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_isMoving;
};
