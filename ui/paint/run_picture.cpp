/*
 * Lays a completed run out on one surface by giving each painter a rectangle of it that behaves
 * like a whole client area. PaintRunPicture works out the split and draws the results, then the
 * certainty strip, then the summary and the run's facts. The parts share the target's mapping and
 * clip, so each is finished before the next one begins. The facts are drawn on the same part as
 * the summary and straight after it, because they use the mapping it leaves set.
 */
#include "ui/paint/run_picture.h"

#include <algorithm>
#include <array>

#include "ui/paint/certainty_picture.h"
#include "ui/paint/frame_layout.h"
#include "ui/paint/results_picture.h"
#include "ui/paint/summary_picture.h"

namespace quorvane {
namespace {

const std::vector<int32_t>* EstimatedWord(const CompletedRun& run) {
    return run.Recognized ? &run.Recognized->Word : nullptr;
}

/**
 * A part of another surface, `width` x `height` pixels at (`dx`, `dy`): the painters draw on it as
 * on a whole client area. Its client fill is a rectangle of the target, drawn without the mapping
 * and then the mapping put back.
 */
class SubSurface : public Surface {
public:
    SubSurface(Surface& target, int dx, int dy, int width, int height)
        : target_(target), dx_(dx), dy_(dy), width_(width), height_(height) {
        // The part starts with plain pixels counted from its own corner and with the clip on its
        // rectangle, whatever the target had before.
        SetMapping(1, 1, 1, 1, 0, 0);
        ClearClip();
    }
    ~SubSurface() override { target_.ClearClip(); }
    SubSurface(const SubSurface&) = delete;
    SubSurface& operator=(const SubSurface&) = delete;

    int ClientWidth() const override { return width_; }
    int ClientHeight() const override { return height_; }
    void SetMapping(int windowW, int windowH, int viewportW, int viewportH, int orgX, int orgY) override {
        // The unshifted mapping is kept, because FillClient and ClearClip switch the target to
        // plain pixels and then replay it. Only the origin is moved, so the painter's scale is
        // untouched.
        mapping_ = {windowW, windowH, viewportW, viewportH, orgX, orgY};
        target_.SetMapping(windowW, windowH, viewportW, viewportH, orgX + dx_, orgY + dy_);
    }
    Pen SelectPen(const Pen& pen) override { return target_.SelectPen(pen); }
    void SetTransparentBackground() override { target_.SetTransparentBackground(); }
    void FillClient(Rgb color) override {
        target_.SetMapping(1, 1, 1, 1, 0, 0);
        target_.FillRect(dx_, dy_, dx_ + width_, dy_ + height_, color);
        SetMapping(mapping_[0], mapping_[1], mapping_[2], mapping_[3], mapping_[4], mapping_[5]);
    }
    void FillRect(int x1, int y1, int x2, int y2, Rgb color) override { target_.FillRect(x1, y1, x2, y2, color); }
    void Rectangle(int x1, int y1, int x2, int y2) override { target_.Rectangle(x1, y1, x2, y2); }
    void MoveTo(int x, int y) override { target_.MoveTo(x, y); }
    void LineTo(int x, int y) override { target_.LineTo(x, y); }
    void TextOut(int x, int y, const std::string& text) override { target_.TextOut(x, y, text); }
    Rgb SelectTextColor(Rgb color) override { return target_.SelectTextColor(color); }
    int TextWidth(const std::string& text) const override { return target_.TextWidth(text); }
    int TextHeight() const override { return target_.TextHeight(); }
    void ClipTo(int x1, int y1, int x2, int y2) override { target_.ClipTo(x1, y1, x2, y2); }
    /** The part stays the limit, so nothing drawn here reaches the rest of the target. */
    void ClearClip() override {
        // The target goes back to plain pixels from its own corner first, since dx_ and dy_ are
        // counted in those.
        target_.SetMapping(1, 1, 1, 1, 0, 0);
        target_.ClipTo(dx_, dy_, dx_ + width_, dy_ + height_);
        SetMapping(mapping_[0], mapping_[1], mapping_[2], mapping_[3], mapping_[4], mapping_[5]);
    }

private:
    Surface& target_;
    int dx_, dy_, width_, height_;
    std::array<int, 6> mapping_{1, 1, 1, 1, 0, 0};
};

}  // namespace

std::optional<SampleTiming> TimingOf(const CompletedRun& run) {
    // A rate of zero or less means there is no time scale; a block below 1 is raised to 1.
    if (run.SoundRate <= 0) return std::nullopt;
    return SampleTiming{run.SoundRate, std::max(run.SoundBlock, 1)};
}

void PaintRunPicture(Surface& surface, const CompletedRun& run, PictureContent content, const ResultsLook& look) {
    const int w = surface.ClientWidth();
    const int h = surface.ClientHeight();
    const SampleRange whole = WholeSequence(run.Task.N);
    // With no strip and no summary the results own the whole surface, so no part is needed.
    if (content == PictureContent::Results && !run.CertaintyAsked()) {
        PaintResultsWithRulers(surface, run.Task, whole, look, TimingOf(run), EstimatedWord(run));
        return;
    }
    // Taking the quarter away from w leaves no column unused: 1003 pixels give 753 for the results
    // and 250 for the summary.
    const int resultsW = content == PictureContent::Results ? w : w - w / 4;
    const int stripH = run.CertaintyAsked() ? CertaintyStripHeight(h) : 0;
    {
        SubSurface results(surface, 0, 0, resultsW, h - stripH);
        PaintResultsWithRulers(results, run.Task, whole, look, TimingOf(run), EstimatedWord(run));
    }
    if (stripH > 0) {
        SubSurface strip(surface, 0, h - stripH, resultsW, stripH);
        PaintCertaintyStrip(strip, run, whole);
    }
    if (content == PictureContent::Results) {
        return;
    }
    SubSurface summary(surface, resultsW, 0, w - resultsW, h);
    // Without stored ratios the null makes PaintSummary compute them from the task.
    PaintSummary(summary, run.Task, run.Ratios ? &*run.Ratios : nullptr);
    PaintRunFacts(summary, run);
}

}  // namespace quorvane
