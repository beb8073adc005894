// A label that draws a thin horizontal line across its middle.
#pragma once

#include <QColor>
#include <QLabel>

class VLLabelSeparator : public QLabel {
    Q_OBJECT

public:
    explicit VLLabelSeparator(QWidget* parent = nullptr);

    void setColor(const QColor& color);
    // The line's height in the widget (half its height).
    double lineY() const { return height() / 2.0; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_color;
};
