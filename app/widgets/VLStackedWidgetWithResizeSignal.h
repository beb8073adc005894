// A stacked widget that emits resized() after every resize.
#pragma once

#include <QStackedWidget>

class VLStackedWidgetWithResizeSignal : public QStackedWidget {
    Q_OBJECT

public:
    using QStackedWidget::QStackedWidget;

Q_SIGNALS:
    void resized();

protected:
    void resizeEvent(QResizeEvent* event) override {
        QStackedWidget::resizeEvent(event);
        Q_EMIT resized();
    }
};
