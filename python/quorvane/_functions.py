"""The tool's commands with their documents' fields as named keywords, so help() and an editor
show them; each passes what it is given, and only that, to the command, as the keywords alone did."""

from . import _quorvane


class _Omitted:
    """The default of a field left out: the document then has no such field."""

    __slots__ = ()

    def __repr__(self):
        return "omitted"


OMITTED = _Omitted()


def _given(fields, extra):
    document = {k: v for k, v in fields.items() if v is not OMITTED}
    document.update(extra)
    return document


def _own_doc(function):
    """The command's help without pybind11's generic first line and the keyword form after it."""
    return function.__doc__.split("\n\n", 2)[2]


def generate(*, preset=OMITTED, geometry=OMITTED, pattern=OMITTED, noise=OMITTED, seed=OMITTED, **fields):
    return _quorvane.generate(**_given(dict(preset=preset, geometry=geometry, pattern=pattern, noise=noise,
                                            seed=seed), fields))


def divide(*, geometry=OMITTED, letters=OMITTED, alphabet=OMITTED, pattern=OMITTED, observable=OMITTED,
           known=OMITTED, fragments=OMITTED, truth=OMITTED, tolerance=OMITTED, certainty=OMITTED, variants=OMITTED,
           background=OMITTED, fragment_cost=OMITTED, background_samples=OMITTED, **fields):
    return _quorvane.divide(**_given(dict(geometry=geometry, letters=letters, alphabet=alphabet, pattern=pattern,
                                          observable=observable, known=known, fragments=fragments, truth=truth,
                                          tolerance=tolerance, certainty=certainty, variants=variants,
                                          background=background, fragment_cost=fragment_cost,
                                          background_samples=background_samples), fields))


def run(*, params=OMITTED, geometry=OMITTED, pattern=OMITTED, noise=OMITTED, known=OMITTED, seed=OMITTED,
        tolerance=OMITTED, letters=OMITTED, certainty=OMITTED, variants=OMITTED, fragment_cost=OMITTED, **fields):
    return _quorvane.run(**_given(dict(params=params, geometry=geometry, pattern=pattern, noise=noise, known=known,
                                       seed=seed, tolerance=tolerance, letters=letters, certainty=certainty,
                                       variants=variants, fragment_cost=fragment_cost), fields))


def study(*, threads=None, progress=None, rows=False, variants=OMITTED, fragment_cost=OMITTED, **fields):
    return _quorvane.study(threads=threads, progress=progress, rows=rows,
                           **_given(dict(variants=variants, fragment_cost=fragment_cost), fields))


for _function in (generate, divide, run, study):
    _function.__doc__ = _own_doc(getattr(_quorvane, _function.__name__))
