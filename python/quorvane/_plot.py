"""Pictures of a division and of a study with matplotlib, as the window's panes draw them."""

import numpy as np

SERIES_COLOURS = ("#cfe0f5", "#f5dccf", "#d6efd2", "#ece0f3", "#f3efc7")


def _axes(ax):
    if ax is not None:
        return ax
    import matplotlib.pyplot as plt

    return plt.figure(figsize=(10, 4)).add_subplot()


def _field(result, name):
    """A field of a Division, of divide's dict or of run's (whose answer sits in "estimation")."""
    if hasattr(result, name):
        return getattr(result, name)
    if "estimation" in result and name in result["estimation"]:
        return result["estimation"][name]
    return result.get(name)


def _certainty(result):
    if hasattr(result, "profile"):
        return None if result.profile is None else (result.profile, result.cost)
    # divide's dict holds its certainty beside its cost; run's beside the estimation that holds the cost.
    certainty = result.get("certainty")
    if not certainty:
        return None
    cost = result["estimation"]["cost"] if "estimation" in result else result["cost"]
    profile = np.array([np.nan if v is None else v for v in list(certainty["profile"])], dtype=np.float64)
    return profile, cost


def plot(result, observable=None, truth=None, ax=None, frag_len=None):
    """Draws a division as the window's results pane shows it and returns the axes.

    result      a Division, or the dict divide or run returns
    observable  the samples divided (a Division and run's dict hold their own)
    truth       {"positions", "series_ends"} (run's dict holds its own): drawn as dashed lines
    ax          the matplotlib axes to draw on; None: a new figure's
    frag_len    the letters' length, for divide's dict without certainty (a Division and run's
                dict know it)

    Drawn: the observable (grey), the estimate (blue), a band under each series, a box around each
    fragment, the true starts, and below, where the certainty was computed, its strip: the least
    objective with a fragment at each position, above the division's cost. The x axis is in
    samples, or in seconds for a Division whose Divider had fs. A Division of variants boxes each
    fragment at its own length; one with its background (background_samples=True) draws the
    estimate on it, over the observable it was taken from.
    """
    ax = _axes(ax)
    fs = getattr(result, "fs", None)
    scale = 1.0 if fs is None else 1.0 / fs
    if observable is None:
        observable = _field(result, "observable")
    if truth is None and isinstance(result, dict) and "positions" in result and "estimation" in result:
        truth = {"positions": result["positions"], "series_ends": result["series_ends"]}
    samples = np.asarray(_field(result, "samples"))
    positions = np.asarray(_field(result, "positions"))
    series_ends = np.asarray(_field(result, "series_ends"))
    frag_len = getattr(result, "frag_len", frag_len)
    if frag_len is None:
        frag_len = len(samples) - len(_certainty(result)[0]) + 1 if _certainty(result) else _frag_len_of(result)
    lengths = getattr(result, "lengths", None)
    if lengths is None:
        lengths = np.full(len(positions), frag_len)
    background = getattr(result, "background", None)
    if background is not None:
        samples = samples.astype(np.int64) + background
    t = np.arange(len(samples)) * scale
    low, high = (min(samples.min(), 0), max(samples.max(), 0)) if len(samples) else (0, 1)
    if observable is not None:
        observable = np.asarray(observable)
        ax.plot(t, observable, color="0.6", linewidth=0.8, label="observable")
        low, high = min(low, observable.min()), max(high, observable.max())
    first = 0
    for s, end in enumerate(series_ends):
        if end > first:
            start, stop = positions[first], positions[end - 1] + lengths[end - 1]
            ax.axvspan(start * scale, stop * scale, color=SERIES_COLOURS[s % len(SERIES_COLOURS)], alpha=0.6,
                       zorder=0, label="series" if s == 0 else None)
        first = end
    from matplotlib.patches import Rectangle

    for i, p in enumerate(positions):
        ax.add_patch(Rectangle((p * scale, low), lengths[i] * scale, high - low, fill=False, edgecolor="black",
                               linewidth=0.8, label="fragments" if i == 0 else None))
    ax.plot(t, samples, color="tab:blue", linewidth=1.2, label="estimate")
    if truth is not None:
        for i, p in enumerate(np.asarray(truth["positions"])):
            ax.axvline(p * scale, color="tab:green", linestyle="--", linewidth=1, label="truth" if i == 0 else None)
    ax.set_xlabel("samples" if fs is None else "seconds")
    ax.set_ylabel("value")
    ax.legend(loc="upper right", fontsize="small")
    strip = _certainty(result)
    if strip is not None:
        profile, cost = strip
        inset = ax.inset_axes([0.0, -0.42, 1.0, 0.22], sharex=ax)
        inset.plot(np.arange(len(profile)) * scale, profile - cost, color="tab:purple", linewidth=1)
        inset.set_ylabel("certainty")
        inset.set_xlabel(ax.get_xlabel())
        ax.set_xlabel("")
        ax.certainty_strip = inset
    return ax


def _frag_len_of(result):
    geometry = result.get("geometry") if isinstance(result, dict) else None
    if geometry and "FragLen" in geometry:
        return geometry["FragLen"]
    raise ValueError("frag_len: give the letters' length to draw divide's dict without its certainty")


STUDY_PANELS = (
    ("recall", "recall", "mean recall"),
    ("exact_ratio", "exact", "exact / K true"),
    ("position_error", "error", "position error, samples"),
    ("recovered", "recovered", "recovered fraction"),
)
# A study that reads its words: how many of their letters, and how many whole words, came out right.
WORD_PANELS = (
    ("letter_error_rate", "letter errors", "letter error rate (word errors / L)"),
    ("word_right", "words right", "words right (fraction)"),
)
COUNT_STYLES = {"known": dict(color="tab:blue", linestyle="-", marker="s"),
                "unknown": dict(color="tab:red", linestyle=":", marker="D")}


def plot_study(summary, axes=None):
    """Draws a study's summary in the panels of quorvane-cli study --svg and returns them.

    Against noise: mean recall, exact rate, mean position error and recovered fraction, one line
    per count (known: solid blue squares, unknown: dotted red diamonds, set a little apart), with
    the 95% intervals as error bars, the mean NSR under each level of the lower panels and the
    trials in the title. A study that reads its words adds two panels, the mean letter error rate
    (word errors / L) and the fraction of words read right. `axes`: four matplotlib axes (six for
    a study that reads words); None: a new figure's 2 x 2 (3 x 2).
    """
    levels = summary["levels"]
    panels = STUDY_PANELS + (WORD_PANELS if "letter_error_rate" in levels[0] else ())
    if axes is None:
        import matplotlib.pyplot as plt

        rows = len(panels) // 2
        axes = plt.figure(figsize=(10, 3.5 * rows), layout="constrained").subplots(rows, 2).ravel()
    axes = list(np.ravel(axes))
    if len(axes) != len(panels):
        raise ValueError(f"axes: must be {'four' if len(panels) == 4 else 'six'} axes, not {len(axes)}")
    noises = sorted({level["noise"] for level in levels})
    shift = (noises[-1] - noises[0]) * 0.006 if len(noises) > 1 else 0.0
    for ax, (key, short, label) in zip(axes, panels):
        for c, count in enumerate(("known", "unknown")):
            rows = [level for level in levels if level["count"] == count]
            if not rows:
                continue
            x = np.array([level["noise"] for level in rows], dtype=float) + (c - 0.5) * shift
            figure = [level[key] for level in rows]
            middle = np.array([np.nan if f.get("mean", f.get("fraction")) is None else f.get("mean", f.get("fraction"))
                               for f in figure], dtype=float)
            lo = np.array([np.nan if f["low"] is None else f["low"] for f in figure], dtype=float)
            hi = np.array([np.nan if f["high"] is None else f["high"] for f in figure], dtype=float)
            ax.errorbar(x, middle, yerr=[np.nan_to_num(middle - lo), np.nan_to_num(hi - middle)], capsize=3,
                        label=count, **COUNT_STYLES[count])
        ax.set_title(label, fontsize="medium")
        ax.set_xlabel("noise level")
        ax.legend(title="count", fontsize="small")
    # The mean NSR under each level of the bottom row, as the tool's picture writes it, and the
    # trials in the title.
    nsr = {level["noise"]: level["nsr"] for level in levels if level["count"] == levels[0]["count"]}
    for ax in axes[-2:]:
        ax.set_xticks(noises)
        ax.set_xticklabels([f"{n:g}\n{nsr[n]:.2f}" if nsr.get(n) is not None else f"{n:g}" for n in noises],
                           fontsize="x-small")
        ax.set_xlabel("noise level, mean NSR")
    axes[0].figure.suptitle(f"{levels[0]['trials']} trials per level and count")
    return axes
