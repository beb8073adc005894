// A push button that paints its own icon in its middle, sharp on high-density screens, at the
// button's icon size; a disabled button paints the icon's disabled picture.
#pragma once

#include <QIcon>
#include <QPushButton>

class VLPushButtonWithCenteredIcon : public QPushButton {
    Q_OBJECT

public:
    explicit VLPushButtonWithCenteredIcon(QWidget* parent = nullptr);

    void setCenteredIcon(const QIcon& icon) { m_icon = icon; }
    QIcon centeredIcon() const { return m_icon; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QIcon m_icon;
};
