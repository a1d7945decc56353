#pragma once
// Lists of recently used file names or texts, most recent first and without duplicates
// (letter case ignored), kept in ini sections under the keys prefix + "0", prefix + "1", ...
// (prefix "History" when empty). With the quote option a double quote is stored as "#",
// because the ini reader strips quotes that enclose a value.
//
// Combo boxes hold such lists as their items. A combo box with fewer than two entries shows
// as a plain field without a drop-down button; with two or more it drops down.

#include <QString>
#include <QStringList>

#include <functional>

class IniFile;
class QComboBox;
class QMenu;
class QPainter;
class QSize;
class QStyleOptionMenuItem;

void LoadHistory(const IniFile& ini, const QString& section, const QString& prefix,
                 QStringList& list, int maxCount, bool quote);
void SaveHistory(IniFile& ini, const QString& section, const QString& prefix, bool erase,
                 const QStringList& list, int maxCount, bool quote);
void AddToHistory(QStringList& list, const QString& text, int maxCount);

// A negative maxCount means the combo box's drop-down count (maxVisibleItems).
void LoadComboHistory(const IniFile& ini, const QString& section, QComboBox* combo, int maxCount,
                      bool quote);
void SaveComboHistory(IniFile& ini, const QString& section, const QComboBox* combo, int maxCount,
                      bool quote, bool erase = true);
void AddToComboHistory(QComboBox* combo, const QString& text);
// Takes text out of the list, as a file that could not be read leaves the files recently
// used, and deletes the QObject its item carried. When it was the current item, none is
// current after it; an editable combo box keeps the text in its field.
void RemoveFromComboHistory(QComboBox* combo, const QString& text);

// The drop-down style (true) or the simple, edit-only style (false) of a combo box.
void SetComboDropDown(QComboBox* combo, bool dropDown);
bool IsComboDropDown(const QComboBox* combo);

// Deletes the QObject each item of the combo box carries in its user data, and clears it.
void FreeListObjects(QComboBox* combo);

// Menus whose items the caller measures and draws; set on the menu and all its sub-menus.
using MeasureItemHandler = std::function<QSize(const QStyleOptionMenuItem& item, QSize size)>;
using DrawItemHandler = std::function<void(QPainter* painter, const QStyleOptionMenuItem& item)>;
void SetupOwnerDrawMenu(QMenu* menu, MeasureItemHandler measure, DrawItemHandler draw);
