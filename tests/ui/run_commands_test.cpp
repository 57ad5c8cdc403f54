#include "ui/run_commands.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>
#include <sstream>

#include "cli/cli.h"
#include "run/presets.h"
#include "tests/support/frame_fixture.h"
#include "tests/support/modal_driver.h"
#include "ui/dialog_templates.h"
#include "ui/paint/summary_picture.h"
#include "ui/seed_dialog.h"

namespace quorvane {
namespace {

class RunCommandsTest : public testing::FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        ProgramRandom().Seed(777);
    }

    void Create(const char* params, int noise, bool known) {
        const ControlMap& c = Panel().Controls();
        c.SetText(kIdParams, QString::fromUtf8(params));
        c.SetText(kIdNoise, QString::number(noise));
        QTest::mouseClick(qobject_cast<QAbstractButton*>(c.Get(known ? kIdKnown : kIdUnknown)), Qt::LeftButton);
        const std::vector<std::string> messages = testing::MessagesDuring(
            [&] { QTest::mouseClick(qobject_cast<QAbstractButton*>(c.Get(kIdCreate)), Qt::LeftButton); });
        ASSERT_TRUE(messages.empty()) << messages.front();
        ASSERT_NE(frame->ShownRun(), nullptr);
    }

    static nlohmann::json CliRun(const nlohmann::json& input) {
        std::istringstream in(input.dump());
        std::ostringstream out, err;
        EXPECT_EQ(cli::RunCli({"run", "-"}, in, out, err), 0) << err.str();
        return nlohmann::json::parse(out.str());
    }
};

std::vector<int32_t> Positions(const SeriesSignal& s) {
    return std::vector<int32_t>(s.Pos.begin() + 1, s.Pos.begin() + 1 + s.FragCount);
}

TEST_F(RunCommandsTest, TheWindowsSeedRepeatsTheRunHereAndInTheCommandLineTool) {
    TypeWord({3, 11, 7});
    ASSERT_NO_FATAL_FAILURE(Create(kPreset600, 30, true));
    const std::shared_ptr<const CompletedRun> first = frame->ShownRun();
    ASSERT_TRUE(first->Seed.has_value());
    EXPECT_EQ(*first->Seed, 777u) << "the seed is the generator's state as the run began";

    const nlohmann::json out = CliRun(
        {{"params", kPreset600}, {"pattern", {3, 11, 7}}, {"noise", 30}, {"known", true}, {"seed", *first->Seed}});
    ASSERT_EQ(out["status"], "Completed");
    const SeriesTask& t = first->Task;
    EXPECT_EQ(out["unobservable"].get<std::vector<int32_t>>(), t.Unobservable.Samples);
    EXPECT_EQ(out["observable"].get<std::vector<int32_t>>(), t.Observable.Samples);
    EXPECT_EQ(out["noise"].get<std::vector<int32_t>>(), t.Noise.Samples);
    EXPECT_EQ(out["positions"].get<std::vector<int32_t>>(), Positions(t.Unobservable));
    EXPECT_EQ(out["estimation"]["positions"].get<std::vector<int32_t>>(), Positions(t.Estimation));
    EXPECT_EQ(out["estimation"]["cost"].get<int64_t>(), *first->Cost);

    // Run with Seed, then Create again from the results view: the same run, bit for bit.
    frame->Commands()->SetNextSeed(*first->Seed);
    testing::MessagesDuring([&] {
        QTest::mouseClick(qobject_cast<QAbstractButton*>(Panel().Controls().Get(kIdSetPattern)), Qt::LeftButton);
    });
    ASSERT_NO_FATAL_FAILURE(Create(kPreset600, 30, true));
    const std::shared_ptr<const CompletedRun> again = frame->ShownRun();
    ASSERT_NE(again, first);
    EXPECT_EQ(again->Seed, first->Seed);
    EXPECT_EQ(again->Task.Observable.Samples, t.Observable.Samples);
    EXPECT_EQ(Positions(again->Task.Estimation), Positions(t.Estimation));
}

TEST_F(RunCommandsTest, TheSeedFieldTakesExactlyTheThirtyTwoBitRange) {
    struct Case {
        const char* text;
        bool accepted;
        uint32_t seed;
    };
    const Case cases[] = {{"0", true, 0},           {" 4294967295 ", true, 4294967295u},
                          {"4294967296", false, 0}, {"-1", false, 0},
                          {"12x", false, 0},        {"", false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SeedDialog dialog(5, frame);
        std::vector<std::string> messages;
        testing::DriveModal([&] { dialog.exec(); },
                            [&](QWidget* modal) {
                                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                                    messages.push_back(box->text().toStdString());
                                    box->accept();
                                    dialog.reject();
                                } else if (modal == &dialog) {
                                    dialog.Field()->setText(QString::fromUtf8(c.text));
                                    dialog.accept();
                                }
                            });
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        if (c.accepted) {
            EXPECT_EQ(dialog.Seed(), c.seed);
            EXPECT_TRUE(messages.empty());
        } else {
            EXPECT_EQ(messages, std::vector<std::string>{"Please enter an integer between 0 and 4294967295."});
        }
    }
}

TEST_F(RunCommandsTest, TheSummaryNamesTheSeedTheNoiseAndTheCounts) {
    TypeWord({2, 5});
    ASSERT_NO_FATAL_FAILURE(Create(kPreset200, 12, false));
    const std::shared_ptr<const CompletedRun> run = frame->ShownRun();
    const std::vector<std::string> lines = RunFactLines(*run);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], "Seed = 777");
    EXPECT_EQ(lines[1], "Noise = 12, UnKNOWN");
    EXPECT_EQ(lines[2], "Fragments: true " + std::to_string(run->Task.Unobservable.FragCount) + ", estimated " +
                            std::to_string(run->Task.Estimation.FragCount));
}

// Share of pixels in rows [top, bottom) that are not white.
double InkIn(const QImage& image, int top, int bottom) {
    int64_t ink = 0;
    for (int y = top; y < bottom; ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != qRgb(255, 255, 255)) ++ink;
        }
    }
    return static_cast<double>(ink) / (static_cast<double>(bottom - top) * image.width());
}

TEST_F(RunCommandsTest, SavePictureWritesAPngOfTheChosenSizeWithTheThreeBands) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("run.png"));
    EXPECT_FALSE(frame->Commands()->SavePicture(path, PictureContent::Results, {400, 300}).isEmpty())
        << "nothing to save before a run";
    TypeWord({4, 9});
    ASSERT_NO_FATAL_FAILURE(Create(kPreset600, 5, false));
    for (const auto& [content, size] : {std::pair{PictureContent::Results, QSize(400, 300)},
                                        std::pair{PictureContent::ResultsAndSummary, QSize(1000, 500)}}) {
        ASSERT_EQ(frame->Commands()->SavePicture(path, content, size), QString());
        const QImage image(path);
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.size(), size);
        const int third = size.height() / 3;
        for (int band = 0; band < 3; ++band) {
            EXPECT_GT(InkIn(image, band * third + 5, (band + 1) * third - 5), 0.001) << "band " << band;
        }
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("run.png")})
        << "no temporary file is left behind";
    EXPECT_FALSE(frame->Commands()
                     ->SavePicture(dir.filePath("no/such/folder/x.png"), PictureContent::Results, {100, 100})
                     .isEmpty());
}

}  // namespace
}  // namespace quorvane
