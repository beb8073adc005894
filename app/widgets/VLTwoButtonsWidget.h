// Two buttons side by side, drawn by the widget itself, each with an icon and up to three lines
// of small text.
#pragma once

#include <QColor>
#include <QIcon>
#include <QMap>
#include <QStringList>
#include <QWidget>

class VLTwoButtonsWidget : public QWidget {
    Q_OBJECT

public:
    explicit VLTwoButtonsWidget(QWidget* parent = nullptr);

    void setLeftIcon(const QIcon& icon, const QSize& size);
    void setRightIcon(const QIcon& icon, const QSize& size);
    void setLeftText(const QString& text);
    void setRightText(const QString& text);
    void setLeftTextColor(const QColor& color) { m_leftTextColor = color; }
    void setRightTextColor(const QColor& color) { m_rightTextColor = color; }
    void setLeftColor(int state, const QColor& color);
    void setRightColor(int state, const QColor& color);

    QRect leftButtonRect() const;
    QRect rightButtonRect() const;
    QStringList leftLines() const { return m_leftLines; }
    QStringList rightLines() const { return m_rightLines; }
    // The label's lines at that width, in the widget's font at 8 points.
    QStringList breakLines(const QString& text, int width) const;

Q_SIGNALS:
    void leftButtonTriggered();
    void rightButtonTriggered();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool isUnderMouse(const QRect& rect) const;
    void relayout();
    void paintButton(QPainter& painter, const QRect& rect, const QMap<int, QColor>& colors, const QIcon& icon,
                     const QSize& iconSize, const QStringList& lines, const QColor& textColor, bool pressed,
                     bool otherPressed);

    QMap<int, QColor> m_leftColors, m_rightColors;
    QIcon m_leftIcon, m_rightIcon;
    QSize m_leftIconSize, m_rightIconSize;
    QString m_leftText, m_rightText;
    QStringList m_leftLines, m_rightLines;
    bool m_leftPressed, m_rightPressed, m_hovered;
    QColor m_leftTextColor, m_rightTextColor;
};
