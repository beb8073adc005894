// The left pane of the chat window: a filter field over the table of the chat model's dialogs
// whose names contain the filter text. It keeps one dialog open and selected and tells the chat
// window which one the user chose.
#pragma once

#include <QObject>
#include <QString>

class QWidget;
class VLChatDialog;
class VLChatSelectorBridge;
class VLDialogListModel;
class VLDialogListTableView;
class VLLineEditWithClearButton;

class VLDialogListViewController : public QObject {
    Q_OBJECT
public:
    VLDialogListViewController(VLChatSelectorBridge* bridge, QObject* parent);

    QWidget* widget() const { return m_baseWidget; }
    VLDialogListTableView* tableView() const { return m_tableView; }
    VLDialogListModel* model() const { return m_model; }
    VLLineEditWithClearButton* filterField() const { return m_filterField; }
    bool hasFocus() const;

    // Opens and selects a dialog, or none, and announces its uid ("" for none).
    void selectDialog(VLChatDialog* dialog, bool scrollToTopWhenNone);
    VLChatDialog* dialogForUid(const QString& uid) const;
    // Refills the list from the chat model with the filter's text.
    void reloadDialogs();
    // Empties the filter, then enables or disables it.
    void setFilterEnabled(bool enabled);

Q_SIGNALS:
    void selectedDialogChangedSignal(QString dialogUid);

public Q_SLOTS:
    void dialogSelectedSlot(const QString& dialogUid);
    void dialogTableViewEscapePressedSlot();
    void filterTextChangedSlot(const QString& text);

private:
    void reselectCurrentDialog();

    VLChatSelectorBridge* m_bridge;
    QWidget* m_baseWidget;
    VLDialogListTableView* m_tableView;
    VLDialogListModel* m_model;
    VLLineEditWithClearButton* m_filterField;
};
