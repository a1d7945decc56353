#pragma once
// What the dialog tests share: the language switch (English or German from the catalogs
// compiled beside the programs) and finding a dialog's controls.

#include "platform/Translation.h"

#include <QDialog>
#include <QFontDatabase>
#include <QString>

#include <gtest/gtest.h>

inline void UseTestLanguage(const QString& language) {
    ResetTranslation();
    if (language.isEmpty()) return;
    SetLocaleDir(QStringLiteral(QLT_OUTPUT_DIR) + QStringLiteral("/locale"));
    SetTextDomain(QStringLiteral("dialogs_tests"));
    UseLanguage(language);
}

template <class T> T* Child(QDialog& dialog, const char* name) {
    T* child = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}
