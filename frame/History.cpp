/*
 * Keeps most-recent-first text lists in step between ini sections, string lists and combo boxes,
 * and lets callers draw menu items themselves. Loading and saving a combo box copy its item texts
 * and go through the same code as plain lists, while additions and removals work on the items
 * directly. A load, an addition or a successful removal ends by reconsidering the combo box's
 * style, and the choice is remembered in a dynamic property on the widget. Styles created here are
 * children of the widget they serve, since setStyle takes no ownership.
 */
#include "frame/History.h"

#include "platform/IniFile.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace {

QString KeyPrefix(const QString& prefix) {
    return prefix.isEmpty() ? QStringLiteral("History") : prefix;
}

// Holds the style last chosen by SetComboDropDown; unset means that the combo box was never
// styled, which FollowCount and SetComboDropDown tell apart from true.
const char* const DropDownProperty = "qltDropDown";

// The simple style: no drop-down button, the edit field takes its room, and a click where the
// button was opens nothing.
class SimpleComboStyle : public QProxyStyle {
public:
    // The base is created anew by name, because a QProxyStyle takes ownership of a style object
    // passed to it and would take the application's own.
    SimpleComboStyle() : QProxyStyle(QApplication::style()->name()) {}

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override {
        if (control != CC_ComboBox)
            return QProxyStyle::subControlRect(control, option, sub, widget);
        // An empty rectangle leaves the button no area that a click could hit.
        if (sub == SC_ComboBoxArrow) return {};
        QRect rect = QProxyStyle::subControlRect(control, option, sub, widget);
        if (sub == SC_ComboBoxEditField) {
            const QRect arrow =
                QProxyStyle::subControlRect(control, option, SC_ComboBoxArrow, widget);
            // Widens the field towards the arrow's right edge, keeping the margin it has on the
            // left: with the option at 0, a field from 3 to 76 and an arrow from 80 to 99, the
            // right edge becomes 99 - 3 = 96. When the arrow lies left of the field, as in a
            // right-to-left layout, the field stays as it is.
            if (arrow.isValid() && arrow.left() >= rect.right())
                rect.setRight(arrow.right() - (rect.left() - option->rect.left()));
        }
        return rect;
    }
};

int MaxCountOf(const QComboBox* combo, int maxCount) {
    return maxCount < 0 ? combo->maxVisibleItems() : maxCount;
}

QStringList ItemsOf(const QComboBox* combo) {
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items.append(combo->itemText(i));
    return items;
}

// Passes menu items to the caller's handlers and everything else to the base style; an empty
// handler leaves its part to the base style too.
class OwnerDrawStyle : public QProxyStyle {
public:
    OwnerDrawStyle(MeasureItemHandler measure, DrawItemHandler draw)
        : FMeasure(std::move(measure)), FDraw(std::move(draw)) {}

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (element == CE_MenuItem && item && FDraw)
            FDraw(painter, *item);
        else
            QProxyStyle::drawControl(element, option, painter, widget);
    }

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        // Worked out first because the measure handler receives the base size as its starting
        // point.
        const QSize base = QProxyStyle::sizeFromContents(type, option, size, widget);
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        return type == CT_MenuItem && item && FMeasure ? FMeasure(*item, base) : base;
    }

private:
    MeasureItemHandler FMeasure;
    DrawItemHandler FDraw;
};

// A list that a history load gave a style follows its count from then on; one nobody styled
// keeps the drop-down-list style it was made with.
void FollowCount(QComboBox* combo) {
    if (combo->isEditable() || combo->property(DropDownProperty).isValid())
        SetComboDropDown(combo, combo->count() > 1);
}

// Deletes the QObject an item's data carries; false when it carries none.
bool DeleteCarriedObject(const QVariant& data) {
    // The flag is set for pointers to QObject-derived types, so text or a number as data is left
    // alone. A null pointer of such a type also gives true, and deleting it does nothing.
    if (!(data.metaType().flags() & QMetaType::PointerToQObject)) return false;
    delete qvariant_cast<QObject*>(data);
    return true;
}

} // namespace

// A missing section leaves list as the caller filled it; an existing one replaces it, even by an
// empty list. maxCount bounds the keys tried, not the entries found: with 3, keys 0 to 2 are read,
// and a gap at 1 leaves two entries at most.
void LoadHistory(const IniFile& ini, const QString& section, const QString& prefix,
                 QStringList& list, int maxCount, bool quote) {
    if (!ini.SectionExists(section)) return;
    list.clear();
    const QString key = KeyPrefix(prefix);
    for (int i = 0; i < maxCount; ++i) {
        QString value = ini.ReadString(section, key + QString::number(i));
        if (value.isEmpty()) continue;
        if (quote) value.replace(u'#', u'"');
        if (!list.contains(value, Qt::CaseInsensitive)) list.append(value);
    }
}

void SaveHistory(IniFile& ini, const QString& section, const QString& prefix, bool erase,
                 const QStringList& list, int maxCount, bool quote) {
    // Clears the whole section, other keys included, so that a longer earlier list leaves nothing
    // behind: two entries written over four would otherwise keep the old keys 2 and 3.
    if (erase) ini.EraseSection(section);
    const QString key = KeyPrefix(prefix);
    const qsizetype count = std::min<qsizetype>(std::max(maxCount, 0), list.size());
    for (qsizetype i = 0; i < count; ++i) {
        QString value = list[i];
        if (quote) value.replace(u'"', u'#');
        ini.WriteString(section, key + QString::number(i), value);
    }
}

// With maxCount 3 and the list a, b, c, adding d gives d, a, b, while adding B gives B, a, c: a
// known text moves to the front in its new spelling and nothing is dropped.
void AddToHistory(QStringList& list, const QString& text, int maxCount) {
    if (text.isEmpty()) return;
    qsizetype at = 0;
    while (at < list.size() && list[at].compare(text, Qt::CaseInsensitive) != 0)
        ++at;
    if (at == list.size()) at = -1;
    if (at < 0) {
        if (list.size() >= maxCount && !list.isEmpty()) list.removeLast();
        list.insert(0, text);
        return;
    }
    if (at > 0) list.move(at, 0);
    list[0] = text;
}

void SetComboDropDown(QComboBox* combo, bool dropDown) {
    // IsComboDropDown reports true for a combo box never styled, so the property is tested as
    // well; otherwise a first call with true would return before recording the choice.
    if (combo->property(DropDownProperty).isValid() && IsComboDropDown(combo) == dropDown) return;
    combo->setProperty(DropDownProperty, dropDown);
    QStyle* old = combo->style();
    if (dropDown) {
        combo->setStyle(nullptr);
    } else {
        auto* simple = new SimpleComboStyle;
        simple->setParent(combo);
        combo->setStyle(simple);
    }
    // Only a style made here has the combo box as its parent. Before the first change style()
    // returns one that is not the combo box's own, and that must not be deleted.
    if (old && old->parent() == combo) old->deleteLater();
}

bool IsComboDropDown(const QComboBox* combo) {
    const QVariant value = combo->property(DropDownProperty);
    return !value.isValid() || value.toBool();
}

void LoadComboHistory(const IniFile& ini, const QString& section, QComboBox* combo, int maxCount,
                      bool quote) {
    QStringList items = ItemsOf(combo);
    const QStringList before = items;
    LoadHistory(ini, section, QStringLiteral("History"), items, MaxCountOf(combo, maxCount), quote);
    // clear() drops the data attached to the items, so an unchanged list is left in place.
    if (items != before) {
        combo->clear();
        combo->addItems(items);
    }
    if (combo->count() > 0) combo->setCurrentIndex(0);
    SetComboDropDown(combo, combo->count() > 1);
}

void SaveComboHistory(IniFile& ini, const QString& section, const QComboBox* combo, int maxCount,
                      bool quote, bool erase) {
    SaveHistory(ini, section, QStringLiteral("History"), erase, ItemsOf(combo),
                MaxCountOf(combo, maxCount), quote);
}

// Works on the items themselves, so that the data attached to an item moves with it.
void AddToComboHistory(QComboBox* combo, const QString& text) {
    if (!text.isEmpty()) {
        // MatchFixedString alone ignores letter case, unlike the search in RemoveFromComboHistory.
        const int at = combo->findText(text, Qt::MatchFixedString);
        if (at < 0) {
            // The drop-down count is the limit here: at 10 with ten entries, the tenth makes room.
            if (combo->count() >= combo->maxVisibleItems() && combo->count() > 0)
                combo->removeItem(combo->count() - 1);
            combo->insertItem(0, text);
        } else {
            if (at > 0) {
                const QVariant data = combo->itemData(at);
                combo->removeItem(at);
                combo->insertItem(0, text, data);
            }
            // The item found may differ in letter case; the spelling given last wins.
            combo->setItemText(0, text);
        }
    }
    if (combo->count() > 0) combo->setCurrentIndex(0);
    FollowCount(combo);
}

void RemoveFromComboHistory(QComboBox* combo, const QString& text) {
    // Exactly the text: another letter case may name another file that reads well.
    const int at = combo->findText(text, Qt::MatchFixedString | Qt::MatchCaseSensitive);
    if (at < 0) return;
    // Index and text are read before the removal, since removing the current item makes Qt choose
    // another and replace the text shown.
    const bool current = combo->currentIndex() == at;
    const QString shown = combo->currentText();
    const QVariant data = combo->itemData(at);
    combo->removeItem(at);
    // Deleted only after its item is gone, so that no item points to a deleted object; data is a
    // copy that outlives the item.
    DeleteCarriedObject(data);
    if (current) {
        combo->setCurrentIndex(-1);
        if (combo->isEditable()) combo->setEditText(shown);
    }
    FollowCount(combo);
}

void FreeListObjects(QComboBox* combo) {
    for (int i = 0; i < combo->count(); ++i) {
        // The items stay in the list, so their data is emptied; a second call then finds nothing
        // to delete.
        if (DeleteCarriedObject(combo->itemData(i))) combo->setItemData(i, QVariant());
    }
}

// Qt gives menu items no automatic access keys, so the manual choice needs nothing here.
void SetupOwnerDrawMenu(QMenu* menu, MeasureItemHandler measure, DrawItemHandler draw) {
    if (!menu) return;
    auto* style = new OwnerDrawStyle(measure, draw);
    style->setParent(menu);
    menu->setStyle(style);
    // A submenu does not take over the style set on its parent menu, so each gets its own.
    // Submenus added after this call are not covered.
    for (QAction* action : menu->actions())
        if (action->menu()) SetupOwnerDrawMenu(action->menu(), measure, draw);
}
