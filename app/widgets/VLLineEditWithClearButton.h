// The search and filter field: a search icon inside its left edge, a clear button inside its
// right edge while there is text, all text selected on focus, cleared by Escape.
#pragma once

#include <QLineEdit>
#include <QMap>
#include <QPixmap>
#include <QRect>

class VLLineEditWithClearButtonStyle;

class VLLineEditWithClearButton : public QLineEdit {
    Q_OBJECT

public:
    explicit VLLineEditWithClearButton(QWidget* parent = nullptr);
    ~VLLineEditWithClearButton() override;

    void setIconMargins(int searchLeftMargin, int clearRightMargin);
    void setTextSpacing(int searchTextSpacing, int textClearSpacing);

    QRect clearButtonRect() const { return m_clearRect; }
    QRect searchIconRect() const { return m_searchRect; }
    bool isClearButtonHovered() const { return m_hovered; }
    bool isClearButtonPressed() const { return m_pressed; }
    bool isArrowCursorSet() const { return m_cursorSet; }

public Q_SLOTS:
    void textChangedSlot(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void loadIcons();
    void layoutIcons();
    void copyFlagsToStyle();
    void updateCursor();

    QMap<int, QPixmap> m_pixmaps;
    VLLineEditWithClearButtonStyle* m_style;
    int m_searchLeftMargin, m_clearRightMargin, m_searchTextSpacing, m_textClearSpacing;
    QRect m_searchRect, m_clearRect;
    bool m_hovered, m_pressed, m_overSearchIcon, m_hasText;
    bool m_cursorSet;
};
