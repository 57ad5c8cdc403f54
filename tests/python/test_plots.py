# The pictures draw what the window's panes show, with matplotlib's Agg backend: one box per
# fragment, one band per series, the true starts, the certainty strip where it was computed, and
# a study's four panels with a line and intervals per count.
import matplotlib

matplotlib.use("Agg")

import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
import pytest  # noqa: E402
import quorvane  # noqa: E402
from matplotlib.patches import Polygon, Rectangle  # noqa: E402


@pytest.fixture(autouse=True)
def close_figures():
    yield
    plt.close("all")


def boxes(ax):
    return sorted((round(p.get_x(), 6), round(p.get_width(), 6)) for p in ax.patches if isinstance(p, Rectangle))


def bands(ax):
    return [p for p in ax.patches if isinstance(p, Polygon)]


def test_a_division_draws_its_fragments_series_truth_and_certainty():
    g = quorvane.generate(preset=600, pattern=[3, 11], noise=30, seed=7)
    got = quorvane.Divider(pattern=[3, 11], certainty=True).fit(g["observable"])
    ax = quorvane.plot(got, truth=g)
    assert boxes(ax) == [(p, 20) for p in got.positions]
    assert len(bands(ax)) == 2
    labels = {line.get_label(): line for line in ax.lines}
    np.testing.assert_array_equal(labels["observable"].get_ydata(), g["observable"])
    np.testing.assert_array_equal(labels["estimate"].get_ydata(), got.samples)
    truth = [line.get_xdata()[0] for line in ax.lines if line.get_linestyle() == "--"]
    assert truth == list(g["positions"])
    strip = ax.certainty_strip.lines[0].get_ydata()
    np.testing.assert_array_equal(strip, got.profile - got.cost)
    assert np.nanmin(strip) == 0


def test_variants_are_boxed_at_their_own_length_and_the_estimate_drawn_on_its_background():
    g = quorvane.run(params="Another", geometry={"AMid": 115, "BMid": 465, "BMax": 578, "TMin": 40, "TMax": 135},
                     pattern=[3, 11], noise=0, known=False, seed=7, variants={"gains": [0.5, 2], "stretches": [1, 1.1]})
    x = np.asarray(g["observable"]) + 40
    got = quorvane.Divider(pattern=[3, 11], tmin=40, tmax=135, variants={"gains": [0.5, 2], "stretches": [1, 1.1]},
                           background={"constant": 40}, background_samples=True).fit(x)
    ax = got.plot()
    assert boxes(ax) == sorted((int(p), int(n)) for p, n in zip(got.positions, got.lengths))
    assert {int(n) for n in got.lengths} == {20, 22}
    labels = {line.get_label(): line for line in ax.lines}
    np.testing.assert_array_equal(labels["estimate"].get_ydata(), got.samples + 40)


def test_seconds_on_the_axis_with_fs_and_the_dict_forms_draw_alike():
    g = quorvane.generate(preset=200, pattern=[3], noise=0, seed=1)
    timed = quorvane.Divider(pattern=[3], fs=50).fit(g["observable"])
    ax = timed.plot()
    assert ax.get_xlabel() == "seconds"
    assert boxes(ax) == [(round(p / 50, 6), 0.4) for p in timed.positions]
    doc = quorvane.Divider(pattern=[3]).document(g["observable"])
    from_dict = quorvane.plot(quorvane.divide(**doc), observable=g["observable"], ax=plt.figure().add_subplot(),
                              frag_len=20)
    assert boxes(from_dict) == [(p, 20) for p in timed.positions]
    with pytest.raises(ValueError, match="^frag_len: give the letters' length"):
        quorvane.plot(quorvane.divide(**doc))
    run = quorvane.run(params="200 (Standard)", pattern=[3], noise=0, known=True, seed=1, certainty={})
    from_run = quorvane.plot(run)
    assert boxes(from_run) == [(p, 20) for p in run["estimation"]["positions"]]
    assert len([line for line in from_run.lines if line.get_linestyle() == "--"]) == len(run["positions"])
    assert hasattr(from_run, "certainty_strip")


def test_a_study_draws_four_panels_with_a_line_per_count():
    summary = quorvane.study(params="200 (Standard)", pattern=[3], noise=[0, 100, 200], counts=["known", "unknown"],
                             trials=4, seed=1)
    axes = quorvane.plot_study(summary)
    assert [ax.get_title() for ax in axes] == ["mean recall", "exact / K true", "position error, samples",
                                             "recovered fraction"]
    for ax, key in zip(axes, ("recall", "exact_ratio", "position_error", "recovered")):
        assert len(ax.containers) == 2
        for container, count in zip(ax.containers, ("known", "unknown")):
            line = container.lines[0]
            levels = [level for level in summary["levels"] if level["count"] == count]
            want = [level[key].get("mean", level[key].get("fraction")) for level in levels]
            np.testing.assert_allclose(line.get_ydata(), want)
        known, unknown = (c.lines[0].get_xdata() for c in ax.containers)
        assert (known < unknown).all()
    nsr = [level["nsr"] for level in summary["levels"] if level["count"] == "known"]
    assert [t.get_text() for t in axes[3].get_xticklabels()] == [f"{n}\n{r:.2f}" for n, r in zip((0, 100, 200), nsr)]
    assert axes[0].figure._suptitle.get_text() == "4 trials per level and count"
    with pytest.raises(ValueError, match="^axes: must be four axes"):
        quorvane.plot_study(summary, axes=[plt.figure().add_subplot()])


def test_a_study_that_reads_words_adds_its_letter_errors_and_words_right():
    summary = quorvane.study(params="200 (Standard)", pattern=[3, 7], noise=[0, 300], counts=["unknown"], trials=3,
                             seed=1, recognize={"free": True})
    axes = quorvane.plot_study(summary)
    assert [ax.get_title() for ax in axes[4:]] == ["letter error rate (word errors / L)", "words right (fraction)"]
    for ax, key in zip(axes[4:], ("letter_error_rate", "word_right")):
        want = [level[key].get("mean", level[key].get("fraction")) for level in summary["levels"]]
        np.testing.assert_allclose(ax.containers[0].lines[0].get_ydata(), want)
    # The NSR goes under the bottom row, now the word panels.
    assert axes[5].get_xlabel() == "noise level, mean NSR" and axes[3].get_xlabel() == "noise level"
    with pytest.raises(ValueError, match="^axes: must be six axes, not 4"):
        quorvane.plot_study(summary, axes=plt.figure().subplots(2, 2))
