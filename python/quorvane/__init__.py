"""The quorvane workbench from Python: the commands of quorvane-cli over NumPy arrays."""

from ._quorvane import __doc__, __version__, _divide_seconds, alphabet, divide, generate, merge, run, study

__all__ = ["alphabet", "generate", "divide", "run", "study", "merge"]
