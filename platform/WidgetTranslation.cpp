/*
 * Walks an object and its descendants and replaces their visible texts by translations.
 * TranslateWidgetTree makes one TreeTranslator for the chosen domain and hands it each object; the
 * translator goes through the listed string properties first, then through texts that Qt keeps in
 * items, tabs and headers. The ignore lists are shared by the whole process and consulted during
 * the walk, so they must be filled before it. Translations are written over the source texts, so a
 * later walk looks up what the objects show by then.
 */
#include "platform/WidgetTranslation.h"

#include "platform/Translation.h"

#include <QAction>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaProperty>
#include <QSet>
#include <QTabWidget>
#include <QTreeWidget>
#include <QWidget>

namespace {

// Class names as the meta-object gives them, and for such a class the names of properties left
// alone. Besides real properties these may be "items", "columns" and "tabs", which TranslateItems
// asks about.
struct Ignored {
    QSet<QString> Classes;
    QHash<QString, QSet<QString>> Properties;
};

Ignored& Ignores() {
    static Ignored ignored;
    return ignored;
}

// The text properties worth translating; the others (object names, file paths, edit contents)
// are data.
const char* const TextProperties[] = {
    "windowTitle",     "text",   "title",  "toolTip",         "statusTip", "whatsThis", "iconText",
    "placeholderText", "prefix", "suffix", "specialValueText"};

// What an edit field holds is the user's text, not the designer's.
bool IsUserText(const QObject* object, const char* property) {
    return qstrcmp(property, "text") == 0 && qobject_cast<const QLineEdit*>(object);
}

bool ClassIgnored(const QMetaObject* meta) {
    // Going up through the base classes lets one entry cover derived classes: with QLabel ignored,
    // a subclass of it is skipped as well.
    for (; meta; meta = meta->superClass())
        if (Ignores().Classes.contains(QString::fromLatin1(meta->className()))) return true;
    return false;
}

bool PropertyIgnored(const QMetaObject* meta, const QString& property) {
    for (; meta; meta = meta->superClass()) {
        const auto it = Ignores().Properties.constFind(QString::fromLatin1(meta->className()));
        // An entry that lacks this property does not end the search, since a base class may still
        // list it.
        if (it != Ignores().Properties.constEnd() && it->contains(property)) return true;
    }
    return false;
}

class TreeTranslator {
public:
    explicit TreeTranslator(const QString& domain) : FDomain(domain) {}

    QString Tr(const QString& text) const {
        if (text.trimmed().isEmpty()) return text;
        return FDomain.isEmpty() ? GetText(text) : DGetText(FDomain, text);
    }

    void TranslateObject(QObject* object) const {
        const QMetaObject* meta = object->metaObject();
        if (ClassIgnored(meta)) return;
        for (const char* name : TextProperties) {
            const int index = meta->indexOfProperty(name);
            if (index < 0) continue;
            const QMetaProperty property = meta->property(index);
            if (!property.isWritable() || property.metaType().id() != QMetaType::QString ||
                PropertyIgnored(meta, QString::fromLatin1(name)) || IsUserText(object, name))
                continue;
            const QString text = property.read(object).toString();
            const QString translated = Tr(text);
            // Equal text is not written, so an object without a translation gets no needless
            // setter call.
            if (translated != text) property.write(object, translated);
        }
        TranslateItems(object, meta);
    }

private:
    bool Allowed(const QMetaObject* meta, const char* what) const {
        return !PropertyIgnored(meta, QString::fromLatin1(what));
    }

    void TranslateItems(QObject* object, const QMetaObject* meta) const {
        if (auto* combo = qobject_cast<QComboBox*>(object); combo && Allowed(meta, "items")) {
            // An editable box holds the user's own texts, not the designer's.
            if (!combo->isEditable())
                for (int i = 0; i < combo->count(); ++i)
                    combo->setItemText(i, Tr(combo->itemText(i)));
        } else if (auto* tree = qobject_cast<QTreeWidget*>(object);
                   tree && Allowed(meta, "columns")) {
            // Only the column headings are translated; the rows of the tree are left as they are.
            QTreeWidgetItem* header = tree->headerItem();
            for (int c = 0; header && c < header->columnCount(); ++c)
                header->setText(c, Tr(header->text(c)));
        } else if (auto* tabs = qobject_cast<QTabWidget*>(object); tabs && Allowed(meta, "tabs")) {
            for (int i = 0; i < tabs->count(); ++i) {
                // Tab texts and their tool tips belong to the tab widget, so visiting the pages as
                // children would not reach them.
                tabs->setTabText(i, Tr(tabs->tabText(i)));
                tabs->setTabToolTip(i, Tr(tabs->tabToolTip(i)));
            }
        } else if (auto* list = qobject_cast<QListWidget*>(object);
                   list && Allowed(meta, "items")) {
            for (int i = 0; i < list->count(); ++i)
                list->item(i)->setText(Tr(list->item(i)->text()));
        }
    }

    QString FDomain;
};

} // namespace

void IgnoreClass(const QString& className) {
    Ignores().Classes.insert(className);
}

void IgnoreClassProperty(const QString& className, const QString& propertyName) {
    Ignores().Properties[className].insert(propertyName);
}

void ClearIgnored() {
    Ignores() = Ignored{};
}

void TranslateWidgetTree(QObject* root, const QString& domain) {
    if (!root) return;
    const TreeTranslator translator(domain);
    // findChildren below searches all levels but leaves out root itself, so root is done on its
    // own.
    translator.TranslateObject(root);
    // Actions and menus are children too, so one walk covers them.
    for (QObject* child : root->findChildren<QObject*>())
        translator.TranslateObject(child);
}
