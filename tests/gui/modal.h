// SPDX-License-Identifier: GPL-3.0-or-later
// Waiting inside the window's message loop: for a condition, and for a modal dialog to act on.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <functional>

inline bool waitfor(const std::function<bool()>& condition, int milliseconds = 3000) {
    for (int t = 0; t < milliseconds && !condition(); t += 10) QTest::qWait(10);
    return condition();
}

// Runs f on the modal dialog once it is up; the caller then opens the dialog.
inline void whenmodal(std::function<void(QWidget*)> f) {
    // A timer of the application's polls until the dialog shows, then ends; nothing outlives the
    // application, whether a dialog came or not.
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, [poll, f] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w) return poll->setInterval(10);  // the first look comes at once, then every 10 ms
        poll->stop();
        poll->deleteLater();
        // A dialog that does not close when it should ends with 7, not with a hang.
        if (auto* d = qobject_cast<QDialog*>(w)) QTimer::singleShot(5000, d, [d] { d->done(7); });
        f(w);
    });
    poll->start(0);
}
