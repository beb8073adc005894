// A form field that can show an error: a thin red frame and an error icon inside its right
// edge, its placeholder cut to the room that is left.
#pragma once

#include <QIcon>
#include <QLineEdit>
#include <QPixmap>

class VLLineEditWithErrorSign : public QLineEdit {
    Q_OBJECT

public:
    explicit VLLineEditWithErrorSign(QWidget* parent = nullptr);

    void showErrorSign();
    void hideErrorSign();
    bool isErrorSignShown() const { return m_errorShown; }
    void setPlaceholderFullText(const QString& text);
    void setErrorIcon(const QIcon& icon);
    void setErrorIconSize(const QSize& size);
    // Where the icon is drawn.
    QPoint errorIconPosition() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void renderPixmap();
    void cutPlaceholder();

    bool m_errorShown;
    QIcon m_icon;
    QPixmap m_pixmap;
    QSize m_iconSize;
    QString m_fullPlaceholder;
};
