// A label whose mouse press emits clicked() (and goes no further).
#pragma once

#include <QLabel>

class VLClickableLabel : public QLabel {
    Q_OBJECT

public:
    using QLabel::QLabel;

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override { Q_EMIT clicked(); }
};
