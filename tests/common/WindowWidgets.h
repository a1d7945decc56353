#pragma once
// Window tests reach a window's controls as the end-to-end scripts and the widget translation
// do: by the object name the window gives them, never through its members.
#include <QString>
#include <QWidget>

#include <gtest/gtest.h>

template <class T> T* FindWidget(const QWidget& window, const char* name) {
    T* widget = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << "no " << name << " of that kind in the window";
    return widget;
}
