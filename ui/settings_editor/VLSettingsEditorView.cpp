/*
 * Turns the section selected in the tree into a page of form fields and writes edits into that
 * section's settings model as they are made. A selection change runs showSelectedSection(), which
 * builds the page item by item and then validates. The widgets carry their model key in the
 * VLModelKey property, and the slots read it back from sender() to find the item's type and store
 * the value. Choices that can alter the form go through rebuild(), which reloads the tree and
 * makes a new page, so no slot may rely on its old widgets being current afterwards. Category
 * names are the exception: the view holds them until save() turns them into group UIDs.
 */
#include "settings_editor/VLSettingsEditorView.h"

#include "core/KData.h"
#include "core/KLog.h"
#include "core/KNumber.h"
#include "entries/VLCommonCredential.h"
#include "entries/VLGatewaySettings.h"
#include "entries/VLSettingsModelValidateError.h"
#include "forms/VLKeyStrings.h"
#include "serverlist/VLNetScannerStored.h"
#include "serverlist/VLServerList.h"
#include "serverlist/VLServerStorage.h"
#include "settings_editor/VLCategoriesEditor.h"
#include "settings_editor/VLSettingsMultiSelectorModel.h"
#include "settings_editor/VLSettingsTreeItemDelegate.h"
#include "settings_editor/VLSettingsTreeModel.h"
#include "settings_editor/VLTreeView.h"
#include "shell/VLAppSettingsController.h"
#include "shell/VLMainWindowController.h"
#include "system/KLocalize.h"
#include "system/KNotification.h"
#include "system/KNotificationCenter.h"
#include "system/KNotificationEntry.h"
#include "widgets/VLComboBoxDelegate.h"
#include "widgets/VLLabelWithTextCutting.h"
#include "widgets/VLLineEditWithErrorSign.h"
#include "widgets/VLTextEditWithPlaceholder.h"
#include "widgets/VLTheme.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTableView>
#include <QVBoxLayout>

namespace {

constexpr char kModule[] = "SettingsEditor";
constexpr int kTreeWidth = 170;
constexpr int kViewWidth = 500;
// Counted in characters and applied to "string" items; password and int fields keep the limit
// QLineEdit has by itself.
constexpr int kLineEditMaxLength = 1000;

// Gives null for a missing item, a missing key or a value of another class, so callers can chain
// it without checks. The pointer is borrowed: the temporary smart pointer is gone on return, so
// the dictionary has to outlive its use.
KString* stringOf(KDictionary* item, const char* key) {
    return item ? kQueryClass<KString>(item->objectForKey(KSTR(key)).get()) : nullptr;
}

KArray* arrayOf(KDictionary* item, const char* key) {
    return item ? kQueryClass<KArray>(item->objectForKey(KSTR(key)).get()) : nullptr;
}

QString qText(KString* text) { return text ? qStringFromKString(text) : QString(); }

KSmartPtr<KString> kText(const QString& text) { return kStringFromQString(text); }

QString modelKeyOf(QObject* object) { return object ? object->property("VLModelKey").toString() : QString(); }

bool equalsText(KString* text, const char* literal) { return text && KString::stringsEqual(text, KSTR(literal)); }

// Null while there is no shared server list; storedListOfType() turns that into an empty list.
KSmartPtr<VLServerStorage> storage() {
    KSmartPtr<VLServerList> list = VLServerList::sharedList();
    return list ? list->storage() : nullptr;
}

// The stored objects a selector of the type lists, in storage order.
KSmartPtr<KMutableArray> storedListOfType(const char* type) {
    // Any type other than the two named below falls through to the credentials. Without a storage
    // the result is an empty array rather than null, so the loops over it need no check of their
    // own.
    KSmartPtr<VLServerStorage> stored = storage();
    if (!stored)
        return KMutableArray::array();
    // The string_view makes this compare the characters; a plain == on two const char* would
    // compare addresses.
    if (std::string_view(type) == "sshServer")
        return stored->sshServers();
    if (std::string_view(type) == "rdGatewayUID")
        return stored->rdGateways();
    return stored->commonCredentials();
}

// Null for an object of neither class. Such an object still gets a row in the combo box, which
// keeps row numbers and list positions in step, but it can't match the current UID.
KSmartPtr<KString> uidOfStored(KObject* object) {
    if (VLGatewaySettings* gateway = kQueryClass<VLGatewaySettings>(object))
        return gateway->uid();
    if (VLCommonCredential* credential = kQueryClass<VLCommonCredential>(object))
        return credential->uid();
    return nullptr;
}

KSmartPtr<KString> nameOfStored(KObject* object) {
    if (VLGatewaySettings* gateway = kQueryClass<VLGatewaySettings>(object))
        return gateway->displayTitle();
    if (VLCommonCredential* credential = kQueryClass<VLCommonCredential>(object))
        return credential->name();
    return nullptr;
}

// Spaces, tabs and line ends around a typed value are never part of it (a host name, a user).
// The UID of the group selected in the main window when it is a stored group, else null.
KSmartPtr<KString> selectedStoredGroupUID(VLServerList* list) {
    KSmartPtr<VLMainWindowController> mainWindow = VLMainWindowController::sharedController();
    KSmartPtr<KString> uid = mainWindow ? mainWindow->currentScannerUID() : nullptr;
    KSmartPtr<VLNetScanner> scanner = list && uid ? list->scannerWithUID(uid.get()) : nullptr;
    // The UID alone is not enough: the scanner must be found in the list, be in group 0 and be a
    // stored one. Anything else selected in the main window gives null, and the new entry keeps
    // the group its model already has.
    if (!scanner || scanner->group() != 0 || !kQueryClass<VLNetScannerStored>(scanner.get()))
        return nullptr;
    return scanner->uid();
}

// Sandbox bookmarks of a folder (data that reopens it with the rights it was chosen with) belong to
// another platform: here none can be read or made, and both requests fail (KResultFail) without a result.
KResult pathForBookmarkData(KData*, KSmartPtr<KString>& path) {
    path = nullptr;
    return KResultFail;
}

KResult bookmarkDataForPath(KString*, KSmartPtr<KData>& data) {
    data = nullptr;
    return KResultFail;
}

// Strips just these four characters, at the ends and not inside. For a space, "host" and a tab,
// begin stops at 1 and end at 5, so mid(1, 4) gives "host". Text of blanks alone moves begin up to
// end and yields an empty string.
QString trimmedValue(const QString& text) {
    int begin = 0;
    int end = text.size();
    auto blank = [](QChar c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (begin < end && blank(text[begin]))
        ++begin;
    while (end > begin && blank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

}  // namespace

// Builds the tree, the page stack and the observer, but selects nothing: the first page appears
// when the tree's selection first changes, for example through reloadSections().
VLSettingsEditorView::VLSettingsEditorView(VLCommonSettings* settings, bool isNew, QWidget* parent)
    : QWidget(parent), m_settings(settings), m_isNew(isNew) {
    // Loaded once here because updateValidity() may put it on several labels and runs after every
    // typed character.
    m_errorPixmap = pixmapNamed(QStringLiteral("error"), QStringLiteral(":/images/"), false);
    logMessage(kModule, this, kLogDebug, "ctor.");
    auto* layout = new QHBoxLayout(this);

    // The tree is a child of the given parent, not of this view, and is not added to this view's
    // layout, which holds the page stack alone. Whoever owns the parent has to place the tree.
    m_treeView = new VLTreeView(parent);
    m_treeView->setHeaderHidden(true);
    m_treeView->setRootIsDecorated(false);
    m_treeView->setItemsExpandable(false);
    m_treeView->setItemDelegate(new VLSettingsTreeItemDelegate(m_treeView));
    m_treeView->setIndentation(0);
    m_treeView->setStyleSheet(
        QStringLiteral("QTreeView { border:none; border-right: 1px solid #dadada; background-color: #f8f8f8; }"));
    // A widget does not own the style it is given: the view keeps it as a child.
    auto* treeStyle = new VLTreeViewStyle();
    treeStyle->setParent(m_treeView);
    m_treeView->setStyle(treeStyle);
    m_treeModel = new VLSettingsTreeModel(m_treeView);
    m_treeModel->setFontMetrics(fontMetrics());
    m_treeModel->setSettingsModel(m_settings);
    m_treeView->setModel(m_treeModel);
    m_treeView->setFixedWidth(kTreeWidth);
    // This has to follow setModel(): the view gets a new selection model with each model set, and
    // a connection made earlier would listen to the old one.
    connect(m_treeView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &VLSettingsEditorView::selectedItemChangedSlot);

    m_pages = new QStackedWidget(this);
    layout->addWidget(m_pages);
    setFixedWidth(kViewWidth);
    // The view filters its own events, so eventFilter() sees a resize or a window deactivation
    // before the normal handlers do.
    installEventFilter(this);

    // The notification center is given this small listener rather than the widget itself. It holds
    // a pointer back to the view, which the destructor clears.
    m_callbackListener = kNew<VLSettingsEditorViewCallbackListener>(this);
    KNotificationCenter::defaultCenter()->addObserver(
        kNew<KSpecificSelectorMethod<VLSettingsEditorViewCallbackListener, KNotification*>>(
            m_callbackListener.get(), &VLSettingsEditorViewCallbackListener::handleTunnelListChanged)
            .get(),
        KSTR("tunnelListChanged"), nullptr);
}

// After clearView() the pointer is null, so a notification that still arrives while the view goes
// away is dropped.
void VLSettingsEditorViewCallbackListener::handleTunnelListChanged(KNotification*) {
    if (m_view)
        m_view->handleTunnelListChanged();
}

// The listener is cut off from the view first and unregistered second, so there is no moment in
// which a notification could reach a half-destroyed view.
VLSettingsEditorView::~VLSettingsEditorView() {
    logMessage(kModule, this, kLogDebug, "dtor.");
    m_callbackListener->clearView();
    KNotificationCenter::defaultCenter()->removeObserver(m_callbackListener.get(), nullptr, nullptr);
    // removeWidget() only takes a page out of the stack and does not delete it. deleteLater()
    // leaves the deletion to the event loop, since a slot of a widget on that page may still be
    // running.
    while (m_pages->count() > 0) {
        QWidget* page = m_pages->widget(0);
        m_pages->removeWidget(page);
        page->deleteLater();
    }
}

// Reloads the form and puts the selection back. The selection is remembered before the reload
// because the reload can replace the nodes that the old index points to. The page is not built
// here: select() changes the selection, and that signal leads to showSelectedSection(). If the
// remembered section no longer exists, nothing is selected by this method.
void VLSettingsEditorView::reloadSections() {
    m_treeModel->rememberSelection();
    m_treeModel->reloadForm();
    m_treeView->expandAll();
    QModelIndex index = m_treeModel->rememberedIndex();
    if (index.isValid() && VLSettingsTreeModel::nodeOfIndex(index)) {
        m_treeView->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Current);
        m_treeView->setCurrentIndex(index);
    }
}

void VLSettingsEditorView::selectedItemChangedSlot(const QItemSelection& selected, const QItemSelection&) {
    QModelIndexList indexes = selected.indexes();
    // The argument holds just the newly selected indexes. When it is empty an invalid index is
    // passed on, so the tree model drops its selected section rather than keeping the last one.
    m_treeModel->setSelectedIndex(indexes.isEmpty() ? QModelIndex() : indexes.first());
    showSelectedSection();
}

// Builds the whole page from the tree model's selected items, swaps it in and only then drops the
// old ones. The per-page members are reset before the item loop because buildWidgets() fills them
// again and updateValidity() reads them at the end.
void VLSettingsEditorView::showSelectedSection() {
    // The combo box belongs to the page being replaced; a pointer left here would let
    // eventFilter() call a widget that is gone.
    m_highlightedSelector = nullptr;
    auto* page = new QWidget();
    auto* header = new QWidget(page);
    header->setObjectName(QStringLiteral("headerWidget"));
    header->setStyleSheet(QStringLiteral("QWidget#headerWidget { border: none; border-bottom: 1px solid #dadada; }"));
    header->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Maximum);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(0, 0, 0, 0);
    headerLayout->setSpacing(0);
    auto* form = new QWidget(page);
    auto* formLayout = new QFormLayout(form);
    formLayout->setContentsMargins(0, 0, 0, 0);
    formLayout->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    formLayout->setFormAlignment(Qt::AlignTop | Qt::AlignHCenter);

    // This list must hold widgets of the new page alone, since updateValidity() touches each entry
    // without asking whether it still exists.
    m_markableWidgets.clear();
    m_previousItemType.clear();
    m_lastCheckBox = nullptr;
    KSmartPtr<VLSettingsModel> model = m_treeModel->selectedSettingsModel();
    KSmartPtr<KMutableArray> items = m_treeModel->selectedItems();
    // An element that is not a dictionary becomes null here, and buildWidgets() skips it without a
    // row.
    for (uint64_t i = 0; i < items->count(); ++i)
        buildWidgets(kQueryClass<KDictionary>(items->objectPointerAtIndex(i)), model, form, header);

    auto* pageLayout = new QVBoxLayout(page);
    pageLayout->setContentsMargins(20, 0, 20, 0);
    pageLayout->setSpacing(0);
    pageLayout->addWidget(header, 0);
    pageLayout->addSpacing(10);
    pageLayout->addWidget(form);
    // Only "sectionHint" items add to the header. Without one it would still draw its bottom
    // border, so it is hidden whole.
    if (headerLayout->count() == 0)
        header->hide();

    m_pages->addWidget(page);
    m_pages->setCurrentWidget(page);
    // The new page was added last, so the loop takes pages off the front until it reaches it:
    // [old1, old2, page] becomes [page] after two rounds. During rebuild() this is skipped, and
    // the kept pages go with the next page built outside of it.
    if (!m_keepOldPages) {
        while (m_pages->count() > 1 && m_pages->widget(0) != page) {
            QWidget* old = m_pages->widget(0);
            m_pages->removeWidget(old);
            old->deleteLater();
        }
    }
    m_pages->resize(m_pages->sizeHint());
    // Comes last because the fresh widgets carry no error marks yet; it also reports the validity
    // again for the new page.
    updateValidity();
}

// Adds the row or rows for one item, chosen by its "type". The order within the branches matters:
// a widget is filled first and connected afterwards, so loading a value does not count as an edit
// and is not written back to the model.
void VLSettingsEditorView::buildWidgets(KDictionary* item, VLSettingsModel* model, QWidget* form, QWidget* header) {
    if (!item || !model)
        return;
    auto* layout = static_cast<QFormLayout*>(form->layout());
    const int titleWidth = m_treeModel->titleWidth();
    KString* id = stringOf(item, "id");
    const QString type = qText(stringOf(item, "type"));
    const bool disabled = item->boolForKey(KSTR("isDisabled"));
    const QString key = qText(id);
    KSmartPtr<KString> title = stringOf(item, "localizedTitle");
    // An item without its own title uses the title of its key. An empty localizedTitle is not
    // replaced, which is how an item can ask for a row without a label.
    if (!title && id)
        title = VLSettingsTreeModel::titleForKey(id);
    KString* promptKey = stringOf(item, "promptValue");
    const QString prompt = promptKey ? qText(VLSettingsTreeModel::titleForKey(promptKey)) : QString();
    KSmartPtr<KObject> value = id ? model->valueForKey(id) : nullptr;

    // The label is made before the type is looked at. Branches that do not put it in a row have to
    // delete it: as a child of the form outside the layout it would show up in the form's corner.
    QLabel* label = nullptr;
    if (title && title->length() > 0) {
        label = new QLabel(qText(title) + QStringLiteral(":"), form);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFixedWidth(std::max(titleWidth, 0));
    }
    // An empty widget as wide as the titles. It fills the label column, so a field without a title
    // lines up with the fields above and below it.
    auto spacer = [form, titleWidth] {
        auto* widget = new QWidget(form);
        widget->setFixedWidth(std::max(titleWidth, 0));
        return widget;
    };
    // The label is captured by reference, so the lambda sees its state at the time of the call.
    // Without a label the field is added alone and spans both columns of the form.
    auto addRow = [layout, &label](QWidget* field) {
        if (label)
            layout->addRow(label, field);
        else
            layout->addRow(field);
    };

    if (type == QLatin1String("string") || type == QLatin1String("password") || type == QLatin1String("int")) {
        auto* edit = new VLLineEditWithErrorSign(form);
        // VLModelKey ties the widget to its model value for the slots, the error marks and the
        // focus search. VLType tells an input from a mere sign in focusWidgetForKey().
        edit->setProperty("VLModelKey", key);
        edit->setProperty("VLType", QStringLiteral("VLLineEdit"));
        edit->setPlaceholderFullText(prompt);
        edit->setEnabled(!disabled);
        // A stored string longer than the limit shows cut to it; the model keeps the full text
        // until the user edits the field.
        if (type == QLatin1String("string"))
            edit->setMaxLength(kLineEditMaxLength);
        // A typed character and its removal: the field then lays out its placeholder and sign as
        // after the user's first edit.
        QKeyEvent zero(QEvent::KeyPress, Qt::Key_0, Qt::NoModifier, QStringLiteral("0"));
        QApplication::sendEvent(edit, &zero);
        QKeyEvent backspace(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
        QApplication::sendEvent(edit, &backspace);
        // Connected after the two key events above, so the typed "0" never reaches the model. The
        // setText() below is harmless too, because textEdited is emitted for user edits and not
        // for text set by code.
        connect(edit, &QLineEdit::textEdited, this, &VLSettingsEditorView::textEditedSlot);
        if (type == QLatin1String("int")) {
            // The number as stored: a port beyond 16 or 32 bits shows as typed, to be marked.
            KNumber* number = kQueryClass<KNumber>(value);
            edit->setText(number ? QString::number(number->longLongValue()) : QString());
        } else {
            edit->setText(qText(kQueryClass<KString>(value)));
        }
        if (type == QLatin1String("password")) {
            edit->setEchoMode(QLineEdit::Password);
            auto* container = new QWidget(form);
            auto* row = new QHBoxLayout(container);
            row->setContentsMargins(0, 0, 0, 0);
            row->setSpacing(7);
            row->addWidget(edit);
            addRow(container);
        } else {
            addRow(edit);
        }
        m_markableWidgets.append(edit);
    } else if (type == QLatin1String("multiline")) {
        // This editor is not added to the markable widgets, so an error for its key still makes
        // the settings invalid but puts no sign on the field.
        auto* edit = new VLTextEditWithPlaceholder(form);
        edit->setProperty("VLModelKey", key);
        edit->setProperty("VLType", QStringLiteral("VLTextEditWithPlaceholder"));
        edit->setPlaceholderText(prompt);
        edit->setEnabled(!disabled);
        if (KString* text = kQueryClass<KString>(value))
            edit->setPlainText(qText(text));
        connect(edit, &QTextEdit::textChanged, this, &VLSettingsEditorView::textEditedMultilineSlot);
        addRow(edit);
    } else if (type == QLatin1String("bool")) {
        // The box shows the title as its own text, so the label is dropped and a spacer takes its
        // column.
        auto* check = new QCheckBox(qText(title), form);
        check->setProperty("VLModelKey", key);
        check->setChecked(model->boolForKey(id));
        check->setEnabled(!disabled);
        connect(check, &QCheckBox::stateChanged, this, &VLSettingsEditorView::checkBoxActionSlot);
        delete label;
        label = nullptr;
        layout->addRow(spacer(), check);
        m_lastCheckBox = check;
    } else if (type == QLatin1String("select") || type == QLatin1String("sshServer") ||
               type == QLatin1String("rdGatewayUID") || type == QLatin1String("commonCredentialUID") ||
               type == QLatin1String("serverListCategory")) {
        // All five list types share one combo box setup, but what a row number means differs by
        // type. applySelection() works the value out again from the row number alone, so the rows
        // filled here must keep the order it expects.
        auto* combo = new QComboBox(form);
        combo->setProperty("VLModelKey", key);
        // A stored value that matches no row shows as the first row. Showing it does not change
        // the model, since nothing is connected yet.
        int current = 0;
        bool applyDefaultGroup = false;
        if (type == QLatin1String("select")) {
            KArray* values = arrayOf(item, "values");
            KArray* friendly = arrayOf(item, "friendlyValues");
            // Row i stands for values[i]. friendlyValues may be shorter than values or absent; the
            // rows beyond its end use the title of the choice, and a choice with no title shows as
            // its number.
            for (uint64_t i = 0; values && i < values->count(); ++i) {
                KObject* choice = values->objectPointerAtIndex(i);
                KString* text = friendly && i < friendly->count()
                                    ? kQueryClass<KString>(friendly->objectPointerAtIndex(i))
                                    : nullptr;
                KSmartPtr<KString> shown =
                    text ? KSmartPtr<KString>(text) : VLSettingsTreeModel::titleForKey(kQueryClass<KString>(choice));
                combo->addItem(shown ? qText(shown)
                                     : QString::number(kQueryClass<KNumber>(choice)
                                                           ? kQueryClass<KNumber>(choice)->longLongValue()
                                                           : 0));
                if (value && choice && choice->isEqual(value))
                    current = static_cast<int>(i);
            }
        } else if (type == QLatin1String("serverListCategory")) {
            KSmartPtr<VLServerList> list = VLServerList::sharedList();
            // A new entry starts in the stored group selected in the main window.
            if (KSmartPtr<KString> selected = m_isNew ? selectedStoredGroupUID(list.get()) : nullptr) {
                // When the model already holds the selected group there is nothing to store, and
                // applyDefaultGroup stays false.
                if (!(value && selected->isEqual(value))) {
                    value = selected.get();
                    applyDefaultGroup = true;
                }
            }
            KSmartPtr<KMutableArray> groups = list ? list->scanners() : nullptr;
            for (uint64_t i = 0; groups && i < groups->count(); ++i) {
                VLNetScanner* group = kQueryClass<VLNetScanner>(groups->objectPointerAtIndex(i));
                // A row is added even for an element that is no scanner. Skipping it would shift
                // the later rows, and applySelection() would then pick the wrong group from the
                // same list.
                combo->addItem(group ? qText(group->name()) : QString());
                if (group && value && group->uid() && group->uid()->isEqual(value))
                    current = static_cast<int>(i);
            }
        } else {
            // The stored lists come in groups with separator rows between them.
            combo->setItemDelegate(new VLComboBoxDelegate(combo));
            KString* currentUID = kQueryClass<KString>(value);
            if (type == QLatin1String("sshServer")) {
                // The member has to be set before the fill call, because the fill methods reach
                // their combo box through it.
                m_sshServerCombo = combo;
                current = fillSSHServerCombo(currentUID);
            } else if (type == QLatin1String("rdGatewayUID")) {
                m_rdGatewayCombo = combo;
                current = fillRDGatewayCombo(currentUID);
            } else {
                m_credentialCombo = combo;
                current = fillCredentialCombo(currentUID);
            }
        }
        combo->setCurrentIndex(current);
        // Called without a rebuild because this page is still being built: a rebuild here would
        // start another page inside the current one.
        if (applyDefaultGroup)
            applySelection(combo, current, false);
        combo->setEnabled(!disabled);
        connect(combo, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                &VLSettingsEditorView::selectorActionSlot);
        // Remembers the combo box whose list the user is moving through, so that eventFilter() can
        // close its popup.
        connect(combo, QOverload<int>::of(&QComboBox::highlighted), this,
                &VLSettingsEditorView::selectorItemHighlightedSlot);
        addRow(combo);
    } else if (type == QLatin1String("multiselect")) {
        // The selector is given the settings model and the key, and it has the table as its
        // parent, which is how multiSelectorRowsSwappedSlot() finds the table. The table carries
        // the key as its object name and not as VLModelKey, so focusWidgetForKey() passes over it.
        auto* table = new QTableView(form);
        auto* selector = new VLSettingsMultiSelectorModel(model, id, table);
        table->setCornerButtonEnabled(false);
        table->setShowGrid(false);
        table->horizontalHeader()->hide();
        table->verticalHeader()->hide();
        table->setColumnWidth(0, 24);
        table->setModel(selector);
        table->setSelectionMode(QAbstractItemView::SingleSelection);
        table->setDragEnabled(true);
        table->setDropIndicatorShown(true);
        table->setDragDropMode(QAbstractItemView::DragDrop);
        table->setAcceptDrops(true);
        table->setMaximumHeight(128);
        table->setEnabled(!disabled);
        table->resizeRowsToContents();
        table->resizeColumnsToContents();
        // Set after resizeColumnsToContents(), which would shrink the column again. The width is
        // far beyond that of the view, so the column covers the full row whatever its text.
        table->setColumnWidth(0, 100500);
        table->setObjectName(key);
        connect(selector, &VLSettingsMultiSelectorModel::rowsSwapped, this,
                &VLSettingsEditorView::multiSelectorRowsSwappedSlot);
        addRow(table);
    } else if (type == QLatin1String("privatekey") || type == QLatin1String("folderpath") ||
               type == QLatin1String("sandboxFolderBookmark")) {
        // The three path types share one layout, a button with a status line under it. They differ
        // in the slot the button calls, in the texts and in how the stored value is read: text for
        // a key file or folder, data for a bookmark.
        const bool keyFile = type == QLatin1String("privatekey");
        const bool bookmark = type == QLatin1String("sandboxFolderBookmark");
        const char* note = keyFile ? "[Qt] Server Settings - file path selector" : "[Qt] Server Settings - redirection";
        auto* button = new QPushButton(klocalizeQString("Select", note), form);
        button->setProperty("VLModelKey", key);
        connect(button, &QPushButton::clicked, this,
                keyFile    ? &VLSettingsEditorView::fileSelectorActionSlot
                : bookmark ? &VLSettingsEditorView::sandboxFolderSelectorActionSlot
                           : &VLSettingsEditorView::folderSelectorActionSlot);
        addRow(button);
        auto* status = new QWidget(form);
        auto* statusLayout = new QHBoxLayout(status);
        statusLayout->setSpacing(5);
        statusLayout->setContentsMargins(0, 0, 0, 0);
        statusLayout->addStretch();
        QString statusText = klocalizeQString(keyFile ? "Keyfile is not selected." : "Folder is not selected.", note);
        if (bookmark) {
            // No data at all leaves the "not selected" text, while data that can't be turned into
            // a path says that the bookmark became invalid. The user can thus tell a folder never
            // chosen from one that was lost.
            if (KData* bookmarkData = kQueryClass<KData>(value)) {
                KSmartPtr<KString> path;
                if (pathForBookmarkData(bookmarkData, path) >= 0 && path) {
                    statusText = qText(path);
                } else {
                    logMessage(kModule, this, kLogDebug, "sandbox bookmark url request failed.");
                    statusText = klocalizeQString("The sandbox bookmark became invalid.", note);
                }
            }
        } else if (KString* path = kQueryClass<KString>(value)) {
            statusText = qText(path);
        }
        statusLayout->addWidget(new QLabel(statusText, status));
        // An empty label that updateValidity() fills with the error picture. It shares its key
        // with the button, and the type "VLLabel" keeps focusWidgetForKey() from giving it the
        // focus instead of the button.
        auto* sign = new QLabel(status);
        sign->setProperty("VLModelKey", key);
        sign->setProperty("VLType", QStringLiteral("VLLabel"));
        statusLayout->addWidget(sign);
        m_markableWidgets.append(sign);
        layout->addRow(spacer(), status);
    } else if (type == QLatin1String("hint")) {
        auto* text = new QLabel(qText(title), form);
        text->setWordWrap(true);
        auto* row = new QHBoxLayout();
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(0);
        // A hint right after a check box is moved in to stand under the box's text. With an
        // indicator from 0 to 15 and a label spacing of 6, the indent is 15 - 0 + 6 = 21 pixels. A
        // second hint in a row is not indented, since the previous type is then "hint".
        if (m_previousItemType == QLatin1String("bool") && m_lastCheckBox) {
            QStyleOptionButton option;
            option.initFrom(m_lastCheckBox);
            QRect indicator =
                QApplication::style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, m_lastCheckBox);
            row->addSpacing(indicator.right() - indicator.left() +
                            QApplication::style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing));
        }
        row->addWidget(text);
        delete label;
        label = nullptr;
        layout->addRow(spacer(), row);
    } else if (type == QLatin1String("serverListCategories")) {
        const QStringList names = categoryNames(id, model);
        auto* button = new QPushButton(klocalizeQString("Edit...", "[Qt] Server Settings - redirection"), form);
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        button->setProperty("VLModelKey", key);
        // The names themselves, not the joined text: a name may hold ", ".
        button->setProperty("VLCategories", names.isEmpty() ? QVariant() : QVariant(names));
        connect(button, &QPushButton::clicked, this, &VLSettingsEditorView::categoriesEditActionSlot);
        // With no names the button takes the labelled row. Otherwise the label goes with the
        // joined names, cut to the width there is, and the button moves to a row of its own below
        // them.
        if (names.isEmpty()) {
            addRow(button);
        } else {
            auto* container = new QWidget(form);
            auto* row = new QHBoxLayout(container);
            row->setSpacing(0);
            row->setContentsMargins(0, 0, 0, 0);
            auto* text = new VLLabelWithTextCutting(container);
            text->setText(names.join(QStringLiteral(", ")));
            text->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            row->addWidget(text, 1, Qt::AlignLeft);
            addRow(container);
            layout->addRow(spacer(), button);
        }
    } else if (type == QLatin1String("sectionHint")) {
        // The hint goes into the header above the form, so no form row is made and the label is
        // not needed.
        delete label;
        label = nullptr;
        addSectionHint(item, header);
    } else {
        delete label;
        label = nullptr;
        // An item of an unknown type leaves a line in the log and no row; the rest of the page is
        // built as usual.
        logMessage(kModule, this, kLogDebug, "unknown model key [%s].", id ? id->UTF8String() : "");
    }
    // Kept for the next item, where a hint looks at it. An unknown type counts as well, so one
    // that stands between a check box and its hint removes the indent.
    m_previousItemType = type;
}

// Adds one picture-and-text row to the header. The header's layout has to be a box layout, as the
// static_cast at the end does not check it.
void VLSettingsEditorView::addSectionHint(KDictionary* item, QWidget* header) {
    auto* row = new QHBoxLayout();
    row->setContentsMargins(0, 0, 0, 10);
    row->setSpacing(0);
    KString* icon = stringOf(item, "sectionIconID");
    if (icon) {
        static const std::pair<const char*, const char*> kLargeIcons[] = {{"authentication", "icon_auth_large"},
                                                                          {"computer", "icon_computer_large"},
                                                                          {"rdg", "icon_gateway_large"},
                                                                          {"performance", "icon_performance_large"},
                                                                          {"settings", "icon_settings_large"},
                                                                          {"startup", "icon_startup_large"},
                                                                          {"ssh", "icon_ssh_large"}};
        vlLoadSettingsEditorPictures();
        auto* picture = new QLabel(header);
        // The size is fixed before a picture is looked up, so an icon name that is not in the
        // table leaves an empty square and the text keeps its place.
        picture->setFixedSize(32, 32);
        for (const auto& entry : kLargeIcons) {
            if (!equalsText(icon, entry.first))
                continue;
            // The picture is made in device pixels and then labelled with the ratio. At a ratio of
            // 2 it is scaled to 64 x 64 and drawn as 32 x 32, sharp on a dense screen. The scaling
            // also evens out icons that come back in another size.
            const qreal ratio = qApp->devicePixelRatio();
            QIcon large =
                iconNamed(QLatin1String(entry.second), QStringLiteral(":/images/new_design/server_settings"), false);
            QPixmap pixmap = large.pixmap(QSize(32, 32) * ratio)
                                 .scaled(QSize(32, 32) * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
            pixmap.setDevicePixelRatio(ratio);
            picture->setPixmap(pixmap);
        }
        row->addWidget(picture);
        row->addSpacing(10);
    } else {
        // Takes the height of the missing picture, so headers with and without one are at least
        // equally high.
        auto* room = new QWidget(header);
        room->setFixedHeight(32);
        row->addWidget(room);
    }
    auto* text = new QLabel(qText(stringOf(item, "value")), header);
    text->setWordWrap(true);
    text->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Maximum);
    text->setMargin(0);
    row->addWidget(text, 0);
    static_cast<QBoxLayout*>(header->layout())->addLayout(row);
}

int VLSettingsEditorView::fillSSHServerCombo(KString* current) {
    return fillStoredListCombo(m_sshServerCombo, "sshServer", current);
}

int VLSettingsEditorView::fillRDGatewayCombo(KString* current) {
    return fillStoredListCombo(m_rdGatewayCombo, "rdGatewayUID", current);
}

int VLSettingsEditorView::fillCredentialCombo(KString* current) {
    return fillStoredListCombo(m_credentialCombo, "commonCredentialUID", current);
}

// Fills the combo box from the storage as it is now and returns the row to select. Row 0 is None,
// row 1 a separator, the stored objects start at row 2, and the edit entry comes last. Three
// objects give None 0, separator 1, objects 2 to 4, separator 5 and Edit 6; with no objects Edit
// is row 2. applySelection() depends on this layout.
int VLSettingsEditorView::fillStoredListCombo(QComboBox* combo, const char* type, KString* current) {
    if (!combo)
        return 0;
    const std::string_view kind(type);
    logMessage(kModule, this, kLogDebug,
               kind == "sshServer"      ? "filling SSH combobox."
               : kind == "rdGatewayUID" ? "filling RDG combobox."
                                        : "filling credentials combobox.");
    combo->clear();
    const char* note = "[Qt] Server Settings Dialog - combobox item";
    combo->addItem(klocalizeQString("None", note), QString());
    combo->insertSeparator(1);
    KSmartPtr<KMutableArray> stored = storedListOfType(type);
    // Stays at None when nothing is set or when the current UID is no longer stored.
    int selected = 0;
    for (uint64_t i = 0; i < stored->count(); ++i) {
        KObject* object = stored->objectPointerAtIndex(i);
        KSmartPtr<KString> uid = uidOfStored(object);
        combo->addItem(qText(nameOfStored(object)), qText(uid));
        // The 2 stands for the None row and its separator: the second stored object (i = 1) is row
        // 3.
        if (current && uid && uid->isEqual(current))
            selected = static_cast<int>(i) + 2;
    }
    if (stored->count() > 0)
        combo->insertSeparator(combo->count());
    const char* edit = kind == "sshServer"      ? "Edit SSH tunnels..."
                       : kind == "rdGatewayUID" ? "Edit RD gateways..."
                                                : "Edit credentials...";
    combo->addItem(klocalizeQString(edit, note), QVariant());
    return selected;
}

// Gives the names to show for the category UIDs in the model. The first successful reading is kept
// in m_selectedCategoryNames, and from then on the model is not asked again, so names the user
// picked survive a rebuild although their UIDs are not stored yet. A value that is no array gives
// an empty list, which is not kept.
QStringList VLSettingsEditorView::categoryNames(KString* key, VLSettingsModel* model) {
    if (m_hasSelectedCategoryNames)
        return m_selectedCategoryNames;
    QStringList names;
    KSmartPtr<KObject> value = key ? model->valueForKey(key) : nullptr;
    KArray* uids = kQueryClass<KArray>(value);
    if (!uids)
        return names;
    KSmartPtr<VLServerList> list = VLServerList::sharedList();
    for (uint64_t i = 0; list && i < uids->count(); ++i) {
        KString* uid = kQueryClass<KString>(uids->objectPointerAtIndex(i));
        // This entry is not offered as a category here; categoriesEditActionSlot() leaves it out
        // in the same way.
        if (!uid || equalsText(uid, "__allServers__"))
            continue;
        KSmartPtr<KString> name = list->groupNameWithUID(uid);
        if (name)
            names.append(qText(name));
    }
    m_selectedCategoryNames = names;
    m_hasSelectedCategoryNames = true;
    return names;
}

// Lets the user choose among the names of all groups. The current choice comes from the button's
// property, so it is exactly what the page shows.
void VLSettingsEditorView::categoriesEditActionSlot() {
    logAction(kModule, this, "categories selector.");
    const QStringList current = sender() ? sender()->property("VLCategories").toStringList() : QStringList();
    QStringList all;
    KSmartPtr<VLServerList> list = VLServerList::sharedList();
    KSmartPtr<KMutableArray> uids = list ? list->groupUIDs() : nullptr;
    for (uint64_t i = 0; uids && i < uids->count(); ++i) {
        KString* uid = kQueryClass<KString>(uids->objectPointerAtIndex(i));
        if (!uid || equalsText(uid, "__allServers__"))
            continue;
        KSmartPtr<KString> name = list->groupNameWithUID(uid);
        if (name)
            all.append(qText(name));
    }
    // A name chosen earlier may not be a group yet, because groups are created in save(). Adding
    // it to the offered names keeps it from vanishing when the editor is opened again.
    for (const QString& name : current)
        if (!all.contains(name))
            all.append(name);
    VLCategoriesEditor editor(current, all, this);
    if (editor.exec() != QDialog::Accepted)
        return;
    KSmartPtr<KMutableArray> chosen = editor.selectedCategories();
    QStringList names;
    for (uint64_t i = 0; i < chosen->count(); ++i)
        names.append(qText(kQueryClass<KString>(chosen->objectPointerAtIndex(i))));
    setSelectedCategoryNames(names);
}

// Changes the view's own list and not the model; the rebuild shows the new names through
// categoryNames().
void VLSettingsEditorView::setSelectedCategoryNames(const QStringList& names) {
    m_selectedCategoryNames = names;
    m_hasSelectedCategoryNames = true;
    rebuild();
}

// Finds the type and the values of the selected section's item with this key. The result is a new
// dictionary with just these two entries, and it is empty when no item matches. Callers take
// borrowed strings from it, so they must hold on to it while they use them.
KSmartPtr<KDictionary> VLSettingsEditorView::itemDescriptionForKey(KString* key) {
    KSmartPtr<KMutableDictionary> result = KMutableDictionary::mutableDictionary();
    KSmartPtr<KMutableArray> items = m_treeModel->selectedItems();
    KSmartPtr<VLSettingsModel> model = m_treeModel->selectedSettingsModel();
    for (uint64_t i = 0; key && i < items->count(); ++i) {
        KObject* element = items->objectPointerAtIndex(i);
        KSmartPtr<KDictionary> description;
        if (KString* bare = kQueryClass<KString>(element)) {
            // A settings key stands for the item its model describes.
            if (!bare->isEqual(key))
                continue;
            description = model ? model->formDescription(key) : nullptr;
        } else if (KDictionary* item = kQueryClass<KDictionary>(element)) {
            KString* id = stringOf(item, "id");
            if (!id || !id->isEqual(key))
                continue;
            description = item;
        } else {
            KSmartPtr<KString> text = element ? element->description() : nullptr;
            logMessage(kModule, this, kLogDebug, "unsupported item class: %s", text ? text->UTF8String() : "(null)");
            continue;
        }
        // A later item of the key replaces an earlier one.
        result->setValueForKey(stringOf(description, "type"), KSTR("type"));
        result->setValueForKey(arrayOf(description, "values"), KSTR("values"));
    }
    return result;
}

// Writes into the model of the selected section. A null value clears the key, and without a
// selected model the value is dropped.
void VLSettingsEditorView::storeValue(KObject* value, const QString& key) {
    KSmartPtr<VLSettingsModel> model = m_treeModel->selectedSettingsModel();
    if (model)
        model->setValueForKey(value, kText(key));
}

// Reloads the tree and the page while the old pages stay in the stack. The widget whose signal led
// here sits on one of them, so it is still there when control returns to its slot.
void VLSettingsEditorView::rebuild() {
    m_keepOldPages = true;
    reloadSections();
    m_keepOldPages = false;
}

// Stores the new state, then rebuilds the page from it. The key is copied first because the focus
// has to go to the new page's box, which shares nothing with the sender but the key.
void VLSettingsEditorView::checkBoxActionSlot(int) {
    auto* check = qobject_cast<QCheckBox*>(sender());
    if (!check)
        return;
    logAction(kModule, this, "check box.");
    const QString key = modelKeyOf(check);
    logMessage(kModule, this, kLogDebug, "setting %s to %d.", key.toUtf8().constData(), check->isChecked() ? 1 : 0);
    storeValue(check->isChecked() ? KNumber::trueNumber() : KNumber::falseNumber(), key);
    rebuild();
    focusWidgetForKey(key);
}

// Stores the text on every edit, read according to the item's type, and then only validates. There
// is no rebuild here: it would replace the field under the user's cursor at each character.
void VLSettingsEditorView::textEditedSlot(const QString& text) {
    const QString key = modelKeyOf(sender());
    KSmartPtr<KDictionary> description = itemDescriptionForKey(kText(key));
    KString* type = stringOf(description, "type");
    if (equalsText(type, "int")) {
        const QString digits = trimmedValue(text);
        bool ok = false;
        // A value too large for 64 bits fails just like letters do. " 22 " stores 22, while "22x"
        // and "99999999999999999999" both store 0.
        const qlonglong number = digits.toLongLong(&ok, 10);
        // Text that is no number (blanks alone among it) stores 0, which validation marks; only an
        // emptied field removes the key.
        storeValue(text.isEmpty() ? nullptr : KNumber::numberWithLongLong(ok ? number : 0).get(), key);
    } else if (equalsText(type, "password")) {
        // A password is what was typed, blanks included.
        storeValue(kText(text), key);
    } else {
        storeValue(kText(trimmedValue(text)), key);
    }
    updateValidity();
}

void VLSettingsEditorView::textEditedMultilineSlot() {
    auto* edit = qobject_cast<VLTextEditWithPlaceholder*>(sender());
    // textChanged is also emitted when code changes the text. While the placeholder shows, the
    // text is the prompt and not input, and it must not be stored.
    if (!edit || edit->showsPlaceholder())
        return;
    storeValue(kText(edit->toPlainText()), modelKeyOf(edit));
    updateValidity();
}

void VLSettingsEditorView::selectorActionSlot(int selectedIndex) {
    logAction(kModule, this, "selector.");
    // The slot runs for a user's choice, so the page is rebuilt afterwards, unlike the call made
    // while a page is being built.
    applySelection(qobject_cast<QComboBox*>(sender()), selectedIndex, true);
}

void VLSettingsEditorView::selectorItemHighlightedSlot(int) {
    m_highlightedSelector = qobject_cast<QComboBox*>(sender());
}

// Turns a row number back into a value and stores it. The meaning of the row comes from the item's
// type and has to match the way buildWidgets() and fillStoredListCombo() laid out the rows. A row
// that leads to no value stores null, which clears the key.
void VLSettingsEditorView::applySelection(QComboBox* combo, int index, bool rebuildPage) {
    // Qt reports -1 when a combo box has no current row, for instance after it was emptied; that
    // is no choice and leaves the model as it is.
    if (!combo || index == -1)
        return;
    const QString key = modelKeyOf(combo);
    KSmartPtr<KDictionary> description = itemDescriptionForKey(kText(key));
    KString* type = stringOf(description, "type");
    KSmartPtr<KObject> value;
    if (equalsText(type, "select")) {
        KArray* values = arrayOf(description, "values");
        if (values && static_cast<uint64_t>(index) < values->count())
            value = values->objectAtIndex(static_cast<uint64_t>(index));
    } else if (equalsText(type, "sshServer") || equalsText(type, "rdGatewayUID") ||
               equalsText(type, "commonCredentialUID")) {
        // The value stays null, so None removes the key from the model.
        if (index == 0) {
            logMessage(kModule, this, kLogDebug, "selection: None.");
        } else if (index == combo->count() - 1) {
            logMessage(kModule, this, kLogDebug, "selection: Edit.");
            if (KSmartPtr<VLAppSettingsController> preferences = VLAppSettingsController::sharedController()) {
                if (equalsText(type, "sshServer"))
                    preferences->showSSHTunnelsPreferences();
                else if (equalsText(type, "rdGatewayUID"))
                    preferences->showRDGatewaysPreferences();
                else
                    preferences->showCredentialsPreferences();
            }
            // The edit entry is an action and no value. The rebuild puts the combo box back on the
            // stored object, and the return skips storeValue(), which would otherwise clear the
            // key with the null value.
            rebuild();
            return;
        } else {
            KSmartPtr<KMutableArray> stored = storedListOfType(type->UTF8String());
            // Undoes the offset of the fill: row 3 is position 1. Row 1, the separator, would give
            // -1, which turns into a huge unsigned number and fails the check against the count
            // below.
            const uint64_t position = static_cast<uint64_t>(index - 2);
            logMessage(kModule, this, kLogDebug,
                       equalsText(type, "commonCredentialUID") ? "selection: item #%d." : "selection: server #%d.",
                       index - 2);
            if (position < stored->count())
                value = uidOfStored(stored->objectPointerAtIndex(position));
        }
    } else {
        // The groups have neither a None row nor an edit entry, so the row number is the position
        // in scanners() itself.
        KSmartPtr<VLServerList> list = VLServerList::sharedList();
        KSmartPtr<KMutableArray> groups = list ? list->scanners() : nullptr;
        VLNetScanner* group =
            groups && static_cast<uint64_t>(index) < groups->count()
                ? kQueryClass<VLNetScanner>(groups->objectPointerAtIndex(static_cast<uint64_t>(index)))
                : nullptr;
        if (group)
            value = group->uid();
    }
    logMessage(kModule, this, kLogDebug, "setting %s to %K (selectedIndex %d).", key.toUtf8().constData(), value.get(),
               index);
    storeValue(value, key);
    if (rebuildPage) {
        rebuild();
        focusWidgetForKey(key);
    }
}

// The table is reached through the model's parent. Its selection is cleared because after a swap
// it would mark a row that now holds another item.
void VLSettingsEditorView::multiSelectorRowsSwappedSlot(int, int, const QModelIndex&) {
    auto* selector = qobject_cast<VLSettingsMultiSelectorModel*>(sender());
    if (auto* table = selector ? qobject_cast<QTableView*>(selector->parent()) : nullptr)
        table->clearSelection();
}

void VLSettingsEditorView::fileSelectorActionSlot() {
    logAction(kModule, this, "file selector.");
    selectPath(sender(), false);
}

void VLSettingsEditorView::folderSelectorActionSlot() {
    logAction(kModule, this, "folder selector.");
    selectPath(sender(), true);
}

// Starts the dialog in the stored folder if the bookmark can be read, otherwise in the home
// folder.
void VLSettingsEditorView::sandboxFolderSelectorActionSlot() {
    logAction(kModule, this, "sandboxed folder selector.");
    const QString key = modelKeyOf(sender());
    KSmartPtr<VLSettingsModel> model = m_treeModel->selectedSettingsModel();
    KSmartPtr<KObject> value = model ? model->valueForKey(kText(key)) : nullptr;
    QString start = QDir::homePath();
    if (KData* bookmarkData = kQueryClass<KData>(value)) {
        KSmartPtr<KString> path;
        if (pathForBookmarkData(bookmarkData, path) >= 0 && path)
            start = qText(path);
        else
            logMessage(kModule, this, kLogDebug, "sandbox bookmark url request failed.");
    }
    m_pendingPathKey = key;
    const QString path = QFileDialog::getExistingDirectory(
        nullptr, klocalizeQString("Select redirected folder", "[Qt] Server Settings - file path selector"), start);
    importSelectedBookmarkFolder(path.isEmpty() ? QStringList() : QStringList(path));
}

void VLSettingsEditorView::importSelectedBookmarkFolder(const QStringList& paths) {
    // An empty list means the dialog was cancelled; the stored value stays as it was.
    if (paths.isEmpty())
        return;
    const QString key = m_pendingPathKey;
    const QString& path = paths.first();
    logMessage(kModule, this, kLogDebug, "selected path: %s, importing.", path.toUtf8().constData());
    logMessage(kModule, this, kLogDebug, "requesting sandbox bookmark for path [%s].", path.toUtf8().constData());
    KSmartPtr<KData> bookmark;
    if (bookmarkDataForPath(kText(path), bookmark) < 0 || !bookmark) {
        bookmark = nullptr;
        QMessageBox box(
            QMessageBox::NoIcon, klocalizeQString("Folder redirection", "[Qt] Server Settings - alert title"),
            klocalizeQString("Failed to obtain the sandbox bookmark.", "[Qt] Server Settings - alert message"),
            QMessageBox::Ok);
        // Blocks until the user closes the message, so the field changes only after the reason was
        // shown.
        box.exec();
    }
    // A failed request removes the key: no folder is redirected rather than a stale one.
    storeValue(bookmark, key);
    rebuild();
    focusWidgetForKey(key);
}

// Chooses where the dialog starts, asks, and hands the answer on. The stored path comes first.
// Without one a folder search starts at home, and a key search tries .ssh/id_rsa, then .ssh, then
// home. With a .ssh folder but no id_rsa in it, start becomes ".ssh" and then ".ssh/id_rsa" by the
// folder check further down.
void VLSettingsEditorView::selectPath(QObject* source, bool directory) {
    // Copied before the dialog opens: the dialog runs its own event loop, in which a changed
    // tunnel list may replace the page. Afterwards only the key is needed, not the button.
    const QString key = modelKeyOf(source);
    KSmartPtr<VLSettingsModel> model = m_treeModel->selectedSettingsModel();
    KSmartPtr<KObject> value = model ? model->valueForKey(kText(key)) : nullptr;
    QString start = qText(kQueryClass<KString>(value));
    if (start.isEmpty()) {
        start = QDir::homePath();
        if (!directory) {
            if (QFileInfo(start + QStringLiteral("/.ssh/id_rsa")).isFile())
                start += QStringLiteral("/.ssh/id_rsa");
            else if (QFileInfo(start + QStringLiteral("/.ssh")).isDir())
                start += QStringLiteral("/.ssh");
        }
    }
    logMessage(kModule, this, kLogDebug, "default path %s.", start.toUtf8().constData());
    // The key panel offers the usual key file's name in the folder it opens.
    if (!directory && QFileInfo(start).isDir())
        start += QStringLiteral("/id_rsa");
    const char* note = "[Qt] Server Settings - file path selector";
    // The open panel never runs as a sheet here: Qt's dialog asks modally and its answer is
    // imported at once, with no panel to keep.
    m_pendingPathKey = key;
    const QString path =
        directory
            ? QFileDialog::getExistingDirectory(nullptr, klocalizeQString("Select redirected folder", note), start)
            : QFileDialog::getOpenFileName(this, klocalizeQString("Select a key file", note), start,
                                           klocalizeQString("Key files (*.*)", "Win32 ssh key file") +
                                               QStringLiteral(" (*)"));
    importSelectedPath(path.isEmpty() ? QStringList() : QStringList(path));
}

void VLSettingsEditorView::importSelectedPath(const QStringList& paths) {
    if (paths.isEmpty())
        return;
    const QString key = m_pendingPathKey;
    logMessage(kModule, this, kLogDebug, "selected path: %s, importing.", paths.first().toUtf8().constData());
    storeValue(kText(paths.first()), key);
    rebuild();
    focusWidgetForKey(key);
}

// Runs after a rebuild, when the current page is new and nothing on it has the focus. It looks for
// the input with the key, and if the new form no longer has one it takes the first input of the
// page.
void VLSettingsEditorView::focusWidgetForKey(const QString& key) {
    QWidget* page = m_pages->currentWidget();
    if (!page)
        return;
    QWidget* first = nullptr;
    for (QWidget* widget : page->findChildren<QWidget*>()) {
        if (!widget->property("VLModelKey").isValid() || widget->property("VLType").toString() == "VLLabel")
            continue;
        if (!first)
            first = widget;
        if (widget->property("VLModelKey").toString() == key) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    if (first) {
        first->setFocus(Qt::OtherFocusReason);
        // Selects the text only in this fallback; the field that was asked for keeps its text
        // unselected.
        if (auto* edit = qobject_cast<QLineEdit*>(first))
            edit->selectAll();
    }
}

// Validates the whole settings object and redraws the marks of the current page. All marks are
// removed first, since an error that is gone has no entry that would clear its sign.
void VLSettingsEditorView::updateValidity() {
    KSmartPtr<KArray> errors = m_settings ? m_settings->validate() : nullptr;
    for (QWidget* widget : m_markableWidgets) {
        widget->setToolTip(QString());
        if (auto* edit = qobject_cast<VLLineEditWithErrorSign*>(widget))
            edit->hideErrorSign();
        else if (auto* sign = qobject_cast<QLabel*>(widget))
            sign->setPixmap(QPixmap());
    }
    // Every error counts, also one without a key or one whose field is on another section's page.
    // The settings can therefore be invalid while the visible page shows no sign. Without settings
    // there are no errors, and the result is valid.
    m_valid = !errors || errors->count() == 0;
    for (uint64_t i = 0; errors && i < errors->count(); ++i) {
        auto* error = kQueryClass<VLSettingsModelValidateError>(errors->objectPointerAtIndex(i));
        KSmartPtr<KString> key = error ? error->key() : nullptr;
        if (!key)
            continue;
        // The message identifier ("errorServerPort") reads as its sentence.
        KSmartPtr<KString> message = error->message() ? VLKeyStrings::localizedTitleForKey(error->message()) : nullptr;
        // When two errors share a key, the tooltip of the later one remains.
        for (QWidget* widget : m_markableWidgets) {
            if (widget->property("VLModelKey").toString() != qText(key))
                continue;
            widget->setToolTip(qText(message));
            if (auto* edit = qobject_cast<VLLineEditWithErrorSign*>(widget))
                edit->showErrorSign();
            else if (auto* sign = qobject_cast<QLabel*>(widget))
                sign->setPixmap(m_errorPixmap);
        }
    }
    // Emitted on every run, even when the result has not changed, so a receiver must cope with
    // repeats.
    Q_EMIT validityChanged(m_valid);
}

// Turns the held category names into group UIDs and stores them; the other fields are already in
// the model by then. If the names were neither read nor chosen, the "categories" value is left
// alone.
void VLSettingsEditorView::save() {
    if (!m_hasSelectedCategoryNames)
        return;
    KSmartPtr<VLServerList> list = VLServerList::sharedList();
    if (!list || !m_settings)
        return;
    QStringList existing;
    KSmartPtr<KMutableArray> uids = list->groupUIDs();
    for (uint64_t i = 0; uids && i < uids->count(); ++i)
        existing.append(qText(list->groupNameWithUID(kQueryClass<KString>(uids->objectPointerAtIndex(i)))));
    KSmartPtr<KMutableArray> created = KMutableArray::array();
    QStringList createdNames;
    for (const QString& name : m_selectedCategoryNames) {
        // The second test keeps a repeated new name from making two groups. With groups A and B
        // and the names B, C, C, only one C is created.
        if (existing.contains(name) || createdNames.contains(name))
            continue;
        logMessage(kModule, this, kLogDebug, "creating new category: [%s].", name.toUtf8().constData());
        created->addObject(VLNetScannerStored::create(nullptr, kText(name), list));
        createdNames.append(name);
    }
    if (created->count() > 0)
        list->addScanners(created);
    KSmartPtr<KMutableArray> result = KMutableArray::array();
    // Read again after addScanners(), so that the groups just created are found with their UIDs.
    uids = list->groupUIDs();
    for (uint64_t i = 0; uids && i < uids->count(); ++i) {
        KString* uid = kQueryClass<KString>(uids->objectPointerAtIndex(i));
        // The UIDs follow the order of the groups, not the order in which the names were chosen,
        // and each is taken once. Choosing no names stores an empty array, not null.
        if (uid && m_selectedCategoryNames.contains(qText(list->groupNameWithUID(uid))) &&
            result->indexOfObject(uid) == KNotFound)
            result->addObject(uid);
    }
    m_settings->setValueForKey(result, KSTR("categories"));
}

// Drops references to gateways, tunnels and credentials that are no longer stored, then reloads
// the form so its combo boxes list what is there now.
void VLSettingsEditorView::handleTunnelListChanged() {
    if (m_settings) {
        // Each pair names a settings key and the stored list its UID must be found in. The keys
        // are read from the whole settings object, so this works whichever section is selected.
        for (const auto& kind :
             {std::make_pair("rdpTsg.UID", "rdGatewayUID"), std::make_pair("ssh.tunnelUID", "sshServer"),
              std::make_pair("commonCredentialUID", "commonCredentialUID")}) {
            KSmartPtr<KString> uid = m_settings->stringForKey(KSTR(kind.first));
            if (!uid)
                continue;
            KSmartPtr<KMutableArray> stored = storedListOfType(kind.second);
            bool found = false;
            for (uint64_t i = 0; i < stored->count() && !found; ++i) {
                KSmartPtr<KString> storedUID = uidOfStored(stored->objectPointerAtIndex(i));
                found = storedUID && storedUID->isEqual(uid);
            }
            if (!found)
                m_settings->setValueForKey(nullptr, KSTR(kind.first));
        }
    }
    // Called directly and not through rebuild(), because no widget of a page is the sender here;
    // the old pages can go at once.
    reloadSections();
}

// An open popup is a window of its own and would stay behind when the view is resized or its
// window loses activation, so it is closed. The event is passed on and not consumed.
bool VLSettingsEditorView::eventFilter(QObject* object, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type == QEvent::Resize || type == QEvent::WindowDeactivate || type == QEvent::NonClientAreaMouseButtonPress) &&
        m_highlightedSelector)
        m_highlightedSelector->hidePopup();
    return QWidget::eventFilter(object, event);
}

void VLSettingsEditorView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Sent after the base class has handled the event, so a receiver already sees the new size.
    Q_EMIT sizeChanged();
}
