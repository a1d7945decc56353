#pragma once
// The suite's help window: the HTML help pages beside the programs in a text browser, one
// window for all requests, opened at a page and anchor.

#include <QUrl>
#include <QWidget>

class QTextBrowser;

class THelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit THelpWindow(QWidget* parent = nullptr);

    void ShowPage(const QUrl& page);
    QTextBrowser* Browser() const { return FBrowser; }

    // The windows that are open, the one ShowHelp reuses first.
    static QList<THelpWindow*> OpenWindows();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QTextBrowser* FBrowser;
};
