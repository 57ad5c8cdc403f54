// A researcher's case with a real voice: syllables spoken by espeak-ng, noise added by sox, letters
// cut from other recordings of the same syllables, divided from the sound file by the command-line
// tool and by the window. The sounds are made here, each time the test runs.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QLineEdit>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "core/alphabet.h"
#include "formats/letter_file.h"
#include "formats/sound_file.h"
#include "tests/support/frame_fixture.h"
#include "tests/support/modal_driver.h"
#include "ui/dialog_templates.h"
#include "ui/letter_commands.h"
#include "ui/paint/summary_picture.h"
#include "ui/run_commands.h"
#include "ui/series_params_dialog.h"

namespace quorvane {
namespace {

// A block of 80 samples at 8 kHz is 10 ms, about one period of the voice, so the envelope follows
// the syllable's loudness rather than each period of its pitch.
constexpr int32_t kRate = 8000;
constexpr int32_t kBlock = 80;
// Each letter, and each fragment of the sequence, is 40 blocks (0.4 s) from the syllable's onset.
constexpr int32_t kLetterBlocks = 40;
constexpr int32_t kSyllableSamples = kLetterBlocks * kBlock;

struct Voice {
    const char* Text;
    int Pitch;
    int Speed;
};

// "kiss" rather than "ki": with "ki" the two envelopes (a plosive, then a vowel, each) differ so
// little that letters spoken 30 pitch steps higher already took every "ki" for a "ba"; the /s/ tail
// tells them apart from every other pitch and speed tried.
const Voice kSequenceVoices[] = {{"ba", 30, 160}, {"kiss", 40, 160}};
// The letters: the same syllables from other recordings, at another pitch and speed.
const Voice kLetterVoices[] = {{"ba", 60, 170}, {"kiss", 70, 170}};

// The sequence in blocks: silence, then "ba" four times and "kiss" three times, each copy the same
// recorded samples, each followed by a silence. The distances between starts are 47..56 blocks.
constexpr int32_t kLeadBlocks = 9;
constexpr int32_t kGapBlocks[] = {13, 7, 14, 8, 15, 9, 16};
constexpr int32_t kSeriesOf[] = {0, 0, 0, 0, 1, 1, 1};
const std::vector<int32_t> kSeriesEnds = {4, 7};

// The letters come from another voice: its onset and its vowel's length differ by a block or two
// from the sequence's, so the best fit of a letter may sit up to two blocks (20 ms) off the copy's
// true start. Positions are exact only when the letters are the fragments' own samples.
constexpr int32_t kToleranceBlocks = 2;

// The divide document: bounds around the designed distances, N, FragLen and BMax from the data.
constexpr int32_t kTMin = 45, kTMax = 60, kAMid = 20;

std::vector<int32_t> TruePositions() {
    std::vector<int32_t> positions;
    int32_t at = kLeadBlocks;
    for (const int32_t gap : kGapBlocks) {
        positions.push_back(at);
        at += kLetterBlocks + gap;
    }
    return positions;
}

int32_t SequenceBlocks() {
    const std::vector<int32_t> positions = TruePositions();
    return positions.back() + kLetterBlocks + kGapBlocks[std::size(kGapBlocks) - 1];
}

int32_t BMid() {
    return SequenceBlocks() - 2 * kLetterBlocks;
}

std::string Quoted(const QString& path) {
    return "'" + path.toStdString() + "'";
}

/** Runs a shell command; its exit status, and a failure naming it when that is not 0. */
int Shell(const std::string& command) {
    const int status = std::system(command.c_str());
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    EXPECT_EQ(code, 0) << command;
    return code;
}

/**
 * The recordings, made once for the whole suite: seq.wav (the sequence with noise), letters.txt
 * (the two letters' envelopes as a letter file) and doc.json (the divide document).
 */
class Recordings {
public:
    static const Recordings& Get() {
        static const Recordings recordings;
        return recordings;
    }

    QString Path(const char* name) const { return m_dir.filePath(QString::fromUtf8(name)); }
    bool Made() const { return m_made; }

private:
    Recordings() {
        if (Shell("command -v espeak-ng >/dev/null && command -v sox >/dev/null") != 0) {
            ADD_FAILURE() << "espeak-ng and sox are needed: scripts/install-deps.sh installs them";
            return;
        }
        std::vector<std::vector<int32_t>> syllables, letters;
        for (std::size_t i = 0; i < std::size(kSequenceVoices); ++i) {
            syllables.push_back(Record(kSequenceVoices[i], "syllable" + std::to_string(i), 0));
            letters.push_back(Record(kLetterVoices[i], "letter" + std::to_string(i), kBlock));
        }
        if (::testing::Test::HasFailure()) return;
        std::vector<int16_t> clean(static_cast<std::size_t>(kLeadBlocks * kBlock), 0);
        for (std::size_t f = 0; f < std::size(kGapBlocks); ++f) {
            const std::vector<int32_t>& copy = syllables[static_cast<std::size_t>(kSeriesOf[f])];
            clean.insert(clean.end(), copy.begin(), copy.end());
            clean.insert(clean.end(), static_cast<std::size_t>(kGapBlocks[f] * kBlock), 0);
        }
        WriteSoundFile(Path("clean.wav").toStdString(), clean, 1, kRate);
        // Repeatable noise (-R) about 20 dB under the syllables' loudest blocks.
        Shell("sox -R -D -r 8000 -c 1 -n -b 16 " + Quoted(Path("noise.wav")) + " synth " +
              std::to_string(clean.size()) + "s whitenoise vol 0.03");
        Shell("sox -D -m -v 1 " + Quoted(Path("clean.wav")) + " -v 1 " + Quoted(Path("noise.wav")) + " " +
              Quoted(Path("seq.wav")));
        std::ofstream(Path("letters.txt").toStdString()) << LetterFileText(*OwnAlphabet(letters));
        const nlohmann::json doc = {
            {"geometry", {{"TMin", kTMin}, {"TMax", kTMax}, {"AMin", 0}, {"AMid", kAMid}, {"BMid", BMid()}}},
            {"pattern", {1, 2}},
            {"known", false}};
        std::ofstream(Path("doc.json").toStdString()) << doc.dump();
        m_made = !::testing::Test::HasFailure();
    }

    /**
     * `voice` spoken, at 8 kHz, from its onset (the first 1% of full scale), padded or cut to
     * kSyllableSamples; read back through the program's sound reader, with `block` as its envelope.
     */
    std::vector<int32_t> Record(const Voice& voice, const std::string& name, int32_t block) const {
        const QString raw = Path((name + "_raw.wav").c_str()), cut = Path((name + ".wav").c_str());
        Shell("espeak-ng -z -p " + std::to_string(voice.Pitch) + " -s " + std::to_string(voice.Speed) + " -w " +
              Quoted(raw) + " " + voice.Text);
        Shell("sox -D " + Quoted(raw) + " -b 16 -c 1 " + Quoted(cut) + " rate 8000 silence 1 0.005 1% pad 0 1 trim 0 " +
              std::to_string(kSyllableSamples) + "s");
        try {
            return ReadSoundFile(cut.toStdString(), {1, block}, uint64_t{1} << 26).Samples;
        } catch (const SoundFileError& e) {
            ADD_FAILURE() << e.what();
            return {};
        }
    }

    QTemporaryDir m_dir;
    bool m_made = false;
};

/** Each position within the tolerance of the true one, every fragment found. */
void ExpectNearTruth(const std::vector<int32_t>& positions) {
    const std::vector<int32_t> truth = TruePositions();
    ASSERT_EQ(positions.size(), truth.size()) << "every fragment is found, no more";
    for (std::size_t i = 0; i < truth.size(); ++i) {
        EXPECT_LE(std::abs(positions[i] - truth[i]), kToleranceBlocks)
            << "fragment " << i + 1 << " at " << positions[i] << ", spoken at " << truth[i];
    }
}

nlohmann::json DivideOnTheCommandLine(const Recordings& r) {
    const std::string out = r.Path("out.json").toStdString();
    const std::string command = std::string("'") + QUORVANE_CLI_PATH + "' divide " + Quoted(r.Path("doc.json")) +
                                " --sequence " + Quoted(r.Path("seq.wav")) + " --envelope 80 --letters " +
                                Quoted(r.Path("letters.txt")) + " > '" + out + "'";
    if (Shell(command) != 0) return {};
    std::ifstream in(out);
    return nlohmann::json::parse(in);
}

TEST(SpokenSyllables, TheCommandLineFindsEveryFragmentAndBothSeriesEnds) {
    const Recordings& r = Recordings::Get();
    ASSERT_TRUE(r.Made());
    const nlohmann::json answer = DivideOnTheCommandLine(r);
    ASSERT_TRUE(answer.contains("positions")) << answer.dump();
    ExpectNearTruth(answer.at("positions").get<std::vector<int32_t>>());
    EXPECT_EQ(answer.at("series_ends").get<std::vector<int32_t>>(), kSeriesEnds);
    EXPECT_EQ(answer.at("samples").size(), static_cast<std::size_t>(SequenceBlocks()));
}

class SpokenSyllablesInTheWindow : public testing::FrameTest {};

TEST_F(SpokenSyllablesInTheWindow, OpenLettersAndOpenSequenceFindWhatTheCommandLineFinds) {
    const Recordings& r = Recordings::Get();
    ASSERT_TRUE(r.Made());
    ASSERT_EQ(frame->Letters()->OpenLetters(r.Path("letters.txt")), QString());
    TypeWord({1, 2});
    ASSERT_EQ(Word(1), (std::vector<int32_t>{1, 2}));
    frame->Commands()->Sequences().SetSoundReading(1, kBlock);

    QString problem;
    std::string shownB;
    testing::DriveModal([&] { problem = frame->Commands()->Sequences().OpenSequence(r.Path("seq.wav"), {}, false, 0); },
                        [&](QWidget* modal) {
                            auto* bounds = qobject_cast<SeriesParamsDialog*>(modal);
                            if (bounds == nullptr) {
                                if (qobject_cast<QProgressDialog*>(modal) == nullptr)
                                    ADD_FAILURE() << "unexpected " << testing::DescribeModal(modal);
                                return;
                            }
                            const auto field = [&](int id) { return qobject_cast<QLineEdit*>(bounds->Control(id)); };
                            shownB = field(kIdBMax)->text().toStdString();
                            field(kIdTMin)->setText(QString::number(kTMin));
                            field(kIdTMax)->setText(QString::number(kTMax));
                            field(kIdAMid)->setText(QString::number(kAMid));
                            field(kIdBMid)->setText(QString::number(BMid()));
                            bounds->accept();
                        });
    ASSERT_EQ(problem, QString()) << problem.toStdString();
    EXPECT_EQ(shownB, std::to_string(SequenceBlocks() - kLetterBlocks)) << "B from the envelope's length";

    const std::shared_ptr<const CompletedRun> run = frame->ShownRun();
    ASSERT_NE(run, nullptr);
    const SeriesSignal& found = run->Task.Estimation;
    const std::vector<int32_t> positions(found.Pos.begin() + 1, found.Pos.begin() + 1 + found.FragCount);
    ExpectNearTruth(positions);
    EXPECT_EQ(std::vector<int32_t>(found.SeriesEnd.begin() + 1, found.SeriesEnd.end()), kSeriesEnds);
    const std::vector<std::string> facts = RunFactLines(*run);
    EXPECT_NE(std::find(facts.begin(), facts.end(), "Sound: seq.wav, channel 1 of 1, 8000 Hz, block 80"), facts.end());

    const nlohmann::json tool = DivideOnTheCommandLine(r);
    ASSERT_TRUE(tool.contains("positions"));
    EXPECT_EQ(positions, tool.at("positions").get<std::vector<int32_t>>()) << "the same answer in both";
    EXPECT_EQ(*run->Cost, tool.at("cost").get<int64_t>());
}

}  // namespace
}  // namespace quorvane
