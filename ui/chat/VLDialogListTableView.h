// The table of the chat window's dialog list: one column as wide as the view, the row under the
// mouse written into the rows' cell state, selection changes handed to the list model, and Escape
// reported to whoever embeds it.
#pragma once

#include <QItemSelection>
#include <QTableView>

#include <cstdint>

class VLChatDialog;
class VLDialogListDelegateList;
class VLDialogListModel;

class VLDialogListTableView : public QTableView {
    Q_OBJECT
public:
    explicit VLDialogListTableView(QWidget* parent = nullptr);
    ~VLDialogListTableView() override;

    // Selects the dialog's row as the view's own choice; null clears the selection.
    void selectRowForDialog(VLChatDialog* dialog);
    // Clears the selection and hands the model what was deselected.
    void clearSelectionAndNotify();
    void reselectRememberedRows();

    int32_t hoveredRow() const { return m_hoveredRow; }
    VLDialogListDelegateList* delegateList() const { return m_delegate; }

Q_SIGNALS:
    void resizeSignal();
    void escapePressedSignal();

public Q_SLOTS:
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void verticalScrollBarValueChanged(int value);
    void updateHoverStates();

protected:
    bool eventFilter(QObject* object, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void updateGeometries() override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;

private:
    VLDialogListModel* listModel() const;

    VLDialogListDelegateList* m_delegate;
    int32_t m_hoveredRow = -1;
    mutable bool m_selectionByView = false;
    bool m_reselectCurrent = true;
};
