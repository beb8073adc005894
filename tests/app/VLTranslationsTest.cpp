// The interface in German, Spanish, French, Italian and Japanese: the program picks the catalog of
// $LANG's language (not LC_ALL's or LC_MESSAGES'), falls back from a regional locale to its
// language and to English where no catalog exists; with a catalog loaded the main window, the
// new-connection editor, the preferences and the small editors show the language's texts, no
// English text of the catalog reaches them untranslated, no text asks a catalog for a translation
// it lacks, and no label of the dialogs is cut off.
#include "application/KAppSettingsGeneric.h"
#include "core/KNumber.h"
#include "core/KString.h"
#include "entries/RFBServerSettings.h"
#include "forms/VLKeyStrings.h"
#include "preferences/VLAPISettingsEditor.h"
#include "preferences/VLAppSettingsDialog.h"
#include "preferences/VLCloudKeychainPasswordDialogs.h"
#include "preferences/VLGSEditor.h"
#include "preferences/VLKeyMapEditor.h"
#include "preferences/VLMasterPasswordEditor.h"
#include "preferences/VLMasterPasswordRequester.h"
#include "preferences/VLModifierMappingsDialog.h"
#include "preferences/VLProxyEditor.h"
#include "preferences/VLSSHKeyDialog.h"
#include "settings_editor/VLSettingsEditorSheet.h"
#include "settings_editor/VLSettingsEditorView.h"
#include "settings_editor/VLTreeView.h"
#include "shell/VLAboutDialog.h"
#include "system/KLocalize.h"

#include "../KeFoundation/TemporaryDirectory.h"
#include "AppTestEnvironment.h"
#include "ProgramRun.h"
#include "TestPaths.h"
#include "TestSkips.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QGroupBox>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTranslator>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

// After Qt: Xlib's macros clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// Asked last, after the catalog: every text of the "klocalize" context that the catalog does not
// know comes here.
class MissingTexts : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char* disambiguation = nullptr,
                      int n = -1) const override {
        (void)disambiguation;
        (void)n;
        if (context && qstrcmp(context, "klocalize") == 0 && source && *source)
            missing.insert(QString::fromUtf8(source));
        return QString();
    }
    bool isEmpty() const override { return false; }
    mutable std::set<QString> missing;
};

// The catalog of one language installed the way the program installs it, with the recorder of
// missing texts behind it; both leave when the scope ends.
class Language {
public:
    explicit Language(const char* code) {
        m_loaded = m_catalog.load(QStringLiteral(":/translations/") + QString::fromLatin1(code));
        QCoreApplication::installTranslator(&m_missing);
        if (m_loaded)
            QCoreApplication::installTranslator(&m_catalog);
        refreshTitles();
    }
    ~Language() {
        QCoreApplication::removeTranslator(&m_catalog);
        QCoreApplication::removeTranslator(&m_missing);
        refreshTitles();
    }
    bool loaded() const { return m_loaded; }
    const std::set<QString>& missing() const { return m_missing.missing; }
    // The catalog's translation of an English text; null when it has none.
    QString translationOf(const QString& english) const {
        return m_catalog.translate("klocalize", english.toUtf8().constData());
    }

private:
    // The shared table of setting titles is translated when it is made, in the program after the
    // catalog is installed; here the language changes under it.
    static void refreshTitles() {
        if (KSmartPtr<VLKeyStrings> strings = VLKeyStrings::sharedInstance())
            strings->fillTitles();
    }

    QTranslator m_catalog;
    MissingTexts m_missing;
    bool m_loaded = false;
};

struct LanguageCase {
    const char* code;
    // Texts of the windows below as this language writes them.
    const char* generalTab;
    const char* proxyTitle;
    const char* refused;  // the error message of code -104
    const char* cancel;
};

const LanguageCase kLanguages[] = {
    {"de", "Allgemein", "Proxy-Einstellungen", "Verbindung abgelehnt", "Abbrechen"},
    {"es", "General", "Ajustes del proxy", "Conexión rechazada", "Cancelar"},
    {"fr", "Général", "Paramètres du proxy", "Connexion refusée", "Annuler"},
    {"it", "Generale", "Impostazioni proxy", "Connessione rifiutata", "Annulla"},
    {"ja", "全般", "プロキシの設定", "接続が拒否されました", "キャンセル"},
};

// Every text a widget tree shows, with a name of where it is shown.
std::vector<std::pair<QString, QString>> shownTexts(QWidget* top) {
    std::vector<std::pair<QString, QString>> texts;
    auto add = [&](QObject* where, const QString& text) {
        if (!text.isEmpty())
            texts.emplace_back(text, QString::fromLatin1(where->metaObject()->className()) + " " + where->objectName());
    };
    add(top, top->windowTitle());
    QList<QWidget*> widgets = top->findChildren<QWidget*>();
    widgets.prepend(top);
    for (QWidget* widget : widgets) {
        if (auto* label = qobject_cast<QLabel*>(widget))
            add(label, label->text());
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            add(button, button->text());
        if (auto* box = qobject_cast<QGroupBox*>(widget))
            add(box, box->title());
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            add(edit, edit->placeholderText());
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            for (int i = 0; i < combo->count(); ++i)
                add(combo, combo->itemText(i));
        if (auto* tabs = qobject_cast<QTabWidget*>(widget))
            for (int i = 0; i < tabs->count(); ++i)
                add(tabs, tabs->tabText(i));
        for (QAction* action : widget->actions())
            add(action, action->text());
    }
    return texts;
}

// The English texts of the catalog that a window shows as they stand although the catalog
// translates them: texts that bypassed the translation.
std::vector<std::string> untranslated(QWidget* top, const Language& language) {
    std::vector<std::string> found;
    for (const auto& shown : shownTexts(top)) {
        const QString translation = language.translationOf(shown.first);
        // A row title the window writes as the translated title and a colon.
        QString title = shown.first;
        title.chop(1);
        if (shown.first.endsWith(QLatin1Char(':')) && !title.isEmpty() &&
            language.translationOf(title) + QLatin1Char(':') == shown.first)
            continue;
        if (!translation.isNull() && translation != shown.first)
            found.push_back(shown.second.toStdString() + ": \"" + shown.first.toStdString() + "\"");
    }
    return found;
}

// The visible one-line labels and buttons of a window whose text needs more room than they have.
std::vector<std::string> cutOff(QWidget* top) {
    std::vector<std::string> found;
    for (QWidget* widget : top->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(top) || widget->width() <= 0)
            continue;
        auto* label = qobject_cast<QLabel*>(widget);
        auto* button = qobject_cast<QAbstractButton*>(widget);
        if (label && !label->wordWrap() && !label->text().isEmpty() && label->pixmap(Qt::ReturnByValue).isNull() &&
            label->sizeHint().width() > label->width())
            found.push_back("label \"" + label->text().toStdString() + "\" needs " +
                            std::to_string(label->sizeHint().width()) + " of " + std::to_string(label->width()));
        // A check box or radio button needs its mark beside the text; a push button's size hint has
        // a floor of its own, so that its text alone is measured.
        const bool marked = qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget);
        const int needs = !button  ? 0
                          : marked ? button->sizeHint().width()
                                   : button->fontMetrics().horizontalAdvance(button->text()) + 6;
        if (button && !button->text().isEmpty() && needs > button->width())
            found.push_back("button \"" + button->text().toStdString() + "\" needs " + std::to_string(needs) + " of " +
                            std::to_string(button->width()));
    }
    return found;
}

// With VELMORA_I18N_SHOTS naming a folder, each window checked is kept there as a picture.
void keepPicture(QWidget* window, const char* code, const char* name) {
    const char* folder = getenv("VELMORA_I18N_SHOTS");
    if (!folder || !*folder)
        return;
    QDir().mkpath(QString::fromUtf8(folder));
    window->grab().save(QString::fromUtf8(folder) + "/" + code + "-" + name + ".png");
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

// Shows the window, checks it in the language and closes it.
void checkWindow(QWidget* window, const Language& language, const char* code, const char* name) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window, 10000)) << name;
    pumpFor(50);
    EXPECT_TRUE(untranslated(window, language).empty())
        << code << " " << name << joined(untranslated(window, language));
    EXPECT_TRUE(cutOff(window).empty()) << code << " " << name << joined(cutOff(window));
    keepPicture(window, code, name);
    window->hide();
}

struct TranslationsFixture : ::testing::Test {
    TemporaryDirectory folder;
    KSmartPtr<KAppSettingsGeneric> settings = kNew<KAppSettingsGeneric>();

    void SetUp() override {
        ASSERT_TRUE(testApplication());
        settings->loadFromFile(folder.kpath("appsettings.plist").get());
        ::mkdir(folder.path("home").c_str(), 0700);
        VLAppSettingsDialog::setAutostartHomeForTesting(folder.kpath("home").get());
    }
    void TearDown() override { VLAppSettingsDialog::setAutostartHomeForTesting(nullptr); }
};

}  // namespace

// The preferences, every tab in turn, and the small editors of the preferences, in each language.
TEST_F(TranslationsFixture, PreferencesAndTheirEditorsSpeakEachLanguage) {
    for (const LanguageCase& row : kLanguages) {
        SCOPED_TRACE(row.code);
        Language language(row.code);
        ASSERT_TRUE(language.loaded()) << "no compiled-in catalog :/translations/" << row.code;
        {
            VLAppSettingsDialog dialog(nullptr, settings.get());
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog, 10000));
            QTabWidget* tabs = dialog.tabWidget();
            ASSERT_GT(tabs->count(), 3);
            EXPECT_EQ(tabs->tabText(0), QString::fromUtf8(row.generalTab));
            for (int i = 0; i < tabs->count(); ++i) {
                tabs->setCurrentIndex(i);
                const std::string name = "preferences-" + std::to_string(i);
                checkWindow(&dialog, language, row.code, name.c_str());
                dialog.show();
            }
        }
        {
            VLProxyEditor editor(nullptr, settings.get());
            EXPECT_EQ(editor.windowTitle(), QString::fromUtf8(row.proxyTitle));
            checkWindow(&editor, language, row.code, "proxy");
        }
        {
            VLAPISettingsEditor editor(nullptr, settings.get());
            checkWindow(&editor, language, row.code, "http-api");
        }
        {
            VLMasterPasswordEditor editor(nullptr);
            checkWindow(&editor, language, row.code, "master-password");
        }
        {
            VLMasterPasswordRequester requester(nullptr);
            checkWindow(&requester, language, row.code, "master-password-requester");
        }
        {
            VLSSHKeyDialog dialog(nullptr);
            checkWindow(&dialog, language, row.code, "ssh-key");
        }
        {
            VLCloudKeychainPasswordEditor editor(true, nullptr);
            checkWindow(&editor, language, row.code, "keychain-password");
        }
        {
            VLCloudKeychainPasswordRequester requester(nullptr);
            checkWindow(&requester, language, row.code, "keychain-password-requester");
        }
        {
            VLAboutDialog about(nullptr);
            checkWindow(&about, language, row.code, "about");
        }
        {
            VLGSEditor editor(nullptr);
            checkWindow(&editor, language, row.code, "gateway");
        }
        {
            VLKeyMapEditor editor(nullptr, nullptr);
            checkWindow(&editor, language, row.code, "key-map");
        }
        for (bool mac : {false, true}) {
            KSmartPtr<KMutableDictionary> input = KMutableDictionary::mutableDictionary();
            input->setObjectForKey(KNumber::numberWithBool(mac).get(),
                                   KString::stringWithUTF8String("kModifierMappingKeyIsMacServer").get());
            VLModifierMappingsDialog dialog(input.get(), nullptr);
            checkWindow(&dialog, language, row.code, mac ? "modifiers-mac" : "modifiers");
        }
        EXPECT_TRUE(language.missing().empty()) << row.code << ": texts without a translation: "
                                                << QStringList(language.missing().begin(), language.missing().end())
                                                       .join(QStringLiteral(" | "))
                                                       .toStdString();
    }
}

// A new connection's editor, every section of a VNC, an RDP and a VUNE entry, in each language.
TEST_F(TranslationsFixture, TheNewConnectionEditorSpeaksEachLanguage) {
    for (const LanguageCase& row : kLanguages) {
        SCOPED_TRACE(row.code);
        Language language(row.code);
        ASSERT_TRUE(language.loaded());
        for (const char* type : {"connectionTypeVNC", "connectionTypeRDP", "connectionTypeVLP"}) {
            KSmartPtr<RFBServerSettings> entry = RFBServerSettings::settingsWithConnectionType(
                KString::stringWithUTF8String(type).get(), nullptr, nullptr, nullptr);
            entry->generateServerUid();
            VLSettingsEditorSheet sheet(entry, true, false, nullptr);
            sheet.editorView()->reloadSections();
            EXPECT_EQ(sheet.cancelButton()->text(), QString::fromUtf8(row.cancel));
            checkWindow(&sheet, language, row.code, type);
            // Every section's page in turn, as a click in the section list shows it.
            sheet.show();
            VLTreeView* tree = sheet.editorView()->treeView();
            QAbstractItemModel* model = tree->model();
            std::vector<QPersistentModelIndex> sections;
            std::function<void(const QModelIndex&)> collect = [&](const QModelIndex& parent) {
                for (int i = 0; i < model->rowCount(parent); ++i) {
                    sections.emplace_back(model->index(i, 0, parent));
                    collect(model->index(i, 0, parent));
                }
            };
            collect(QModelIndex());
            EXPECT_GT(sections.size(), 2u) << type;
            for (size_t i = 0; i < sections.size(); ++i) {
                const QModelIndex index = sections[i];
                if (!index.isValid() || !(model->flags(index) & Qt::ItemIsSelectable))
                    continue;
                tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
                pumpFor(30);
                const std::string name = std::string(type) + "-" + std::to_string(i);
                checkWindow(&sheet, language, row.code, name.c_str());
                sheet.show();
            }
        }
        EXPECT_TRUE(language.missing().empty()) << row.code << ": texts without a translation: "
                                                << QStringList(language.missing().begin(), language.missing().end())
                                                       .join(QStringLiteral(" | "))
                                                       .toStdString();
    }
}

// The Japanese interface has a font to draw it with (scripts/install-deps.sh installs one).
TEST(TranslationsFonts, AJapaneseFontIsInstalled) {
    ASSERT_TRUE(testApplication());
    if (QFontDatabase().families(QFontDatabase::Japanese).isEmpty())
        SKIP_OR_FAIL_IN_CI() << "no font with Japanese glyphs (Debian's fonts-ipafont-gothic)";
}

// The sentence of a failed connection in each language, the code of an unknown result after it.
TEST_F(TranslationsFixture, ErrorMessagesSpeakEachLanguage) {
    for (const LanguageCase& row : kLanguages) {
        SCOPED_TRACE(row.code);
        Language language(row.code);
        ASSERT_TRUE(language.loaded());
        EXPECT_EQ(qStringFromKString(VLKeyStrings::localizedErrorMessage(-104, nullptr).get()),
                  QString::fromUtf8(row.refused));
        const QString unknown = language.translationOf(QStringLiteral("Unknown error"));
        EXPECT_EQ(qStringFromKString(VLKeyStrings::localizedErrorMessage(-987654, nullptr).get()),
                  unknown + QStringLiteral(" -987654"));
        EXPECT_NE(unknown, QStringLiteral("Unknown error"));
        EXPECT_TRUE(language.missing().empty());
    }
}

namespace {

// The UTF-8 title of a window (_NET_WM_NAME), else its Latin-1 name.
std::string windowTitle(Display* display, Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::string title;
    if (XGetWindowProperty(display, window, XInternAtom(display, "_NET_WM_NAME", False), 0, 1024, False,
                           XInternAtom(display, "UTF8_STRING", False), &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        title.assign(reinterpret_cast<char*>(data), count);
        XFree(data);
    }
    return title;
}

// The shown top-level windows (or their frames' children) whose title begins with the program's name.
Window findProgramWindow(Display* display, const std::string& title) {
    std::function<Window(Window, int)> walk = [&](Window window, int depth) -> Window {
        if (windowTitle(display, window) == title) {
            XWindowAttributes attributes;
            if (XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable)
                return window;
        }
        if (depth > 2)
            return 0;
        Window root = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        Window found = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count && !found; ++i)
                found = walk(children[i], depth + 1);
            if (children)
                XFree(children);
        }
        return found;
    };
    return walk(DefaultRootWindow(display), 0);
}

void closeWindow(Display* display, Window window) {
    XEvent event = {};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
}

}  // namespace

// The program started as a user starts it: the catalog follows $LANG even where LC_ALL or
// LC_MESSAGES name another language, a regional locale falls back to its language, a language
// without a catalog shows English; the main window's title shows the choice.
TEST(TranslationsProgram, TheLanguageIsLANGsAndFallsBackToTheLanguageThenToEnglish) {
    Display* display = XOpenDisplay(testDisplay().c_str());
    ASSERT_NE(display, nullptr);
    const struct {
        const char* lang;
        const char* other;  // another locale variable, which must not decide
        const char* code;
        int loaded;
        const char* title;
    } cases[] = {
        {"de_DE.UTF-8", "LC_MESSAGES=en_US.UTF-8", "de", 1, "Torvane Vantor Quellink – Computerliste"},
        {"de_AT.UTF-8", "LC_ALL=C", "de", 1, "Torvane Vantor Quellink – Computerliste"},
        {"es_ES.UTF-8", "LC_ALL=en_US.UTF-8", "es", 1, "Torvane Vantor Quellink - Lista de equipos"},
        {"fr_FR.UTF-8", "LC_MESSAGES=de_DE.UTF-8", "fr", 1, "Torvane Vantor Quellink – Liste des ordinateurs"},
        {"it_IT.UTF-8", "LC_ALL=C", "it", 1, "Torvane Vantor Quellink - Elenco computer"},
        {"ja_JP.UTF-8", "LC_ALL=C", "ja", 1, "Torvane Vantor Quellink - コンピューター一覧"},
        {"pt_BR.UTF-8", "LC_ALL=de_DE.UTF-8", "pt", 0, "Torvane Vantor Quellink - Computer list"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.lang);
        TemporaryDirectory folder;
        ASSERT_TRUE(folder.valid());
        ASSERT_EQ(mkdir(folder.path("home").c_str(), 0700), 0);
        ASSERT_EQ(mkdir(folder.path("run").c_str(), 0700), 0);
        std::vector<std::string> environment = {
            "PATH=/usr/bin:/bin",       "HOME=" + folder.path("home"),   "XDG_RUNTIME_DIR=" + folder.path("run"),
            "DISPLAY=" + testDisplay(), std::string("LANG=") + row.lang, row.other};
        for (const std::string& entry : childSanitizerEnvironment())
            environment.push_back(entry);
        ProgramRun program(testpaths::velmoraExecutable(), {"--klog:stderr=debug"}, environment,
                           folder.path("program.log"));
        ASSERT_TRUE(program.waitForOutput("event loop running.", 30)) << program.output();
        const std::string log = program.output();
        EXPECT_NE(log.find(std::string("Locale is ") + row.code + "\n"), std::string::npos) << log;
        EXPECT_NE(log.find("translation load result " + std::to_string(row.loaded) + "\n"), std::string::npos) << log;
        Window window = 0;
        for (int tries = 0; tries < 300 && !window; ++tries) {
            window = findProgramWindow(display, row.title);
            if (!window)
                usleep(50000);
        }
        EXPECT_NE(window, 0u) << "no window \"" << row.title << "\"\n" << program.output();
        if (window) {
            if (const char* shots = getenv("VELMORA_I18N_SHOTS")) {
                pumpFor(1500);  // until the window has drawn itself
                QDir().mkpath(QString::fromUtf8(shots));
                QGuiApplication::primaryScreen()->grabWindow(window).save(QString::fromUtf8(shots) + "/" + row.lang +
                                                                          "-main-window.png");
            }
            closeWindow(display, window);
        }
        EXPECT_EQ(program.wait(30), 0) << program.output();
    }
    XCloseDisplay(display);
}
