#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

namespace quorvane::testing {

/**
 * Runs `open`, which shows modal windows, while a timer acts on each one: `act` gets the active
 * modal widget and closes it (or not yet). Whatever is still open after the deadline is rejected and
 * the test fails, so a test never hangs on a box nobody answers.
 */
inline void DriveModal(const std::function<void()>& open, const std::function<void(QWidget*)>& act,
                       int deadlineMs = 5000) {
    QTimer timer;
    QElapsedTimer clock;
    clock.start();
    bool overdue = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr) return;
        if (clock.elapsed() > deadlineMs) {
            overdue = true;
            if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                dialog->reject();
            } else {
                modal->close();
            }
            return;
        }
        act(modal);
    });
    timer.start(20);
    open();
    timer.stop();
    EXPECT_FALSE(overdue) << "a modal window was still open at the deadline";
}

/** Texts of the message boxes shown while `open` runs, each answered with OK; other modals are rejected. */
inline std::vector<std::string> MessagesDuring(const std::function<void()>& open) {
    std::vector<std::string> texts;
    DriveModal(open, [&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            EXPECT_EQ(box->windowTitle().toStdString(), "quorvane");
            texts.push_back(box->text().toStdString());
            box->accept();
        } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            ADD_FAILURE() << "unexpected dialog " << dialog->windowTitle().toStdString();
            dialog->reject();
        }
    });
    return texts;
}

}  // namespace quorvane::testing
