// The table of the chat history: the newest message at the bottom, older ones above. Mouse
// presses and drags become the history model's text selection (scrolling by itself while a drag
// runs past the top or bottom edge), scroll-bar changes go to the model, which loads older
// history near the top, and a right click on a message offers Copy.
#pragma once

#include <QPoint>
#include <QTableView>

#include <cstdint>

class QAction;
class QTimer;
class VLHistoryListDelegateList;
class VLHistoryListModel;
class VLReversedRowsModel;

class VLHistoryListTableView : public QTableView {
    Q_OBJECT
public:
    explicit VLHistoryListTableView(QWidget* parent = nullptr);
    ~VLHistoryListTableView() override;

    // The history model; shown through a row-reversing model when the rows cannot be laid out
    // bottom to top by the header.
    void setHistoryModel(VLHistoryListModel* model);
    VLHistoryListModel* historyModel() const { return m_history; }
    bool isReversingRows() const { return m_reversed != nullptr; }
    // The history model's row shown at this view row, and back.
    int historyRow(int viewRow) const;
    int viewRow(int historyRow) const;

    void layoutRows();
    void showContextMenu(const QPoint& pos);
    VLHistoryListDelegateList* delegateList() const { return m_delegate; }
    QAction* copyAction() const { return m_copyAction; }
    bool isAutoScrolling() const;

Q_SIGNALS:
    void copySelection();

public Q_SLOTS:
    void scrollUp();
    void scrollDown();
    void verticalScrollBarValueChanged(int value);
    void verticalScrollBarRangeChanged(int min, int max);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    void updateGeometries() override;

private:
    void beginDragSelection(QMouseEvent* event);
    void startScrollUp();
    void startScrollDown();
    void stopAutoScroll();
    int historyRowAt(int x, int y) const;

    VLHistoryListDelegateList* m_delegate;
    QPoint m_pressPoint{-1, -1};
    int32_t m_lastDragY = -1;
    bool m_buttonDown = false;
    bool m_moved = false;
    QTimer* m_autoScrollTimer;
    QAction* m_copyAction;
    VLHistoryListModel* m_history = nullptr;
    VLReversedRowsModel* m_reversed = nullptr;
};
