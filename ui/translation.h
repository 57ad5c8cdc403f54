#pragma once

#include <QString>
#include <QtGlobal>

namespace quorvane {

/**
 * The language of the window's own texts. Russian is the program's own: its texts are the sources
 * of every translation and show as they are written. English comes from the translation file
 * built into the program (":/i18n/quorvane_en.qm").
 */
enum class Language { Russian, English };

/** The context the lower layers' texts (run refusals, parameter checks) are translated in. */
inline constexpr const char* kMessagesContext = "quorvane::Messages";

/**
 * Makes `language` the one the window's texts are given in, from now until the program ends or
 * another is chosen: installs (or removes) the application's translator, which sends a
 * LanguageChange event to every widget. False, with the language unchanged, when the English
 * translation cannot be loaded.
 */
bool ChooseLanguage(Language language);

/** The language chosen last; Russian before any choice. */
Language CurrentLanguage();

/**
 * The language QUORVANE_LANG asks for at start: "en" (or "en_US" and the like) chooses English,
 * "ru" or nothing Russian. Anything else is Russian too, and `unknown` (when given) is set.
 */
Language LanguageFromEnvironment(bool* unknown = nullptr);

/**
 * A text to show in a message box, in the chosen language. Texts made by the layers below the
 * window (which know no toolkit) come as the Russian sources; a text that is one of them, or holds
 * one with its numbers filled in, is given in the chosen language with the same numbers. Other
 * texts are returned as they are.
 */
QString TranslatedMessage(const QString& text);

}  // namespace quorvane
