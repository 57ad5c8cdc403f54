#pragma once

#include <gtest/gtest.h>

#include <QMessageBox>
#include <QProgressDialog>
#include <QString>
#include <functional>

#include "tests/support/modal_driver.h"
#include "ui/series_params_dialog.h"

namespace quorvane::testing {

/**
 * Runs `open` (an Open Sequence), pressing Ok in the series parameters dialog it shows, so the
 * bounds it offers are taken as they stand; any other box fails the test. Returns what `open` did.
 */
inline QString AcceptingBounds(const std::function<QString()>& open) {
    QString result;
    DriveModal([&] { result = open(); },
               [&](QWidget* modal) {
                   if (auto* bounds = qobject_cast<SeriesParamsDialog*>(modal)) {
                       bounds->accept();
                   } else if (qobject_cast<QProgressDialog*>(modal) == nullptr) {
                       ADD_FAILURE() << "unexpected " << DescribeModal(modal);
                       if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
                   }
               });
    return result;
}

}  // namespace quorvane::testing
