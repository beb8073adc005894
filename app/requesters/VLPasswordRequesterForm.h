// The credential form that the protocols offering a choice of methods share: the offered
// methods (a radio button each when there are several), a username and a password row as the
// chosen method needs them, a show-password switch, the save switch and, when the host asks, the
// switch that uses the same credentials for the other computers. A protocol's requester says
// only what differs: the titles of its methods, which rows each needs, which one is chosen first,
// which stored secrets prefill the rows and which methods may be saved.
//
// Beside it, the small pieces that every requester of the init dialog builds its input and
// switches with.
#pragma once

#include "core/KObject.h"

#include <QWidget>

#include <cstdint>
#include <optional>
#include <vector>

class KDictionary;
class KString;
class QCheckBox;
class QFormLayout;
class QLineEdit;
class QRadioButton;

namespace VLRequesterInput {

// The boolean value of the KNumber under the key; false when missing.
bool flag(KDictionary* input, const char* key);
// The KString under the key, or null.
KString* text(KDictionary* input, const char* key);
KSmartPtr<KString> kText(const QString& text);
QString qText(KString* text);
// Typing into a password field and deleting it again leaves the field as it was, but with the
// input method's state settled, as the first real key would find it.
void primePasswordField(QLineEdit* field);
// A switch that cuts its text to its width.
QCheckBox* newSwitch(QWidget* parent, const QString& text, const char* objectName, bool checked);
// Whether the global policy lets credentials be saved (true when no policy is registered).
bool policyAllowsSaving();
// The password in clear for a checked show-password switch (Qt::Checked), hidden otherwise.
void showPassword(QLineEdit* field, int switchState);
// Tabbing goes through the widgets in this order; missing ones (null) are passed over.
void setTabChain(const std::vector<QWidget*>& widgets);
// Disables the widgets that exist.
void disableWidgets(const std::vector<QWidget*>& widgets);

}  // namespace VLRequesterInput

class VLPasswordRequesterForm : public QWidget {
    Q_OBJECT

public:
    // What a protocol's form fixes once.
    struct Traits {
        const char* objectName;
        // The radio button of method N is named this prefix followed by N.
        const char* radioNamePrefix;
        // The module tag of its log lines.
        const char* module;
        // VUNE: method 9 is never offered, and the save switch stays while either row is there
        // (VNC: while the password row is).
        bool isVUNE;
    };

    ~VLPasswordRequesterForm() override;

    // The rows' texts; empty when the chosen method has no such row.
    KSmartPtr<KString> username() const;
    KSmartPtr<KString> password() const;
    // The save switch is on and the chosen method may be saved.
    bool isSaveCredentialsChecked() const;
    bool isUseOnOtherComputersChecked() const;
    // Makes every control inert once the answer is given.
    void disableControls();
    // The checked method; the first offered without radio buttons; when none is offered, the
    // entry's stored method (VNC) or 0.
    int32_t currentAuthType() const;

Q_SIGNALS:
    // The rows changed (another method was chosen).
    void controlsChanged(QWidget* widget);
    // Whether the input can be sent: the rows the chosen method needs are filled in.
    void validateControls(bool isValid);

public Q_SLOTS:
    void validate();
    // A method's radio button changed; the one now checked rebuilds the rows for it.
    void authTypeChangedSlot(bool checked);
    void showPasswordStateChanged(int state);

protected:
    VLPasswordRequesterForm(const Traits& traits, QWidget* parent);
    // Reads the input and builds the form; the protocol's constructor calls it once it can
    // answer the questions below. The input: "kRequesterAvailableTypes", "kRequesterOldUsername",
    // "kRequesterShowSaveCredentialsSwitch", "kRequesterSaveCredentialsSwitchState",
    // "kRequesterShowUseThisCredentialsSwitch", "kRequesterUseThisCredentialsSwitchState".
    void buildForm(KDictionary* input);
    virtual QString titleOfType(int32_t type) const = 0;
    virtual bool needsUsername(int32_t type) const = 0;
    virtual bool needsPassword(int32_t type) const = 0;
    // The method checked first when it is offered; otherwise the first offered is.
    virtual std::optional<int32_t> preferredType() const { return std::nullopt; }
    // The stored secrets that fill an empty row of the method.
    virtual KSmartPtr<KString> storedUsername(int32_t type) const;
    virtual KSmartPtr<KString> storedPassword(int32_t type) const;
    // Whether credentials of the method may be saved; the save switch is off for the others.
    virtual bool mayStore(int32_t type) const;

private:
    void rebuild();

    Traits m_traits;
    std::vector<int32_t> m_types;
    QFormLayout* m_layout = nullptr;
    std::vector<QRadioButton*> m_radios;
    QLineEdit* m_username = nullptr;
    QLineEdit* m_password = nullptr;
    QCheckBox* m_showPassword = nullptr;
    QCheckBox* m_save = nullptr;
    QCheckBox* m_useThese = nullptr;
    QString m_rememberedUsername;
    // The "Connect:" row stands first (one or more methods offered).
    bool m_methodRow = false;
};
