// A check box that shows its full text cut to its width ("..." at the end when it does not fit).
#pragma once

#include <QCheckBox>

class VLCheckBoxWithTextCutting : public QCheckBox {
    Q_OBJECT

public:
    explicit VLCheckBoxWithTextCutting(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return m_fullText; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void cut();

    QString m_fullText;
};
