#pragma once

#include <QString>
#include <cstdint>
#include <optional>

class QMessageBox;
class QWidget;

namespace quorvane {

/** The application's name, the caption of every message box. */
inline constexpr const char* kAppName = "quorvane";

/** Room a title bar takes beside its caption: icon, close, minimise and maximise buttons, margins. */
inline constexpr int kTitleBarExtras = 160;

/** Keeps `box` wide enough for its whole caption; the box itself wraps a text too long for one line. */
void PrepareMessageBox(QMessageBox& box);

/**
 * A modal box with one OK button, captioned "quorvane", its caption whole and long texts wrapped; returns when it is
 * closed. The text is shown in the chosen language (see TranslatedMessage).
 */
void ShowMessage(QWidget* parent, const QString& text);

inline constexpr const char* kMsgEnterInteger = QT_TRANSLATE_NOOP("quorvane::Messages", "Please enter an integer.");
/** "Please enter an integer between lo and hi." */
QString EnterIntegerBetween(int64_t lo, int64_t hi);

/**
 * A whole decimal number: optional blanks, an optional sign, digits, optional blanks. nullopt for
 * anything else, an empty text included, and for a number beyond 32 bits (reported with `tooBig`).
 */
std::optional<int32_t> ParseInteger(const QString& text, bool* tooBig = nullptr);

/**
 * Reads an integer from the text of `control` as a dialog's data exchange does: on a refusal shows
 * the standard message, gives `control` the focus with its text selected, and returns nullopt.
 * With `range`, a number outside lo..hi is refused with the "between" message.
 */
std::optional<int32_t> ExchangeInteger(QWidget* control, const QString& text,
                                       std::optional<std::pair<int32_t, int32_t>> range = std::nullopt);

/**
 * As ExchangeInteger, for a whole number from 0 to 4294967295 (a seed of the program's generator):
 * a refusal says "Please enter an integer between 0 and 4294967295.".
 */
std::optional<uint32_t> ExchangeSeed(QWidget* control, const QString& text);

}  // namespace quorvane
