// A multi-line text field that shows a grey placeholder while it is empty and not focused.
#pragma once

#include <QColor>
#include <QTextEdit>

class VLTextEditWithPlaceholder : public QTextEdit {
    Q_OBJECT

public:
    explicit VLTextEditWithPlaceholder(QWidget* parent = nullptr);

    void setPlaceholderText(const QString& text);
    bool showsPlaceholder() const { return m_showsPlaceholder; }

public Q_SLOTS:
    void textChangedSlot();

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showPlaceholder();
    void hidePlaceholder();
    void setTextInColor(const QString& text, const QColor& color);

    QColor m_normalTextColor;
    QString m_placeholderText;
    bool m_showsPlaceholder;
    bool m_updating;
};
