// The background of the chat window's history pane: the pane's colour, a one-pixel separator
// along the left edge and, centred, a hint telling the user how to start a chat. The pane's own
// widgets lie inside it and cover it while a dialog is shown.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

class VLInvitationWidget : public QWidget {
    Q_OBJECT
public:
    explicit VLInvitationWidget(QWidget* parent = nullptr);
    ~VLInvitationWidget() override;

    // A null text draws no hint.
    void setText(const QString& text);
    QString text() const { return m_text; }
    void setLineColor(const QColor& color);
    QColor lineColor() const { return m_lineColor; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QColor m_lineColor;
};
