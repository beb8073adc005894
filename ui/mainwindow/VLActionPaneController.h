// The action pane at the right edge of the server page: a filter field over the list of actions
// for the selected computers. A click on a row asks for its action; typing filters the computer
// list. Main thread only.
#pragma once

#include <QObject>
#include <QString>

class KDictionary;
class QWidget;
class VLActionPaneModel;
class VLActionPaneTableView;
class VLLineEditWithClearButton;

class VLActionPaneController : public QObject {
    Q_OBJECT

public:
    explicit VLActionPaneController(QObject* parent = nullptr);
    ~VLActionPaneController() override;

    // The selection's action-pane data, as the computer list's model gives it.
    void setActionData(KDictionary* data);
    // The widget the server page puts beside the computer list (deleted with the controller).
    QWidget* baseWidget() const { return m_baseWidget; }
    void focusFilterField();
    void setFilterText(const QString& text);
    VLLineEditWithClearButton* filterField() const { return m_filter; }
    VLActionPaneTableView* tableView() const { return m_table; }
    VLActionPaneModel* model() const { return m_model; }

Q_SIGNALS:
    // The action at that position of the data's action array.
    void actionRequested(unsigned int index);
    // Every change of the filter's text, also the text set by setFilterText.
    void searchStringChanged(const QString& text);

public Q_SLOTS:
    void processRequestedAction(unsigned int index);

private:
    VLActionPaneModel* m_model;
    VLActionPaneTableView* m_table;
    VLLineEditWithClearButton* m_filter;
    QWidget* m_baseWidget;
};
