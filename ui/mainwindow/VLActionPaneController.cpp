#include "mainwindow/VLActionPaneController.h"

#include "mainwindow/VLActionPaneItemDelegate.h"
#include "mainwindow/VLActionPaneModel.h"
#include "mainwindow/VLActionPaneTableView.h"
#include "mainwindow/VLThemeValues.h"

#include "system/KLocalize.h"
#include "widgets/VLLineEditWithClearButton.h"

#include <QCursor>
#include <QVBoxLayout>
#include <QWidget>

namespace {

void fillBackground(QWidget* widget, const QColor& background) {
    QPalette palette = widget->palette();
    palette.setBrush(widget->backgroundRole(), background);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

}  // namespace

VLActionPaneController::VLActionPaneController(QObject* parent)
    : QObject(parent), m_model(new VLActionPaneModel(this)), m_baseWidget(new QWidget()) {
    const QColor background = sharedThemeColor(10, 0);
    auto* layout = new QVBoxLayout(m_baseWidget);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_baseWidget->setObjectName(QStringLiteral("baseWidget"));
    m_baseWidget->setStyleSheet(QStringLiteral("QWidget#baseWidget { border: none; }"));
    m_baseWidget->setMinimumWidth(150);
    fillBackground(m_baseWidget, background);

    m_filter = new VLLineEditWithClearButton(m_baseWidget);
    m_filter->setObjectName(QStringLiteral("actionPaneFilter"));
    m_filter->setPlaceholderText(klocalizeQString("Filter", "[qt] Main Window - placeholder"));
    m_filter->setToolTip(klocalizeQString("To search, start typing a word.", "[qt] Main Window - tooltip"));
    m_filter->setIconMargins(sharedThemeMetric(26), sharedThemeMetric(26));
    m_filter->setTextSpacing(sharedThemeMetric(30), sharedThemeMetric(31));
    m_filter->setMaxLength(256);

    m_table = new VLActionPaneTableView(m_baseWidget);
    m_table->setObjectName(QStringLiteral("actionPaneTable"));
    m_table->setModel(m_model);
    m_table->setStyleSheet(QStringLiteral("VLActionPaneTableView { border: none; }"));
    fillBackground(m_table, background);
    auto* delegate = new VLActionPaneItemDelegate(m_table);
    m_table->setItemDelegate(delegate);
    m_model->setFonts(VLActionPaneItemDelegate::headerFont(), VLActionPaneItemDelegate::actionFont());

    layout->addWidget(m_filter);
    layout->addWidget(m_table);

    connect(m_model, &VLActionPaneModel::actionRequested, this, &VLActionPaneController::processRequestedAction);
    connect(m_filter, &QLineEdit::textChanged, this, &VLActionPaneController::searchStringChanged);
}

VLActionPaneController::~VLActionPaneController() {
    m_table->setModel(nullptr);
    delete m_baseWidget;
}

void VLActionPaneController::setActionData(KDictionary* data) {
    m_model->setActionData(data);
    m_table->resizeRowsToContents();
}

void VLActionPaneController::focusFilterField() { m_filter->setFocus(Qt::OtherFocusReason); }

void VLActionPaneController::setFilterText(const QString& text) { m_filter->setText(text); }

void VLActionPaneController::processRequestedAction(unsigned int index) {
    Q_EMIT actionRequested(index);
    // The action may have changed the list under the pointer.
    m_model->setHoveredRow(m_table->indexAt(m_table->viewport()->mapFromGlobal(QCursor::pos())));
}
