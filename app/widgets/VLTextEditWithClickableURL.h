// A text field that reports a left click on a link (press and release at one place).
#pragma once

#include <QPoint>
#include <QTextEdit>

class VLTextEditWithClickableURL : public QTextEdit {
    Q_OBJECT

public:
    explicit VLTextEditWithClickableURL(const QString& text, QWidget* parent = nullptr);

Q_SIGNALS:
    void urlClicked(QString url);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint m_pressPosition;
};
