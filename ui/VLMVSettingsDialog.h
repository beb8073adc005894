// The multi-viewer's settings: the slide show's page delay, the tiles' computer information
// caption (name or address) and user icon, and moving the pointer after connecting to wake the
// screen saver. Every change goes to the multi-viewer at once; the widgets hold the values.
#pragma once

#include "core/KObject.h"

#include <QDialog>

class KDictionary;
class QCheckBox;
class QComboBox;
class QLabel;
class QSlider;
class VLQtMultiViewer;

class VLMVSettingsDialog : public QDialog {
    Q_OBJECT

public:
    // The settings are the multi-viewer's current ones; the parent is its window.
    VLMVSettingsDialog(VLQtMultiViewer* front, KDictionary* settings, QWidget* parent);
    ~VLMVSettingsDialog() override;

    QSlider* periodSlider() const { return m_periodSlider; }
    QLabel* periodLabel() const { return m_periodLabel; }
    QCheckBox* showServerInfoBox() const { return m_showServerInfo; }
    QCheckBox* showUserIconBox() const { return m_showUserIcon; }
    QComboBox* titleTypeBox() const { return m_titleType; }
    QCheckBox* moveMouseBox() const { return m_moveMouse; }

    // "2.5 sec" for 2.5.
    static QString periodText(double seconds);

public Q_SLOTS:
    void sliderValueChangedSlot(int value);
    void comboboxCurrentIndexChangedSlot(int index);
    void checkboxStateChangedSlot(int state);
    void reject() override;

private:
    KSmartPtr<VLQtMultiViewer> m_front;
    QSlider* m_periodSlider = nullptr;
    QLabel* m_periodLabel = nullptr;
    QCheckBox* m_showServerInfo = nullptr;
    QCheckBox* m_showUserIcon = nullptr;
    QComboBox* m_titleType = nullptr;
    QCheckBox* m_moveMouse = nullptr;
};
