/*
 * Opens sample files in the application's window and checks what the user is asked, what is
 * refused and which run ends up on show. A test first types a pattern and makes a generated run,
 * whose noiseless samples serve both as file contents and as the expected result. The commands
 * block in modal dialogs, so each is started through a driver whose second callback answers the
 * windows as they appear and records them. Results are then read back from the frame's shown run,
 * its task state and the panel's controls. Two tests leave that path: one calls the error wording
 * directly, the other fills in the background dialog by itself.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QSpinBox>
#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "algorithms/params_check.h"
#include "core/input_error.h"
#include "formats/npy_file.h"
#include "formats/sequence_file.h"
#include "formats/sound_file.h"
#include "run/presets.h"
#include "tests/support/bounds_driver.h"
#include "tests/support/frame_fixture.h"
#include "tests/support/modal_driver.h"
#include "tests/support/recording_surface.h"
#include "ui/background_dialog.h"
#include "ui/dialog_templates.h"
#include "ui/messages.h"
#include "ui/paint/results_picture.h"
#include "ui/panes.h"
#include "ui/problem_for_window.h"
#include "ui/run_commands.h"
#include "ui/sequence_preview_dialog.h"
#include "ui/series_params_dialog.h"
#include "ui/sound_preview_dialog.h"

namespace quorvane {
namespace {

/** The five fields as the dialog shows them, in its exchange order T_min, T_max, A+, B-, B. */
struct ShownBounds {
    // Kept as text, so a comparison sees exactly what the fields display. In the cases below A+
    // and B- need not be in rising order: 115 and 65 are offered together for a B of 180.
    std::string TMin, TMax, AMid, BMid, BMax;
    friend bool operator==(const ShownBounds&, const ShownBounds&) = default;
};

// Lets gtest print the five values by name when a comparison fails.
std::ostream& operator<<(std::ostream& out, const ShownBounds& b) {
    return out << "T_min " << b.TMin << ", T_max " << b.TMax << ", A+ " << b.AMid << ", B- " << b.BMid << ", B "
               << b.BMax;
}

// The fragment positions lie at indices 1 to FragCount, so index 0 is skipped and whatever follows
// the last fragment is left out of comparisons.
std::vector<int32_t> Positions(const SeriesSignal& s) {
    return std::vector<int32_t>(s.Pos.begin() + 1, s.Pos.begin() + 1 + s.FragCount);
}

// Gives null when the control with this id is not a line edit. Callers use the result at once, so
// they must pass the ids of the five bounds.
QLineEdit* Field(SeriesParamsDialog* dialog, int id) {
    return qobject_cast<QLineEdit*>(dialog->Control(id));
}

// The braces fill ShownBounds in declaration order. All five members are strings, so swapping two
// ids here would still compile and would only show up as wrong expectations.
ShownBounds Read(SeriesParamsDialog* dialog) {
    const auto text = [&](int id) { return Field(dialog, id)->text().toStdString(); };
    return {text(kIdTMin), text(kIdTMax), text(kIdAMid), text(kIdBMid), text(kIdBMax)};
}

/** What one Open Sequence showed: the bounds dialog's fields, and every message box's text. */
struct Opening {
    // What OpenSequence returned. It is empty after a cancelled dialog as well as after a success,
    // so a test must also look at Dialogs, Messages or the shown run to tell the two apart.
    QString Result;
    std::vector<ShownBounds> Dialogs;
    std::vector<std::string> Messages;
    // Whether B was read-only in the bounds dialog. It stays false when no such dialog appeared.
    bool BKept = false;
};

class OpenSequenceTest : public testing::FrameTest {
protected:
    // The base fixture comes first because it prepares the frame the tests use. The fixed seed
    // makes the generated sequences repeat from run to run, and a fatal failure here keeps the
    // test body from starting.
    void SetUp() override {
        FrameTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        ProgramRandom().Seed(777);
    }

    // Makes a generated run by setting the panel and clicking Create, as a user would. The
    // pattern, and any bounds of the user's own, must be in place before the call. An ASSERT here
    // returns from this helper only, so callers wrap the call in ASSERT_NO_FATAL_FAILURE to stop
    // as well.
    void Create(const char* params) {
        const ControlMap& c = Panel().Controls();
        c.SetText(kIdParams, QString::fromUtf8(params));
        // With no noise the samples are the fragments alone, which the results picture test relies
        // on to find the run whole.
        c.SetText(kIdNoise, QStringLiteral("0"));
        const std::vector<std::string> messages = testing::MessagesDuring(
            [&] { QTest::mouseClick(qobject_cast<QAbstractButton*>(c.Get(kIdCreate)), Qt::LeftButton); });
        // The streamed part is evaluated only when the assertion fails, so front() is not reached
        // on an empty list.
        ASSERT_TRUE(messages.empty()) << messages.front();
        ASSERT_NE(frame->ShownRun(), nullptr);
    }

    // Writes one sample per line, so {1, 2} becomes "1\n2\n", and returns the full path. Using a
    // name again replaces the earlier contents. EXPECT is used because ASSERT cannot return from a
    // function that gives back a value.
    QString Samples(const char* name, const std::vector<int32_t>& samples) const {
        std::string text;
        for (const int32_t v : samples) text += std::to_string(v) + "\n";
        QFile file(dir.filePath(QString::fromUtf8(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
        // The path is copied out before the QFile is destroyed. Its destructor closes the file, so
        // the contents are on disk by the time a caller opens it.
        return file.fileName();
    }

    /**
     * Opens `path` with the count unknown (known, when `knownFragments` is given); in the bounds dialog `edit` may
     * change fields, then Ok (or Cancel when `cancel`). A refusal of Ok is answered and the dialog cancelled.
     */
    Opening Open(const QString& path, const std::function<void(SeriesParamsDialog*)>& edit = {}, bool cancel = false,
                 int32_t knownFragments = 0) {
        Opening seen;
        // Remembers the bounds dialog, so that the message box branch can also close the dialog
        // that stays open behind a refusal. It is null while no bounds dialog has been seen, as
        // when the message comes first.
        SeriesParamsDialog* open = nullptr;
        testing::DriveModal(
            [&] {
                // A positive knownFragments sets both the flag and the count, while the default 0
                // passes the count as unknown.
                seen.Result = frame->Commands()->Sequences().OpenSequence(path, {}, knownFragments > 0, knownFragments);
            },
            [&](QWidget* modal) {
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    seen.Messages.push_back(box->text().toStdString());
                    // The box is answered before the dialog behind it is rejected, since the box
                    // is the window on top.
                    box->accept();
                    if (open != nullptr) open->reject();
                } else if (auto* bounds = qobject_cast<SeriesParamsDialog*>(modal)) {
                    open = bounds;
                    // Read before the edit runs, so Dialogs holds the values that were offered and
                    // not those the test types.
                    seen.Dialogs.push_back(Read(bounds));
                    seen.BKept = Field(bounds, kIdBMax)->isReadOnly();
                    if (edit) edit(bounds);
                    if (cancel) {
                        bounds->reject();
                    } else {
                        bounds->accept();
                    }
                } else if (qobject_cast<QProgressDialog*>(modal) == nullptr) {
                    // A progress dialog is let through without an answer. Any other window is a
                    // failure, which is how the tests notice a question they did not expect.
                    ADD_FAILURE() << "unexpected " << testing::DescribeModal(modal);
                }
            });
        return seen;
    }

    /**
     * File > Open Sequence of `path` as the menu does it once the path is chosen: every window it
     * shows is named in order; a preview is accepted (with `column`/`channel` when given), the
     * truth question answered No, the background chosen (none, unless `background` says), the
     * bounds accepted and a message box answered.
     */
    std::vector<std::string> Asking(const QString& path, int column = 0, int channel = 0,
                                    std::optional<BackgroundChoice> background = std::nullopt) {
        // The order of the entries matters: tests compare the whole list, so an extra, absent or
        // misplaced window fails them.
        std::vector<std::string> shown;
        testing::DriveModal(
            [&] { frame->Commands()->Sequences().OpenSequenceAsking(path); },
            [&](QWidget* modal) {
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    shown.push_back("message: " + box->text().toStdString());
                    // A No button marks the box as a question. Questions and plain messages are
                    // both recorded with the "message: " prefix, and only the way of answering
                    // differs.
                    if (box->button(QMessageBox::No) != nullptr) {
                        box->button(QMessageBox::No)->click();
                    } else {
                        box->accept();
                    }
                } else if (auto* look = qobject_cast<SequencePreviewDialog*>(modal)) {
                    shown.push_back("preview");
                    // Column 0 leaves the preview's own choice. The field can also be null, so it
                    // is checked before it is set.
                    if (column > 0 && look->ColumnField() != nullptr) look->ColumnField()->setValue(column);
                    look->accept();
                } else if (auto* sound = qobject_cast<SoundPreviewDialog*>(modal)) {
                    shown.push_back("sound: " + sound->Facts().toStdString() + "; channels up to " +
                                    std::to_string(sound->ChannelField()->maximum()));
                    // Channel 0 keeps the dialog's own choice. The channel limit has been recorded
                    // just above, before anything is changed.
                    if (channel > 0) sound->ChannelField()->setValue(channel);
                    sound->accept();
                } else if (auto* under = qobject_cast<BackgroundDialog*>(modal)) {
                    shown.push_back("background");
                    // Without a choice the dialog is accepted as it opened. With one, the kind is
                    // picked by its enum value, used as the combo box index, and the single value
                    // field takes W for a median or the level for a constant.
                    if (background) {
                        under->KindField()->setCurrentIndex(background->Median ? BackgroundDialog::RunningMedian
                                                                               : BackgroundDialog::Constant);
                        under->ValueField()->setText(
                            QString::number(background->Median ? background->Window : background->Constant));
                    }
                    under->accept();
                } else if (auto* bounds = qobject_cast<SeriesParamsDialog*>(modal)) {
                    shown.push_back("bounds");
                    bounds->accept();
                } else if (qobject_cast<QProgressDialog*>(modal) == nullptr) {
                    shown.push_back("other: " + testing::DescribeModal(modal));
                    // An unexpected dialog is rejected so that the command can go on. Its "other:
                    // " entry then makes the comparison in the test fail.
                    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
                }
            });
        return shown;
    }

    // Writes the text exactly as given, with no newline added, so that empty or malformed files
    // can be made. Samples() is the one for well-formed sequences.
    QString Text(const char* name, const std::string& text) const {
        QFile file(dir.filePath(QString::fromUtf8(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
        return file.fileName();
    }

    /** A run on the user's own 600-sample bounds, which a 200-sample file cannot take. */
    void CreateWithOwnBounds() {
        // The bounds go into the task before Create is clicked with kParamsAnother, the choice
        // that takes them from the task and not from a preset. BMax 580 is 600 less a letter's 20
        // samples. A 200-sample file has B = 180, so BMid 450 lies far beyond it.
        TypeWord({3, 8});
        SeriesTask& task = frame->State().Task;
        task.AMid = 100, task.BMid = 450, task.BMax = 580, task.TMin = 45, task.TMax = 130;
        ASSERT_NO_FATAL_FAILURE(Create(kParamsAnother));
    }

    // Belongs to one test's fixture and is deleted with its files when that fixture is destroyed,
    // so tests can use the same file names without meeting each other's files.
    QTemporaryDir dir;
};

// Runs one 200-sample file through several panel choices and earlier bounds. Each case checks what
// the dialog offered, then that the division, the shown task and the panel all took over the
// accepted values.
TEST_F(OpenSequenceTest, TheFileIsDividedWithTheBoundsTheDialogShows) {
    ASSERT_NO_FATAL_FAILURE(CreateWithOwnBounds());
    // Copied out at once, because every successful opening below puts another run on show.
    const std::vector<int32_t> first200(frame->ShownRun()->Task.Observable.Samples.begin(),
                                        frame->ShownRun()->Task.Observable.Samples.begin() + 200);
    const QString file = Samples("two_hundred.txt", first200);
    // The task holds the last run's own bounds; the panel may show a preset picked since.
    const SeriesParams notFitting{100, 450, 580, 45, 130}, fitting{100, 60, 580, 45, 130};
    // `params` is the choice on the panel and `last` the bounds left in the task before the file
    // is opened. The two bounds types differ in order: SeriesParams here lists A+, B-, B, T_min,
    // T_max, while ShownBounds starts with T_min and T_max. So {100, 60, 580, 45, 130} is offered
    // as 45, 130, 100, 60, with B cut from 580 to 180.
    struct Case {
        const char* name;
        const char* params;
        SeriesParams last;
        ShownBounds offered;
        std::function<void(SeriesParamsDialog*)> edit;
    };
    // B is the file's 200 samples less the 20 of a letter. Three different ways lead to these same
    // values: picking this preset, picking one that does not fit, and own bounds that do not fit.
    const ShownBounds preset200{"40", "135", "115", "65", "180"};
    const Case cases[] = {
        {"the 200 preset picked on the panel since the run", kPreset200, fitting, preset200, {}},
        {"the preset's bounds with T_max changed in the dialog", kPreset200, fitting, preset200,
         [](SeriesParamsDialog* d) { Field(d, kIdTMax)->setText(QStringLiteral("120")); }},
        {"the 1200 preset, which does not fit: the defaults for 200", kPreset1200, fitting, preset200, {}},
        {"own bounds whose B- lies beyond B: the defaults, never the old bounds",
         kParamsAnother,
         notFitting,
         preset200,
         {}},
        {"own bounds that fit", kParamsAnother, fitting, {"45", "130", "100", "60", "180"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the panel and the task are set anew on each pass, because a successful opening
        // leaves the panel on kParamsAnother and its own bounds in the task. Without this, each
        // case would start from the result of the one before.
        Panel().Controls().SetText(kIdParams, QString::fromUtf8(c.params));
        SeriesTask& task = frame->State().Task;
        task.AMid = c.last.AMid, task.BMid = c.last.BMid, task.BMax = c.last.BMax;
        task.TMin = c.last.TMin, task.TMax = c.last.TMax;
        const Opening seen = Open(file, c.edit);
        ASSERT_EQ(seen.Result, QString()) << seen.Result.toStdString();
        ASSERT_EQ(seen.Dialogs.size(), 1u);
        EXPECT_EQ(seen.Dialogs.front(), c.offered);
        EXPECT_TRUE(seen.BKept) << "B is the file's length less the letters'";
        EXPECT_TRUE(seen.Messages.empty()) << seen.Messages.front();
        const SeriesTask& used = frame->ShownRun()->Task;
        // The edited case is offered T_max 135 and types 120, so the run must use 120. In the
        // other cases the offered value has to come through unchanged.
        const int32_t tMax = c.edit ? 120 : std::stoi(c.offered.TMax);
        EXPECT_EQ(used.N, 200);
        EXPECT_EQ(used.TMin, std::stoi(c.offered.TMin));
        EXPECT_EQ(used.TMax, tMax);
        EXPECT_EQ(used.AMid, std::stoi(c.offered.AMid));
        EXPECT_EQ(used.BMid, std::stoi(c.offered.BMid));
        EXPECT_EQ(used.BMax, 180);
        // The results view, ready to repeat the division's bounds with Create.
        EXPECT_TRUE(frame->GetResultsPane()->isVisible());
        EXPECT_TRUE(Panel().Controls().Get(kIdSetPattern)->isVisible());
        EXPECT_EQ(Panel().Controls().Text(kIdParams).toStdString(), kParamsAnother);
        // The task has to hold the accepted T_max as well. With the panel on kParamsAnother,
        // Create then repeats these bounds and not those of a preset.
        EXPECT_EQ(frame->State().Task.TMax, tMax);
    }
}

// The file has the full length the bounds were made for, so B stays 580, B- 450 lies within it,
// and all five values come back as they were.
TEST_F(OpenSequenceTest, OwnBoundsThatFitTheFileAreOffered) {
    ASSERT_NO_FATAL_FAILURE(CreateWithOwnBounds());
    const QString file = Samples("same.txt", frame->ShownRun()->Task.Observable.Samples);
    const Opening seen = Open(file);
    ASSERT_EQ(seen.Result, QString()) << seen.Result.toStdString();
    ASSERT_EQ(seen.Dialogs.size(), 1u);
    EXPECT_EQ(seen.Dialogs.front(), (ShownBounds{"45", "130", "100", "450", "580"}));
}

TEST_F(OpenSequenceTest, CancelOrARefusalLeavesTheShownRunAsItWas) {
    ASSERT_NO_FATAL_FAILURE(CreateWithOwnBounds());
    // Holding the pointer keeps this run alive, so a later run cannot take the same address and
    // pass the identity check in `unchanged`.
    const std::shared_ptr<const CompletedRun> shown = frame->ShownRun();
    const TaskGeometry geometry = TaskGeometry::Of(frame->State().Task);
    const std::vector<int32_t> samples = shown->Task.Observable.Samples;
    // The panel is moved off kParamsAnother on purpose. A successful opening would set it back to
    // that, so `unchanged` can see an opening that went further than it should.
    Panel().Controls().SetText(kIdParams, QString::fromUtf8(kPreset200));
    const auto unchanged = [&] {
        EXPECT_EQ(frame->ShownRun(), shown);
        EXPECT_EQ(TaskGeometry::Of(frame->State().Task), geometry);
        EXPECT_EQ(Panel().Controls().Text(kIdParams).toStdString(), kPreset200);
        EXPECT_TRUE(frame->GetResultsPane()->isVisible());
    };

    const Opening cancelled = Open(Samples("s.txt", samples), {}, true);
    // An empty result is what success gives too, so it is `unchanged` that proves nothing was
    // divided.
    EXPECT_EQ(cancelled.Result, QString());
    EXPECT_EQ(cancelled.Dialogs.size(), 1u);
    unchanged();

    // The dialog's own check refuses T_min 20 with its own message, and keeps the dialog open.
    const Opening refused = Open(Samples("s.txt", samples),
                                 [](SeriesParamsDialog* d) { Field(d, kIdTMin)->setText(QStringLiteral("20")); });
    EXPECT_EQ(refused.Result, QString());
    EXPECT_EQ(refused.Messages, std::vector<std::string>{"Параметры некорректны: значение TMin недопустимо"});
    unchanged();

    // 40 samples: T_min must exceed 20 and B = N - 20 reach it, so no bounds fit; no dialog.
    const Opening tooShort = Open(Samples("forty.txt", std::vector<int32_t>(samples.begin(), samples.begin() + 40)));
    EXPECT_TRUE(tooShort.Dialogs.empty());
    EXPECT_EQ(tooShort.Result.toStdString(),
              "forty.txt holds 40 samples, too few to divide: with letters of 20 samples T_min must exceed 20 and "
              "B (the length less 20) must be at least T_min, so no series bounds fit fewer than 41 samples.");
    unchanged();

    // A refusal of the division names what the window shows, not the tool's field.
    const Opening tooMany = Open(Samples("s.txt", samples), {}, false, 99);
    EXPECT_EQ(tooMany.Result.toStdString(),
              "This sequence cannot be divided with the current pattern and parameters: The number of fragments: "
              "must be from 2 (the pattern's letters) to KMax = 15");
    unchanged();

    // One sample more than the refused file. B is 41 - 20 = 21, and T_min must exceed 20 yet not
    // pass B, which leaves 21 for both T_min and T_max. A+ 1 and B- 20 lie within that B.
    const Opening fits = Open(Samples("forty-one.txt", std::vector<int32_t>(samples.begin(), samples.begin() + 41)));
    EXPECT_EQ(fits.Dialogs, std::vector<ShownBounds>{(ShownBounds{"21", "21", "1", "20", "21"})})
        << "the least length takes the defaults kept within B";
}

// The checks shared with the command-line tool name its fields; the window names what it shows.
TEST(ProblemForWindow, NamesWhatTheWindowShowsAndNeverTheToolsField) {
    // `field` and `problem` build the error, and `shown` is the full line the window must give for
    // it.
    struct Case {
        const char* field;
        const char* problem;
        const char* shown;
    };
    // The rows cover the ways a field is turned into words. An index is dropped, so pattern[1]
    // becomes "The pattern", and an unknown field falls back to "A value". For plain "geometry", a
    // problem that is already a full message passes without a prefix, while any other gets "The
    // series parameters".
    const Case cases[] = {
        {"geometry", "Параметры некорректны", "Параметры некорректны"},
        {"geometry", "Параметры некорректны: значение TMin недопустимо",
         "Параметры некорректны: значение TMin недопустимо"},
        {"geometry.TMin", "must be greater than FragLen = 20", "T_min: must be greater than FragLen = 20"},
        {"geometry.BMid", "too many fragments", "B-: too many fragments"},
        {"geometry", "would not fit in memory", "The series parameters: would not fit in memory"},
        {"fragments", "must be from 2 to 5", "The number of fragments: must be from 2 to 5"},
        {"pattern[1]", "must be from 1 to 21", "The pattern: must be from 1 to 21"},
        {"letters[0]", "must hold 32 samples", "The letters: must hold 32 samples"},
        {"truth.positions", "must increase", "The true arrangement: must increase"},
        {"observable", "samples too large", "The samples: samples too large"},
        {"something.new", "is wrong", "A value: is wrong"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        const InputError e{std::string(c.field), std::string(c.problem)};
        EXPECT_EQ(ProblemForWindow(e).toStdString(), c.shown);
        EXPECT_EQ(std::string(e.what()), "field \"" + std::string(c.field) + "\": " + c.problem)
            << "the tool's line stays as it was";
    }
    // An exception that carries no field keeps its text unchanged.
    EXPECT_EQ(ProblemForWindow(std::runtime_error("plain")).toStdString(), "plain");
}

// Whatever makes a file unfit is told at once: before the truth, count and bounds are asked, and
// before a preview for what can be seen without one.
TEST_F(OpenSequenceTest, ABadFileIsRefusedBeforeAnyQuestion) {
    TypeWord({3, 11});
    ASSERT_NO_FATAL_FAILURE(Create(kPreset200));
    const std::shared_ptr<const CompletedRun> shown = frame->ShownRun();
    // The first column holds decimals such as 0.5 and the second whole numbers from 0 to 6.
    // Choosing column 1 in the preview therefore picks the one that cannot be divided.
    std::string twoColumns;
    for (int i = 0; i < 200; ++i) twoColumns += std::to_string(i) + ".5," + std::to_string(i % 7) + "\n";
    // A proper sound file with no samples in it, unlike noise.wav, which has the extension but
    // holds plain text.
    WriteSoundFile(dir.filePath("empty.wav").toStdString(), std::vector<int16_t>{}, 1, 8000);
    struct Case {
        QString path;
        int column;
        // Expected beginnings of the recorded entries, not full texts. A bare "message: " asks
        // only that some message box appeared at that point.
        std::vector<std::string> shown;
    };
    const Case cases[] = {
        {Text("nothing.txt", ""), 0, {"message: "}},
        {Text("decimals.txt", "1.5\n2.5\n"), 0, {"message: "}},
        {Samples("few.txt", {1, 2, 3, 4, 5}), 0, {"message: few.txt holds 5 samples, too few to divide"}},
        {Text("noise.wav", "1,2,3\n"), 0, {"message: Sound file noise.wav: cannot be read as sound: "}},
        {dir.filePath("empty.wav"), 0, {"message: Sound file empty.wav: it holds no samples."}},
        // The column chosen in the preview is read before anything else is asked.
        {Text("table.csv", twoColumns), 1, {"preview", "message: "}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const std::vector<std::string> seen = Asking(c.path, c.column);
        // The exact count shows that no later question followed the refusal. It also has to hold
        // before the loop, which indexes both lists with the same i.
        ASSERT_EQ(seen.size(), c.shown.size()) << (seen.empty() ? "" : seen.back());
        // rfind with position 0 can match only at the start of the string, so this tests for a
        // prefix.
        for (std::size_t i = 0; i < seen.size(); ++i) EXPECT_EQ(seen[i].rfind(c.shown[i], 0), 0u) << seen[i];
        EXPECT_EQ(frame->ShownRun(), shown);
    }
    // Without a pattern nothing is read or asked.
    frame->State().Dict.RemoveAllWords();
    // The file itself can be divided, so the missing pattern is the only reason left for a
    // refusal.
    EXPECT_EQ(Asking(Samples("fine.txt", shown->Task.Observable.Samples)),
              std::vector<std::string>{"message: " + std::string(kMsgNoPattern)});
}

// A sound file is looked at first: its facts, and a choice among the channels it has.
TEST_F(OpenSequenceTest, ASoundFileIsPreviewedAndItsChannelDivided) {
    TypeWord({3, 11});
    ASSERT_NO_FATAL_FAILURE(Create(kPreset200));
    // A copy: the run it comes from is freed once the file's division is shown.
    const std::vector<int32_t> observable = frame->ShownRun()->Task.Observable.Samples;
    // The two channels alternate, -1 on the first and the sequence on the second. Reading the
    // wrong channel would give a constant, which the last check would catch.
    std::vector<int16_t> interleaved;
    int32_t peak = 0;
    for (const int32_t v : observable) {
        interleaved.push_back(static_cast<int16_t>(-1));
        interleaved.push_back(static_cast<int16_t>(v));
        peak = std::max(peak, std::abs(v));
    }
    const std::string path = dir.filePath("two.wav").toStdString();
    // At 100 Hz the 200 frames last 2.000 s, the length expected in the facts below.
    WriteSoundFile(path, interleaved, 2, 100);
    const std::vector<std::string> seen = Asking(QString::fromStdString(path), 0, 2);
    const std::string facts = "sound: WAV, 16-bit PCM; 100 Hz; 2 channel(s); 200 frames, 2.000 s; peak " +
                              std::to_string(peak) + " of 32767; channels up to 2";
    EXPECT_EQ(seen,
              (std::vector<std::string>{facts,
                                        "message: Compare the estimation with a file of true positions and series "
                                        "(fragment,position,series)?",
                                        "background", "bounds"}));
    ASSERT_NE(frame->ShownRun(), nullptr);
    EXPECT_EQ(frame->ShownRun()->Task.Observable.Samples, observable);
}

// A NumPy .npy file is previewed by its header and divided as the same samples in text would be.
TEST_F(OpenSequenceTest, ANpyFileIsPreviewedByItsHeaderAndDivided) {
    TypeWord({3, 11});
    ASSERT_NO_FATAL_FAILURE(Create(kPreset200));
    const std::vector<int32_t> observable = frame->ShownRun()->Task.Observable.Samples;
    const std::string path = dir.filePath("observable.npy").toStdString();
    // The writer returns an empty string when it succeeds.
    ASSERT_EQ(WriteNpyFile(path, observable), "");
    const SequencePreview preview = PreviewSequenceFile(path, "the file", uint64_t{1} << 30);
    EXPECT_EQ(preview.Samples, 200);
    // The array's header stands in for the first lines of a text file. It describes little-endian
    // 32-bit integers, and its shape gives the 200 samples checked above.
    EXPECT_EQ(preview.FirstLines,
              (std::vector<std::string>{"{'descr': '<i4', 'fortran_order': False, 'shape': (200,), }"}));
    const std::vector<std::string> seen = Asking(QString::fromStdString(path));
    EXPECT_EQ(seen, (std::vector<std::string>{"preview",
                                              "message: Compare the estimation with a file of true positions and "
                                              "series (fragment,position,series)?",
                                              "background", "bounds"}));
    ASSERT_NE(frame->ShownRun(), nullptr);
    EXPECT_EQ(frame->ShownRun()->Task.Observable.Samples, observable);
}

// Create with a file's division on show divides that file again with the panel's settings (here
// the count made KNOWN, asked with the one shown offered), not a made-up sequence; a generated
// run on show is generated again.
TEST_F(OpenSequenceTest, CreateDividesTheShownFileAgain) {
    TypeWord({3, 11});
    ASSERT_NO_FATAL_FAILURE(Create(kPreset200));
    const std::shared_ptr<const CompletedRun> made = frame->ShownRun();
    const std::vector<int32_t> samples = made->Task.Observable.Samples;
    // The true number of fragments, taken from the generated arrangement. The estimate may differ
    // from it, so the count offered and the count typed are kept apart below.
    const int32_t fragments = made->Task.Unobservable.FragCount;
    const QString path = Samples("mine.txt", samples);
    ASSERT_EQ(testing::AcceptingBounds([&] { return frame->Commands()->Sequences().OpenSequence(path, {}, false, 0); }),
              QString());
    const std::shared_ptr<const CompletedRun> opened = frame->ShownRun();
    ASSERT_EQ(opened->Source, "mine.txt");
    // A seed is present only on a generated run, so its absence here and further down shows that
    // the samples came from the file.
    ASSERT_FALSE(opened->Seed.has_value());
    const ControlMap& c = Panel().Controls();
    EXPECT_EQ(c.Get(kIdCreate)->toolTip(),
              QStringLiteral("With the results on show, divides mine.txt again with these settings"));

    QTest::mouseClick(qobject_cast<QAbstractButton*>(c.Get(kIdKnown)), Qt::LeftButton);
    std::vector<std::string> asked;
    testing::DriveModal(
        [&] { QTest::mouseClick(qobject_cast<QAbstractButton*>(c.Get(kIdCreate)), Qt::LeftButton); },
        [&](QWidget* modal) {
            if (auto* count = qobject_cast<QInputDialog*>(modal)) {
                // Recorded before the value is changed, so `asked` holds the count that was
                // offered: the estimate on show, not the true one.
                asked.push_back(count->labelText().toStdString() + " " + std::to_string(count->intValue()));
                count->setIntValue(fragments);
                count->accept();
            } else if (qobject_cast<QProgressDialog*>(modal) == nullptr) {
                // The bounds dialog counts as unexpected too. Dividing the file again must take
                // its bounds from the task without asking, and the T_min and T_max checks below
                // confirm that they are the same.
                ADD_FAILURE() << "unexpected " << testing::DescribeModal(modal);
                if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
            }
        });
    EXPECT_EQ(asked, std::vector<std::string>{"Number of fragments in mine.txt: " +
                                              std::to_string(opened->Task.Estimation.FragCount)});
    const std::shared_ptr<const CompletedRun> again = frame->ShownRun();
    // `opened` is still held, so a different pointer proves that a new run was made.
    ASSERT_NE(again, opened);
    EXPECT_EQ(again->Source, "mine.txt");
    EXPECT_FALSE(again->Seed.has_value()) << "no sequence was made up";
    EXPECT_TRUE(again->KnownCount);
    EXPECT_EQ(again->Task.Estimation.FragCount, fragments);
    EXPECT_EQ(again->Task.Observable.Samples, samples);
    EXPECT_EQ(again->Task.TMin, opened->Task.TMin);
    EXPECT_EQ(again->Task.TMax, opened->Task.TMax);

    // A generated run on show (here an experiment reopened): Create generates again.
    EXPECT_EQ(c.Get(kIdCreate)->toolTip(),
              QStringLiteral("With the results on show, divides mine.txt again with these settings"));
    frame->State().ShowRun(made);
    EXPECT_EQ(c.Get(kIdCreate)->toolTip(), QString());
    // Undoes the earlier click on kIdKnown, so the last Create works with an unknown count again.
    QTest::mouseClick(qobject_cast<QAbstractButton*>(c.Get(kIdUnknown)), Qt::LeftButton);
    ASSERT_NO_FATAL_FAILURE(Create(kPreset200));
    EXPECT_TRUE(frame->ShownRun()->Seed.has_value());
}

// A slow swell under the fragments: the running median asked for takes it away, so the file divides
// as it would without it, and what is shown is the file's own samples with the estimate on the swell.
TEST_F(OpenSequenceTest, TheBackgroundAskedForIsTakenFromTheFileBeforeItIsDivided) {
    TypeWord({3, 11});
    ASSERT_NO_FATAL_FAILURE(Create(kPreset600));
    const std::vector<int32_t> plain = frame->ShownRun()->Task.Observable.Samples;
    // The reference for the whole test: the same samples without the swell, opened from a file
    // with no background. Later divisions must find its positions.
    ASSERT_EQ(testing::AcceptingBounds([&] {
                  return frame->Commands()->Sequences().OpenSequence(Samples("plain.txt", plain), {}, false, 0);
              }),
              QString());
    const std::shared_ptr<const CompletedRun> alone = frame->ShownRun();
    EXPECT_TRUE(alone->Background.empty());
    std::vector<int32_t> swelling = plain;
    for (std::size_t i = 0; i < swelling.size(); ++i) {
        // The swell adds 74 at sample 100 and keeps climbing towards 300, which it would reach
        // near sample 628. It changes slowly next to the fragments, which is what lets a running
        // median follow it.
        swelling[i] += static_cast<int32_t>(std::lround(300 * std::sin(static_cast<double>(i) / 400)));
    }
    const QString path = Samples("swell.txt", swelling);
    // The members are the median flag, the window W and the constant. W is 61 samples, odd as the
    // dialog requires, and the constant has no part in a median.
    const BackgroundChoice median{true, 61, 0};

    // A check on the test itself: opened without a background, the swollen file must divide
    // differently. Otherwise the agreement found later would prove nothing about the median.
    ASSERT_EQ(testing::AcceptingBounds([&] { return frame->Commands()->Sequences().OpenSequence(path, {}, false, 0); }),
              QString());
    EXPECT_NE(Positions(frame->ShownRun()->Task.Estimation), Positions(alone->Task.Estimation))
        << "without its background the swell is taken for fragments";

    EXPECT_EQ(Asking(path, 0, 0, median),
              (std::vector<std::string>{"preview",
                                        "message: Compare the estimation with a file of true positions and series "
                                        "(fragment,position,series)?",
                                        "background", "bounds"}));
    const std::shared_ptr<const CompletedRun> divided = frame->ShownRun();
    ASSERT_NE(divided, alone);
    EXPECT_EQ(Positions(divided->Task.Estimation), Positions(alone->Task.Estimation));
    EXPECT_EQ(divided->Task.Estimation.SeriesEnd, alone->Task.Estimation.SeriesEnd);
    EXPECT_EQ(divided->Model.Background, median);
    EXPECT_EQ(divided->Task.Observable.Samples, swelling) << "the file's own samples are shown";
    ASSERT_EQ(divided->Background.size(), swelling.size());
    ASSERT_EQ(divided->Task.Estimation.Samples.size(), swelling.size());
    for (std::size_t i = 0; i < swelling.size(); ++i) {
        // The division works on samples with the background taken away, but its estimate is stored
        // with the background added back. Taking it off again must leave the reference estimate,
        // sample by sample.
        ASSERT_EQ(divided->Task.Estimation.Samples[i], alone->Task.Estimation.Samples[i] + divided->Background[i])
            << "the estimate on its background at sample " << i;
    }

    // Create from the results divides the file again with the background it was divided with.
    const std::vector<std::string> messages = testing::MessagesDuring(
        [&] { QTest::mouseClick(qobject_cast<QAbstractButton*>(Panel().Controls().Get(kIdCreate)), Qt::LeftButton); });
    ASSERT_TRUE(messages.empty()) << messages.front();
    ASSERT_NE(frame->ShownRun(), divided);
    EXPECT_EQ(frame->ShownRun()->Task.Observable.Samples, swelling);
    EXPECT_EQ(Positions(frame->ShownRun()->Task.Estimation), Positions(alone->Task.Estimation));

    // Its certainty is priced on the samples it was divided on: the estimate's profile entries are its cost.
    ASSERT_EQ(frame->Commands()->Certainty().CertifyShownRun(), QString());
    const std::shared_ptr<const CompletedRun> certified = frame->ShownRun();
    ASSERT_TRUE(certified->Certainty.has_value());
    EXPECT_EQ(certified->Model.Background, median);
    EXPECT_EQ(certified->Background, divided->Background);
    // The run certified is the one Create made, while the cost comes from `divided`. The two can
    // be compared because both divide the same file with the same background. A profile priced on
    // the raw samples, with the swell still in them, would not have this minimum.
    EXPECT_EQ(*std::min_element(certified->Certainty->Profile.begin(), certified->Certainty->Profile.end()),
              *divided->Cost);
}

TEST_F(OpenSequenceTest, TheBackgroundDialogRefusesAWindowThatIsNoMediansAndStaysOpen) {
    // `read` is what the dialog should hand back. For the kind None its absence does not mean a
    // refusal, so the loop treats that kind on its own.
    struct Case {
        int kind;
        const char* typed;
        std::optional<BackgroundChoice> read;  // absent: refused
    };
    // With None the typed text is ignored, even "x". A median takes an odd window or 0, so 4, -3
    // and an empty field are refused. A constant may be negative but must be a whole number.
    const Case cases[] = {
        {BackgroundDialog::None, "x", std::nullopt},
        {BackgroundDialog::RunningMedian, "61", BackgroundChoice{true, 61, 0}},
        {BackgroundDialog::RunningMedian, "0", BackgroundChoice{true, 0, 0}},
        {BackgroundDialog::RunningMedian, "4", std::nullopt},
        {BackgroundDialog::RunningMedian, "-3", std::nullopt},
        {BackgroundDialog::RunningMedian, "", std::nullopt},
        {BackgroundDialog::Constant, "-250", BackgroundChoice{false, 0, -250}},
        {BackgroundDialog::Constant, "2.5", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.typed);
        BackgroundDialog dialog(QStringLiteral("a.txt"), std::nullopt, frame);
        dialog.KindField()->setCurrentIndex(c.kind);
        dialog.ValueField()->setText(QString::fromUtf8(c.typed));
        // Starts with a value that no case expects, so a Read that succeeds without writing its
        // result is caught, and None has to clear it.
        std::optional<BackgroundChoice> read{BackgroundChoice{false, 7, 7}};
        const QString problem = dialog.Read(read);
        // Tested before c.read, because None also has no expected value and would otherwise fall
        // into the branch that demands a problem text.
        if (c.kind == BackgroundDialog::None) {
            EXPECT_TRUE(problem.isEmpty());
            EXPECT_FALSE(read.has_value());
        } else if (c.read) {
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
            EXPECT_EQ(read, c.read);
        } else {
            EXPECT_FALSE(problem.isEmpty());
        }
    }
    // Ok on an even window says why and keeps the dialog open; the corrected window is taken.
    BackgroundDialog dialog(QStringLiteral("a.txt"), std::nullopt, frame);
    std::vector<std::string> refusals;
    // Counts the attempts: the first types the even window 100 and the second 101. The second
    // attempt happens only if the dialog is still open after the refusal.
    int step = 0;
    testing::DriveModal(
        [&] { dialog.exec(); },
        [&](QWidget* modal) {
            if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                refusals.push_back(box->text().toStdString());
                box->accept();
            } else if (modal == &dialog) {
                dialog.KindField()->setCurrentIndex(BackgroundDialog::RunningMedian);
                dialog.ValueField()->setText(step++ == 0 ? QStringLiteral("100") : QStringLiteral("101"));
                dialog.accept();
            }
        });
    EXPECT_EQ(refusals, std::vector<std::string>{"The running median's W must be an odd number of samples, or 0 for "
                                                 "the median of the whole sequence."});
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.Background(), (BackgroundChoice{true, 101, 0}));
}

// The results picture draws the estimate on the background it was found on: with the estimated
// samples over the Observable plot, a file of a noiseless run raised by a constant is covered
// exactly, as the run itself is, and not a constant below it.
TEST_F(OpenSequenceTest, TheResultsPictureDrawsTheEstimateOnTheBackground) {
    TypeWord({3, 11});
    ASSERT_NO_FATAL_FAILURE(Create(kPreset600));
    const std::shared_ptr<const CompletedRun> run = frame->ShownRun();
    // The premise of the comparisons below. Only an estimate that matches the true arrangement can
    // cover the samples exactly.
    ASSERT_EQ(Positions(run->Task.Estimation), Positions(run->Task.Unobservable)) << "a noiseless run is found whole";
    std::vector<int32_t> raised = run->Task.Observable.Samples;
    for (int32_t& v : raised) v += 120;
    // The constant passed, 120, is exactly what was added, so the division sees the original
    // samples again and must find the same positions.
    ASSERT_EQ(testing::AcceptingBounds([&] {
                  return frame->Commands()->Sequences().OpenSequence(Samples("raised.txt", raised), {}, false, 0, 0,
                                                                     BackgroundChoice{false, 0, 120});
              }),
              QString());
    const std::shared_ptr<const CompletedRun> divided = frame->ShownRun();
    EXPECT_EQ(Positions(divided->Task.Estimation), Positions(run->Task.Estimation));

    using Line = std::array<int, 4>;
    // Paints the task with the estimated overlay on and collects the line segments of one colour
    // inside the Observable strip, in drawing order. Equal lists for two colours mean that one
    // curve lies exactly on the other.
    const auto lines = [](const SeriesTask& task, Rgb color) {
        testing::RecordingSurface surface(1200, 800);
        ResultsLook look;
        look.EstimatedOverlay = true;
        PaintResults(surface, task, WholeSequence(task.N), look);
        std::vector<Line> found;
        // Level segments are left out for either colour, so only those that change height are
        // compared. The clip limits keep out lines drawn in the other strips of the picture.
        for (const testing::Primitive& p : surface.primitives) {
            // The Observable strip's lines: its samples in black, the estimated ones over them.
            if (p.kind == testing::Primitive::Line && p.pen.Color == color && p.clip && p.clip->y1 >= 350 &&
                p.clip->y2 <= 750 && p.y1 != p.y2) {
                found.push_back({p.x1, p.y1, p.x2, p.y2});
            }
        }
        return found;
    };
    const std::vector<Line> overlay = lines(divided->Task, kEstimatedOverlayColor);
    // Two empty lists would compare equal, so the overlay must have drawn something before the
    // next check can mean anything.
    ASSERT_FALSE(overlay.empty());
    EXPECT_EQ(overlay, lines(divided->Task, kBlack)) << "the estimate on its background covers the file's samples";
    // The same comparison for the generated run, which has no background, as the case the raised
    // file is measured against.
    EXPECT_EQ(lines(run->Task, kEstimatedOverlayColor), lines(run->Task, kBlack));
    // Works on a copy, since the shown run is const. It pairs the raised samples with the estimate
    // that lacks the 120, which shows that the comparison can tell a shifted curve from a matching
    // one.
    SeriesTask bare = CopyTask(divided->Task);
    bare.Estimation = run->Task.Estimation;
    EXPECT_NE(lines(bare, kEstimatedOverlayColor), overlay) << "the estimate alone lies below the file's samples";
}

}  // namespace
}  // namespace quorvane
