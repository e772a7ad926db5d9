"""Worker plugins the cluster tests install on their workers (imported there)."""

import time
from pathlib import Path

from distributed import WorkerPlugin


class FreezeAfter(WorkerPlugin):
    """On the worker called `name`: once `count` tasks have finished there,
    write `signal_file` and stop the worker's event loop, so that the worker is
    in the middle of the run, holding tasks and results, when the test kills it."""

    def __init__(self, name: str, count: int, signal_file: str):
        self.name = name
        self.count = count
        self.signal_file = signal_file
        self.finished = 0
        self.active = False

    def setup(self, worker):
        self.active = worker.name == self.name

    def transition(self, key, start, finish, **kwargs):
        if not self.active or finish != "memory":
            return
        self.finished += 1
        if self.finished == self.count:
            Path(self.signal_file).write_text(str(self.finished))
            time.sleep(600)
