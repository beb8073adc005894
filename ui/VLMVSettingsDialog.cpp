/*
 * Shows the multi-viewer's settings in a window-modal dialog and passes each change on as it
 * happens. The constructor reads the stored values once, fills the widgets with them and connects
 * the signals last. From then on the slots turn widget signals into calls on the front, which
 * stores and applies them, so there is nothing to commit at the end and no way to undo. OK, Escape
 * and the window's close button all end in reject(), which tells the front that the dialog is
 * done.
 */
#include "VLMVSettingsDialog.h"

#include "VLQtMultiViewer.h"
#include "core/KDictionary.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "system/KLocalize.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char* kModule = "MVSettingsDialog";

// Gives null for a null dictionary or a value that is not a number. The three readers below turn
// that null into 0.0, false or 0, so the dialog can be built without any stored settings.
KNumber* numberIn(KDictionary* settings, const char* key) {
    return settings ? kQueryClass<KNumber>(settings->objectForKey(KSTR(key))) : nullptr;
}

double doubleIn(KDictionary* settings, const char* key) {
    KNumber* number = numberIn(settings, key);
    return number ? number->doubleValue() : 0.0;
}

bool boolIn(KDictionary* settings, const char* key) {
    KNumber* number = numberIn(settings, key);
    return number && number->boolValue();
}

int32_t intIn(KDictionary* settings, const char* key) {
    KNumber* number = numberIn(settings, key);
    return number ? number->intValue() : 0;
}

}  // namespace

QString VLMVSettingsDialog::periodText(double seconds) {
    return klocalizeQString("%1 sec", "[Qt] Multiviewer settings dialog - label; slideshow period")
        .arg(seconds, 0, 'f', 1);
}

// Copies the values out of the settings and does not keep the dictionary; later changes to it do
// not reach an open dialog.
VLMVSettingsDialog::VLMVSettingsDialog(VLQtMultiViewer* front, KDictionary* settings, QWidget* parent)
    : QDialog(parent), m_front(front) {
    logMessage(kModule, this, kLogDebug, "ctor.");
    setObjectName(QStringLiteral("multiViewerSettingsDialog"));
    const double period = doubleIn(settings, "multiViewerSlideshowPeriod");
    const bool showServerInfo = boolIn(settings, "multiViewerShowServerInfo");
    const bool showUserIcon = boolIn(settings, "multiViewerShowUserIcon");
    const int32_t titleType = intIn(settings, "multiViewerServerTitleType");
    const bool moveMouse = boolIn(settings, "multiViewerMoveMouseOnConnect");

    setWindowModality(Qt::WindowModal);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setWindowTitle(klocalizeQString("Settings", "[Qt] Multiviewer settings dialog - title"));

    QVBoxLayout* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 10, 20, 10);
    QFormLayout* form = new QFormLayout();
    form->setContentsMargins(0, 0, 0, 0);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    form->setFormAlignment(Qt::AlignTop | Qt::AlignHCenter);
    outer->addLayout(form);

    // The slide show's delay, whole seconds from 1 to 10; the label shows the stored value until
    // the slider moves.
    m_periodSlider = new QSlider(Qt::Horizontal, this);
    m_periodSlider->setObjectName(QStringLiteral("periodSlider"));
    m_periodSlider->setRange(1, 10);
    m_periodSlider->setTickInterval(1);
    m_periodSlider->setTickPosition(QSlider::TicksAbove);
    m_periodSlider->setPageStep(1);
    // The cast drops the fraction and the slider clamps to its range: a stored 2.5 puts the handle
    // at 2 while the label still says "2.5 sec".
    m_periodSlider->setValue(static_cast<int>(period));
    m_periodLabel = new QLabel(periodText(period), this);
    m_periodLabel->setObjectName(QStringLiteral("periodLabel"));
    QFont small = m_periodLabel->font();
    small.setPointSize(8);
    m_periodLabel->setFont(small);
    QVBoxLayout* periodColumn = new QVBoxLayout();
    periodColumn->setContentsMargins(0, 0, 0, 0);
    periodColumn->setSpacing(2);
    periodColumn->addWidget(m_periodSlider);
    periodColumn->addWidget(m_periodLabel);

    m_showServerInfo = new QCheckBox(
        klocalizeQString("Show computer information", "[Qt] Multiviewer settings dialog - checkbox"), this);
    m_showServerInfo->setObjectName(QStringLiteral("showServerInfo"));
    m_showServerInfo->setChecked(showServerInfo);
    m_titleType = new QComboBox(this);
    m_titleType->setObjectName(QStringLiteral("titleType"));
    // The item data, not the translated text, is the stored title type. Index and data agree here
    // (0 and 0, 1 and 1), which the setCurrentIndex call below relies on.
    m_titleType->addItem(klocalizeQString("Name", "[Qt] Multiviewer settings dialog - combobox value"), 0);
    m_titleType->addItem(klocalizeQString("Address", "[Qt] Multiviewer settings dialog - combobox value"), 1);
    // A stored type other than 0 titles tiles by address, as the tiles read it.
    m_titleType->setCurrentIndex(titleType == 0 ? 0 : 1);
    m_showUserIcon =
        new QCheckBox(klocalizeQString("Show user icon", "[Qt] Multiviewer settings dialog - checkbox"), this);
    m_showUserIcon->setObjectName(QStringLiteral("showUserIcon"));
    m_showUserIcon->setChecked(showUserIcon);
    // Both controls refine the information caption, so they start disabled when it is off.
    // checkboxStateChangedSlot keeps this in step later.
    m_titleType->setEnabled(showServerInfo);
    m_showUserIcon->setEnabled(showServerInfo);
    QVBoxLayout* infoColumn = new QVBoxLayout();
    infoColumn->setContentsMargins(0, 0, 0, 0);
    infoColumn->setSpacing(0);
    infoColumn->addWidget(m_showServerInfo);
    infoColumn->addItem(new QSpacerItem(1, 5));
    infoColumn->addWidget(m_titleType);
    infoColumn->addItem(new QSpacerItem(1, 7));
    infoColumn->addWidget(m_showUserIcon);

    m_moveMouse =
        new QCheckBox(klocalizeQString("Move mouse on connect", "[Qt] Multiviewer settings dialog - checkbox"), this);
    m_moveMouse->setObjectName(QStringLiteral("moveMouse"));
    m_moveMouse->setChecked(moveMouse);

    const QString rowTexts[3] = {
        klocalizeQString("Slideshow page delay:", "[Qt] Multiviewer settings dialog - text"),
        klocalizeQString("Computer information:", "[Qt] Multiviewer settings dialog - text"),
        klocalizeQString("Wake screensaver:", "[Qt] Multiviewer settings dialog - text"),
    };
    // All three row labels get the width of the widest translated text plus 10 pixels, so their
    // right edges line up. Widths of 90, 120 and 100 make each label 130 wide.
    int labelWidth = 0;
    for (const QString& text : rowTexts)
        labelWidth = std::max(labelWidth, fontMetrics().horizontalAdvance(text));
    labelWidth += 10;
    QLabel* rowLabels[3];
    for (int i = 0; i < 3; ++i) {
        rowLabels[i] = new QLabel(rowTexts[i], this);
        rowLabels[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        rowLabels[i]->setFixedWidth(labelWidth);
    }
    form->addRow(rowLabels[0], periodColumn);
    form->addRow(rowLabels[1], infoColumn);
    form->addRow(rowLabels[2], m_moveMouse);

    QHBoxLayout* buttons = new QHBoxLayout();
    buttons->addStretch();
    QPushButton* ok = new QPushButton(klocalizeQString("OK", "[Qt] Multiviewer settings dialog - button"), this);
    ok->setObjectName(QStringLiteral("okButton"));
    ok->setMinimumWidth(128);
    buttons->addWidget(ok);
    outer->addLayout(buttons);
    // Only the width has a floor; the height is left to the layout.
    setMinimumSize(400, 0);

    // Connected after the initial values are set, so filling the widgets does not report them to
    // the front as changes. Closing a visible QDialog calls reject(), so OK takes the same path as
    // Escape.
    connect(ok, &QPushButton::clicked, this, &QDialog::close);
    connect(m_periodSlider, &QSlider::valueChanged, this, &VLMVSettingsDialog::sliderValueChangedSlot);
    connect(m_showServerInfo, &QCheckBox::stateChanged, this, &VLMVSettingsDialog::checkboxStateChangedSlot);
    connect(m_showUserIcon, &QCheckBox::stateChanged, this, &VLMVSettingsDialog::checkboxStateChangedSlot);
    connect(m_moveMouse, &QCheckBox::stateChanged, this, &VLMVSettingsDialog::checkboxStateChangedSlot);
    connect(m_titleType, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &VLMVSettingsDialog::comboboxCurrentIndexChangedSlot);
}

VLMVSettingsDialog::~VLMVSettingsDialog() { logMessage(kModule, this, kLogDebug, "dtor."); }

// Ignores calls that do not come from the slider's signal, since sender() is then something else.
// The label follows the slider even when there is no front to tell.
void VLMVSettingsDialog::sliderValueChangedSlot(int value) {
    if (sender() != m_periodSlider)
        return;
    m_periodLabel->setText(periodText(value));
    if (m_front)
        m_front->settingsSlideshowPeriodChanged(value);
}

// One slot serves all three boxes and tells them apart by sender(); a direct call matches none of
// them and changes nothing.
void VLMVSettingsDialog::checkboxStateChangedSlot(int state) {
    const bool checked = state != Qt::Unchecked;
    QObject* from = sender();
    if (!m_front)
        return;
    if (from == m_showServerInfo) {
        // Disabling the two dependent controls keeps their values, so turning the caption back on
        // brings back the earlier choice without another report.
        m_front->settingsShowServerInfoChanged(checked);
        m_titleType->setEnabled(checked);
        m_showUserIcon->setEnabled(checked);
    } else if (from == m_showUserIcon) {
        m_front->settingsShowUserIconChanged(checked);
    } else if (from == m_moveMouse) {
        m_front->settingsMoveMouseChanged(checked);
    }
}

// QComboBox reports -1 when no item is current; that is not a title type and is dropped.
void VLMVSettingsDialog::comboboxCurrentIndexChangedSlot(int index) {
    if (index < 0 || !m_front)
        return;
    m_front->settingsTitleTypeChanged(m_titleType->itemData(index, Qt::UserRole).toInt());
}

void VLMVSettingsDialog::reject() {
    // The front lets the dialog go later; keep it alive through the rejection.
    KSmartPtr<VLQtMultiViewer> front = m_front;
    // The front answers by scheduling this dialog's deletion with deleteLater(), not by deleting
    // it, so the base call below still has a live object. A credential request that waited for the
    // dialog is shown from inside this call.
    if (front)
        front->settingsDialogClosed();
    QDialog::reject();
}
