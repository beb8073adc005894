// The action pane's list: no focus, no grid, no drags; it follows the pointer for the hover
// shade, gives the model its text widths at every resize and, without rows, draws a line with the
// model's empty message. Main thread only.
#pragma once

#include <QTableView>

class VLActionPaneTableView : public QTableView {
    Q_OBJECT

public:
    explicit VLActionPaneTableView(QWidget* parent = nullptr);
    ~VLActionPaneTableView() override;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
};
