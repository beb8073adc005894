// A frame that paints its text as centred word-wrapped lines and elides the last line that fits
// ("…" by Qt's rule, never inside a character), telling when the elided state changes.
#pragma once

#include <QFrame>

class VLElidedLabel : public QFrame {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
    Q_PROPERTY(bool isElided READ isElided)

public:
    explicit VLElidedLabel(const QString& text, QWidget* parent = nullptr);

    void setText(const QString& text);
    const QString& text() const { return m_text; }
    bool isElided() const { return m_elided; }

Q_SIGNALS:
    void elisionChanged(bool elided);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_elided;
    QString m_text;
};
