#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

namespace quorvane::testing {

inline constexpr int kModalDeadlineMs = 5000;

/** Names a modal window in a failure message: its class, caption and, for a message box, its text. */
inline std::string DescribeModal(const QWidget* modal) {
    std::string out = std::string(modal->metaObject()->className()) + " \"" + modal->windowTitle().toStdString() + "\"";
    if (const auto* box = qobject_cast<const QMessageBox*>(modal))
        out += " saying \"" + box->text().toStdString() + "\"";
    return out;
}

/**
 * Runs `open`, which shows modal windows, while a repeating timer hands the active modal widget to
 * `act`, which acts on it (or waits for a later tick). `act` is posted to the event loop rather than
 * run in the timer's slot: what it does may open another modal box, whose nested loop would then
 * run inside that slot, and a timer does not fire again while its own slot runs, so nobody would
 * answer the box. Whatever is still open `deadlineMs` after the start is rejected and the test
 * fails, so a test never hangs. Returns false when the deadline passed.
 */
inline bool DriveModal(const std::function<void()>& open, const std::function<void(QWidget*)>& act,
                       int deadlineMs = kModalDeadlineMs) {
    QTimer timer;
    QElapsedTimer clock;
    clock.start();
    bool overdue = false;
    bool pending = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) return;
        if (clock.hasExpired(deadlineMs)) {
            if (!overdue) ADD_FAILURE() << "still open at the deadline: " << DescribeModal(modal);
            overdue = true;
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            } else {
                modal->close();
            }
            return;
        }
        if (pending) return;
        pending = true;
        // The timer is the context: a call still queued when `open` returns is dropped with it.
        QTimer::singleShot(0, &timer, [&] {
            pending = false;
            if (QWidget* current = QApplication::activeModalWidget()) act(current);
        });
    });
    timer.start(10);
    open();
    timer.stop();
    return !overdue;
}

/** Texts of the message boxes shown while `open` runs, each answered with OK; other modals are rejected. */
inline std::vector<std::string> MessagesDuring(const std::function<void()>& open) {
    std::vector<std::string> texts;
    DriveModal(open, [&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            EXPECT_EQ(box->windowTitle().toStdString(), "quorvane");
            texts.push_back(box->text().toStdString());
            box->accept();
        } else if (qobject_cast<QProgressDialog*>(modal) != nullptr) {
            // A run's progress: it goes away by itself when the run ends.
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            ADD_FAILURE() << "unexpected dialog " << DescribeModal(dialog);
            dialog->reject();
        }
    });
    return texts;
}

}  // namespace quorvane::testing
