// A label that shows its full text cut to its own width, or to its parent's when asked.
#pragma once

#include <QLabel>

class VLLabelWithTextCutting : public QLabel {
    Q_OBJECT

public:
    explicit VLLabelWithTextCutting(QWidget* parent = nullptr);
    VLLabelWithTextCutting(const QString& text, QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return m_fullText; }
    void setUseParentWidth(bool use);
    bool useParentWidth() const { return m_useParentWidth; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void cut();

    QString m_fullText;
    bool m_useParentWidth;
};
