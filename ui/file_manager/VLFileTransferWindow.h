// The "File Transfers" window: one row per transfer the supervisor knows (icon, what goes where,
// status, progress, stop and lookup buttons), a "Clear" button that removes the finished ones
// and a count of the transfers. Closing only hides it; the next show keeps the size it had.
#pragma once

#include <QAbstractTableModel>
#include <QLabel>
#include <QList>
#include <QPushButton>
#include <QTableView>
#include <QVariantMap>
#include <QWidget>

#include <cstdint>

class KDictionary;
class VLFTListDelegateList;
class VLQtFileTransferSupervisor;

class VLFTListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    VLFTListModel(VLQtFileTransferSupervisor* supervisor, QObject* parent);

    // The role of a row's whole map. The display role holds the row's description instead: Qt's
    // item models must answer text there (Qt's model tester aborts on a map), and views read it
    // for keyboard search and screen readers.
    static constexpr int RowMapRole = Qt::UserRole;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    // The item count changed: the rows are rebuilt and the model reset.
    void reloadAll();
    // The same items: every row is brought up to date.
    void refreshAll();
    void syncWithSupervisor();

    bool revealRow(const QModelIndex& index);
    void emitStopButtonAction(const QModelIndex& index) { Q_EMIT stopButtonAction(index.row()); }
    // Stores the "_" keys of `map` in the row's map.
    void setRowUIState(int row, int column, const QVariantMap& map);
    // Puts every "_" key of the row back to 0.
    void clearRowUIState(int row, int column);

    static QString statusText(KDictionary* item);
    static QString resultText(uint16_t code, bool isTransmitter);
    static QString sizeString(uint64_t bytes);
    static double progressFraction(KDictionary* item);

Q_SIGNALS:
    void stopButtonAction(int row);

private:
    QVariantMap newRowMap(KDictionary* item) const;
    void updateRowMap(QVariantMap& map, KDictionary* item, bool isNew) const;

    VLQtFileTransferSupervisor* m_supervisor;
    QList<QVariantMap> m_rows;
};

class VLFTListTableView : public QTableView {
    Q_OBJECT
public:
    explicit VLFTListTableView(QWidget* parent);
    ~VLFTListTableView() override;

    VLFTListDelegateList* rowDelegate() const { return m_delegate; }
    int hoveredRow() const { return m_hoveredRow; }

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    VLFTListDelegateList* m_delegate;
    int m_hoveredRow = -1;
};

class VLQtFTWindow : public QWidget {
    Q_OBJECT
public:
    VLQtFTWindow(VLQtFileTransferSupervisor* supervisor, QWidget* parent);

    void updateContents(bool countChanged);
    VLFTListModel* model() const { return m_model; }
    VLFTListTableView* tableView() const { return m_tableView; }
    QPushButton* clearButton() const { return m_clearButton; }
    QLabel* statusLabel() const { return m_statusLabel; }

public Q_SLOTS:
    void clearButtonClicked();
    void stopButtonClicked(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    VLQtFileTransferSupervisor* m_supervisor;
    VLFTListModel* m_model = nullptr;
    VLFTListTableView* m_tableView = nullptr;
    QWidget* m_listContainer = nullptr;
    QPushButton* m_clearButton = nullptr;
    QLabel* m_statusLabel = nullptr;
    QRect m_savedGeometry;
};
