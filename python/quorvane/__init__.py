"""The quorvane workbench from Python: the commands of quorvane-cli over NumPy arrays, files read
as the tool reads them, a Divider that fits and a Division that plots."""

from ._quorvane import __doc__, __version__, _divide_seconds, alphabet, merge, read_letters, read_sequence
from ._functions import divide, generate, run, study
from ._divider import Divider, Division, cut_letters, envelope
from ._plot import plot, plot_study

__all__ = ["alphabet", "generate", "divide", "run", "study", "merge", "read_sequence", "read_letters", "envelope",
           "cut_letters", "Divider", "Division", "plot", "plot_study"]
