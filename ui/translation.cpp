/*
 * Holds the current language and translates finished Russian messages into it. ChooseLanguage is
 * the one place that changes the state, which is the language value plus the installed English
 * translator, and it keeps the two in step. TranslatedMessage reads that state: it looks a message
 * up whole first, and failing that searches it for known source texts, using patterns that
 * MakeLowerTexts builds once. LanguageFromEnvironment just interprets the setting, so its result
 * has to be passed to ChooseLanguage to take effect.
 */
#include "ui/translation.h"

#include <QCoreApplication>
#include <QEvent>
#include <QRegularExpression>
#include <QTranslator>
#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

namespace quorvane {

namespace {

Language g_language = Language::Russian;

// An empty pointer means that English is not installed; ChooseLanguage relies on this to decide
// whether there is anything to load or remove.
std::unique_ptr<QTranslator>& EnglishTranslator() {
    static std::unique_ptr<QTranslator> translator;
    return translator;
}

// The texts the layers below the window make: they know no toolkit, so their Russian sources are
// listed here for the translation file. %1, %2... stand where a text has a number.
constexpr const char* kLowerTexts[] = {
    QT_TRANSLATE_NOOP("quorvane::Messages", "Не выбран образец."),
    QT_TRANSLATE_NOOP("quorvane::Messages", "Слишком длинные слова в словаре!!!"),
    QT_TRANSLATE_NOOP("quorvane::Messages", "Выбранное слово слишком длино, чтобы быть образцом"),
    QT_TRANSLATE_NOOP("quorvane::Messages", "Образец не содержит ни одной буквы."),
    QT_TRANSLATE_NOOP("quorvane::Messages", "Образец содержит букву вне алфавита."),
    QT_TRANSLATE_NOOP("quorvane::Messages",
                      "Фрагменты не помещаются: для последнего фрагмента нет допустимых позиций."),
    QT_TRANSLATE_NOOP("quorvane::Messages", "Уровень шума слишком велик для последовательности такой длины."),
    QT_TRANSLATE_NOOP("quorvane::Messages", "Буквы слишком велики для последовательности такой длины."),
    QT_TRANSLATE_NOOP("quorvane::Messages", "Не хватило памяти для разбиения последовательности."),
    QT_TRANSLATE_NOOP("quorvane::Messages",
                      "Стандартные параметры рассчитаны на буквы из 20 отсчётов. Выберите \"Another\" и задайте "
                      "параметры для своих букв."),
    QT_TRANSLATE_NOOP("quorvane::Messages", "Разбиение прервано."),
    QT_TRANSLATE_NOOP("quorvane::Messages", "Параметры некорректны"),
    QT_TRANSLATE_NOOP("quorvane::Messages", "Параметры некорректны: значение AMid недопустимо"),
    QT_TRANSLATE_NOOP("quorvane::Messages", "Параметры некорректны: значение BMid недопустимо"),
    QT_TRANSLATE_NOOP("quorvane::Messages", "Параметры некорректны: значение TMin недопустимо"),
    QT_TRANSLATE_NOOP("quorvane::Messages", "Параметры некорректны: значение TMax недопустимо"),
    QT_TRANSLATE_NOOP("quorvane::Messages", "Параметры некорректны: множество допустимых значений пусто "),
    QT_TRANSLATE_NOOP("quorvane::Messages",
                      "Слишком долгое разбиение: для локальных стоимостей нужно %1 умножений, а допустимо не более "
                      "%2. Уменьшите длину последовательности или образца."),
    QT_TRANSLATE_NOOP("quorvane::Messages",
                      "Слишком много фрагментов: при этих параметрах их не меньше %1, а генератор размещает не более "
                      "%2. Уменьшите B- до %3 или увеличьте T_max до %4."),
    QT_TRANSLATE_NOOP("quorvane::Messages",
                      "Слишком длинная последовательность: для разбиения нужно %1 МБ памяти, а допустимо %2 МБ."),
    QT_TRANSLATE_NOOP("quorvane::Messages", " С этим образцом допустима длина не более %1 отсчётов."),
};

/** One lower text as found in a message: its source, and a pattern matching it with numbers in place of %n. */
struct LowerText {
    QString Source;
    QRegularExpression Pattern;
    // Equals the number of capture groups in Pattern. Capture i is used as the value of %i, so a
    // source must name its placeholders once each and in rising order.
    int Arguments = 0;
};

// Cuts each source at its placeholders, escapes the pieces so that full stops and quotes match
// literally, and puts a number group in each gap. "нужно %1 МБ памяти, а допустимо %2 МБ" thus
// matches "нужно 900 МБ памяти, а допустимо 512 МБ" and captures 900 and 512.
std::vector<LowerText> MakeLowerTexts() {
    static const QRegularExpression placeholder(QStringLiteral("%([1-9])"));
    std::vector<LowerText> texts;
    for (const char* source : kLowerTexts) {
        LowerText t;
        t.Source = QString::fromUtf8(source);
        QString pattern;
        qsizetype from = 0;
        for (const QRegularExpressionMatch& m : placeholder.globalMatch(t.Source)) {
            pattern += QRegularExpression::escape(t.Source.mid(from, m.capturedStart() - from));
            pattern += QStringLiteral("(-?[0-9]+)");
            from = m.capturedEnd();
            ++t.Arguments;
        }
        // The tail after the last placeholder, or the whole source when it has none.
        pattern += QRegularExpression::escape(t.Source.mid(from));
        t.Pattern = QRegularExpression(pattern);
        texts.push_back(std::move(t));
    }
    // A text that begins another ("Параметры некорректны") is looked for after the longer ones.
    std::stable_sort(texts.begin(), texts.end(),
                     [](const LowerText& a, const LowerText& b) { return a.Source.size() > b.Source.size(); });
    return texts;
}

// Each arg() call fills the lowest-numbered placeholder left, so a translation may put %2 before
// %1 and still get the right numbers. The captures hold only digits and a minus sign, so a
// filled-in value cannot be taken for a placeholder. If the lookup finds nothing, the Russian
// source comes back and is filled in the same way.
QString Translated(const LowerText& t, const QRegularExpressionMatch& m) {
    QString text = QCoreApplication::translate(kMessagesContext, t.Source.toUtf8().constData());
    for (int i = 1; i <= t.Arguments; ++i) text = text.arg(m.captured(i));
    return text;
}

}  // namespace

// Choosing the language already in force takes neither branch and succeeds.
bool ChooseLanguage(Language language) {
    std::unique_ptr<QTranslator>& translator = EnglishTranslator();
    if (language == Language::English && !translator) {
        // Held locally until the load succeeds: on failure it is freed, the shared pointer stays
        // empty, and a later attempt loads again.
        auto english = std::make_unique<QTranslator>();
        if (!english->load(QStringLiteral(":/i18n/quorvane_en.qm"))) return false;
        QCoreApplication::installTranslator(english.get());
        // The application keeps only a raw pointer to the translator. Moving the owner does not
        // move the object, so that pointer stays valid, and the static owner keeps it alive.
        translator = std::move(english);
    } else if (language == Language::Russian && translator) {
        QCoreApplication::removeTranslator(translator.get());
        translator.reset();
    }
    // Must be set before the events are delivered below, because a window's handler may ask for
    // CurrentLanguage or TranslatedMessage while it refreshes its texts.
    g_language = language;
    // The toolkit posts the change to every window; delivered now, what is open follows at once.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    return true;
}

Language CurrentLanguage() {
    return g_language;
}

// Blanks and case are ignored, so " EN_us " chooses English. The match is on the bare code or the
// code with an underscore: "english" and "en-US" count as unknown. `unknown` is cleared first, so
// the caller need not initialise it.
Language LanguageFromEnvironment(bool* unknown) {
    if (unknown != nullptr) *unknown = false;
    const QString asked = qEnvironmentVariable("QUORVANE_LANG").trimmed().toLower();
    if (asked.isEmpty() || asked == QStringLiteral("ru") || asked.startsWith(QStringLiteral("ru_"))) {
        return Language::Russian;
    }
    if (asked == QStringLiteral("en") || asked.startsWith(QStringLiteral("en_"))) return Language::English;
    if (unknown != nullptr) *unknown = true;
    return Language::Russian;
}

QString TranslatedMessage(const QString& text) {
    if (g_language == Language::Russian) return text;
    const QByteArray source = text.toUtf8();
    // translate() returns its source when it has no translation, so a result equal to `text` means
    // the message is not known as a whole, for instance because it has numbers filled in.
    if (const QString whole = QCoreApplication::translate(kMessagesContext, source.constData()); whole != text) {
        return whole;
    }
    static const std::vector<LowerText> lower = MakeLowerTexts();
    QString rest = text;
    // Each lower text wherever it stands (a refusal may follow a file's name or a field's), the longest first.
    for (const LowerText& t : lower) {
        if (!rest.contains(t.Pattern)) continue;
        QString replaced;
        qsizetype from = 0;
        // Rebuilds the message from the untouched stretches between matches and the translated
        // matches. With a file name in front of a refusal, the name is copied as it is and the
        // refusal alone is replaced. The next, shorter text then searches this result, so a
        // message made of several lower texts is translated piece by piece.
        for (const QRegularExpressionMatch& m : t.Pattern.globalMatch(rest)) {
            replaced += rest.mid(from, m.capturedStart() - from);
            replaced += Translated(t, m);
            from = m.capturedEnd();
        }
        replaced += rest.mid(from);
        rest = replaced;
    }
    return rest;
}

}  // namespace quorvane
