/*
 * Checks the English translation twice: as a file on disk and as texts shown by the running
 * window. The file test runs lupdate over the sources, reads its output and the kept .ts file into
 * maps with the same key, and compares them in both directions. The other tests switch the
 * language while the program runs and read refusals, message boxes, captions and menu marks. The
 * chosen language belongs to the whole process, so the fixture puts Russian back after each of its
 * tests, and the environment test leaves its variable unset.
 */
#include "ui/translation.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMap>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTimer>
#include <QXmlStreamReader>
#include <cstdlib>
#include <string>

#include "algorithms/params_check.h"
#include "run/admission.h"
#include "run/experiment.h"
#include "run/memory_price.h"
#include "ui/control_panel.h"
#include "ui/main_window.h"
#include "ui/messages.h"

namespace quorvane {
namespace {

// What ReadTs keeps of one message element; the context and source text that identify it are the
// key of the map.
struct TsMessage {
    QString Translation;
    QString Type;  // "unfinished", "vanished", "obsolete" or empty for a finished one
};
using TsFile = QMap<QPair<QString, QString>, TsMessage>;  // (context, source) -> translation

// Walks the XML once and remembers the last context name and source text, so each translation is
// filed under the pair read before it. This relies on the order inside a .ts file: name before
// messages, source before translation. Two messages with equal context and source leave only the
// later one in the map. A file that cannot be opened or parsed fails the calling test, but the
// function still returns what it has read.
TsFile ReadTs(const QString& path) {
    TsFile messages;
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    QXmlStreamReader xml(&file);
    QString context, source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        if (xml.name() == QStringLiteral("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QStringLiteral("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QStringLiteral("translation")) {
            // The attribute has to be taken first, because readElementText moves the reader on to
            // the end tag, which has no attributes.
            const QString type = xml.attributes().value(QStringLiteral("type")).toString();
            messages.insert({context, source}, {xml.readElementText(), type});
        }
    }
    // atEnd is also true after a parse error, so malformed XML ends the loop early and is reported
    // here instead of passing as a short file.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return messages;
}

// One letter from U+0400 to U+04FF is enough, so a half-translated text counts as Russian too.
bool HasCyrillic(const QString& text) {
    static const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    return text.contains(cyrillic);
}

// Collects the distinct markers %1 to %9. Because the result is a set, a translation may reorder
// or repeat them: "%1 of %2" and "%2: %1" both give {%1, %2}, while dropping %2 makes the sets
// differ.
QSet<QString> Placeholders(const QString& text) {
    static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
    QSet<QString> found;
    for (const QRegularExpressionMatch& m : placeholder.globalMatch(text)) found.insert(m.captured());
    return found;
}

// Every text the window's code hands to the translation system, as lupdate itself finds it in the
// sources today, must have a finished English translation in the file built into the program.
TEST(TranslationFileTest, EveryTextOfTheWindowHasAFinishedEnglishTranslation) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString extracted = dir.filePath(QStringLiteral("extracted.ts"));
    QProcess lupdate;
    // The paths given to lupdate below (ui, app and the include path) are relative, so they
    // resolve only from the source root.
    lupdate.setWorkingDirectory(QStringLiteral(QUORVANE_SOURCE_DIR));
    lupdate.start(QStringLiteral(QUORVANE_LUPDATE),
                  {QStringLiteral("-silent"), QStringLiteral("-no-obsolete"), QStringLiteral("-locations"),
                   QStringLiteral("none"), QStringLiteral("-I"), QStringLiteral("."), QStringLiteral("ui"),
                   QStringLiteral("app"), QStringLiteral("-ts"), extracted});
    // False also when lupdate could not be started, so the exit code below is read only from a
    // process that ran to its end.
    ASSERT_TRUE(lupdate.waitForFinished(120000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
    const TsFile program = ReadTs(extracted);
    const TsFile english = ReadTs(QStringLiteral(QUORVANE_SOURCE_DIR "/translations/quorvane_en.ts"));
    // With an empty extraction the first loop below would have nothing to check and would pass, so
    // a plausible number of texts is required first.
    ASSERT_GT(program.size(), 50) << "lupdate found too few texts: is the scan of ui/ working?";

    for (auto it = program.cbegin(); it != program.cend(); ++it) {
        const std::string where = it.key().first.toStdString() + ": \"" + it.key().second.toStdString() + "\"";
        const auto found = english.find(it.key());
        if (found == english.cend()) {
            ADD_FAILURE() << "missing from translations/quorvane_en.ts: " << where
                          << " (cmake --build --preset debug --target update_translations, then "
                             "scripts/fill-english-translations.py translations/quorvane_en.ts; Russian texts "
                             "need their English in Qt Linguist)";
            // There is no entry to look into, and found is the end iterator, which must not be
            // dereferenced by the checks below. The loop goes on so that one run lists every
            // missing text.
            continue;
        }
        EXPECT_TRUE(found->Type.isEmpty()) << "left " << found->Type.toStdString() << ": " << where;
        EXPECT_FALSE(found->Translation.isEmpty()) << "no translation: " << where;
        EXPECT_FALSE(HasCyrillic(found->Translation)) << "Russian left in the English: " << where;
        // A marker missing from the translation would leave arg() without a place for its value,
        // and an extra one would show up as a bare %2.
        EXPECT_EQ(Placeholders(found->Translation), Placeholders(it.key().second)) << "numbers lost: " << where;
    }
    // The opposite direction: an entry whose source text was reworded or removed no longer matches
    // any key from the sources and is reported as stale.
    for (auto it = english.cbegin(); it != english.cend(); ++it) {
        EXPECT_TRUE(program.contains(it.key()))
            << "a translation of a text the program no longer has: " << it.key().first.toStdString() << ": \""
            << it.key().second.toStdString() << "\"";
    }
}

class LanguageTest : public testing::Test {
protected:
    // TearDown runs even when an ASSERT has ended the test early, so a test that stops while
    // English is chosen does not pass it on to the next one.
    void TearDown() override { ChooseLanguage(Language::Russian); }
};

// Gathers the refusals as Russian text first and only then switches to English, so
// TranslatedMessage has to recognise finished sentences with their numbers already filled in. The
// way back to Russian must return each text unchanged.
TEST_F(LanguageTest, EnglishGivesTheLowerLayersRefusalsInEnglishWithTheirNumbers) {
    const SeriesParams tooMany{115, 2000000, 2000020, 40, 41};
    MemoryPrice tooLarge;
    // 3 GiB needed against a budget of 1 GiB, so the message is made from a price that really
    // exceeds its limit.
    tooLarge.NeededBytes = 3.0L * 1024 * 1024 * 1024;
    tooLarge.BudgetBytes = 1024ULL * 1024 * 1024;
    tooLarge.LargestLength = 123456;
    WorkPrice tooLong;
    tooLong.Products = 5e12L;
    const std::string placement = CheckPlacement(tooMany);
    // The parameters above must be refused; an empty text would put nothing to translate into the
    // list.
    ASSERT_FALSE(placement.empty());
    // Every text the run, the checks of the bounds and the prices of memory and work can stop with.
    const std::string lower[] = {kMsgNoPattern,
                                 kMsgWordsTooLong,
                                 kMsgPatternTooLong,
                                 kMsgEmptyPattern,
                                 kMsgLetterOutside,
                                 kMsgNoRoom,
                                 kMsgNoiseTooLarge,
                                 kMsgLettersTooLarge,
                                 kMsgOutOfMemory,
                                 kMsgPresetLetters,
                                 kMsgCancelled,
                                 kMsgBadParams,
                                 CheckSeriesParams({500, 300, 400, 40, 135}, 0, 20),
                                 CheckSeriesParams({115, 300, 400, 10, 135}, 0, 20),
                                 CheckSeriesParams({115, 300, 400, 40, 30}, 0, 20),
                                 TooMuchWorkMessage(tooLong),
                                 placement,
                                 TooLargeMessage(tooLarge),
                                 kMsgNoPatternLength,
                                 kMsgNoDictionary};
    ASSERT_TRUE(ChooseLanguage(Language::English));
    for (const std::string& text : lower) {
        const QString russian = QString::fromStdString(text);
        // Without this a text with no Cyrillic in it would pass the next check without having been
        // translated at all.
        ASSERT_TRUE(HasCyrillic(russian)) << "[" << text << "]";
        const QString shown = TranslatedMessage(russian);
        EXPECT_FALSE(HasCyrillic(shown)) << text << " -> " << shown.toStdString();
        // The numbers the text was made with are all there, in the same order.
        static const QRegularExpression number(QStringLiteral("[0-9]+"));
        // Runs of digits are compared as text and in order. A number with separators falls into
        // its groups, so 2 000 000 and 2,000,000 both give 2, 000, 000 and count as equal.
        QStringList before, after;
        for (const QRegularExpressionMatch& m : number.globalMatch(russian)) before << m.captured();
        for (const QRegularExpressionMatch& m : number.globalMatch(shown)) after << m.captured();
        EXPECT_EQ(before, after) << text << " -> " << shown.toStdString();
    }
    // A refusal quoted after a file's name is found where it stands.
    EXPECT_EQ(TranslatedMessage(QStringLiteral("run.json: ") + QString::fromUtf8(kMsgNoPattern)),
              QStringLiteral("run.json: No pattern chosen."));

    ASSERT_TRUE(ChooseLanguage(Language::Russian));
    for (const std::string& text : lower)
        EXPECT_EQ(TranslatedMessage(QString::fromStdString(text)).toStdString(), text);
}

// The window is created in Russian and stays open through both switches, so its caption has to
// change in place and not just in windows made later.
TEST_F(LanguageTest, AMessageBoxAndTheCaptionFollowTheChoiceAndRussianKeepsTheTextsAsTheyAre) {
    MainWindow frame;
    ASSERT_TRUE(frame.Create());
    EXPECT_EQ(frame.windowTitle().toStdString(), kFrameCaption);
    QString shown;
    // Shows a message and returns the text its box displayed. The timer must be running before
    // ShowMessage, since the box holds that call until it is answered. It ticks every 10 ms from
    // the box's own event loop, and a tick that finds no message box does nothing.
    const auto showAndRead = [&](const QString& text) {
        QTimer answer;
        QObject::connect(&answer, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->accept();
            }
        });
        answer.start(10);
        ShowMessage(&frame, text);
        return shown;
    };
    ASSERT_TRUE(ChooseLanguage(Language::English));
    EXPECT_EQ(frame.windowTitle().toStdString(),
              "Detection of fragments and division of a sequence into series of identical fragments (pattern given).");
    EXPECT_EQ(showAndRead(QString::fromUtf8(kMsgNoPattern)).toStdString(), "No pattern chosen.");
    EXPECT_EQ(showAndRead(EnterIntegerBetween(1, 99)).toStdString(), "Please enter an integer between 1 and 99.");
    ASSERT_TRUE(ChooseLanguage(Language::Russian));
    EXPECT_EQ(frame.windowTitle().toStdString(), kFrameCaption);
    EXPECT_EQ(showAndRead(QString::fromUtf8(kMsgNoPattern)).toStdString(), kMsgNoPattern);
}

TEST_F(LanguageTest, HelpLanguageSwitchesTheWindowAndMarksTheChoice) {
    MainWindow frame;
    ASSERT_TRUE(frame.Create());
    // Finds a menu entry by its exact text, and only if it is checkable, so a plain action with
    // the same text is passed over. Gives nullptr when there is none, which the assertions below
    // catch before the pointers are used.
    const auto action = [&](const QString& name) -> QAction* {
        for (QAction* a : frame.findChildren<QAction*>()) {
            if (a->text() == name && a->isCheckable()) return a;
        }
        return nullptr;
    };
    QAction* russian = action(QStringLiteral("Русский"));
    QAction* english = action(QStringLiteral("English"));
    ASSERT_NE(russian, nullptr);
    ASSERT_NE(english, nullptr);
    // Holds because Russian is the language in force when a test starts; TearDown keeps it so
    // between the tests of this fixture.
    EXPECT_TRUE(russian->isChecked());
    english->trigger();
    EXPECT_EQ(CurrentLanguage(), Language::English);
    EXPECT_TRUE(english->isChecked());
    // The two entries exclude each other: choosing one has to clear the mark on the other.
    EXPECT_FALSE(russian->isChecked());
    EXPECT_FALSE(HasCyrillic(frame.windowTitle())) << frame.windowTitle().toStdString();
    // A window made after the choice starts in it.
    MainWindow later;
    // Create is not called on this window, so its caption must follow the language as soon as it
    // is constructed.
    EXPECT_EQ(later.windowTitle(), frame.windowTitle());
    russian->trigger();
    EXPECT_EQ(CurrentLanguage(), Language::Russian);
    EXPECT_TRUE(russian->isChecked());
    EXPECT_EQ(frame.windowTitle().toStdString(), kFrameCaption);
}

// Case does not matter and a region may follow the code, so EN_us.UTF-8 is English, but "english"
// is not accepted just because it begins with en. An unset or empty variable gives Russian without
// a complaint, while a value such as de gives Russian and sets the unknown flag.
TEST(LanguageFromEnvironmentTest, EnChoosesEnglishAndAnythingElseRussian) {
    const struct {
        const char* value;  // nullptr: unset
        Language expected;
        bool unknown;
    } cases[] = {{nullptr, Language::Russian, false}, {"", Language::Russian, false},
                 {"en", Language::English, false},    {"EN_us.UTF-8", Language::English, false},
                 {"ru", Language::Russian, false},    {"ru_RU.UTF-8", Language::Russian, false},
                 {"de", Language::Russian, true},     {"english", Language::Russian, true}};
    for (const auto& c : cases) {
        if (c.value == nullptr) {
            qunsetenv("QUORVANE_LANG");
        } else {
            qputenv("QUORVANE_LANG", c.value);
        }
        // Fresh for each case, so a flag set by one value cannot be mistaken for the answer to the
        // next.
        bool unknown = false;
        EXPECT_EQ(LanguageFromEnvironment(&unknown), c.expected) << (c.value ? c.value : "(unset)");
        EXPECT_EQ(unknown, c.unknown) << (c.value ? c.value : "(unset)");
    }
    // The environment is shared by the whole process, so the last value tried must not reach code
    // that runs afterwards.
    qunsetenv("QUORVANE_LANG");
}

}  // namespace
}  // namespace quorvane
