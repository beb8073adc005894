// The gateway editor: which URLs it takes and how, and that only the newest check's result
// counts (the check is one of the test's, whose result observers the test calls).
#include "preferences/VLGSEditor.h"
#include "application/KAppSettings.h"
#include "cloud/VLGSConnectivityCheck.h"
#include "core/KNumber.h"
#include "core/KString.h"

#include "../AppTestEnvironment.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(GSEditor, TakesHttpsOnlyAndLowerCasesOnlySchemeAndHost) {
    const struct {
        const char* typed;
        const char* taken;  // empty: refused
    } cases[] = {
        {"https://gw.example.com", "https://gw.example.com"},
        {"  HTTPS://GW.Example.COM/Path/To?Key=Value#Frag  ", "https://gw.example.com/Path/To?Key=Value#Frag"},
        {"https://User:PaSs@GW.example.com:8443/A", "https://User:PaSs@gw.example.com:8443/A"},
        {"https://[FE80::1]:443/X", "https://[fe80::1]:443/X"},
        {"http://gw.example.com", ""},
        {"HTTP://gw.example.com", ""},
        {"ftp://gw.example.com", ""},
        {"gw.example.com", ""},
        {"https://", ""},
        {"https:///path", ""},
        {"https://[fe80::1/x", ""},
        {"", ""},
    };
    for (const auto& entry : cases)
        EXPECT_EQ(VLGSEditor::normalizedURL(QString::fromUtf8(entry.typed)), QString::fromUtf8(entry.taken))
            << entry.typed;
}

TEST(GSEditor, OnlyTheNewestCheckOfTheTextShownValidates) {
    ASSERT_TRUE(testApplication());
    std::vector<KSmartPtr<VLGSConnectivityCheck>> checks;
    std::vector<std::string> urls;
    VLGSEditor::setCheckFactory([&](KString* url) {
        urls.push_back(KString::UTF8String(url));
        checks.push_back(kNew<VLGSConnectivityCheck>());
        return checks.back();
    });
    auto finish = [](VLGSConnectivityCheck* check, int32_t state) {
        const auto observers = check->resultObservers;
        for (const auto& observer : observers)
            observer->perform(state);
    };
    {
        VLGSEditor editor(nullptr);
        EXPECT_TRUE(editor.defaultRadio()->isChecked());
        EXPECT_FALSE(editor.okButton()->isEnabled()) << "nothing changed yet";
        editor.customRadio()->setChecked(true);
        EXPECT_FALSE(editor.okButton()->isEnabled());
        editor.urlEdit()->setText(QStringLiteral("http://gw.example.com"));
        EXPECT_FALSE(editor.validateButton()->isEnabled()) << "http is refused";
        editor.urlEdit()->setText(QStringLiteral("https://GW.example.com/Base"));
        ASSERT_TRUE(editor.validateButton()->isEnabled());

        editor.validateButton()->click();
        ASSERT_EQ(checks.size(), 1u);
        EXPECT_EQ(urls[0], "https://gw.example.com/Base");
        EXPECT_EQ(editor.resultLabel()->text(), QStringLiteral("Checking..."));
        editor.validateButton()->click();
        ASSERT_EQ(checks.size(), 2u);
        EXPECT_TRUE(checks[0]->resultObservers.empty()) << "the older check is unsubscribed";

        // A result of the older check, already on its way, is dropped.
        KSmartPtr<VLGSEditorCallbackListener> stale = kNew<VLGSEditorCallbackListener>(&editor, 0);
        stale->connectivityCheckFinished(2);
        pumpFor(30);
        EXPECT_FALSE(editor.okButton()->isEnabled());

        finish(checks[1].get(), 5);
        EXPECT_TRUE(pumpUntil([&] { return editor.resultLabel()->text().startsWith(QStringLiteral("SSL error")); }));
        EXPECT_FALSE(editor.okButton()->isEnabled());

        editor.validateButton()->click();
        ASSERT_EQ(checks.size(), 3u);
        // The text changes while the check runs: its success is of the old text.
        auto* running = checks[2].get();
        const auto observers = running->resultObservers;
        editor.urlEdit()->setText(QStringLiteral("https://other.example.com"));
        for (const auto& observer : observers)
            observer->perform(2);
        pumpFor(30);
        EXPECT_FALSE(editor.okButton()->isEnabled());

        editor.validateButton()->click();
        ASSERT_EQ(checks.size(), 4u);
        finish(checks[3].get(), 2);
        EXPECT_TRUE(pumpUntil([&] { return editor.okButton()->isEnabled(); }));
        EXPECT_EQ(editor.resultLabel()->text(), QStringLiteral("The gateway settings are valid."));

        // Back to Default: accepted without a check.
        editor.defaultRadio()->setChecked(true);
        EXPECT_TRUE(editor.okButton()->isEnabled());
        editor.customRadio()->setChecked(true);
        EXPECT_FALSE(editor.okButton()->isEnabled());
        editor.validateButton()->click();
        ASSERT_EQ(checks.size(), 5u);
    }
    {
        // OK stores the normalised text of the checked URL.
        KSmartPtr<KAppSettings> settings = KAppSettings::defaultSettings();
        ASSERT_TRUE(settings);
        KSmartPtr<KObject> before = settings->objectForKey(KString::constantString("gsURL").get());
        VLGSEditor editor(nullptr);
        editor.customRadio()->setChecked(true);
        editor.urlEdit()->setText(QStringLiteral(" https://GW.Example.com/Base "));
        editor.validateButton()->click();
        finish(checks.back().get(), 2);
        ASSERT_TRUE(pumpUntil([&] { return editor.okButton()->isEnabled(); }));
        editor.okButton()->click();
        EXPECT_EQ(editor.result(), QDialog::Accepted);
        KSmartPtr<KString> stored = KAppSettings::stringForKey(settings.get(), KString::constantString("gsURL").get());
        EXPECT_EQ(stored ? std::string(KString::UTF8String(stored.get())) : std::string(),
                  "https://gw.example.com/Base");
        if (before)
            settings->setObjectForKey(before.get(), KString::constantString("gsURL").get());
        else
            settings->removeObjectForKey(KString::constantString("gsURL").get());
    }
    // The editor is gone: its pending check reports into nothing.
    finish(checks[4].get(), 2);
    EXPECT_TRUE(checks[4]->resultObservers.empty());
    pumpFor(30);
    VLGSEditor::setCheckFactory(nullptr);
}

}  // namespace
