// A push button that paints its own icon and text over its style sheet's background.
#pragma once

#include <QIcon>
#include <QPushButton>

class VLStyledPushButtonWithPixmap : public QPushButton {
    Q_OBJECT

public:
    explicit VLStyledPushButtonWithPixmap(QWidget* parent = nullptr);

    void setText(const QString& text) { m_text = text; }
    QString styledText() const { return m_text; }
    void setIcon(const QIcon& icon, const QSize& size);
    void setIconSize(const QSize& size);
    void setIconSize(int width, int height);
    void setNormalImage(const QIcon& icon) { m_normalImage = icon; }
    void setHoverImage(const QIcon& icon) { m_hoverImage = icon; }
    void setPressedImage(const QIcon& icon) { m_pressedImage = icon; }
    void setCheckedImage(const QIcon& icon) { m_checkedImage = icon; }
    QIcon normalImage() const { return m_normalImage; }
    QIcon hoverImage() const { return m_hoverImage; }
    QIcon pressedImage() const { return m_pressedImage; }
    QIcon checkedImage() const { return m_checkedImage; }
    // Where the last paint put the text (left edge) and the icon, for tests.
    int lastTextLeft() const { return m_lastTextLeft; }
    QSize lastIconSize() const { return m_lastIconSize; }

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QIcon m_icon;
    int m_iconWidth = -1, m_iconHeight = -1;
    QIcon m_normalImage, m_hoverImage, m_pressedImage, m_checkedImage;
    bool m_isHovered = false;
    int m_lastTextLeft = 0;
    QSize m_lastIconSize;
};
