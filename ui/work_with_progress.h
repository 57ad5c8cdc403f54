#pragma once

#include <functional>

#include "algorithms/division_progress.h"

class QString;
class QWidget;

namespace quorvane {

/**
 * Runs `work` on a worker thread while the window's events go on, and returns once it has returned.
 * After about half a second a progress dialog over `parent` captioned "quorvane" shows `label` and
 * how far `progress` has come, with a Cancel button that asks `progress` to stop. The dialog is not
 * modal, so that a close of the window is still heard: the caller disables the window's inputs
 * meanwhile. `work` must touch nothing the window's thread uses meanwhile and must not throw. The
 * worker tells the window's thread of each step and of its end by signals, so nothing waits on a
 * timer; `progress`'s own OnStep hook is called as before.
 */
void WorkWithProgress(QWidget* parent, const QString& label, DivisionProgress& progress,
                      const std::function<void()>& work);

}  // namespace quorvane
